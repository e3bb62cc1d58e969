// Through the full client: the load-test report definition windows, made by
// Reports > New Load Test and Reports > Open Load Test, saved, locked,
// closed and run with the mouse and keys.
#include "tests/harness/harnessfixture.h"

#include "app/zandorapp.h"
#include "assets/dlganaselectperfreports.h"
#include "platform/controls/assetbrowser.h"
#include "ltanalysis/anaoptionsheets.h"
#include "ltanalysis/loadtestreportdoc.h"
#include "ltanalysis/pageanalog.h"
#include "ltanalysis/loadtestreportview.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportopendlg.h"
#include "ltanalysis/reportoutputdoc.h"
#include "ltanalysis/reportrundlg.h"
#include "ltanalysis/saveasdlg.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/analyzer/masterlog.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/win/doctemplate.h"
#include "platform/win/framewnd.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tests/common/assetbrowserpath.h"
#include "tests/common/modaldialog.h"
#include "tests/common/screenshot.h"

#include <QCheckBox>
#include <QScopeGuard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Bound in milliseconds for the waits on windows and dialogs. Waiting for the output of a report
// run uses 120000 instead, since a run takes longer than opening a window.
constexpr int kLimitMs = 30000;
// kBuild, kFolder and kLog together name the demo load-test log. The wizard and the log dialog
// pick them in this order, and the compare test uses them as the first three steps of a browser
// path, so they must match the demo project's names exactly.
const QString kBuild = QStringLiteral("Load tests");
const QString kFolder = QStringLiteral("Performance");
const QString kLog = QStringLiteral("Browse and buy 20 users");

// One row for each report kind. The number in kind selects the document template and the stored
// asset type, item is matched against the menu text, and typeName is the part of the window title
// before " - ".
struct KindCase {
    int kind;
    const char* item; // the menu item of Reports > New Load Test and Open Load Test
    const char* typeName;
};
// The rows stand in order of kind, so kKinds[n].kind is n + 1. Tests index the table directly, for
// example kKinds[3] for Command Status, kind 4. Moving or inserting a row would silently point
// those tests at another kind.
const KindCase kKinds[] = {
    {1, "&Compare Performance...", "Compare Performance Report"},
    {2, "&Performance...", "Performance Report"},
    {3, "&Response vs Time...", "Response Vs. Time Report"},
    {4, "Command &Status...", "Command Status Report"},
    {5, "Command &Usage...", "Command Usage Report"},
    {6, "Command &Data...", "Command Data Report"},
    {7, "Command &Trace...", "Command Trace Report"},
};

// Fixture that drives the client through its menus and windows. Helpers that meet a modal dialog
// arm the answer first and only then click or choose, because the dialog may run its own event
// loop inside that click and the test would not get control back to answer it.
class LoadTestDefinitions : public HarnessTest {
protected:
    void DemoOptions(vex::VexDemoOptions& demo) override
    {
        // Replaces the writer of the demo master log with one that asks for 600 records, so the
        // runs in these tests have a log of known size to work on.
        demo.writeMasterLog = [](const QString& master, const QString& runMap) {
            DemoMasterLogOptions o;
            o.records = 600;
            o.runMapPath = runMap.toStdString();
            return WriteDemoMasterLog(master.toStdString(), o);
        };
    }

    // Compare has a template of its own and kinds 2 to 7 share the other one. Counts and document
    // lists taken for one of those six kinds therefore include open windows of the other five.
    CDocTemplate* Template(int kind) const
    {
        return kind == 1 ? m_app->m_pCompareReportTemplate : m_app->m_pLoadTestReportTemplate;
    }
    // A null template counts as having no open documents, so the count can be taken without
    // checking for it first.
    size_t OpenCount(int kind) const { return Template(kind) ? Template(kind)->GetDocuments().size() : 0; }

    // The newest document of the kind's template once there is one more.
    CLoadTestReportDoc* WaitForNewDocument(int kind, size_t before)
    {
        // The wait compares with the count the caller took earlier. With two documents open
        // before, it ends when the template holds three. On a timeout the result is null, which
        // callers catch with ASSERT_NE.
        if (!PumpUntil([&] { return OpenCount(kind) > before; }, kLimitMs))
            return nullptr;
        // Relies on the template appending new documents at the end of its list. A document of
        // another class also comes back as null through the cast.
        return dynamic_cast<CLoadTestReportDoc*>(Template(kind)->GetDocuments().back());
    }

    CLoadTestReportDoc* NewThroughMenu(const KindCase& k)
    {
        // The count has to be taken before the menu is used. Taken afterwards it could already
        // include the new document, and the wait for one more would run to its limit.
        const size_t before = OpenCount(k.kind);
        ChooseFromMenu({"&Reports", "&New Load Test", k.item});
        return WaitForNewDocument(k.kind, before);
    }

    // Takes a null document and passes null on, as Item and WindowTitle do after it, so a lookup
    // on a missing window ends in a null or empty result.
    static CLoadTestReportBaseView* View(CLoadTestReportDoc* doc)
    {
        return doc ? dynamic_cast<CLoadTestReportBaseView*>(doc->GetFirstView()) : nullptr;
    }
    static QWidget* Item(CLoadTestReportDoc* doc, int id)
    {
        CLoadTestReportBaseView* view = View(doc);
        return view ? view->GetDlgItemWidget(id) : nullptr;
    }
    static void Click(QWidget* w)
    {
        // A failed ASSERT leaves only Click, not the test that called it. The failure is recorded
        // and the test goes on with its next statement.
        ASSERT_NE(w, nullptr);
        // A radio button takes clicks on its circle and text only.
        const QPoint at = qobject_cast<QRadioButton*>(w) ? QPoint(6, w->height() / 2) : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    }
    static QString WindowTitle(CLoadTestReportDoc* doc)
    {
        // Each link from view to frame to widget may be missing and then gives an empty title, so
        // a comparison with the expected title fails with a readable message.
        CFrameWnd* frame = View(doc) ? View(doc)->GetParentFrame() : nullptr;
        return frame && frame->GetWidget() ? frame->GetWidget()->windowTitle() : QString();
    }

