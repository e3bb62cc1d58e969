// The suite window through the test harness: opened from Suite > Open Suite
// with type-ahead, edited with the keyboard and the menus, saved and opened
// again; a suite another client holds opens read-only; the clipboard keeps
// every field; saves that fail keep the old file; the report and the
// screenshot show what the suite holds.
#include "tests/suiteedit/suiteeditorfixture.h"

#include "suite/suiteservices.h"

// Proves the round trip by comparing two DumpSuite texts: one taken after the edits and before the
// save, the other from a newly opened document after the window was closed. The edit lock is
// checked at both ends, refused to another session while the window is open and granted once it is
// closed.
TEST_F(SuiteEditorTest, EverySuiteKindOpensEditsSavesAndReopensTheSame)
{
    CScriptedMessageBoxes boxes;
    CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Load"), kEveryKind);
    ASSERT_NE(doc, nullptr);
    CScheduleView* view = ViewOf(doc);
    EXPECT_EQ(doc->GetTitle(), kEveryKind) << "an unmodified suite has no mark";
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_FALSE(OtherSessionCanLock(kEveryKind)) << "the window holds the suite's edit lock";
    // Tree() hands out a reference to the view's own tree, so the lookups after each edit below
    // see the change. Item handles are looked up again instead, because a deleted item's handle
    // can't be used.
    const CItemTree& tree = view->Tree();
    std::set<int> kinds;
    // Walks the whole tree in pre-order and gathers the image number of each item. The image
    // number doubles as the item's kind, and the set folds repeated kinds into one entry.
    for (TreeItem i = tree.GetRootItem(); i; i = tree.GetNextItemPreOrder(i))
        kinds.insert(tree.GetItemImage(i));
    for (int kind : {2, 1, 3, 4, 7, 15, 20, 17})
        EXPECT_TRUE(kinds.count(kind)) << "the demo suite holds an item of kind " << kind;
    // Script and test case kinds are recognised by predicate and not by a fixed number. For
    // scripts the script type manager is asked, so the check follows whatever types are
    // registered.
    EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(),
                            [](int k) { return CSuiteServices::Instance().GetScriptTypeManager().IsScriptKind(k); }))
        << "and a test script of a registered script type";
    EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](int k) { return IsTestCaseKind(k); }))
        << "and a test case";

    // Delete the "Search" script with the Delete key: the title gets its mark.
    const TreeItem search = FindItem(tree, QStringLiteral("Search"));
    ASSERT_NE(search, nullptr);
    ClickItem(view, search);
    QTest::keyClick(view->GetTreeCtrl(), Qt::Key_Delete);
    EXPECT_EQ(FindItem(tree, QStringLiteral("Search")), nullptr);
    EXPECT_EQ(doc->GetTitle(), kEveryKind + QLatin1Char('*'));
    // Move the delay above the first script with Edit > Move Up.
    const TreeItem delay = FindItem(tree, QStringLiteral("Delay 5 secs"), 4);
    ASSERT_NE(delay, nullptr);
    ClickItem(view, delay);
    Choose(QStringLiteral("&Edit"), QStringLiteral("Move &Up"));
    // The wait relies on "Log in" starting as the first child of its parent: a first child has no
    // previous sibling, and it gains one when the delay lands above it. "Log in" is looked up anew
    // on each poll, so no handle from before the move is used.
    ASSERT_TRUE(PumpUntil([&] { return tree.GetPrevSibling(FindItem(tree, QStringLiteral("Log in"))) != nullptr; }));
    // Has to be taken after both edits and before the save, because it is the reference that the
    // reopened suite is compared with at the end.
    const QString edited = DumpSuite(doc->GetSuite());

    Choose(QStringLiteral("&File"), QStringLiteral("&Save"));
    // Pumps events until the modified flag drops. The title and the "Last Opened" entry are
    // results of the finished save, so they are read after this point.
    ASSERT_TRUE(PumpUntil([&] { return !doc->IsModified(); }));
    EXPECT_EQ(doc->GetTitle(), kEveryKind) << "saving takes the mark away";
    EXPECT_EQ(m_app->GetProfileString(QStringLiteral("SchedOpts"), QStringLiteral("Last Opened"), {}), kEveryKind);

    // The close must come before both steps below: the lock is held for as long as the window is
    // open, and opening again is meant to read the stored suite and not meet the edited document.
    CloseWindow(doc);
    EXPECT_TRUE(OtherSessionCanLock(kEveryKind)) << "closing the window gives the lock back";
    doc = OpenThroughMenu(QStringLiteral("Load - browse and buy"), kEveryKind);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(DumpSuite(doc->GetSuite()), edited) << "the saved suite reads back as it was edited";
    EXPECT_TRUE(boxes.AllShown());
}

