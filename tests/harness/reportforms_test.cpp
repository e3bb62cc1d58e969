// The report definition forms' windows through the harness's Reports menu:
// titles and untitled numbers per kind, Save and Save As with the Save As
// dialog, reopening, the close question, a definition another session
// holds, and a save the datastore refuses.
#include "harnessfixture.h"
#include "minireportform.h"

#include "harness/fullclient.h"

#include "platform/vex/comerror.h"
#include "platform/win/cmdui.h"
#include "platform/win/dialog.h"
#include "platform/win/doctemplate.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tpreports/listvalues.h"
#include "tpreports/openreport.h"
#include "tpreports/reportdefinitiondoc.h"
#include "tpreports/reportformframe.h"
#include "tpreports/reportformtemplates.h"
#include "tpreports/reportformview.h"
#include "tpreports/savedlg.h"
#include "tpreports/vexreportbackend.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProcess>
#include <QToolBar>

namespace {

using DistForm = CMiniReportForm<1>;
using TrendForm = CMiniReportForm<2>;
using ResultsForm = CMiniReportForm<3>;

// The datastore, refusing every save while refuse is set.
class CRefusingBackend : public CVexReportBackend {
public:
    using CVexReportBackend::CVexReportBackend;
    void SaveReport(QString& key, int kind, const QString& name, const CReportRunProperties& props) override
    {
        if (refuse)
            throw vex::_com_error(vex::MakeHResult(5), QStringLiteral("You may not change reports."));
        CVexReportBackend::SaveReport(key, kind, name, props);
    }
    bool refuse = true;
};

class ReportFormsTest : public BackendHarnessTest {
protected:
    void SetUp() override
    {
        // The full client's own forms are registered first (once per
        // process) and given back after the test.
        RegisterFullClient();
        for (int kind = 1; kind <= 3; ++kind)
            m_previousViews[kind] = ReportFormViewClass(kind);
        SetReportFormViewClass(1, RUNTIME_CLASS(DistForm));
        SetReportFormViewClass(2, RUNTIME_CLASS(TrendForm));
        SetReportFormViewClass(3, RUNTIME_CLASS(ResultsForm));
        BackendHarnessTest::SetUp();
    }
    void TearDown() override
    {
        BackendHarnessTest::TearDown();
        CReportFormProtocol::SetBackendFactory({});
        for (int kind = 1; kind <= 3; ++kind)
            SetReportFormViewClass(kind, m_previousViews[kind]);
    }

    const CRuntimeClass* m_previousViews[4] = {};

    std::vector<CDocument*> Documents(int kind) const
    {
        CDocTemplate* tmpl = ReportFormTemplate(kind);
        return tmpl ? tmpl->GetDocuments() : std::vector<CDocument*>{};
    }

    // Reports > New of a kind; the form of the new window.
    template <class Form>
    Form* NewForm(int kind, const QString& item)
    {
        const size_t before = Documents(kind).size();
        ChooseFromMenu({"&Reports", "&New", item});
        if (!PumpUntil([&] { return Documents(kind).size() == before + 1; }))
            return nullptr;
        return dynamic_cast<Form*>(Documents(kind).back()->GetFirstView());
    }

    static QMdiSubWindow* Window(CView* form)
    {
        auto* frame = dynamic_cast<CMDIChildWnd*>(form->GetParentFrame());
        return frame ? frame->GetSubWindow() : nullptr;
    }