    // Answers the next name dialogs in turn: each with its name (typed) and
    // OK, a null name with Cancel. The count of answers given; the answering
    // ends with the test.
    std::shared_ptr<int> AnswerNames(const QStringList& names)
    {
        // The counter and the list of names are shared pointers because the timer's lambda
        // outlives this call. The caller watches the same counter that the lambda raises.
        auto answered = std::make_shared<int>(0);
        // As a child of m_polls the timer is deleted with the fixture, so an answer nobody needed
        // does not reach into a later test.
        auto* poll = new QTimer(&m_polls);
        auto left = std::make_shared<QStringList>(names);
        // A timer is used because it still fires in the event loop of a modal dialog. For
        // {"Shared", QString()} the first name dialog gets Shared and OK, and the second gets
        // Cancel.
        QObject::connect(poll, &QTimer::timeout, poll, [poll, left, answered] {
            auto* d = qobject_cast<CSaveAsDlg*>(QApplication::activeModalWidget());
            // The property marks a dialog object that has had its answer. Without it, a tick that
            // arrives while the same dialog is still up would use the next name on it. A further
            // dialog is a new object without the mark.
            if (!d || !d->isVisible() || d->property("cwAnswered").toBool())
                return;
            d->setProperty("cwAnswered", true);
            const QString name = left->takeFirst();
            // The timer stops as soon as the last name is taken, since another takeFirst on the
            // empty list would be invalid.
            if (left->isEmpty())
                poll->stop();
            // The count goes up before the name is typed and OK is pressed. It tells that a dialog
            // was met, not that it has closed, so callers that need it closed also wait for
            // activeModalWidget to be null.
            ++*answered;
            // Null and empty differ here: QString() cancels, while an empty but non-null string
            // clears the field and presses OK.
            if (name.isNull()) {
                d->reject();
                return;
            }
            d->NameEdit()->setFocus();
            d->NameEdit()->selectAll();
            // Delete empties the field by itself, so a suggested name is gone even when there is
            // nothing to type in its place.
            QTest::keyClick(d->NameEdit(), Qt::Key_Delete);
            QTest::keyClicks(d->NameEdit(), name);
            QTest::mouseClick(d->OkButton(), Qt::LeftButton, {}, d->OkButton()->rect().center());
        });
        poll->start(20);
        return answered;
    }
    // One answer; Answered waits for it.
    void AnswerName(const QString& name, bool* seen, bool ok = true)
    {
        *seen = false;
        // With ok false the list holds a null string, which AnswerNames treats as Cancel. The
        // entry is keyed by the address of the caller's flag, so that same variable must be passed
        // to Answered.
        m_seen.emplace_back(seen, AnswerNames({ok ? name : QString()}));
    }
    bool Answered(bool* seen)
    {
        // The entry is removed once found, so each AnswerName can be waited for once. A flag that
        // was never registered, or was already used, gives false at once without waiting.
        std::shared_ptr<int> count;
        for (auto it = m_seen.begin(); it != m_seen.end(); ++it)
            if (it->first == seen) {
                // The shared pointer is copied out before the erase, which keeps the counter alive
                // for the wait below. The loop has to end right after, as the erase invalidates
                // the iterator.
                count = it->second;
                m_seen.erase(it);
                break;
            }
        if (!count)
            return false;
        *seen = PumpUntil([&] { return *count > 0; }, kLimitMs);
        return *seen;
    }
    // Parent of the polling timers. Its destruction with the fixture is what ends any polling
    // still going on.
    QObject m_polls;
    std::vector<std::pair<bool*, std::shared_ptr<int>>> m_seen;

    // Saves a new document through its Save button under name.
    void SaveAsNamed(CLoadTestReportDoc* doc, const QString& name)
    {
        // The dialog is answered while the click is being handled or shortly after, so the answer
        // is armed first. Answered then shows that the dialog did appear.
        bool asked = false;
        AnswerName(name, &asked);
        Click(Item(doc, CLoadTestReportBaseView::ID_SAVE));
        ASSERT_TRUE(Answered(&asked));
        // Both conditions are needed: the answer is counted before OK is pressed, and the document
        // stays modified until the save has gone through.
        ASSERT_TRUE(PumpUntil([&] { return !QApplication::activeModalWidget() && !doc->IsModified(); }, kLimitMs));
    }