// Drives the Open Suite dialog from inside a modal handler. One visit to the dialog covers
// completion, an unknown name and a suite of an old version, and Cancel ends it, so no document
// may be open afterwards.
TEST_F(SuiteEditorTest, OpenSuiteRefusesBadNamesAndFilesAndCompletesOnlyWhileTyping)
{
    // A suite whose file is of a version no longer read.
    auto old = m_server->NewAsset(QStringLiteral("Suite"));
    old->Create(QStringLiteral("Legacy"));
    // The path is known after Create has registered the asset. Its folder may not exist yet, hence
    // the mkpath before the file is written.
    const QString path = old->Property(QStringLiteral("FilePath")).toString();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The explicit length 8 is needed because the literal holds zero bytes; without it QByteArray
    // would stop at the first one and keep just "DS". With the 200 zero bytes after it the file is
    // 208 bytes long.
    ASSERT_TRUE(durable::WriteFile(path, QByteArray("DS\0\0\5\0\0\0", 8) + QByteArray(200, '\0')));

    CScriptedMessageBoxes boxes;
    // Both answers are scripted before the dialog opens, in the order in which the handler below
    // provokes them: the unknown name first, then "Legacy".
    boxes.Expect(QStringLiteral("No suite by this name is registered with this project.\nPlease select an existing suite."));
    boxes.Expect(QStringLiteral("This suite is the wrong version.\nThis suite is revision 5.\nThe version of Casewright you "
                                "are running requires version 6 suites or newer. No conversion is available."));
    bool seen = false;
    // The handler is set up before the menu choice further down, since the dialog is modal and has
    // to be worked while it is open. The seen flag tells the waiting code that the handler was
    // reached.
    AnswerModal<QDialog>(
        [&](QDialog* dlg) {
            // The dialog's widgets carry their numeric control id as object name, so they are
            // found by that number written as text.
            auto* edit = dlg->findChild<QLineEdit*>(QString::number(CDlgOpnSched::IDC_NAME));
            auto* list = dlg->findChild<QListWidget*>(QString::number(CDlgOpnSched::IDC_LIST));
            auto* ok = dlg->findChild<QPushButton*>(QString::number(IDOK));
            edit->clear();
            EXPECT_FALSE(ok->isEnabled()) << "OK waits for a name";
            QTest::keyClicks(edit, QStringLiteral("Nigh"));
            // Four typed letters are completed to the 18 characters of "Nightly regression", which
            // leaves a selected tail of 14. Because the tail is selected, the next typed letter
            // would replace it.
            EXPECT_EQ(edit->text(), QStringLiteral("Nightly regression"));
            EXPECT_EQ(edit->selectedText(), QStringLiteral("tly regression")) << "the completed tail stays selected";
            ASSERT_EQ(list->selectedItems().size(), 1);
            EXPECT_EQ(list->selectedItems().front()->text(), QStringLiteral("Nightly regression"));
            // Deleting does not complete again.
            QTest::keyClick(edit, Qt::Key_Backspace);
            // The first Backspace removes just the selected tail and leaves the four typed
            // letters; the second removes the "h". If deleting completed again, the tail would be
            // back after either one.
            EXPECT_EQ(edit->text(), QStringLiteral("Nigh"));
            QTest::keyClick(edit, Qt::Key_Backspace);
            EXPECT_EQ(edit->text(), QStringLiteral("Nig"));
            // Selecting everything first makes the typing replace the leftover "Nig". The same is
            // done before "Legacy", because a refused name stays in the field of the open dialog.
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("Nobody's suite"));
            QTest::mouseClick(ok, Qt::LeftButton);
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("Legacy"));
            QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_TRUE(dlg->isVisible()) << "refusals keep the dialog open";
            // Cancel ends the modal dialog. Both OK clicks were refused, so without it the wait
            // for no active modal widget would run out.
            QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(IDCANCEL)), Qt::LeftButton);
        },
        &seen);
    ChooseFromMenu({QStringLiteral("&Suite"), QStringLiteral("Open &Suite...")});
    // Waits for the dialog to be gone as well as seen, so that the document list is read after the
    // command has ended.
    ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(Docs().empty());
    EXPECT_TRUE(boxes.AllShown());
}

// Plays both sides of the edit lock with real processes. First a helper holds the lock and this
// window must open read-only; then this window holds it and a second program must report the same
// title suffix and the same message.
TEST_F(SuiteEditorTest, ASuiteAnotherProcessHoldsOpensReadOnlyAndASecondProcessOpensOursReadOnly)
{
    const auto suite = m_server->AssetByName(QStringLiteral("Suite"), QStringLiteral("Smoke"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The helpers get the password through the environment; their argument lists carry just the
    // project, the user and the suite. The separate configuration folder keeps their settings
    // apart from this process's, and the offscreen platform lets them run without a display.
    env.insert(QStringLiteral("VEX_HELPER_PASSWORD"), kPassword);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("helper-config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A program of its own, not a second start of this one.
    const QString runtime = m_dir.filePath(QStringLiteral("helper-runtime"));
    QDir().mkpath(runtime);
    // The XDG base directory specification wants the runtime folder open to its owner alone, and
    // mkpath gives it the default permissions, so they are narrowed here.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    // Another process holds the lock: our window opens read-only with 654.
    QProcess holder;
    holder.setProcessEnvironment(env);
    holder.start(QStringLiteral(VEX_TEST_HELPER),
                 {QStringLiteral("lock"), m_project, QStringLiteral("admin"), suite->Key()});
    // The helper's "locked" output is the signal that the lock is taken. Opening the window before
    // it arrives would be a race that the window could win, and it would then open for writing.
    ASSERT_TRUE(holder.waitForReadyRead(20000)) << holder.readAllStandardError().toStdString();
    ASSERT_TRUE(holder.readAllStandardOutput().contains("locked"));
    {
        // This scripted set lives in its own block so that it ends before the next one is made for
        // the second half of the test.
        CScriptedMessageBoxes boxes;
        boxes.Expect(QStringLiteral("Smoke: Unable to open this suite for write. It is currently in use."));
        CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Smo"), QStringLiteral("Smoke"));
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->IsReadOnly());
        EXPECT_EQ(doc->GetTitle(), QStringLiteral("Smoke (Read Only)"));
        EXPECT_EQ(doc->GetSuiteName(), QStringLiteral("Smoke")) << "the suffix is no part of the name";
        CScheduleView* view = ViewOf(doc);
        // Two routes are tried: the command state, which governs menus, and the Delete key sent
        // straight to the tree widget. A read-only suite has to hold against both.
        EXPECT_FALSE(view->IsCommandEnabled(CScheduleView::ID_EDIT_DELETE));
        EXPECT_FALSE(view->IsCommandEnabled(CScheduleView::ID_FILE_SAVE));
        const TreeItem group = FindItem(view->Tree(), QStringLiteral("Checkers"));
        ClickItem(view, group);
        QTest::keyClick(view->GetTreeCtrl(), Qt::Key_Delete);
        EXPECT_NE(FindItem(view->Tree(), QStringLiteral("Checkers")), nullptr) << "a read-only suite keeps its items";
        CloseWindow(doc);
        EXPECT_TRUE(boxes.AllShown());
    }
    // The holder dies without unlocking: its lock counts as gone.
    holder.kill();
    // Waits until the killed process has really ended. Opening the suite sooner could still meet a
    // living holder and come up read-only again.
    holder.waitForFinished(10000);
    CScriptedMessageBoxes boxes;
    CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Smo"), QStringLiteral("Smoke"));
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->IsReadOnly()) << "a crashed holder's lock is released";

    // Now a second program opens the suite this window holds.
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(SUITEEDIT_OPEN_HELPER), {m_project, QStringLiteral("admin"), QStringLiteral("Smoke")});
    bool finished = false;
    // Events are pumped here instead of blocking in waitForFinished, so this process and its
    // window keep running while the second program asks for the same suite. The long limit of 60
    // seconds leaves time for a whole program to start, log in and open a window.
    ASSERT_TRUE(PumpUntil([&] { return (finished = second.state() == QProcess::NotRunning); }, 60000));
    const QString out = QString::fromUtf8(second.readAllStandardOutput());
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("readonly=1"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("title=Smoke (Read Only)"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("message=Smoke: Unable to open this suite for write. It is currently in use.")))
        << out.toStdString();
    // The second program's refused attempt must not cost the first window its lock or its right to
    // edit.
    EXPECT_FALSE(doc->IsReadOnly()) << "the first window still edits the suite";
}