    // Answers the next Save As dialog: types name and clicks OK (or Cancel
    // for an empty name). before runs just before the click (to answer what
    // the click brings up).
    void AnswerSaveAs(const QString& name, bool* seen, std::function<void()> before = {})
    {
        AnswerModal<QDialog>(
            [name, before](QDialog* w) {
                auto* dlg = dynamic_cast<CSaveDlg*>(CWnd::FromWidget(w));
                ASSERT_NE(dlg, nullptr) << "not the Save As dialog: " << w->windowTitle().toStdString();
                auto* edit = qobject_cast<QLineEdit*>(dlg->GetDlgItemWidget(CSaveDlg::IDC_NAME));
                if (name.isEmpty()) {
                    QTest::mouseClick(qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(IDCANCEL)), Qt::LeftButton);
                    return;
                }
                edit->setFocus();
                QTest::keyClicks(edit, name);
                if (before)
                    before();
                QTest::mouseClick(qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(IDOK)), Qt::LeftButton);
            },
            seen);
    }

    // Reports > Open of a kind (its menu item), choosing name; the form of
    // the new window.
    template <class Form>
    Form* OpenReport(int kind, const QString& item, const QString& name)
    {
        bool seen = false;
        AnswerModal<COpenReport>(
            [name](COpenReport* dlg) {
                QListWidget* list = dlg->ReportList();
                const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
                if (found.isEmpty()) {
                    ADD_FAILURE() << "no report " << name.toStdString();
                    dlg->reject();
                    return;
                }
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
                QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            },
            &seen);
        const size_t before = Documents(kind).size();
        ChooseFromMenu({"&Reports", "&Open", item});
        if (!PumpUntil([&] { return seen && Documents(kind).size() == before + 1; }, 20000))
            return nullptr;
        return dynamic_cast<Form*>(Documents(kind).back()->GetFirstView());
    }
    DistForm* OpenDistribution(const QString& name)
    {
        return OpenReport<DistForm>(1, "Test Case &Distribution...", name);
    }

    vex::IVexAssetPtr StoredDistribution(const QString& name)
    {
        const vex::IVexAssetCollectionPtr found = m_server->FindByName("TCDistReport", name);
        return found && found->Count() > 0 ? found->Item(1) : nullptr;
    }

    // The "Title" a stored definition holds.
    QString StoredTitle(const QString& name)
    {
        const vex::IVexAssetPtr asset = StoredDistribution(name);
        if (!asset)
            return {};
        CVexReportBackend backend(m_server);
        int kind = 0;
        QString stored;
        CReportRunProperties props;
        backend.LoadReport(asset->Key(), kind, stored, props);
        return props.Get("Title").toString();
    }

    void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
};

} // namespace

// Each kind numbers its untitled windows on its own; the window shows the
// document's title; the chart-style toolbar follows the user's right.
TEST_P(ReportFormsTest, NewWindowsAreNumberedPerKind)
{
    DistForm* first = NewForm<DistForm>(1, "Test Case &Distribution...");
    ASSERT_NE(first, nullptr);
    DistForm* second = NewForm<DistForm>(1, "Test Case &Distribution...");
    ASSERT_NE(second, nullptr);
    TrendForm* trend = NewForm<TrendForm>(2, "Test Case &Trend...");
    ASSERT_NE(trend, nullptr);
    ResultsForm* results = NewForm<ResultsForm>(3, "Test Case &Results Distribution...");
    ASSERT_NE(results, nullptr);

    const struct {
        CView* form;
        const char* title;
    } expected[] = {
        {first, "Test Case Distribution - Untitled1"},
        {second, "Test Case Distribution - Untitled2"},
        {trend, "Test Case Results Trend  - Untitled1"},
        {results, "Test Case Result Distribution - Untitled1"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(e.form->GetDocument()->GetTitle(), e.title);
        ASSERT_NE(Window(e.form), nullptr);
        EXPECT_EQ(Window(e.form)->windowTitle(), e.title);
        auto* frame = dynamic_cast<CReportFormFrame*>(e.form->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->ToolBarEnabled()) << "the administrator may change reports";
        QToolBar* bar = frame->ToolBar().GetToolBar();
        ASSERT_EQ(bar->actions().size(), 8);
        EXPECT_EQ(bar->actions().front()->toolTip(), "Bar Chart");
        EXPECT_EQ(bar->actions().back()->toolTip(), "Tree");
        EXPECT_FALSE(Window(e.form)->windowFlags() & Qt::WindowMaximizeButtonHint);
    }
    EXPECT_FALSE(first->Protocol().IsModified());
    EXPECT_FALSE(first->Button(10128)->isEnabled()) << "Save As waits for a stored definition";
}

// A new definition: typing marks the title; Save asks for the name, stores
// it and titles the window with it; Reports > Open shows it again with its
// values and its query; the Save command of a stored form saves in place.
TEST_P(ReportFormsTest, SaveNewDefinitionThenReopenIt)
{
    DistForm* form = NewForm<DistForm>(1, "Test Case &Distribution...");
    ASSERT_NE(form, nullptr);
    CDocument* doc = form->GetDocument();
    EXPECT_EQ(form->Queries()->currentText(), "<None>");
    QStringList queries;
    for (int i = 0; i < form->Queries()->count(); ++i)
        queries << form->Queries()->itemText(i);
    EXPECT_EQ(queries, QStringList({"<None>", "High priority test cases"})) << "the test-case queries only";
    EXPECT_FALSE(form->Button(10081)->isEnabled()) << "<None> cannot be edited";

    Type(form->Title(), "Cases per owner");
    EXPECT_EQ(doc->GetTitle(), "Test Case Distribution - Untitled1*");
    EXPECT_TRUE(form->Protocol().IsModified());
    form->Queries()->setCurrentIndex(form->Queries()->findText("High priority test cases"));
    EXPECT_TRUE(form->Button(10081)->isEnabled());

    bool seen = false;
    AnswerSaveAs("Cases per owner", &seen);
    QTest::mouseClick(form->Button(10018), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return seen && !form->Protocol().IsModified(); }, 20000));
    EXPECT_EQ(doc->GetTitle(), "Test Case Distribution  - Cases per owner");
    EXPECT_EQ(Window(form)->windowTitle(), "Test Case Distribution  - Cases per owner");
    EXPECT_TRUE(form->Protocol().IsStored());
    EXPECT_TRUE(form->Protocol().IsLockHeld());
    EXPECT_TRUE(form->Button(10128)->isEnabled());
    const vex::IVexAssetPtr stored = StoredDistribution("Cases per owner");
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->IsLockedByOther()) << "the window holds its definition";

    // Save on the stored form writes in place, without the dialog.
    Type(form->Title(), " 2");
    QTest::mouseClick(form->Button(10018), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return !form->Protocol().IsModified(); }));
    EXPECT_EQ(m_server->FindByName("TCDistReport", "Cases per owner")->Count(), 1);

    // Closing an unchanged form asks nothing and frees the definition.
    QPointer<QMdiSubWindow> window = Window(form);
    QTest::mouseClick(form->Button(10019), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return window.isNull() || !window->isVisible(); }));
    EXPECT_TRUE(Documents(1).empty());
    stored->Refresh();
    EXPECT_FALSE(stored->IsLockedByOther());

    DistForm* again = OpenDistribution("Cases per owner");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetDocument()->GetTitle(), "Test Case Distribution  - Cases per owner");
    EXPECT_EQ(again->Title()->text(), "Cases per owner 2");
    EXPECT_EQ(again->Queries()->currentText(), "High priority test cases");
    EXPECT_TRUE(again->Button(10081)->isEnabled());
    EXPECT_FALSE(again->Protocol().IsModified());
}