    // A stored definition of the kind with its file in the project.
    QString StoreDefinition(int kind, const QString& name, const CLoadTestReportDef& def)
    {
        // Builds the stored state directly, without a window: an asset of the kind's type whose
        // FilePath property names the .ltr file, and then the file itself. Opening from the menu
        // needs both.
        auto asset = m_server->CreateAsset(CLoadTestRepository::DefinitionAssetType(kind), name);
        const QString folder = QDir(m_server->DataFolder()).filePath("Reports");
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name + ".ltr");
        asset->SetProperty("FilePath", path);
        asset->Commit();
        CLoadTestReportDef copy(def);
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
        // Writing from a copy leaves the caller's definition as it was.
        EXPECT_TRUE(copy.Write(path.toStdString()));
        return path;
    }

    // Opens a stored definition through Reports > Open Load Test.
    CLoadTestReportDoc* OpenThroughMenu(const KindCase& k, const QString& name)
    {
        const size_t before = OpenCount(k.kind);
        bool chosen = false;
        // Armed before the menu is chosen, since the menu item brings up the list dialog modally.
        // The ASSERTs inside leave only this lambda.
        AnswerModal<QDialog>(
            [name](QDialog* d) {
                auto* list = d->findChild<QListWidget*>();
                ASSERT_NE(list, nullptr);
                // Exact matching keeps "Held" from also finding "Held copy".
                const auto items = list->findItems(name, Qt::MatchExactly);
                ASSERT_FALSE(items.isEmpty()) << name.toStdString();
                const QRect r = list->visualItemRect(items.first());
                // The single click selects the entry and the double click is meant to open it. If
                // the dialog is still visible after that, the selection stands and OK is pressed
                // below.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
                if (d->isVisible()) {
                    for (auto* b : d->findChildren<QPushButton*>())
                        if (b->text() == "OK" && b->isEnabled()) {
                            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                            break;
                        }
                }
            },
            &chosen);
        ChooseFromMenu({"&Reports", "Open &Load Test", k.item});
        if (!PumpUntil([&] { return chosen; }, kLimitMs))
            return nullptr;
        return WaitForNewDocument(k.kind, before);
    }

    // Goes through the Change Filters wizard of the window: the demo's
    // load-test log on the first page, Next while there is one, Finish.
    void FilterThroughWizard(CLoadTestReportDoc* doc, int* pagesShown)
    {
        *pagesShown = 0;
        // The wizard is walked by the lambda while the click on Change Filters is being handled;
        // done tells the code after the click that Finish was reached.
        bool done = false;
        AnswerModal<QDialog>(
            [pagesShown, &done](QDialog*) {
                // The page and control lookups belong to the sheet class, not to the QDialog
                // passed in, so the sheet is fetched as the active modal dialog and checked for
                // its type.
                auto* sheet = dynamic_cast<CSheetAnaFilter*>(CDialog::ActiveModal());
                ASSERT_NE(sheet, nullptr);
                CPropertyPage* logPage = sheet->GetPage(0);
                PickWithKeys(qobject_cast<QComboBox*>(logPage->GetDlgItemWidget(CPageAnaLog::IDC_BUILD)), kBuild);
                PickWithKeys(qobject_cast<QComboBox*>(logPage->GetDlgItemWidget(CPageAnaLog::IDC_FOLDER)), kFolder);
                PickWithKeys(qobject_cast<QComboBox*>(logPage->GetDlgItemWidget(CPageAnaLog::IDC_LOG)), kLog);
                // Eight steps bound the walk, so a wizard that never shows Finish cannot loop for
                // ever. A wizard of four pages presses Next three times and finds Finish when step
                // is 3.
                for (int step = 0; step < 8; ++step) {
                    // Counted before looking for Finish, so the last page is included: four pages
                    // give 4, not the three presses of Next.
                    ++*pagesShown;
                    auto* finish = qobject_cast<QPushButton*>(sheet->GetDlgItemWidget(ID_WIZFINISH));
                    if (finish && finish->isVisible()) {
                        ASSERT_TRUE(finish->isEnabled());
                        QTest::mouseClick(finish, Qt::LeftButton, {}, finish->rect().center());
                        done = true;
                        return;
                    }
                    auto* next = qobject_cast<QPushButton*>(sheet->GetDlgItemWidget(ID_WIZNEXT));
                    ASSERT_TRUE(next && next->isEnabled());
                    // The index is noted before Next is pressed and the loop goes on only once it
                    // has changed. Otherwise the next step could read the buttons of the old page
                    // and count that page twice.
                    const int at = sheet->GetActiveIndex();
                    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
                    ASSERT_TRUE(PumpUntil([&] { return sheet->GetActiveIndex() != at; }, kLimitMs));
                }
            },
            &done);
        Click(Item(doc, CGenericLoadTestReportView::IDC_CHANGE_FILTERS));
        // Finish being pressed is not enough: the test also waits until the sheet has closed, so
        // the next click reaches the report window and not a modal dialog.
        ASSERT_TRUE(PumpUntil([&] { return done && !QApplication::activeModalWidget(); }, kLimitMs));
    }

    // Opens Advanced Options, turns over the first check box (or an
    // unchosen radio button) of its pages and closes it with OK.
    void EditThroughOptions(CLoadTestReportDoc* doc)
    {
        bool done = false;
        AnswerModal<QDialog>(
            [&done](QDialog*) {
                auto* sheet = dynamic_cast<CSheetAnaReportNew*>(CDialog::ActiveModal());
                ASSERT_NE(sheet, nullptr);
                // A sheet that a failed check leaves open is cancelled.
                auto cancel = qScopeGuard([sheet] {
                    // Covers the ASSERTs below, which leave the lambda early with the sheet still
                    // up and would keep its modal loop running. After a normal OK the sheet is no
                    // longer the active modal dialog and nothing happens here.
                    if (CDialog::ActiveModal() == sheet)
                        sheet->EndDialog(IDCANCEL);
                });
                // The first page, in order, that offers a check box or radio button.
                QAbstractButton* choice = nullptr;
                // The search stops at the first page with a usable choice, so that page is still
                // the active one when its control is clicked after the loop.
                for (int i = 0; i < sheet->GetPageCount() && !choice; ++i) {
                    sheet->SetActivePage(i);
                    QWidget* page = sheet->GetPage(i)->GetWidget();
                    ASSERT_NE(page, nullptr);
                    // Check boxes go first because a click on one always turns it over. A radio
                    // button serves only when the page has no enabled check box, and it must be
                    // unchecked, as clicking a chosen one changes nothing.
                    for (QCheckBox* box : page->findChildren<QCheckBox*>())
                        if (!choice && box->isEnabled())
                            choice = box;
                    for (QRadioButton* radio : page->findChildren<QRadioButton*>())
                        if (!choice && radio->isEnabled() && !radio->isChecked())
                            choice = radio;
                }
                ASSERT_NE(choice, nullptr) << "a page offers a choice";
                // Clicks near the left edge, on the box or circle itself. The middle of a wide
                // control may lie outside the area that reacts.
                QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
                QWidget* ok = sheet->GetDlgItemWidget(IDOK);
                ASSERT_NE(ok, nullptr);
                QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
                done = true;
            },
            &done);
        Click(Item(doc, CLoadTestReportBaseView::IDC_CHANGE_OPTIONS));
        ASSERT_TRUE(PumpUntil([&] { return done && !QApplication::activeModalWidget(); }, kLimitMs));
    }

    // Runs the window's definition on the demo's load-test log through Run
    // and the log dialog; the output that opens, or null.
    CAnaRODocServer* RunOnDemoLog(CLoadTestReportDoc* doc)
    {
        // The number of open outputs is noted before Run is clicked, so outputs left open by
        // earlier runs in the same test are not taken for the new one.
        const qsizetype outputsBefore = CAnaRODocServer::OpenDocuments().size();
        bool chosen = false;
        AnswerModal<QDialog>(
            [](QDialog*) {
                auto* dlg = dynamic_cast<CDlgChooseLog*>(CDialog::ActiveModal());
                ASSERT_NE(dlg, nullptr);
                PickWithKeys(qobject_cast<QComboBox*>(dlg->GetDlgItemWidget(CDlgChooseLog::IDC_BUILD)), kBuild);
                PickWithKeys(qobject_cast<QComboBox*>(dlg->GetDlgItemWidget(CDlgChooseLog::IDC_FOLDER)), kFolder);
                PickWithKeys(qobject_cast<QComboBox*>(dlg->GetDlgItemWidget(CDlgChooseLog::IDC_LOG)), kLog);
                QWidget* ok = dlg->GetDlgItemWidget(IDOK);
                QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
            },
            &chosen);
        Click(Item(doc, CLoadTestReportBaseView::ID_RUN));
        if (!PumpUntil([&] { return chosen; }, kLimitMs))
            return nullptr;
        // The log dialog closing only starts the run. A missing output is reported here by
        // ADD_FAILURE, as the function returns a pointer and cannot use ASSERT; the caller's check
        // on null then ends the test.
        if (!PumpUntil([&] { return CAnaRODocServer::OpenDocuments().size() > outputsBefore; }, 120000)) {
            ADD_FAILURE() << "the run's output did not open";
            return nullptr;
        }
        return CAnaRODocServer::OpenDocuments().back();
    }

    void CloseAll()
    {
        // Kinds 1 and 2 reach both templates, because Template gives the same one for kinds 2 to
        // 7.
        for (int kind : {1, 2})
            if (CDocTemplate* t = Template(kind))
                for (CDocument* d : std::vector<CDocument*>(t->GetDocuments())) {
                    // Clearing the flag first keeps the close from asking whether to save changes,
                    // a question nobody would answer here. The loop runs over a copy of the list
                    // because closing takes documents out of the original.
                    d->SetModifiedFlag(FALSE);
                    d->OnCloseDocument();
                }
    }

    void TearDown() override
    {
        // The windows are closed while the application still exists, before the base class takes
        // it down. Without an application there are no templates to look through.
        if (m_app)
            CloseAll();
        HarnessTest::TearDown();
    }
};

// Goes through the seven kinds and leaves each window open while the next is made, which works
// because NewThroughMenu waits for one more document and not for a fixed number.
TEST_F(LoadTestDefinitions, NewOfEachKindOpensItsUntitledForm)
{
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.typeName);
        CLoadTestReportDoc* doc = NewThroughMenu(k);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->ReportKind(), k.kind);
        // Two numberings are in play: the kind of the menu, 1 to 7, and the ANA_ type kept in the
        // definition. AnaTypeFromReportKind maps the first to the second, and document and
        // definition must agree on it.
        EXPECT_EQ(doc->AnaType(), AnaTypeFromReportKind(k.kind));
        ASSERT_NE(doc->Definition(), nullptr);
        EXPECT_EQ(doc->Definition()->nType, AnaTypeFromReportKind(k.kind));
        EXPECT_TRUE(doc->IsNew());
        // An unsaved report counts as changed: it can be saved at once.
        EXPECT_EQ(WindowTitle(doc), QString(k.typeName) + " - Untitled*");
        QWidget* save = Item(doc, CLoadTestReportBaseView::ID_SAVE);
        ASSERT_NE(save, nullptr);
        EXPECT_TRUE(save->isEnabled());
        if (k.kind == 1) {
            EXPECT_NE(dynamic_cast<CCompareLoadTestReportView*>(View(doc)), nullptr);
            // The Compare form has no filter box at all, so the lookup gives null; its logs are
            // chosen when it is run.
            EXPECT_EQ(Item(doc, CGenericLoadTestReportView::IDC_FILTERS), nullptr);
            EXPECT_FALSE(Item(doc, CCompareLoadTestReportView::IDC_PERCENTILE_VALUE)->isEnabled())
                << "the percentile waits for the Percentile choice";
        } else {
            EXPECT_NE(dynamic_cast<CGenericLoadTestReportView*>(View(doc)), nullptr);
            auto* filters = qobject_cast<QPlainTextEdit*>(Item(doc, CGenericLoadTestReportView::IDC_FILTERS));
            ASSERT_NE(filters, nullptr);
            EXPECT_TRUE(filters->toPlainText().startsWith("Virtual Testers\n    All\n"));
        }
        auto* summary = qobject_cast<QPlainTextEdit*>(Item(doc, CLoadTestReportBaseView::IDC_SUMMARY));
        ASSERT_NE(summary, nullptr);
        // The summary is built with \r\n while the edit control returns plain \n, and the form
        // leaves out one leading line break. So "\r\nA\r\n" becomes "\nA\n" and is compared as
        // "A\n".
        QString expected = QString::fromStdString(doc->Definition()->FormatOptionsSummary()).remove('\r');
        if (expected.startsWith('\n'))
            expected.remove(0, 1);
        EXPECT_EQ(summary->toPlainText(), expected);

        QWidget* form = View(doc)->GetWidget();
        // Lets pending layout and paint events run before the window is grabbed, so the picture
        // shows the finished form.
        QApplication::processEvents();
        const QImage shot = form->grab().toImage();
        shot.save(QString(CW_BINARY_DIR) + QStringLiteral("/tests/harness/ltdef-%1.png").arg(k.kind));
        for (int id : {int(CLoadTestReportBaseView::IDC_SUMMARY), int(CLoadTestReportBaseView::ID_SAVE),
                       int(CLoadTestReportBaseView::ID_RUN), int(CLoadTestReportBaseView::IDC_CHANGE_OPTIONS)})
            EXPECT_TRUE(ShotShowsChild(shot, form, Item(doc, id))) << id;
    }
}