// Compares whole item records before and after a trip through the clipboard, so a field that gets
// lost fails the test without being named here. Events and user options live in the suite and not
// in the item, which is why they are checked separately.
TEST_F(SuiteEditorTest, CopyKeepsEveryFieldAndPasteRegistersTheItemsOwnEvent)
{
    CScriptedMessageBoxes boxes;
    CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Load"), kEveryKind);
    ASSERT_NE(doc, nullptr);
    CScheduleView* view = ViewOf(doc);
    CItemTree& tree = view->Tree();
    CSuite& suite = doc->GetSuite();
    const TreeItem nested = FindItem(tree, QStringLiteral("Smoke"), 20);
    const TreeItem testCase = FindItem(tree, QStringLiteral("Log in with a valid password"));
    ASSERT_TRUE(nested && testCase);
    // Both records are copied by value. The cut below takes the nested suite out of the tree, so a
    // pointer to its data could not be relied on for the later comparison.
    const SuiteItemData nestedBefore = *dynamic_cast<SuiteItemData*>(tree.GetItemData(nested));
    const TestCaseItemData caseBefore = *dynamic_cast<TestCaseItemData*>(tree.GetItemData(testCase));

    // Cut the nested suite: its event leaves the suite's list.
    ClickItem(view, nested);
    Choose(QStringLiteral("&Edit"), QStringLiteral("Cu&t"));
    ASSERT_TRUE(PumpUntil([&] { return !FindItem(tree, QStringLiteral("Smoke"), 20); }));
    // The event name belongs to the suite's list and not to the tree, so the cut has to take it
    // out there too. The paste must then put it back.
    EXPECT_FALSE(suite.eventNames.contains(QStringLiteral("smoke-done")));
    // Paste it into the other group: every field comes back, and its event.
    ClickItem(view, FindItem(tree, QStringLiteral("Buyers")));
    Choose(QStringLiteral("&Edit"), QStringLiteral("&Paste"));
    ASSERT_TRUE(PumpUntil([&] { return FindItem(tree, QStringLiteral("Smoke"), 20) != nullptr; }));
    const TreeItem pasted = FindItem(tree, QStringLiteral("Smoke"), 20);
    // The parent is checked because the text and kind alone would also match an item that was
    // pasted into the wrong group.
    EXPECT_EQ(tree.GetItemText(tree.GetParent(pasted)), QStringLiteral("Buyers"));
    EXPECT_TRUE(*dynamic_cast<SuiteItemData*>(tree.GetItemData(pasted)) == nestedBefore)
        << "weight " << dynamic_cast<SuiteItemData*>(tree.GetItemData(pasted))->weight;
    EXPECT_TRUE(suite.eventNames.contains(QStringLiteral("smoke-done"))) << "the pasted item's event is registered";

    // Copy the test case and paste it after itself: a full copy.
    ClickItem(view, testCase);
    // Copy and Paste follow each other without a click between them, so the test case itself is
    // still the selected item when the paste happens.
    Choose(QStringLiteral("&Edit"), QStringLiteral("&Copy"));
    Choose(QStringLiteral("&Edit"), QStringLiteral("&Paste"));
    // Collects the items by kind, since the original and its copy are to be equal in every field
    // and a lookup by caption gives back a single item. One original and one copy make the
    // expected two.
    auto testCases = [&] {
        std::vector<TreeItem> found;
        for (TreeItem i = tree.GetRootItem(); i; i = tree.GetNextItemPreOrder(i))
            if (IsTestCaseKind(tree.GetItemImage(i)))
                found.push_back(i);
        return found;
    };
    ASSERT_TRUE(PumpUntil([&] { return testCases().size() == 2; })) << "the copy is pasted beside the original";
    for (TreeItem i : testCases())
        EXPECT_TRUE(*dynamic_cast<TestCaseItemData*>(tree.GetItemData(i)) == caseBefore);

    // A group cut and pasted back keeps its options under its (new) name.
    const TreeItem buyers = FindItem(tree, QStringLiteral("Buyers"));
    // The option belongs to the group through its name alone, so it is put into the suite before
    // the copy is made. The group is copied and not cut: "Buyers" stays in the tree, its name is
    // taken, and the pasted group has to become "Buyers1" with an option record of that name and
    // the same seed, 5.
    CUserOption option;
    option.name = QStringLiteral("Buyers");
    option.seed = 5;
    option.seedFlags = 2;
    suite.userOptions.Add(option);
    ClickItem(view, buyers);
    Choose(QStringLiteral("&Edit"), QStringLiteral("&Copy"));
    ClickItem(view, FindItem(tree, QStringLiteral("Browsers")));
    Choose(QStringLiteral("&Edit"), QStringLiteral("&Paste"));
    ASSERT_TRUE(PumpUntil([&] { return FindItem(tree, QStringLiteral("Buyers1")) != nullptr; }))
        << "a taken name without the default prefix gets a number";
    bool optionCopied = false;
    // Looks through all options and lets any match count, so the place where the paste adds the
    // new record doesn't matter.
    for (int i = 0; i < suite.userOptions.GetCount(); ++i)
        optionCopied |= suite.userOptions.At(i)->name == QStringLiteral("Buyers1") && suite.userOptions.At(i)->seed == 5;
    EXPECT_TRUE(optionCopied);
    EXPECT_TRUE(boxes.AllShown());
}