// Save As under a stored name asks before replacing it; No leaves the form
// unsaved and marked.
TEST_P(ReportFormsTest, DecliningToReplaceKeepsTheFormUnsaved)
{
    DistForm* form = NewForm<DistForm>(1, "Test Case &Distribution...");
    ASSERT_NE(form, nullptr);
    Type(form->Title(), "Changed");
    CScriptedMessageBoxes boxes;
    boxes.Expect("This report already exists, do you want to replace it?", IDNO);
    bool seen = false;
    AnswerSaveAs("test cases PER plan", &seen);
    m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    ASSERT_TRUE(PumpUntil([&] { return seen && boxes.AllShown(); }, 20000));
    EXPECT_TRUE(form->Protocol().IsModified());
    EXPECT_FALSE(form->Protocol().IsStored());
    EXPECT_EQ(form->GetDocument()->GetTitle(), "Test Case Distribution - Untitled1*");
    EXPECT_EQ(StoredTitle("Test cases per plan"), "Test cases per plan") << "the stored one is untouched";
}

// The close question: Cancel keeps the window, Yes then Cancel in the Save
// As dialog keeps it too, No closes it without saving. A stored form whose
// required choice is empty cannot close.
TEST_P(ReportFormsTest, CloseQuestionKeepsOrClosesTheWindow)
{
    DistForm* form = NewForm<DistForm>(1, "Test Case &Distribution...");
    ASSERT_NE(form, nullptr);
    Type(form->Title(), "Draft");
    QPointer<QMdiSubWindow> window = Window(form);
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Do you want to save Test Case Distribution - Untitled1?", IDCANCEL);
        window->close();
        EXPECT_TRUE(boxes.AllShown());
    }
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Do you want to save Test Case Distribution - Untitled1?", IDYES);
        bool seen = false;
        AnswerSaveAs(QString(), &seen);
        window->close();
        ASSERT_TRUE(PumpUntil([&] { return seen; }, 20000));
    }
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Do you want to save Test Case Distribution - Untitled1?", IDNO);
        window->close();
        ASSERT_TRUE(PumpUntil([&] { return window.isNull() || !window->isVisible(); }));
    }
    EXPECT_TRUE(Documents(1).empty());
    EXPECT_EQ(StoredDistribution("Draft"), nullptr);

    // A stored trend definition needs its Trend Over choice.
    TrendForm* trend = NewForm<TrendForm>(2, "Test Case &Trend...");
    ASSERT_NE(trend, nullptr);
    Type(trend->Title(), "x");
    bool seen = false;
    AnswerSaveAs("Trend kept", &seen);
    QTest::mouseClick(trend->Button(10008), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return seen && trend->Protocol().IsStored(); }, 20000));
    EXPECT_EQ(trend->GetDocument()->GetTitle(), "Test Case Results Trend   - Trend kept");
    trend->Required()->setCurrentIndex(-1);
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Please specify a Trend Over selection", IDOK);
        QTest::mouseClick(trend->Button(10009), Qt::LeftButton);
        EXPECT_TRUE(boxes.AllShown());
    }
    QApplication::processEvents();
    EXPECT_EQ(Documents(2).size(), 1u);
    trend->Required()->setCurrentIndex(0);
}