TEST_F(LoadTestDefinitions, SaveStoresTheReportWritesItsFileAndHoldsItsLock)
{
    CLoadTestReportDoc* doc = NewThroughMenu(kKinds[1]);
    ASSERT_NE(doc, nullptr);
    SaveAsNamed(doc, "Checkout");
    EXPECT_FALSE(doc->IsNew());
    EXPECT_TRUE(doc->IsStored());
    EXPECT_EQ(doc->GetReportName(), "Checkout");
    EXPECT_EQ(WindowTitle(doc), "Performance Report - Checkout");
    EXPECT_FALSE(Item(doc, CLoadTestReportBaseView::ID_SAVE)->isEnabled()) << "nothing left to save";

    auto asset = m_server->AssetByName("LTPerformanceReport", "Checkout");
    ASSERT_NE(asset, nullptr);
    // The path is copied into a local string here because it is needed once more after the window,
    // and the document with it, has been closed.
    const QString path = asset->Property("FilePath").toString();
    EXPECT_EQ(path, doc->DefinitionPath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readLine().startsWith("LOADTEST REPORT"));
    CLoadTestReportDef read;
    // Reading works while the window holds its lock on the file. The lock keeps others from
    // locking it, as the check on FileCanBeLocked shows.
    ASSERT_TRUE(read.Read(path.toStdString()));
    EXPECT_EQ(read.nType, ANA_PERFORMANCE);
    EXPECT_FALSE(CLoadTestReportDef::FileCanBeLocked(path.toStdString())) << "the open window holds the file";

    // Closing the window gives the file free.
    QPointer<QWidget> window = View(doc)->GetParentFrame()->GetWidget();
    Click(Item(doc, CLoadTestReportBaseView::ID_CLOSE));
    ASSERT_TRUE(PumpUntil([&] { return window.isNull(); }, kLimitMs));
    EXPECT_TRUE(CLoadTestReportDef::FileCanBeLocked(path.toStdString()));
}

TEST_F(LoadTestDefinitions, ADefinitionHeldElsewhereOpensReadOnlyAndSaveAsFreesIt)
{
    CLoadTestReportDef def(ANA_STATUS);
    def.szzSelectedUsers = {"Group 1[1]"};
    const QString path = StoreDefinition(4, "Held", def);
    // Another program holds the file: its own lock on it.
    CLoadTestReportDef other(ANA_STATUS);
    // A second definition object in this process plays the other program. It stays in scope to the
    // end of the test, where the file is expected to be held still.
    ASSERT_TRUE(other.Read(path.toStdString()));
    ASSERT_TRUE(other.Lock(true));

    CScriptedMessageBoxes boxes;
    // Expected before the menu is used, since the message comes up while the report is being
    // opened.
    boxes.Expect("This report is being edited by another user. Cannot save report");
    CLoadTestReportDoc* doc = OpenThroughMenu(kKinds[3], "Held");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return boxes.AllShown(); }, kLimitMs));
    EXPECT_EQ(boxes.Shown().size(), 1u) << "said once, on opening";
    EXPECT_EQ(boxes.Shown().front().Icon(), UINT(MB_ICONEXCLAMATION));
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_FALSE(doc->IsNew());
    EXPECT_EQ(WindowTitle(doc), "Command Status Report - Held (Read Only)");
    EXPECT_FALSE(Item(doc, CLoadTestReportBaseView::ID_SAVE)->isEnabled());
    EXPECT_FALSE(Item(doc, CGenericLoadTestReportView::IDC_CHANGE_FILTERS)->isEnabled());
    EXPECT_FALSE(Item(doc, CLoadTestReportBaseView::IDC_CHANGE_OPTIONS)->isEnabled());
    auto* filters = qobject_cast<QPlainTextEdit*>(Item(doc, CGenericLoadTestReportView::IDC_FILTERS));
    EXPECT_TRUE(filters->toPlainText().startsWith("Virtual Testers\n    Group 1[1]\n")) << "the stored filters show";

    // A plain save of the held file is refused.
    boxes.Expect("This report is being edited by another user. Cannot save report");
    EXPECT_FALSE(doc->Save());
    EXPECT_TRUE(boxes.AllShown());

    // Save As to a new name makes a report of its own that this window edits.
    bool asked = false;
    AnswerName("Held copy", &asked);
    // Sent as a command because Save is disabled in a read-only window, while Save As still works.
    // The name was armed beforehand, as the dialog opens from within this command.
    View(doc)->SendMessage(WM_COMMAND, CLoadTestReportBaseView::ID_SAVE_AS);
    ASSERT_TRUE(Answered(&asked));
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_EQ(WindowTitle(doc), "Command Status Report - Held copy");
    EXPECT_TRUE(Item(doc, CGenericLoadTestReportView::IDC_CHANGE_FILTERS)->isEnabled());
    EXPECT_TRUE(Item(doc, CLoadTestReportBaseView::IDC_CHANGE_OPTIONS)->isEnabled());
    auto copy = m_server->AssetByName("LTStatusReport", "Held copy");
    ASSERT_NE(copy, nullptr);
    CLoadTestReportDef read;
    ASSERT_TRUE(read.Read(copy->Property("FilePath").toString().toStdString()));
    // The copy takes over the filters of the held definition, so Save As writes what the window
    // shows and not a fresh definition.
    EXPECT_EQ(read.szzSelectedUsers, StringList{"Group 1[1]"});
    EXPECT_TRUE(CLoadTestReportDef::FileCanBeLocked(path.toStdString()) == false) << "the other program keeps its file";
}