// Calls the view's drag steps directly instead of sending mouse events: BeginDrag on the source,
// CanDropAt and DropAt on the target, EndDrag last. The item and its event must leave one suite
// and arrive in the other.
TEST_F(SuiteEditorTest, DragMovesBetweenWindowsAndLeavesTheClipboardEmpty)
{
    CScriptedMessageBoxes boxes;
    CSchedDoc* a = OpenThroughMenu(QStringLiteral("Load"), kEveryKind);
    CSchedDoc* b = OpenThroughMenu(QStringLiteral("Smo"), QStringLiteral("Smoke"));
    ASSERT_TRUE(a && b);
    CScheduleView* from = ViewOf(a);
    CScheduleView* to = ViewOf(b);
    const TreeItem exe = FindItem(from->Tree(), QStringLiteral("collect-stats.sh"));
    const TreeItem target = FindItem(to->Tree(), QStringLiteral("Checkers"));
    ASSERT_TRUE(exe && target);
    ASSERT_TRUE(from->BeginDrag(exe));
    EXPECT_FALSE(from->CanDropAt(FindItem(from->Tree(), QStringLiteral("Browsers"))) &&
                 from->CanDropAt(exe))
        << "nothing drops onto the dragged item itself";
    ASSERT_TRUE(to->CanDropAt(target));
    ASSERT_TRUE(to->DropAt(target, true));
    CScheduleView::EndDrag();
    EXPECT_EQ(FindItem(from->Tree(), QStringLiteral("collect-stats.sh")), nullptr) << "a move leaves the source";
    const TreeItem moved = FindItem(to->Tree(), QStringLiteral("collect-stats.sh"));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(to->Tree().GetParent(moved), target);
    // The event follows the item. It has to be registered in the receiving suite and removed from
    // the source, as with cut and paste inside one window.
    EXPECT_TRUE(b->GetSuite().eventNames.contains(QStringLiteral("stats")));
    EXPECT_FALSE(a->GetSuite().eventNames.contains(QStringLiteral("stats")));
    // The clipboard is reached through the class and not through a window, so both views share it.
    // A drag that left its item there would offer that item for pasting in either of them.
    EXPECT_TRUE(CScheduleView::Clipboard().IsEmpty());
    EXPECT_FALSE(to->IsCommandEnabled(CScheduleView::ID_EDIT_PASTE)) << "nothing is left to paste after a drag";
    EXPECT_TRUE(a->IsModified() && b->IsModified());
    EXPECT_TRUE(boxes.AllShown());
}

// Makes the write step of a save fail with "disk full" and checks that nothing is lost: the file
// keeps its bytes, the document stays modified and the title keeps its mark.
TEST_F(SuiteEditorTest, AFailedSaveKeepsTheOldFileTheMarkAndSaysWhy)
{
    CScriptedMessageBoxes boxes;
    CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Smo"), QStringLiteral("Smoke"));
    ASSERT_NE(doc, nullptr);
    CScheduleView* view = ViewOf(doc);
    const QString path = doc->GetSuite().filePath;
    const QByteArray before = FileBytes(path);
    // Guards the comparisons below: if the file could not be read, two empty results would be
    // equal and prove nothing.
    ASSERT_FALSE(before.isEmpty());
    ClickItem(view, FindItem(view->Tree(), QStringLiteral("Ping")));
    QTest::keyClick(view->GetTreeCtrl(), Qt::Key_Delete);
    ASSERT_TRUE(doc->IsModified());
    {
        // The fault lasts for this block, which holds the save and the wait for its message. It is
        // gone before the window is closed, so the close runs under normal conditions.
        durable::testing::ScopedFault full(durable::testing::Step::Write, ENOSPC);
        boxes.ExpectContaining(QStringLiteral("suite file is in use"));
        Choose(QStringLiteral("&File"), QStringLiteral("&Save"));
        // The message is what is waited for. The modified flag is no signal here, because a failed
        // save leaves it set.
        ASSERT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    }
    ASSERT_FALSE(boxes.Shown().empty());
    // The blank line separates the general statement from the reason that follows it, so finding
    // it shows that a reason was added.
    EXPECT_NE(boxes.Shown().back().text.indexOf(QStringLiteral("\n\n")), -1) << "the message says why";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("Smoke*"));
    EXPECT_EQ(FileBytes(path), before) << "the old file is kept whole";
    // The close asks, and No leaves the file as it was.
    boxes.Expect(QStringLiteral("Save changes to Smoke ?"), IDNO);
    CloseWindow(doc);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_TRUE(OtherSessionCanLock(QStringLiteral("Smoke")));
    EXPECT_TRUE(boxes.AllShown());
}