// A definition another program holds, through its own login to the
// project, opens read-only here; once that program ends, it opens editable.
TEST_P(ReportFormsTest, DefinitionHeldByASecondProcessOpensReadOnly)
{
    const vex::IVexAssetPtr held = StoredDistribution("Test cases per plan");
    ASSERT_NE(held, nullptr);
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VEX_HELPER_PASSWORD"), kPassword);
    other.setProcessEnvironment(env);
    other.start(QStringLiteral(VEX_TEST_HELPER), {"lock", m_store->path, "admin", held->Key()});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(PumpUntil([&] { return other.canReadLine() || other.state() == QProcess::NotRunning; }, 60000));
    ASSERT_EQ(other.readLine().trimmed(), "locked") << other.readAllStandardError().toStdString();

    DistForm* form = OpenDistribution("Test cases per plan");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Protocol().IsReadOnly());
    EXPECT_EQ(form->GetDocument()->GetTitle(), "Test Case Distribution  - Test cases per plan (Read Only)");
    EXPECT_FALSE(form->Button(10018)->isEnabled());
    QPointer<QMdiSubWindow> window = Window(form);
    window->close();
    ASSERT_TRUE(PumpUntil([&] { return window.isNull() || !window->isVisible(); }));

    other.closeWriteChannel();
    ASSERT_TRUE(PumpUntil([&] { return other.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(other.exitCode(), 0);
    form = OpenDistribution("Test cases per plan");
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->Protocol().IsReadOnly());
    EXPECT_EQ(form->GetDocument()->GetTitle(), "Test Case Distribution  - Test cases per plan");
}

// A definition another session holds opens read-only: " (Read Only)" in the
// title, Save disabled, Save As under its own name refused; Save As under a
// new name makes the form editable on the new definition.
TEST_P(ReportFormsTest, DefinitionHeldElsewhereOpensReadOnly)
{
    const vex::IVexAssetPtr held = StoredDistribution("Test cases per plan");
    ASSERT_NE(held, nullptr);
    held->Lock();
    DistForm* form = OpenDistribution("Test cases per plan");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Protocol().IsReadOnly());
    EXPECT_FALSE(form->Protocol().IsLockHeld());
    EXPECT_EQ(form->GetDocument()->GetTitle(), "Test Case Distribution  - Test cases per plan (Read Only)");
    EXPECT_FALSE(form->Button(10018)->isEnabled());
    CCmdUI ui;
    ui.m_nID = ID_FILE_SAVE;
    ui.DoUpdate(form->GetDocument(), FALSE);
    EXPECT_FALSE(ui.m_bEnabled) << "File > Save follows the Save button";

    Type(form->Title(), " copy");
    EXPECT_EQ(form->GetDocument()->GetTitle(), "Test Case Distribution  - Test cases per plan (Read Only)*");
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("You do not have permission to save the report under that name.  Please enter a different name.",
                     IDOK);
        bool first = false, second = false;
        // The dialog shows again after the message; this time a new name.
        AnswerSaveAs("Test cases per plan", &first, [&] { AnswerSaveAs("My copy", &second); });
        QTest::mouseClick(form->Button(10128), Qt::LeftButton);
        ASSERT_TRUE(PumpUntil([&] { return first && second && !form->Protocol().IsModified(); }, 20000));
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_FALSE(form->Protocol().IsReadOnly());
    EXPECT_TRUE(form->Protocol().IsLockHeld());
    EXPECT_EQ(form->GetDocument()->GetTitle(), "Test Case Distribution  - My copy");
    EXPECT_TRUE(form->Button(10018)->isEnabled());
    ASSERT_NE(StoredDistribution("My copy"), nullptr);
    held->Unlock();
}