// A new report counts as changed from the start, so closing it asks the question without any edit.
// Each case makes its own window and must leave none behind for the next.
TEST_F(LoadTestDefinitions, SaveChangesQuestionCancelOrAFailedSaveKeepsTheWindow)
{
    struct Case {
        const char* what;
        int answer;       // to "Save changes to ...?"
        bool nameGiven;   // the name dialog's answer after Yes
        bool closes;
    };
    // The columns after the answer are linked: the name dialog comes only after Yes, and the
    // window goes only after No or after a save that went through. Yes with a cancelled name is
    // the case where the save fails and the close has to be called off.
    const Case cases[] = {
        {"Cancel keeps the window", IDCANCEL, false, false},
        {"Yes with the name dialog cancelled keeps it", IDYES, false, false},
        {"No closes without saving", IDNO, false, true},
        {"Yes with a name saves and closes", IDYES, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLoadTestReportDoc* doc = NewThroughMenu(kKinds[2]);
        ASSERT_NE(doc, nullptr);
        QPointer<QWidget> window = View(doc)->GetParentFrame()->GetWidget();
        CScriptedMessageBoxes boxes;
        // The question uses the window title without the trailing asterisk that marks a changed
        // report.
        boxes.Expect("Save changes to Response Vs. Time Report - Untitled?", c.answer);
        bool asked = false;
        // A name of its own for each case keeps the repository check below apart: only "Kept 4",
        // from the last case, may exist.
        const QString name = QStringLiteral("Kept %1").arg(++n);
        // A name is armed only where a name dialog will come. Left waiting after Cancel, "Kept 1"
        // would be typed into the dialog of the next case.
        if (c.answer == IDYES)
            AnswerName(name, &asked, c.nameGiven);
        Click(Item(doc, CLoadTestReportBaseView::ID_CLOSE));
        if (c.answer == IDYES)
            ASSERT_TRUE(Answered(&asked));
        ASSERT_TRUE(PumpUntil([&] { return boxes.AllShown(); }, kLimitMs));
        EXPECT_EQ(boxes.Shown().front().Buttons(), UINT(MB_YESNOCANCEL));
        // That a window stays open can only be shown by letting time pass, so those cases pump for
        // 300 ms and expect a timeout. The closing cases get the full limit and return as soon as
        // the window is gone.
        EXPECT_EQ(PumpUntil([&] { return window.isNull(); }, c.closes ? kLimitMs : 300), c.closes);
        EXPECT_EQ(CLoadTestRepository(m_server).FindReportAsset(name, 3) != nullptr, c.nameGiven);
        if (!c.closes) {
            EXPECT_TRUE(doc->IsModified()) << "the edits are still there";
            // The kept window is closed without its question, because the scripted boxes hold no
            // further answer for it.
            doc->SetModifiedFlag(FALSE);
            doc->OnCloseDocument();
        }
    }
}

TEST_F(LoadTestDefinitions, SaveAsRefusesTheNameOfAnotherOpenReportOfTheSameKind)
{
    CLoadTestReportDoc* first = NewThroughMenu(kKinds[1]);
    ASSERT_NE(first, nullptr);
    SaveAsNamed(first, "Shared");
    CLoadTestReportDoc* second = NewThroughMenu(kKinds[1]);
    ASSERT_NE(second, nullptr);

    CScriptedMessageBoxes boxes;
    boxes.Expect("A Performance Report named Shared is already open.  Please specify a different name.");
    // The name is refused, asked again, and the second answer cancels.
    const std::shared_ptr<int> answered = AnswerNames({"Shared", QString()});
    Click(Item(second, CLoadTestReportBaseView::ID_SAVE));
    // Waits for both answers and for the last dialog to close, since an answer is counted before
    // its dialog has gone.
    ASSERT_TRUE(PumpUntil([&] { return *answered == 2 && !QApplication::activeModalWidget(); }, kLimitMs));
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_TRUE(second->IsNew());
    // The application-wide flag is left at 1 by a cancelled save, which is how code outside the
    // window can learn that it did not go through.
    EXPECT_EQ(AfxGetZandorApp()->m_bReportSaveCancelled, 1);
    EXPECT_TRUE(Item(second, CLoadTestReportBaseView::ID_SAVE)->isEnabled()) << "a cancelled save can be tried again";

    // Save As under its own name stores the first one again without a word.
    bool again = false;
    AnswerName("Shared", &again);
    View(first)->SendMessage(WM_COMMAND, CLoadTestReportBaseView::ID_SAVE_AS);
    EXPECT_TRUE(Answered(&again));
    EXPECT_EQ(first->GetReportName(), "Shared");

    // The same name on a report of another kind is free.
    CLoadTestReportDoc* trace = NewThroughMenu(kKinds[6]);
    ASSERT_NE(trace, nullptr);
    SaveAsNamed(trace, "Shared");
    EXPECT_NE(m_server->AssetByName("LTTraceReport", "Shared"), nullptr);
}

TEST_F(LoadTestDefinitions, CompareSettingsFollowTheFormAndAStrangePercentileTakesItsPlace)
{
    // nCompareField 2 is the Percentile choice. 85 is picked because it is not among the standard
    // values and has to be added to the list; bWeighted keeps its default, which the form shows as
    // Individual.
    CLoadTestReportDef def(ANA_COMPARE);
    def.nCompareField = 2;
    def.nPercentile = 85;
    def.bAbsolute = 1;
    StoreDefinition(1, "Against base", def);
    CLoadTestReportDoc* doc = OpenThroughMenu(kKinds[0], "Against base");
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_EQ(WindowTitle(doc), "Compare Performance Report - Against base");
    auto* combo = qobject_cast<QComboBox*>(Item(doc, CCompareLoadTestReportView::IDC_PERCENTILE_VALUE));
    ASSERT_NE(combo, nullptr);
    QStringList values;
    for (int i = 0; i < combo->count(); ++i)
        values << combo->itemText(i);
    EXPECT_EQ(values, QStringList({"0", "50", "70", "80", "85", "90", "95", "100"}));
    EXPECT_EQ(combo->currentText(), "85");
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(Item(doc, CCompareLoadTestReportView::IDC_PERCENTILE))->isChecked());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(Item(doc, CCompareLoadTestReportView::IDC_ABSOLUTE))->isChecked());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(Item(doc, CCompareLoadTestReportView::IDC_INDIVIDUAL))->isChecked());
    EXPECT_FALSE(Item(doc, CLoadTestReportBaseView::ID_SAVE)->isEnabled()) << "a stored, unchanged report";

    // Mean: the percentile goes off and the report is changed.
    Click(Item(doc, CCompareLoadTestReportView::IDC_MEAN));
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(Item(doc, CLoadTestReportBaseView::ID_SAVE)->isEnabled());
    EXPECT_EQ(WindowTitle(doc), "Compare Performance Report - Against base*");
    // Weighted is set while Mean is chosen, then Percentile is chosen again. The file read at the
    // end must show both: nCompareField 2 and bWeighted 1.
    Click(Item(doc, CCompareLoadTestReportView::IDC_WEIGHTED));
    Click(Item(doc, CCompareLoadTestReportView::IDC_PERCENTILE));
    EXPECT_TRUE(combo->isEnabled());

    // A percentile above 100 stops the save with the range message.
    combo->setFocus();
    // With everything selected the typed digits replace the old value, so the field holds 150 and
    // not 85150.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "150");
    {
        // The block limits the script to the refused save. The valid save further down is expected
        // to bring up no message.
        CScriptedMessageBoxes boxes;
        boxes.ExpectContaining("between 0 and 100");
        Click(Item(doc, CLoadTestReportBaseView::ID_SAVE));
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_TRUE(doc->IsModified());

    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "75");
    Click(Item(doc, CLoadTestReportBaseView::ID_SAVE));
    // The value passes with 75, also one outside the standard list. bAbsolute is never touched on
    // the form, so finding 1 in the file shows that loaded settings survive a save.
    ASSERT_TRUE(PumpUntil([&] { return !doc->IsModified(); }, kLimitMs));
    CLoadTestReportDef read;
    ASSERT_TRUE(read.Read(doc->DefinitionPath().toStdString()));
    EXPECT_EQ(read.nCompareField, 2);
    EXPECT_EQ(read.nPercentile, 75);
    EXPECT_EQ(read.bAbsolute, 1);
    EXPECT_EQ(read.bWeighted, 1);
}