// The right on suites is asked at the save, as it stands then: a user whose
// right was taken away while the suite was open saves nothing.
TEST_F(SuiteEditorTest, ASaveAfterTheSuiteRightWasTakenAwayWritesNothing)
{
    {
        // The block ends the admin object before the new user logs in. The broad grant on "*" lets
        // pat open the suite for writing at first.
        vex::VexAdmin admin(m_project);
        admin.AddUser("pat", "Pat-pass-1", false);
        admin.Grant("pat", "*", vex::right::All);
    }
    StartAs("pat", "Pat-pass-1");
    m_app->WriteProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("Show Numeric Values"), 0);
    CScriptedMessageBoxes boxes;
    CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Smo"), QStringLiteral("Smoke"));
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->IsReadOnly());
    CScheduleView* view = ViewOf(doc);
    const QString path = doc->GetSuite().filePath;
    const QByteArray before = FileBytes(path);
    ClickItem(view, FindItem(view->Tree(), QStringLiteral("Ping")));
    QTest::keyClick(view->GetTreeCtrl(), Qt::Key_Delete);
    ASSERT_TRUE(doc->IsModified());

    // Taken away while the document is open and already modified. The narrower entry for "Suite"
    // has to win over the grant on "*", and the save has to ask again instead of relying on what
    // held at opening.
    vex::VexAdmin(m_project).Grant("pat", "Suite", 0);
    boxes.ExpectContaining(QStringLiteral("may not change assets of type Suite"));
    Choose(QStringLiteral("&File"), QStringLiteral("&Save"));
    ASSERT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(FileBytes(path), before);
    boxes.Expect(QStringLiteral("Save changes to Smoke ?"), IDNO);
    CloseWindow(doc);
    EXPECT_TRUE(boxes.AllShown());
}

// Runs one rename helper over a table of group names, then over items that refuse renaming.
// Refusals come in two forms: the editor opens and the typed name is rejected, or no editor
// appears at all.
TEST_F(SuiteEditorTest, InPlaceRenameHasItsLimits)
{
    CScriptedMessageBoxes boxes;
    CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Load"), kEveryKind);
    ASSERT_NE(doc, nullptr);
    CScheduleView* view = ViewOf(doc);
    CItemTree& tree = view->Tree();
    CSuiteTreeWidget* widget = view->GetTreeCtrl();
    // Returns whether an editor appeared, not whether the name was accepted. A rejected name
    // therefore still gives true, and false means that F2 was refused. The limit of 300 keeps
    // those refusals short, since each of them waits it out in full.
    auto rename = [&](TreeItem item, const QString& text) {
        ClickItem(view, item);
        QTest::keyClick(widget, Qt::Key_F2);
        // The editor of the last rename may not be deleted yet: take the
        // one that shows.
        QLineEdit* editor = nullptr;
        PumpUntil([&] {
            for (QLineEdit* e : widget->findChildren<QLineEdit*>())
                if (e->isVisible())
                    editor = e;
            return editor != nullptr;
        }, 300);
        if (!editor)
            return false;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The edit has to be over before the caller reads the item's name or starts the next
        // rename.
        PumpUntil([&] { return !widget->IsEditing(); });
        return true;
    };
    // Exactly 40 characters, the longest name allowed. With the "h" added it is 41 and is refused;
    // on its own it is accepted as the last case.
    const QString forty(40, QLatin1Char('g'));
    // The order matters, since accepted names stay for the cases after them. "BUYERS" is refused
    // because it differs from another group just by case, while "BROWSERS" is accepted because the
    // name it collides with is the item's own.
    const struct {
        QString text;
        QString message; // empty: accepted
    } groupCases[] = {
        {forty + QLatin1Char('h'), QStringLiteral("User group name cannot exceed 40 characters.")},
        {QStringLiteral("a/b"), QStringLiteral("Invalid character(s)")},
        {QStringLiteral("BUYERS"), QStringLiteral("This user name is already in use, please select a different user name.")},
        {QStringLiteral("   "), QStringLiteral("You must enter data in this field.")},
        {QStringLiteral("BROWSERS"), QString()},
        {forty, QString()},
    };
    TreeItem group = FindItem(tree, QStringLiteral("Browsers"));
    ASSERT_NE(group, nullptr);
    for (const auto& c : groupCases) {
        SCOPED_TRACE(c.text.toStdString());
        // Read anew in each round because accepted cases change the name. A refused case must
        // leave exactly this text in place.
        const QString before = GetSuiteItemName(tree, group);
        if (!c.message.isEmpty())
            boxes.Expect(c.message);
        ASSERT_TRUE(rename(group, c.text));
        EXPECT_EQ(GetSuiteItemName(tree, group), c.message.isEmpty() ? c.text : before);
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_EQ(dynamic_cast<GroupItemData*>(tree.GetItemData(group))->name, forty) << "the record takes the new name";

    // A placed scenario renamed to a missing definition, answered No.
    const TreeItem placed = FindItem(tree, QStringLiteral("Checkout"));
    TreeItem reference = nullptr;
    // Finds a placed reference to a scenario and not its definition. There is no break, so the
    // last match in pre-order is taken.
    for (TreeItem i = tree.GetRootItem(); i; i = tree.GetNextItemPreOrder(i))
        if (tree.GetItemImage(i) == 1 && IsReusedItem(tree, i) && !IsRoot(tree, i))
            reference = i;
    ASSERT_TRUE(placed && reference);
    // The editor does open here, so the helper returns true; the question comes once the name is
    // entered. Answering No must restore "Checkout".
    boxes.Expect(QStringLiteral("This scenario does not exist. Do you want to create it?"), IDNO);
    ASSERT_TRUE(rename(reference, QStringLiteral("Returns")));
    EXPECT_EQ(GetSuiteItemName(tree, reference), QStringLiteral("Checkout"));

    // Items that are never renamed in place, and groups while numbers show.
    boxes.Expect(QStringLiteral("In-line editing not supported for Delay and Selector items."));
    EXPECT_FALSE(rename(FindItem(tree, QStringLiteral("Delay 5 secs"), 4), QStringLiteral("x")));
    boxes.Expect(QStringLiteral("In-line editing not supported for Test Cases."));
    EXPECT_FALSE(rename(FindItem(tree, QStringLiteral("Log in with a valid password")), QStringLiteral("x")));
    // Changed while the window is open, so the setting must take effect without opening the suite
    // again. It comes last because group names can't be edited in place from here on.
    m_app->WriteProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("Show Numeric Values"), 1);
    boxes.ExpectContaining(QStringLiteral("In-line editing disabled."));
    EXPECT_FALSE(rename(FindItem(tree, QStringLiteral("Buyers")), QStringLiteral("x")));
    EXPECT_TRUE(boxes.AllShown());
}

