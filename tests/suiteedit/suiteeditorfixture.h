// The suite editor's test fixture: the harness logged in to the demo
// project, with the helpers that open a suite through Suite > Open Suite,
// click its items and choose its menu commands.
#pragma once

#include "tests/harness/harnessfixture.h"

#include <cerrno>
#include <set>

#include "tests/common/screenshot.h"
#include "tests/suite/suitetestsupport.h"

#include "app/scheduledocumentopener.h"
#include "app/suiteclipboard.h"
#include "monitor/monitortree.h"
#include "platform/durable/durablefile.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vextypes.h"
#include "platform/win/doctemplate.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/scriptedmessageboxes.h"
#include "suite/itemrecords.h"
#include "suite/suiteitemkind.h"
#include "suite/suitetree.h"
#include "suiteedit/dlgopnsched.h"
#include "suiteedit/dlgsavesched.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"
#include "suiteedit/suitetreewidget.h"
#include "suiteedit/vexquery.h"

#include <QFile>
#include <QHeaderView>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>

namespace
{
const QString kEveryKind = QStringLiteral("Load - browse and buy");

inline TreeItem FindItem(const CItemTree& tree, const QString& name, int kind = -1)
{
    for (TreeItem i = tree.GetRootItem(); i; i = tree.GetNextItemPreOrder(i))
        if (GetSuiteItemName(tree, i) == name && (kind < 0 || tree.GetItemImage(i) == kind))
            return i;
    return nullptr;
}

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class SuiteEditorTest : public HarnessTest
{
  protected:
    void SetUp() override
    {
        HarnessTest::SetUp();
        Main()->resize(1100, 800);
        // In-place editing needs the numbers off the captions.
        m_app->WriteProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("Show Numeric Values"), 0);
    }

    std::vector<CSchedDoc*> Docs() const
    {
        std::vector<CSchedDoc*> docs;
        if (CDocTemplate* t = CScheduleDocumentOpener::GetScheduleTemplate())
            for (CDocument* d : t->GetDocuments())
                if (auto* s = dynamic_cast<CSchedDoc*>(d))
                    docs.push_back(s);
        return docs;
    }

    CSchedDoc* DocNamed(const QString& name) const
    {
        for (CSchedDoc* d : Docs())
            if (d->GetSuiteName() == name)
                return d;
        return nullptr;
    }

    // Suite > Open Suite, typing the start of the name (the list completes
    // it) and pressing OK.
    CSchedDoc* OpenThroughMenu(const QString& typed, const QString& name)
    {
        bool seen = false;
        QString completed;
        AnswerModal<QDialog>(
            [&](QDialog* dlg) {
                auto* edit = dlg->findChild<QLineEdit*>(QString::number(CDlgOpnSched::IDC_NAME));
                auto* list = dlg->findChild<QListWidget*>(QString::number(CDlgOpnSched::IDC_LIST));
                if (!edit || !list) {
                    dlg->reject();
                    return;
                }
                edit->clear();
                QTest::keyClicks(edit, typed);
                completed = edit->text();
                QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
            },
            &seen);
        // The main menu has Suite > Open Suite; a suite window's menu has it
        // under File.
        QAction* suiteMenu = ActionNamed(Main()->menuBar()->actions(), QStringLiteral("&Suite"));
        if (suiteMenu && suiteMenu->menu() &&
            ActionNamed(suiteMenu->menu()->actions(), QStringLiteral("Open &Suite...")))
            ChooseFromMenu({QStringLiteral("&Suite"), QStringLiteral("Open &Suite...")});
        else
            ChooseFromMenu({QStringLiteral("&File"), QStringLiteral("Open &Suite...")});
        EXPECT_TRUE(PumpUntil([&] { return seen && DocNamed(name) != nullptr; }))
            << "the suite did not open";
        EXPECT_EQ(completed, name) << "typing the start completes the name from the list";
        return DocNamed(name);
    }

    // Types the whole path into the file dialog's name field and presses
    // Enter (a whole path does not depend on the folder the dialog shows).
    static void TypeFileName(QFileDialog* dlg, const QString& path)
    {
        auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    }

    CScheduleView* ViewOf(CSchedDoc* doc) const { return doc ? doc->GetScheduleView() : nullptr; }

    // Clicks an item of the tree (it becomes the one selected item).
    void ClickItem(CScheduleView* view, TreeItem item)
    {
        QTreeWidgetItem* w = view->WidgetItem(item);
        ASSERT_NE(w, nullptr);
        for (QTreeWidgetItem* p = w->parent(); p; p = p->parent())
            p->setExpanded(true);
        CSuiteTreeWidget* tree = view->GetTreeCtrl();
        const auto& selected = view->Tree().GetSelectedItems();
        // A click on the one selected item would start renaming it.
        if (selected.size() == 1 && selected.front() == item && tree->currentItem() == w)
            return;
        tree->scrollToItem(w);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(w).center());
        ASSERT_TRUE(PumpUntil([&] {
            const auto& sel = view->Tree().GetSelectedItems();
            return sel.size() == 1 && sel.front() == item;
        }));
    }

    // A menu command of the active suite window, chosen with the mouse.
    // The command is posted to the window; it has run when this returns.
    void Choose(const QString& menu, const QString& item)
    {
        ChooseFromMenu({menu, item});
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    void PumpFor(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    void CloseWindow(CSchedDoc* doc)
    {
        CFrameWnd* frame = ViewOf(doc)->GetParentFrame();
        auto* child = dynamic_cast<CMDIChildWnd*>(frame);
        ASSERT_NE(child, nullptr);
        child->GetSubWindow()->close();
        ASSERT_TRUE(PumpUntil([&] { return Docs().empty(); })) << "the suite window did not close";
    }

    bool OtherSessionCanLock(const QString& name)
    {
        auto asset = SuiteAssetNamed(m_server, name);
        try {
            asset->Lock();
            asset->Unlock();
            return true;
        } catch (const vex::_com_error&) {
            return false;
        }
    }
};