TEST_F(LoadTestDefinitions, AUserWithoutTheRightGetsReadOnlyWindows)
{
    // The definition has to be stored before the switch to the viewer, whose session lacks the
    // right to write it.
    StoreDefinition(2, "Theirs", CLoadTestReportDef(ANA_PERFORMANCE));
    StartAsViewer("Viewer-pass-1", "LTCompareReport", 0);
    CLoadTestReportDoc* doc = OpenThroughMenu(kKinds[1], "Theirs");
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsReadOnly()) << "the lock is free, but writing needs the right";
    EXPECT_EQ(WindowTitle(doc), "Performance Report - Theirs (Read Only)");
    EXPECT_FALSE(Item(doc, CLoadTestReportBaseView::ID_SAVE)->isEnabled());
    EXPECT_FALSE(Item(doc, CLoadTestReportBaseView::IDC_CHANGE_OPTIONS)->isEnabled());
    EXPECT_FALSE(Item(doc, CGenericLoadTestReportView::IDC_CHANGE_FILTERS)->isEnabled());
    // Without the right nothing is written, whatever asks for it.
    CScriptedMessageBoxes boxes;
    // A missing right is reported with the same text as a file held by someone else, although
    // nobody holds this one.
    boxes.Expect("This report is being edited by another user. Cannot save report");
    EXPECT_FALSE(doc->Save());
}

TEST_F(LoadTestDefinitions, PropertiesOfAnUnsavedReportSayThereAreNone)
{
    CLoadTestReportDoc* doc = NewThroughMenu(kKinds[4]);
    ASSERT_NE(doc, nullptr);
    CScriptedMessageBoxes boxes;
    boxes.Expect("This report has not been saved to the repository. Properties do not exist.");
    // The command runs before SendMessage returns, so the box can be checked straight away without
    // pumping events.
    View(doc)->SendMessage(WM_COMMAND, CLoadTestReportBaseView::ID_PROPERTIES);
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(boxes.Shown().front().Icon(), UINT(MB_ICONEXCLAMATION));
}

TEST_F(LoadTestDefinitions, HelpShowsTheTopicOfTheKind)
{
    for (const KindCase& k : {kKinds[0], kKinds[5]}) {
        CLoadTestReportDoc* doc = NewThroughMenu(k);
        ASSERT_NE(doc, nullptr);
        // Requests pile up over the loop, so the list is emptied to make the size of 1 speak for
        // this click alone.
        m_app->m_helpRequests.clear();
        Click(Item(doc, CLoadTestReportBaseView::ID_HELP));
        ASSERT_EQ(m_app->m_helpRequests.size(), 1u);
        // Compare has a topic of its own and the other kinds share one: 0x20000 + 4071 is 135143
        // for kind 1, and kind 6 gives 135142.
        EXPECT_EQ(m_app->m_helpRequests.front().data, DWORD(0x20000 + (k.kind == 1 ? 4071 : 4070)));
    }
}

TEST_F(LoadTestDefinitions, FileSaveOnTheDocumentSavesThroughItsWindow)
{
    CLoadTestReportDef def(ANA_COMPARE);
    // Starts from 1 so that choosing Mean, stored as 0, is a real change that can be seen in the
    // file.
    def.nCompareField = 1;
    const QString path = StoreDefinition(1, "By keys", def);
    CLoadTestReportDoc* doc = OpenThroughMenu(kKinds[0], "By keys");
    ASSERT_NE(doc, nullptr);
    Click(Item(doc, CCompareLoadTestReportView::IDC_MEAN));
    ASSERT_TRUE(doc->IsModified());
    // The document hands File Save to its window, which saves later.
    EXPECT_TRUE(doc->OnSaveDocument(QString()));
    // The successful return means only that the request was passed on. The report is still
    // modified here, and it takes the event loop in the next step for the window to save it.
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(PumpUntil([&] { return !doc->IsModified(); }, kLimitMs)) << "the window saved the report";
    EXPECT_EQ(WindowTitle(doc), "Compare Performance Report - By keys");
    CLoadTestReportDef read;
    ASSERT_TRUE(read.Read(path.toStdString()));
    EXPECT_EQ(read.nCompareField, 0);
}

TEST_F(LoadTestDefinitions, PrintWritesTheTitleAndSummaryPages)
{
    CLoadTestReportDoc* doc = NewThroughMenu(kKinds[6]);
    ASSERT_NE(doc, nullptr);
    const QString pdf = m_dir.filePath("trace.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The printer is set up beforehand to write a PDF file, so the test can look at the result on
    // disk.
    ASSERT_TRUE(View(doc)->DoPrint(&printer));
    EXPECT_EQ(printer.docName(), "Command Trace Report - Untitled");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Checks the signature at the start of the file and that there is more in it than a bare
    // frame. The layout of the pages is covered by the LayoutPrint test below.
    EXPECT_TRUE(file.read(5) == "%PDF-");
    EXPECT_GT(file.size(), 1000);
}

// Each kind but Compare: made through New, saved, run on the demo load-test
// log through Run and its log dialog, and its output opens.
TEST_F(LoadTestDefinitions, EachSingleLogKindIsSavedRunAndItsOutputOpens)
{
    for (const KindCase& k : kKinds) {
        // Compare works on stored outputs instead of a single log, so it is run in a test of its
        // own.
        if (k.kind == 1)
            continue;
        SCOPED_TRACE(k.typeName);
        CLoadTestReportDoc* doc = NewThroughMenu(k);
        ASSERT_NE(doc, nullptr);
        int pages = 0;
        FilterThroughWizard(doc, &pages);
        // One page for the log plus one for each filter section of the kind: Command Data has
        // testers, so 2; Command Usage adds scripts, so 3; the others add commands as well, so 4.
        EXPECT_EQ(pages, k.kind == 6 ? 2 : k.kind == 5 ? 3 : 4) << "the wizard's pages of the kind";
        const std::string before = doc->Definition()->FormatOptionsSummary();
        EditThroughOptions(doc);
        EXPECT_NE(doc->Definition()->FormatOptionsSummary(), before) << "the options page changed the definition";
        auto* summary = qobject_cast<QPlainTextEdit*>(Item(doc, CLoadTestReportBaseView::IDC_SUMMARY));
        // Line ends are brought to the form used by the edit control and outer blanks are trimmed,
        // as the form drops a leading line break.
        EXPECT_TRUE(summary->toPlainText().contains(
            QString::fromStdString(doc->Definition()->FormatOptionsSummary()).remove('\r').trimmed()));
        SaveAsNamed(doc, QStringLiteral("Run %1").arg(k.kind));
        ASSERT_FALSE(doc->IsNew());
        {
            CLoadTestReportDef read;
            ASSERT_TRUE(read.Read(doc->DefinitionPath().toStdString()));
            // Compares the summary of the file read back with that of the definition in memory, so
            // an option lost on writing or reading would show up as different text.
            EXPECT_EQ(read.FormatOptionsSummary(), doc->Definition()->FormatOptionsSummary()) << "saved as edited";
        }

        CAnaRODocServer* output = RunOnDemoLog(doc);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->Kind(), k.kind);
        ASSERT_TRUE(PumpUntil([] { return !QApplication::activeModalWidget(); }, kLimitMs));
        // The window may be null or may be destroyed on closing, hence the QPointer. Closing it
        // here keeps open outputs from building up over the six kinds.
        if (QPointer<QWidget> window = output->Window()) {
            // The fresh output is not kept.
            CScriptedMessageBoxes boxes;
            boxes.Expect(QStringLiteral("Save changes to %1?").arg(output->OutputName()), IDNO);
            window->close();
            PumpUntil([&] { return window.isNull() || !window->isVisible(); }, kLimitMs);
        }
    }
}