TEST_F(SuiteEditorTest, ExportOfASuiteWithoutGroupsHasTheNoneHeading)
{
    CScriptedMessageBoxes boxes;
    CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Smo"), QStringLiteral("Smoke"));
    ASSERT_NE(doc, nullptr);
    CScheduleView* view = ViewOf(doc);
    ClickItem(view, FindItem(view->Tree(), QStringLiteral("Checkers")));
    // Deleting "Checkers" is what leaves the suite without groups. The export then has to work
    // from the edited suite in memory, as nothing is saved before it.
    QTest::keyClick(view->GetTreeCtrl(), Qt::Key_Delete);
    const QString out = m_dir.filePath(QStringLiteral("smoke.txt"));
    bool seen = false;
    AnswerModal<QFileDialog>(
        [&](QFileDialog* dlg) {
            EXPECT_TRUE(dlg->selectedFiles().value(0).endsWith(QStringLiteral("Smoke.txt"))) << "named after the suite";
            TypeFileName(dlg, out);
        },
        &seen);
    Choose(QStringLiteral("&File"), QStringLiteral("Export to &File..."));
    ASSERT_TRUE(PumpUntil([&] { return seen && QFile::exists(out); }));
    const QByteArray text = FileBytes(out);
    // The blank line directly after "User Groups:" shows that no group is listed. The line ends
    // are compared as bytes, so the report must use carriage return and line feed on each
    // platform.
    EXPECT_TRUE(text.startsWith("\r\nUser Groups:\r\n\r\nScenarios:\r\n")) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains("\r\nUser Group Computer Assignments:\r\n\r\nNone\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\r\nComputers:\r\n\tNone\r\n"));
    EXPECT_TRUE(text.contains("\r\nTermination Settings:\r\n"));
    EXPECT_TRUE(text.contains("\t\tNormal Complete: Use maximum users\r\n"));
    EXPECT_TRUE(boxes.AllShown());
}