// A save the datastore refuses is reported as failed: the form keeps its
// values, its mark and its asset, nothing is stored, and closing still asks.
TEST_P(ReportFormsTest, RefusedSaveIsReportedAndLosesNothing)
{
    auto refusing = std::make_shared<CRefusingBackend>(m_app->m_spServer);
    CReportFormProtocol::SetBackendFactory([refusing] { return refusing; });

    DistForm* form = NewForm<DistForm>(1, "Test Case &Distribution...");
    ASSERT_NE(form, nullptr);
    Type(form->Title(), "Refused");
    {
        CScriptedMessageBoxes boxes;
        boxes.ExpectContaining("The report was not saved", IDOK);
        bool seen = false;
        AnswerSaveAs("Refused report", &seen);
        QTest::mouseClick(form->Button(10018), Qt::LeftButton);
        ASSERT_TRUE(PumpUntil([&] { return seen && boxes.AllShown(); }, 20000));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(boxes.Shown().front().text.contains("You may not change reports."));
    }
    EXPECT_TRUE(form->Protocol().IsModified());
    EXPECT_FALSE(form->Protocol().IsStored());
    EXPECT_EQ(form->GetDocument()->GetTitle(), "Test Case Distribution - Untitled1*");
    EXPECT_EQ(form->Title()->text(), "Refused");
    EXPECT_EQ(StoredDistribution("Refused report"), nullptr);

    // The save in place of a stored definition fails the same way.
    refusing->refuse = false;
    bool seen = false;
    AnswerSaveAs("Refused report", &seen);
    QTest::mouseClick(form->Button(10018), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return seen && form->Protocol().IsStored(); }, 20000));
    refusing->refuse = true;
    Type(form->Title(), " again");
    {
        CScriptedMessageBoxes boxes;
        boxes.ExpectContaining("The report was not saved", IDOK);
        m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_TRUE(form->Protocol().IsModified());
    EXPECT_EQ(StoredTitle("Refused report"), "Refused");

    // Closing asks, and a refused save from the question keeps the window.
    QPointer<QMdiSubWindow> window = Window(form);
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Do you want to save Test Case Distribution  - Refused report?", IDYES);
        boxes.ExpectContaining("The report was not saved", IDOK);
        window->close();
        EXPECT_TRUE(boxes.AllShown());
    }
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Do you want to save Test Case Distribution  - Refused report?", IDNO);
        window->close();
        ASSERT_TRUE(PumpUntil([&] { return window.isNull() || !window->isVisible(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ReportFormsTest, ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         BackendHarnessTest::BackendName);

namespace {

class ReportFormRightsTest : public ReportFormsTest {};

} // namespace

// Without the change right on trend reports a stored trend opens with its
// chart-style toolbar and its Save button disabled.
TEST_P(ReportFormRightsTest, TrendWithoutTheRightHasItsToolbarDisabled)
{
    StartAsViewer(QStringLiteral("Viewer-pass-1"), QStringLiteral("TCTrendReport"), 0);
    TrendForm* trend = OpenReport<TrendForm>(2, "Test Case &Trend...", "Pass trend");
    ASSERT_NE(trend, nullptr);
    // The datastore refuses such a user the lock: the window shows it.
    EXPECT_EQ(trend->GetDocument()->GetTitle(), "Test Case Results Trend   - Pass trend (Read Only)");
    EXPECT_FALSE(trend->Button(10008)->isEnabled());
    auto* frame = dynamic_cast<CReportFormFrame*>(trend->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->ToolBarEnabled());
    EXPECT_FALSE(frame->ToolBar().GetToolBar()->isEnabled());
    EXPECT_FALSE(trend->Protocol().HasRightToChange());

    // The distribution kind, where the viewer holds the right, is enabled.
    DistForm* dist = NewForm<DistForm>(1, "Test Case &Distribution...");
    ASSERT_NE(dist, nullptr);
    EXPECT_TRUE(dynamic_cast<CReportFormFrame*>(dist->GetParentFrame())->ToolBarEnabled());
}

INSTANTIATE_TEST_SUITE_P(Backends, ReportFormRightsTest, ::testing::Values(vextest::Kind::Sqlite),
                         BackendHarnessTest::BackendName);

// List Values on the project's datastore: the configurations by name with
// their keys, the users by name.
TEST_P(ReportFormsTest, ListValuesCollectsTheProjectsValues)
{
    QStringList configurationKeys;
    const vex::IVexAssetCollectionPtr configurations = m_server->Assets("Configuration");
    for (long i = 1; i <= configurations->Count(); ++i)
        configurationKeys << configurations->Item(i)->Key();
    ASSERT_FALSE(configurationKeys.isEmpty()) << "the demo project has configurations";

    ListValues values;
    values.SetSource(ListValues::DatastoreSource(m_app->m_spServer));
    values.m_strFieldName = "Configuration";
    values.m_strTarget = "Stack";
    values.CollectValues();
    EXPECT_EQ(values.m_stackValues, configurationKeys);

    values.m_strFieldName = "Owner";
    values.m_strTarget = "Distribute Over";
    values.CollectValues();
    EXPECT_TRUE(values.m_distributeOverValues.contains("admin"));
}

// A report window in the plain report frame closes through its document's
// File > Close: the close box asks the save question first.
TEST_P(ReportFormsTest, PlainReportFrameClosesThroughFileClose)
{
    CMultiDocTemplate tmpl(3001, RUNTIME_CLASS(CDistReportDoc), RUNTIME_CLASS(CReportMDIChildWnd),
                           RUNTIME_CLASS(DistForm));
    CDocument* doc = tmpl.OpenDocumentFile(QString());
    ASSERT_NE(doc, nullptr);
    auto* form = dynamic_cast<DistForm*>(doc->GetFirstView());
    ASSERT_NE(form, nullptr);
    QPointer<QMdiSubWindow> window = Window(form);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    Type(form->Title(), "Plain");
    const QString question = "Do you want to save " + doc->GetTitle().chopped(1) + "?";
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(question, IDCANCEL);
        window->close();
        ASSERT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    }
    QApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(question, IDNO);
        window->close();
        ASSERT_TRUE(PumpUntil([&] { return window.isNull() || !window->isVisible(); }));
    }
    EXPECT_TRUE(tmpl.GetDocuments().empty());
}

namespace {

// A form on the Save As dialog's resource: its button and edit reach the
// view's message map.
class CFormOnResource : public CReportFormView {
public:
    CFormOnResource() : CReportFormView(CSaveDlg::IDD) {}
    void OnButton() { ++clicks; }
    void OnNameChange() { ++edits; }
    int clicks = 0;
    int edits = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFormOnResource, CReportFormView)
    ON_BN_CLICKED(IDOK, OnButton)
    ON_EN_CHANGE(CSaveDlg::IDC_NAME, OnNameChange)
END_MESSAGE_MAP()

} // namespace

// A form view built from a dialog resource: its controls are numbered and
// their notifications reach the view.
TEST_P(ReportFormsTest, FormViewBuildsItsResourceAndRoutesItsControls)
{
    CMultiDocTemplate tmpl(3001, RUNTIME_CLASS(CDistReportDoc), RUNTIME_CLASS(CMDIChildWnd),
                           RUNTIME_CLASS(CFormOnResource));
    CDocument* doc = tmpl.OpenDocumentFile(QString());
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CFormOnResource*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    auto* edit = qobject_cast<QLineEdit*>(view->GetDlgItemWidget(CSaveDlg::IDC_NAME));
    auto* button = qobject_cast<QPushButton*>(view->GetDlgItemWidget(IDOK));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return button->isVisible(); }));
    Type(edit, "ab");
    EXPECT_EQ(view->edits, 2);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return view->clicks == 1; }));
    QPointer<QMdiSubWindow> window = Window(view);
    doc->OnCloseDocument();
    ASSERT_TRUE(PumpUntil([&] { return window.isNull() || !window->isVisible(); }));
    EXPECT_TRUE(tmpl.GetDocuments().empty());
}