// Compare Performance: made through New, edited on its form and through
// its options, saved, and run on two stored Performance outputs of the
// demo's load-test log chosen in its selection dialog; its output opens.
TEST_F(LoadTestDefinitions, CompareIsEditedSavedRunOnTwoOutputsAndItsOutputOpens)
{
    // Two stored Performance outputs of the log, from a Performance run.
    CLoadTestReportDoc* perf = NewThroughMenu(kKinds[1]);
    ASSERT_NE(perf, nullptr);
    SaveAsNamed(perf, "Base run");
    CAnaRODocServer* perfOutput = RunOnDemoLog(perf);
    ASSERT_NE(perfOutput, nullptr);
    ASSERT_TRUE(PumpUntil([] { return !QApplication::activeModalWidget(); }, kLimitMs));
    QStringList names{"Perf A", "Perf B"};
    // Replaces the question for an output's name. The two saves below take Perf A and then Perf B,
    // and a third question would get no name.
    CAnaRODocServer::NameAsker() = [&names](const QString&, QWidget*) -> std::optional<QString> {
        return names.isEmpty() ? std::nullopt : std::optional<QString>(names.takeFirst());
    };
    // The hook is static and its lambda refers to the local list of names, so it has to be cleared
    // before that list goes out of scope, also when an ASSERT ends the test early.
    auto forget = qScopeGuard([] { CAnaRODocServer::NameAsker() = {}; });
    // One run saved twice under two names gives two stored outputs, which is all that Compare
    // needs and spares a second run.
    ASSERT_EQ(perfOutput->SaveOutput(true), 1);
    ASSERT_EQ(perfOutput->SaveOutput(true), 1);

    CLoadTestReportDoc* doc = NewThroughMenu(kKinds[0]);
    ASSERT_NE(doc, nullptr);
    Click(Item(doc, CCompareLoadTestReportView::IDC_PERCENTILE));
    Click(Item(doc, CCompareLoadTestReportView::IDC_WEIGHTED));
    // Taken after the clicks on the form, so a difference found below comes from the options sheet
    // alone.
    const std::string before = doc->Definition()->FormatOptionsSummary();
    EditThroughOptions(doc);
    EXPECT_NE(doc->Definition()->FormatOptionsSummary(), before);
    SaveAsNamed(doc, "Against A");
    CLoadTestReportDef read;
    ASSERT_TRUE(read.Read(doc->DefinitionPath().toStdString()));
    EXPECT_EQ(read.nCompareField, 2);
    EXPECT_EQ(read.bWeighted, 1);
    EXPECT_EQ(read.FormatOptionsSummary(), doc->Definition()->FormatOptionsSummary());

    const qsizetype outputsBefore = CAnaRODocServer::OpenDocuments().size();
    bool chosen = false;
    AnswerModal<QDialog>(
        [&chosen](QDialog*) {
            auto* d = dynamic_cast<CDlgAnaSelectPerfReports*>(CDialog::ActiveModal());
            ASSERT_NE(d, nullptr);
            // If a check below fails, the lambda is left with the dialog still up; this ends it.
            // When OK has closed the dialog it is no longer the active one and nothing is done.
            auto cancel = qScopeGuard([d] {
                if (CDialog::ActiveModal() == d)
                    d->EndDialog(IDCANCEL);
            });
            CAssetBrowser* b = d->Browser();
            ASSERT_NE(b, nullptr);
            // The ASSERT inside leaves only this small lambda, so a disabled button is recorded as
            // a failure and the steps after it still run.
            auto click = [d](int id) {
                QWidget* w = d->GetDlgItemWidget(id);
                ASSERT_TRUE(w && w->isEnabled()) << id;
                QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
            };
            const QModelIndex a = BrowserBuildsPath(b, {kBuild, kFolder, kLog, "Perf A"});
            ASSERT_TRUE(a.isValid());
            // The entry is selected through the selection model rather than with the mouse. Each
            // button acts on the current entry, so Perf A must be current for Set Base and Perf B
            // for Add.
            b->View()->selectionModel()->setCurrentIndex(a, QItemSelectionModel::ClearAndSelect);
            click(CDlgAnaSelectPerfReports::IDC_SET_BASE);
            const QModelIndex bOut = BrowserBuildsPath(b, {kBuild, kFolder, kLog, "Perf B"});
            ASSERT_TRUE(bOut.isValid());
            b->View()->selectionModel()->setCurrentIndex(bOut, QItemSelectionModel::ClearAndSelect);
            click(CDlgAnaSelectPerfReports::IDC_ADD);
            // Set before OK is pressed, because the click may start the run and return late.
            chosen = true;
            click(IDOK);
        },
        &chosen);
    Click(Item(doc, CLoadTestReportBaseView::ID_RUN));
    // Checked without pumping events, so the selection dialog must have come up and been answered
    // within the click on Run.
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(PumpUntil([&] { return CAnaRODocServer::OpenDocuments().size() > outputsBefore; }, 120000))
        << "the compare output did not open";
    EXPECT_EQ(CAnaRODocServer::OpenDocuments().back()->Kind(), 1);
    ASSERT_TRUE(PumpUntil([] { return !QApplication::activeModalWidget(); }, kLimitMs));
    CScriptedMessageBoxes boxes;
    boxes.AnswerAll(IDNO);
    // Runs over a copy of the list, since closing a window can take its output out of the
    // original. The Performance output from the start of the test is closed here as well.
    for (CAnaRODocServer* output : QList<CAnaRODocServer*>(CAnaRODocServer::OpenDocuments()))
        if (QPointer<QWidget> window = output->Window()) {
            window->close();
            PumpUntil([&] { return window.isNull() || !window->isVisible(); }, kLimitMs);
        }
}

// The same on the PostgreSQL store (when CASEWRIGHT_PG_TEST names a server),
// where the database itself enforces the rights.
class LoadTestDefinitionStores : public LoadTestDefinitions, public ::testing::WithParamInterface<vextest::Kind> {
protected:
    void SetUp() override
    {
        // Skipping before the base SetUp means that no project is made and no client is started
        // for a store that is not there.
        if (GetParam() == vextest::Kind::Postgres && vextest::pgBase().isEmpty())
            GTEST_SKIP() << "CASEWRIGHT_PG_TEST is not set";
        LoadTestDefinitions::SetUp();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, where m_app was not set and there is nothing
        // to take down.
        if (m_app)
            LoadTestDefinitions::TearDown();
    }
    QString CreateProject() override
    {
        // The member keeps the store alive for the whole test; only its path is handed to the
        // fixture, which opens the project from it.
        m_store = std::make_unique<vextest::TestProject>(GetParam());
        vex::VexAdmin(m_store->path).SetPassword(QStringLiteral("admin"), kPassword);
        return m_store->path;
    }
    std::unique_ptr<vextest::TestProject> m_store;
};