TEST_F(SuiteEditorTest, AnExportThatCannotBeWrittenSaysWhy)
{
    CScriptedMessageBoxes boxes;
    CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Smo"), QStringLiteral("Smoke"));
    ASSERT_NE(doc, nullptr);
    // None of these folders exist, so opening the file for writing fails whatever rights the user
    // running the tests has.
    const QString out = m_dir.filePath(QStringLiteral("no/such/folder/smoke.txt"));
    bool seen = false;
    AnswerModal<QFileDialog>(
        [&](QFileDialog* dlg) {
            TypeFileName(dlg, out);
        },
        &seen);
    // Scripted before the menu choice, because the message comes up while the export command is
    // still running.
    boxes.ExpectContaining(QStringLiteral("The report could not be written to"));
    Choose(QStringLiteral("&File"), QStringLiteral("Export to &File..."));
    ASSERT_TRUE(PumpUntil([&] { return seen && boxes.AllShown(); })) << "the failed export is reported";
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(SuiteEditorTest, PrintPreviewShowsTheReportsPages)
{
    CScriptedMessageBoxes boxes;
    CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Load"), kEveryKind);
    ASSERT_NE(doc, nullptr);
    bool seen = false;
    int pages = 0;
    AnswerModal<QPrintPreviewDialog>(
        [&](QPrintPreviewDialog* dlg) {
            // If the dialog has no preview widget, the count stays 0 and the check after the wait
            // fails. The count is read before reject, which closes the modal preview and lets the
            // command return.
            if (auto* preview = dlg->findChild<QPrintPreviewWidget*>())
                pages = preview->pageCount();
            dlg->reject();
        },
        &seen);
    Choose(QStringLiteral("&File"), QStringLiteral("Print Pre&view"));
    ASSERT_TRUE(PumpUntil([&] { return seen; })) << "the preview did not open";
    EXPECT_GE(pages, 1) << "the preview shows the report's pages";
    EXPECT_TRUE(boxes.AllShown());
}

TEST_F(SuiteEditorTest, ReportOfEveryKindAndItsPrintedPages)
{
    CScriptedMessageBoxes boxes;
    CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Load"), kEveryKind);
    ASSERT_NE(doc, nullptr);
    CScheduleView* view = ViewOf(doc);
    const QString text = QString::fromUtf8(view->BuildReportText());
    // The leading tabs are part of each match, so a line that loses a level fails. The event, for
    // example, has three tabs, one more than the test script it belongs to. On a failure the
    // wanted line is printed together with the whole report.
    for (const char* line : {"\tGEN: Browsers: 5 user(s)\r\n", "\t\tTest Script: Log in: 1 time(s)\r\n",
                             "\t\t\tEvent: logged-in\r\n", "\t\tSync Point: All logged in\r\n",
                             "\t\t\tCheckout: 2 time(s), 3 wt.\r\n", "\t\tExecutable: collect-stats.sh\r\n",
                             "\t\t\tDependencies: logged-in\r\n", "\t\tOrders: 10 iterations\r\n",
                             "\t\t\t4 per minute\r\n", "\tGEN: Checkout\r\n", "\r\nShared Variables:\r\n\torders_open = 0\r\n"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();
    QPrinter printer(QPrinter::HighResolution);
    // Printing to a PDF file needs no installed printer, and "%PDF-" is the signature such a file
    // starts with.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("report.pdf")));
    EXPECT_GE(view->PrintReport(printer), 1);
    EXPECT_TRUE(FileBytes(m_dir.filePath(QStringLiteral("report.pdf"))).startsWith("%PDF-"));
    EXPECT_TRUE(boxes.AllShown());
}

TEST_F(SuiteEditorTest, ChangeNoticesCloseADeletedSuiteAndIgnoreOthers)
{
    CScriptedMessageBoxes boxes;
    CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Smo"), QStringLiteral("Smoke"));
    ASSERT_NE(doc, nullptr);
    CScheduleView* view = ViewOf(doc);
    ClickItem(view, FindItem(view->Tree(), QStringLiteral("Ping")));
    QTest::keyClick(view->GetTreeCtrl(), Qt::Key_Delete);
    // The suite must be modified for the later close to mean anything: an unmodified one would
    // have no reason to ask about saving.
    ASSERT_TRUE(doc->IsModified());
    // Another suite goes, and one named like ours in another case: we stay.
    SuiteAssetNamed(m_server, QStringLiteral("Nightly regression"))->Delete();
    // Notices are matched by exact case, so "SMOKE" must not close the window of "Smoke". The wait
    // after it is a fixed time because there is no event that would show that nothing happened.
    view->OnAssetNotice(2, QStringLiteral("Suite"), QStringLiteral("SMOKE"), {});
    PumpFor(600);
    EXPECT_EQ(Docs().size(), 1u);
    // Ours is deleted: the window closes without asking to save.
    view->OnAssetNotice(2, QStringLiteral("Suite"), QStringLiteral("Smoke"), {});
    // Just the notice was sent for "Smoke"; the stored suite is still there, which allows its lock
    // to be tested once the window is gone.
    EXPECT_TRUE(PumpUntil([&] { return Docs().empty(); }));
    EXPECT_TRUE(OtherSessionCanLock(QStringLiteral("Smoke")));
    EXPECT_TRUE(boxes.AllShown());
}

TEST_F(SuiteEditorTest, SaveAsUnderANewNameAndItsRefusals)
{
    CScriptedMessageBoxes boxes;
    // Stays open through the whole test, because its name is refused for being that of an open
    // suite and not merely a stored one.
    CSchedDoc* smoke = OpenThroughMenu(QStringLiteral("Smo"), QStringLiteral("Smoke"));
    CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Load"), kEveryKind);
    ASSERT_TRUE(doc && smoke);
    // Builds a dialog handler that tries the given name and, if the dialog is still visible after
    // OK, types "Load - copy" instead. The name is captured by value because the handler runs
    // after this lambda has returned.
    auto typeAndOk = [&](const QString& name) {
        return [this, name](QDialog* dlg) {
            auto* edit = dlg->findChild<QLineEdit*>(QString::number(CDlgSaveSched::IDC_NAME));
            edit->selectAll();
            QTest::keyClicks(edit, name);
            QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
            if (dlg->isVisible()) {
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("Load - copy"));
                QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
            }
        };
    };
    boxes.Expect(QStringLiteral("Casewright cannot give a suite the same name as an open suite.\nUse a different name "
                                "for the suite you want to save."));
    bool seen = false;
    // Typed in lower case on purpose: the comparison with the open "Smoke" has to ignore case.
    AnswerModal<QDialog>(typeAndOk(QStringLiteral("smoke")), &seen);
    Choose(QStringLiteral("&File"), QStringLiteral("Save &As..."));
    ASSERT_TRUE(PumpUntil([&] { return seen && doc->GetSuiteName() == QStringLiteral("Load - copy"); }));
    EXPECT_FALSE(doc->IsModified());
    const auto copy = m_server->AssetByName(QStringLiteral("Suite"), QStringLiteral("Load - copy"));
    const auto original = m_server->AssetByName(QStringLiteral("Suite"), kEveryKind);
    EXPECT_NE(copy->Property(QStringLiteral("FilePath")), original->Property(QStringLiteral("FilePath")));
    EXPECT_TRUE(QFile::exists(copy->Property(QStringLiteral("FilePath")).toString()));
    // Save As moves the document to its new name, and the edit lock moves with it: the original
    // can be locked by others again, the copy cannot.
    EXPECT_TRUE(OtherSessionCanLock(kEveryKind)) << "the original is no longer held";
    EXPECT_FALSE(OtherSessionCanLock(QStringLiteral("Load - copy")));
    EXPECT_TRUE(boxes.AllShown());
}

// Save As over a stored suite whose file the suite writer cannot replace
// (read-only by its mode bits, which hold for root too) is refused before
// anything of that suite goes; a name of its own then saves.
TEST_F(SuiteEditorTest, SaveAsOverASuiteWhoseFileIsReadOnlyIsRefused)
{
    CScriptedMessageBoxes boxes;
    CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Load"), kEveryKind);
    ASSERT_NE(doc, nullptr);
    const auto smoke = m_server->AssetByName(QStringLiteral("Suite"), QStringLiteral("Smoke"));
    const QString path = smoke->Property(QStringLiteral("FilePath")).toString();
    const QByteArray before = FileBytes(path);
    ASSERT_FALSE(before.isEmpty());
    // Done after the bytes were read for comparison. Reading stays allowed, so the file can be
    // compared again at the end without changing its mode first.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    boxes.Expect(QStringLiteral("There is an existing read-only document by this name, you must save to a different name."));
    bool seen = false;
    AnswerModal<QDialog>(
        [](QDialog* dlg) {
            auto* edit = dlg->findChild<QLineEdit*>(QString::number(CDlgSaveSched::IDC_NAME));
            auto* ok = dlg->findChild<QPushButton*>(QString::number(IDOK));
            // "Smoke" must be refused and leave the dialog open for the second name. Were it
            // accepted, the loop would stop there, the document would be called "Smoke" and the
            // wait below would fail.
            for (const QString name : {"Smoke", "Load - copy"}) {
                edit->selectAll();
                QTest::keyClicks(edit, name);
                QTest::mouseClick(ok, Qt::LeftButton);
                if (!dlg->isVisible())
                    break;
            }
        },
        &seen);
    Choose(QStringLiteral("&File"), QStringLiteral("Save &As..."));
    ASSERT_TRUE(PumpUntil([&] { return seen && doc->GetSuiteName() == QStringLiteral("Load - copy"); }));
    EXPECT_TRUE(boxes.AllShown());
    // The lookup itself is the check: the refused Save As must leave the registered suite in place
    // as well as its file.
    EXPECT_NO_THROW(m_server->AssetByName(QStringLiteral("Suite"), QStringLiteral("Smoke")));
    EXPECT_EQ(FileBytes(path), before);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(SuiteEditorTest, ScreenshotShowsTheSuiteTreeWithItsColumns)
{
    ASSERT_TRUE(QFontMetrics(QApplication::font()).inFont('A')) << "no font: the picture would show boxes";
    CScriptedMessageBoxes boxes;
    CSchedDoc* doc = OpenThroughMenu(QStringLiteral("Load"), kEveryKind);
    ASSERT_NE(doc, nullptr);
    CScheduleView* view = ViewOf(doc);
    auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
    child->MDIMaximize();
    // Rows under a collapsed parent have no visible rectangle, so everything is expanded before
    // rows are measured. The events are then processed so that layout and painting are done when
    // the picture is taken.
    view->GetTreeCtrl()->expandAll();
    QApplication::processEvents();
    const QImage shot = Main()->grab().toImage();
    CSuiteTreeWidget* tree = view->GetTreeCtrl();
    EXPECT_TRUE(ShotShowsChild(shot, Main(), tree->viewport()));
    EXPECT_TRUE(ShotShowsChild(shot, Main(), tree->header()));
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("Suite"));
    EXPECT_EQ(tree->headerItem()->text(1), QStringLiteral("Event"));
    EXPECT_EQ(tree->headerItem()->text(2), QStringLiteral("Dependencies"));
    // Rows show their captions and the event column: each row has ink.
    for (const QString& name : {QStringLiteral("User Groups"), QStringLiteral("Browsers"), QStringLiteral("Log in")}) {
        QTreeWidgetItem* w = view->WidgetItem(FindItem(view->Tree(), name));
        ASSERT_NE(w, nullptr) << name.toStdString();
        const QRect r = tree->visualItemRect(w);
        // A row scrolled out of the viewport would give a picture without the row in it, so its
        // position is checked before its ink is counted.
        ASSERT_TRUE(tree->viewport()->rect().intersects(r)) << name.toStdString();
        const QImage row = tree->viewport()->grab(r).toImage();
        EXPECT_GT(InkPixels(row), 20) << name.toStdString();
    }
    QTreeWidgetItem* login = view->WidgetItem(FindItem(view->Tree(), QStringLiteral("Log in")));
    EXPECT_EQ(login->text(1), QStringLiteral("logged-in"));
    // Measures column 1 of the row alone. The ink of the caption in column 0 can't make up for an
    // event text that is set but not drawn.
    const QRect eventCell = tree->visualRect(tree->indexFromItem(login, 1));
    EXPECT_GT(InkPixels(tree->viewport()->grab(eventCell).toImage()), 10) << "the event column is drawn";
    // Compares just the first word of the window title, the part before the first space.
    EXPECT_EQ(child->GetSubWindow()->windowTitle().section(QLatin1Char(' '), 0, 0), QStringLiteral("Load"));
    EXPECT_TRUE(boxes.AllShown());
}