// Runs once for each store. The writer's window comes first and the viewer's second, both on the
// same stored report.
TEST_P(LoadTestDefinitionStores, ASavedDefinitionReopensWritableForItsWriterAndReadOnlyForOthers)
{
    CLoadTestReportDoc* doc = NewThroughMenu(kKinds[3]);
    ASSERT_NE(doc, nullptr);
    SaveAsNamed(doc, "Stored status");
    // Copied while the document still exists, to compare with the path found when the report is
    // opened again.
    const QString path = doc->DefinitionPath();
    QPointer<QWidget> window = View(doc)->GetParentFrame()->GetWidget();
    Click(Item(doc, CLoadTestReportBaseView::ID_CLOSE));
    ASSERT_TRUE(PumpUntil([&] { return window.isNull(); }, kLimitMs));

    CLoadTestReportDoc* again = OpenThroughMenu(kKinds[3], "Stored status");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsReadOnly());
    // DefinitionPath stays empty until this window has written the file, while GetFilePath already
    // gives the path that was stored with the report.
    EXPECT_EQ(again->DefinitionPath(), QString()) << "nothing written yet";
    EXPECT_EQ(again->GetFilePath(), path);
    EXPECT_EQ(WindowTitle(again), "Command Status Report - Stored status");
    // Closes the writer's window first so that its lock is gone. What makes the next window
    // read-only is then the missing right and not a held file.
    CloseAll();

    StartAsViewer("Viewer-pass-2", "LTCompareReport", 0);
    CLoadTestReportDoc* theirs = OpenThroughMenu(kKinds[3], "Stored status");
    ASSERT_NE(theirs, nullptr);
    EXPECT_TRUE(theirs->IsReadOnly());
    EXPECT_FALSE(Item(theirs, CLoadTestReportBaseView::ID_SAVE)->isEnabled());
}

// Applies to the TEST_P cases of this class. The TEST_F tests of the parent fixture are not
// repeated for each store.
INSTANTIATE_TEST_SUITE_P(Backends, LoadTestDefinitionStores,
                         ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         BackendHarnessTest::BackendName);

// ---------------------------------------------------------------------------
// What the windows compute, without a window.

TEST(LoadTestDefinitionText, FilterTextListsTheSectionsOfTheKind)
{
    struct Case {
        int anaType;
        StringList users, scripts, commands;
        const char* expected;
    };
    // An empty list shows as All. The entries named ignored are set in the definition but must not
    // appear, because usage reports have no Commands section and command data reports have neither
    // Scripts nor Commands.
    const Case cases[] = {
        {ANA_PERFORMANCE, {}, {}, {}, "Virtual Testers\r\n    All\r\nScripts\r\n    All\r\nCommands\r\n    All\r\n"},
        {ANA_STATUS, {"G[1]", "G[2]"}, {"Login"}, {"Login~001"},
         "Virtual Testers\r\n    G[1]\r\n    G[2]\r\nScripts\r\n    Login\r\nCommands\r\n    Login~001\r\n"},
        {ANA_USAGE, {}, {"Login"}, {"ignored"}, "Virtual Testers\r\n    All\r\nScripts\r\n    Login\r\n"},
        {ANA_COMMAND_DATA, {"G[1]"}, {"ignored"}, {"ignored"}, "Virtual Testers\r\n    G[1]\r\n"},
    };
    for (const Case& c : cases) {
        CLoadTestReportDef def(c.anaType);
        def.szzSelectedUsers = c.users;
        def.szzSelectedScripts = c.scripts;
        def.szzSelectedCommands = c.commands;
        EXPECT_EQ(CGenericLoadTestReportView::FilterText(def), QString(c.expected)) << c.anaType;
    }
}

TEST(LoadTestDefinitionText, PercentileChoicesKeepAscendingOrder)
{
    // 85 goes between 80 and 90; 90 is already there and must not appear twice; 3 is placed after
    // 0, not at either end.
    EXPECT_EQ(CCompareLoadTestReportView::PercentileChoices(85), QList<int>({0, 50, 70, 80, 85, 90, 95, 100}));
    EXPECT_EQ(CCompareLoadTestReportView::PercentileChoices(90), QList<int>({0, 50, 70, 80, 90, 95, 100}));
    EXPECT_EQ(CCompareLoadTestReportView::PercentileChoices(3), QList<int>({0, 3, 50, 70, 80, 90, 95, 100}));
}

TEST(LoadTestDefinitionText, PrintedTraceDefinitionSizesItsLinesAndBreaksPages)
{
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("trace.pdf"));
    // At 72 dots per inch one device unit equals one point, so the positions in the layout can be
    // read as points.
    pdf.setResolution(72);
    // A trace definition's section lines, a performance definition's
    // indented ones and a line with a single blank.
    CLoadTestReportDef trace(ANA_COMMAND_TRACE);
    CLoadTestReportDef perf(ANA_PERFORMANCE);
    // The added line starts with a single blank, a form neither summary is expected to contain, to
    // reach the smallest of the three sizes.
    const QString summary = QString::fromStdString(trace.FormatOptionsSummary() + perf.FormatOptionsSummary()) +
                            QStringLiteral("\r\n one blank");
    const QString title = "Command Trace Report - Nightly";
    const auto lines = CLoadTestReportBaseView::LayoutPrint(pdf, QApplication::font().family(), title, summary);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.front().text, title);
    EXPECT_EQ(lines.front().pointSize, 18);
    EXPECT_EQ(lines.front().page, 0);
    std::map<int, int> sizes;
    bool sourceLines = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto& l = lines[i];
        // The size follows the indentation: "Source Lines" has none and gets 14, a line with four
        // blanks gets 12, and " one blank" gets 10.
        const int expected = !l.text.startsWith(' ') ? 14 : l.text.startsWith("    ") ? 12 : 10;
        EXPECT_EQ(l.pointSize, expected) << l.text.toStdString();
        ++sizes[l.pointSize];
        sourceLines |= l.text.startsWith("Source Lines") && l.pointSize == 14;
        // Positions must grow within a page. Across a page break they start again from the top, so
        // that pair is left out.
        if (lines[i - 1].page == l.page)
            EXPECT_GT(l.y, lines[i - 1].y);
    }
    EXPECT_TRUE(sourceLines);
    EXPECT_GT(sizes[12], 0);
    // Exactly one line may have size 10, the one added above. A second would mean that a summary
    // line had lost part of its indentation.
    EXPECT_EQ(sizes[10], 1);

    // A long summary goes on to further pages, each starting at the top.
    QString longSummary;
    // 200 lines of 12 points need at least 2400 units at this resolution, far more than one page
    // of ordinary size holds.
    for (int i = 0; i < 200; ++i)
        longSummary += QStringLiteral("\r\n    Line %1").arg(i);
    const auto many = CLoadTestReportBaseView::LayoutPrint(pdf, QApplication::font().family(), title, longSummary);
    EXPECT_GT(many.back().page, 0);
    for (qsizetype i = 1; i < many.size(); ++i)
        if (many[i].page != many[i - 1].page) {
            EXPECT_EQ(many[i].y, 0);
            // The last line before a break must still begin within the page, so lines do not run
            // off the bottom before the layout moves on.
            EXPECT_LE(many[i - 1].y, pdf.height());
        }
    EXPECT_TRUE(CLoadTestReportBaseView::PrintDefinition(pdf, QApplication::font().family(), title, longSummary));
}

} // namespace
