/*
 * Creates suites and puts them in editor windows: blank ones, and ones made from a wizard, a
 * recorded session, a test script or a copy of another suite. NewSuite picks the way, from the
 * profile or by asking. The paths that fill a suite here start with an empty document from
 * OpenNewSuiteDocument and add records to its item tree through the insert helpers.
 * FinishUnsavedSuite then marks the result as untitled and modified, while NewSuiteFromTestScript
 * goes on to name and save its suite. The functions that return a document return null when there
 * is none to go on with, so callers have to test for it.
 */
#include "suiteedit/newsuite.h"

#include "app/mainframe.h"
#include "app/scheduledocumentopener.h"
#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/functionalwizard.h"
#include "platform/win/dataexchange.h"
#include "platform/win/doctemplate.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/groupresource.h"
#include "suite/itemrecords.h"
#include "suite/suiteenvironment.h"
#include "suite/suitefilereader.h"
#include "suite/suiteitemkind.h"
#include "suite/suiteservices.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suite/vexsuitedatastore.h"
#include "suiteedit/newsessiondialog.h"
#include "suiteedit/newsuitewizard.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"

#include <QFileInfo>

namespace
{
constexpr UINT IDS_WIZARD = 845;
constexpr UINT IDS_FILE_NOT_FOUND = 5002;
constexpr UINT IDS_NO_SESSION_SCRIPTS = 5369;
constexpr UINT IDS_SCRIPTS_NOT_GENERATED = 5354;
constexpr int kUserGroupName = 850;
const QString kSched = QStringLiteral("SchedOpts");

vex::IVexServerPtr Server() { return CNewSuitePaths::Server(); }

int ProfileInt(const char* key, int def)
{
    CWinApp* app = AfxGetApp();
    // The default also stands in when there is no application object.
    return app ? app->GetProfileInt(kSched, QLatin1String(key), def) : def;
}

// The string is used as a printf format and receives the number 1.
QString FirstUserGroupName() { return QString::asprintf(SuiteString(kUserGroupName).toUtf8().constData(), 1); }

// The user group of the session and test-script paths: one user at 100
// percent, with the local master as its resource.
TreeItem InsertScalableGroup(CSuite& suite, const QString& name)
{
    auto g = std::make_unique<GroupItemData>();
    g->kind = KindUserGroup;
    g->name = name;
    g->fixedUsers = 1;
    // Counted in thousandths of a percent, so 100000 is the 100 percent named above.
    g->percentage = 100000;
    g->tailWord = 0;
    g->resources.Add(CGroupResource());
    const TreeItem item = InsertSuiteTreeItem(suite.Tree(), suite.GroupRoot(), name, KindUserGroup);
    // The record moves into the tree here, so g is empty afterwards and must not be used again.
    suite.Tree().SetItemData(item, std::move(g));
    // The group already has a resource, so the suite need not ask for computers.
    // BuildSuiteFromWizard does the opposite for its group, which has none.
    suite.runOptions.promptForComputers = 0;
    return item;
}

TreeItem InsertScript(CSuite& suite, TreeItem parent, const QString& name, const QString& typeName)
{
    const int kind = CSuiteServices::Instance().GetScriptTypeManager().CodeForType(typeName);
    auto s = std::make_unique<ScriptItemData>();
    s->name = name;
    // Name and location start out equal. BuildSuiteFromWizard passes a display name here and puts
    // the real location in afterwards.
    s->location = name;
    s->source = typeName;
    const TreeItem item = InsertSuiteTreeItem(suite.Tree(), parent, name, kind);
    suite.Tree().SetItemData(item, std::move(s));
    return item;
}

QString ScriptTypeName(const QString& script)
{
    // A failed lookup gives an empty type without a message, and the callers insert the script all
    // the same.
    const auto type = CSuiteEnvironment::Datastore().ScriptTypeOfScript(script);
    return type.ok() ? type.value : QString();
}

vex::IVexAssetPtr LastOpenedSuite()
{
    const QString name = AfxGetApp() ? AfxGetApp()->GetProfileString(kSched, QStringLiteral("Last Opened"), {})
                                     : QString();
    if (name.isEmpty())
        return nullptr;
    try {
        return SuiteAssetNamed(Server(), name);
    } catch (const vex::_com_error&) {
        // A remembered name that the server cannot resolve only means that the dialog opens with
        // nothing preselected.
        return nullptr;
    }
}
} // namespace

vex::IVexServerPtr CNewSuitePaths::Server()
{
    CZandorApp* app = AfxGetZandorApp();
    // Null without an application; the functional wizard and the test-script path end quietly on
    // that.
    return app ? app->m_spServer : nullptr;
}

void CNewSuitePaths::ShowComError(const vex::_com_error& e)
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->DisplayComError(e);
}

BEGIN_MESSAGE_MAP(CDlgNewSched, CDialog)
ON_COMMAND(9, OnHelp)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDlgNewSchedScript, CDialog)
ON_COMMAND(9, OnHelp)
END_MESSAGE_MAP()

void CDlgNewSched::OnHelp() { AfxGetApp()->WinHelp(IDD); }
void CDlgNewSchedScript::OnHelp() { AfxGetApp()->WinHelp(IDD); }

void CDlgNewSched::DoDataExchange(CDataExchange* pDX)
{
    // m_nWay is the position in this list, not the id: 102 gives 0, 1027 gives 2 and 106 gives 5.
    // The order has to match the cases in NewSuite, and the profile keeps the same number plus 1,
    // so reordering would also change what stored choices start.
    DDX_RadioGroup(pDX, {102, 105, 1027, 101, 103, 106}, m_nWay);
    DDX_Check(pDX, 104, m_bDontShow);
}

void CDlgNewSchedScript::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1009, m_strName);
    // Position 0 (id 101) makes NewSuiteFromTestScript open the existing suite; the other choice
    // writes over it.
    DDX_RadioGroup(pDX, {101, 1062}, m_nAnswer);
}

CSchedDoc* CNewSuitePaths::OpenNewSuiteDocument(int groupMode, bool visible)
{
    CDocTemplate* tmpl = CScheduleDocumentOpener::GetScheduleTemplate();
    if (!tmpl)
        return nullptr;
    // An empty path asks for a new document. The cast gives null both when nothing was opened and
    // when the template made a document of another class.
    auto* doc = dynamic_cast<CSchedDoc*>(tmpl->OpenDocumentFile(QString(), visible ? TRUE : FALSE));
    if (!doc)
        return nullptr;
    doc->SetGroupMode(groupMode);
    CItemTree& tree = doc->GetSuite().Tree();
    // The view's two roots are the tree's first top-level item and the one after it. A document
    // without a view is still returned.
    if (CScheduleView* view = doc->GetScheduleView())
        view->SetRoots(tree.GetRootItem(), tree.GetNextSibling(tree.GetRootItem()));
    return doc;
}

void CNewSuitePaths::FinishUnsavedSuite(CSchedDoc* doc, const QList<TreeItem>& expand)
{
    CItemTree& tree = doc->GetSuite().Tree();
    for (TreeItem item : expand)
        tree.Expand(item);
    CScheduleView* view = doc->GetScheduleView();
    // A missing profile entry reads as 1, so the values are shown unless the profile holds 0.
    if (view && ProfileInt("Show Numeric Values", 1) != 0)
        view->ShowNumericValues();
    // The asterisk and the modified flag go together, as the suite exists only in this window. A
    // caller that wants another title sets it after this call.
    doc->SetTitle(CSuiteServices::Instance().MakeUniqueSuiteName() + QLatin1Char('*'));
    doc->SetModifiedFlag(TRUE);
    doc->m_bNamed = 0;
}

void CNewSuitePaths::NewSuite()
{
    // The profile holds the way plus 1, which leaves 0, also the value of a missing entry, to mean
    // "ask". A stored 3 gives way 2, the session dialog; 0 gives -1 and 7 gives 6, and both bring
    // up the question.
    int way = ProfileInt("NewType", 0) - 1;
    if (way < 0 || way > 5) {
        CDlgNewSched dlg;
        if (dlg.DoModal() != IDOK)
            return;
        // Stored only after OK, so a cancelled dialog never changes what the next call does.
        if (dlg.m_bDontShow)
            AfxGetApp()->WriteProfileInt(kSched, QStringLiteral("NewType"), dlg.m_nWay + 1);
        way = dlg.m_nWay;
    }
    switch (way) {
    case 0:
        RunPerformanceWizard();
        break;
    case 1:
        RunFunctionalWizard();
        break;
    case 2:
        NewSuiteFromExistingSession();
        break;
    case 3:
        NewSuiteFromExistingSuite();
        break;
    case 4:
        NewBlankPerformanceSuite(QString(), true);
        break;
    case 5:
        NewBlankFunctionalSuite(QString(), true, false);
        break;
    default:
        break;
    }
}

void CNewSuitePaths::RunPerformanceWizard()
{
    CSheetNewSched sheet(IDS_WIZARD, nullptr, 0);
    sheet.m_psh.dwFlags |= PSH_WIZARD | PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    CPageNewComputer computers;
    CPageNewScript scripts;
    // The pages reach the sheet through this pointer, and the sheet is given their addresses
    // below. All three are locals of this function, so they live until DoModal has returned.
    computers.m_pSheet = &sheet;
    scripts.m_pSheet = &sheet;
    sheet.AddPage(&computers);
    sheet.AddPage(&scripts);
    sheet.DoModal();
}

void CNewSuitePaths::RunFunctionalWizard()
{
    const auto server = Server();
    if (!server)
        return;
    try {
        CVexFunctionalWizard wizard;
        wizard.SetText(QString());
        CWnd* main = AfxGetMainWnd();
        wizard.SetParent(main ? main->GetWidget() : nullptr);
        if (wizard.Run(server) != 1)
            return;
        auto texts = [](const CVexVariantArray& a) {
            QStringList out;
            // The wizard's arrays count from 1 up to and including Count(), unlike the lists made
            // from them.
            for (int i = 1; i <= a.Count(); ++i)
                out << a.Item(i).toString();
            return out;
        };
        BuildSuiteFromWizard(texts(wizard.TestCases()), texts(wizard.ScriptTypes()), texts(wizard.ScriptNames()));
    } catch (const vex::_com_error&) {
        // The path ends without a message.
    }
}

CSchedDoc* CNewSuitePaths::BuildSuiteFromWizard(const QStringList& testCases, const QStringList& scriptTypes,
                                                const QStringList& scripts)
{
    CSchedDoc* doc = OpenNewSuiteDocument(CSuite::ModeComputerGroups, true);
    if (!doc)
        return nullptr;
    CSuite& suite = doc->GetSuite();
    CItemTree& tree = suite.Tree();
    auto g = std::make_unique<GroupItemData>();
    g->kind = KindComputerGroup;
    // FinishUnsavedSuite asks for a unique name again for the title, so the group and the window
    // can end up with different names.
    g->name = CSuiteServices::Instance().MakeUniqueSuiteName();
    g->fixedUsers = -1;
    const QString groupName = g->name;
    const TreeItem group = InsertSuiteTreeItem(tree, suite.GroupRoot(), groupName, KindComputerGroup);
    tree.SetItemData(group, std::move(g));
    // The group is made without resources, so the suite is set to ask for computers.
    suite.runOptions.promptForComputers = 1;
    ISuiteDatastore& ds = CSuiteEnvironment::Datastore();
    for (const QString& name : testCases) {
        auto t = std::make_unique<TestCaseItemData>();
        t->testCaseName = name;
        const auto found = ds.TestCaseByName(name);
        // testCaseName keeps the name the wizard gave, while the item shows the datastore's name.
        // A test case that is not found is still added, under the given name.
        t->itemName = found.ok() ? found.value.name : name;
        // The icon is worked out from the record, so the record is filled in before this call.
        const int kind = GetSuiteItemIcon(*t);
        const QString shown = t->itemName;
        const TreeItem item = InsertSuiteTreeItem(tree, group, shown, kind);
        tree.SetItemData(item, std::move(t));
    }
    for (int i = 0; i < scripts.size(); ++i) {
        // scriptTypes runs parallel to scripts. Where it is shorter, value(i) gives an empty type
        // instead of reading past the end.
        const QString type = scriptTypes.value(i);
        const auto display = ds.ScriptDisplayName(scripts[i], type);
        const QString shown = display.ok() && !display.value.isEmpty() ? display.value : scripts[i];
        const TreeItem item = InsertScript(suite, group, shown, type);
        // InsertScript has set the location to the shown name, and the item needs the name the
        // wizard gave. The cast holds because InsertScript attached a ScriptItemData to this item.
        static_cast<ScriptItemData*>(tree.GetItemData(item))->location = scripts[i];
    }
    FinishUnsavedSuite(doc, {group});
    return doc;
}

void CNewSuitePaths::NewSuiteFromExistingSession()
{
    // Nothing in this program writes the remembered session; it is read
    // all the same, so that a profile that names one opens with it.
    QString session = AfxGetApp()->GetProfileString(QStringLiteral("General"), QStringLiteral("Last Session"), {});
    QString group;
    if (!RunNewFromExistingSessionDialog(&session, &group))
        return;
    // On null there is nothing left to do: NewSuiteFromSession has already closed a suite whose
    // session gave no scripts.
    if (CSchedDoc* doc = NewSuiteFromSession(group, session)) {
        // Replaces the title that FinishUnsavedSuite gave the window with one made from the
        // document's suite name.
        doc->SetTitle(doc->GetSuiteName() + QLatin1Char('*'));
        doc->SetModifiedFlag(TRUE);
        doc->m_bNamed = 0;
    }
}

CSchedDoc* CNewSuitePaths::NewSuiteFromSession(const QString& groupName, const QString& sessionName)
{
    CSchedDoc* doc = OpenNewSuiteDocument(CSuite::ModeUserGroups, true);
    if (!doc)
        return nullptr;
    CSuite& suite = doc->GetSuite();
    CItemTree& tree = suite.Tree();
    const TreeItem group = InsertScalableGroup(suite, groupName);
    // The session becomes a scenario that appears twice under the same name: a placed entry in the
    // group with isDefinition 0, and a definition under the scenario root with isDefinition 1. The
    // scripts go under the definition only.
    auto placed = std::make_unique<ScenarioItemData>();
    placed->name = sessionName;
    placed->isDefinition = 0;
    tree.SetItemData(InsertSuiteTreeItem(tree, group, sessionName, KindScenario), std::move(placed));
    auto definition = std::make_unique<ScenarioItemData>();
    definition->name = sessionName;
    definition->isDefinition = 1;
    const TreeItem def = InsertSuiteTreeItem(tree, suite.ScenarioRoot(), sessionName, KindScenario);
    tree.SetItemData(def, std::move(definition));
    const auto session = CSuiteEnvironment::Datastore().SessionByName(sessionName);
    QString last;
    // A session that cannot be looked up yields an empty list, and so ends in the same message as
    // one without scripts.
    for (const QString& script : session.ok() ? session.value.scripts : QStringList()) {
        InsertScript(suite, def, script, ScriptTypeName(script));
        // Serves twice: as the sign that there was a script at all, and as the one script whose
        // file is checked below.
        last = script;
    }
    if (last.isEmpty()) {
        AfxMessageBox(AfxFormatString(IDS_NO_SESSION_SCRIPTS, {sessionName}), MB_OK);
        // The window is already open with a half-built tree, so it is closed here. The caller gets
        // null, since the document must not be used after this.
        doc->OnCloseDocument();
        return nullptr;
    }
    try {
        const auto asset = vexsuitedatastore_detail::FirstByName(Server(), vex::type::Script, last);
        // Only the last script's file is looked for. A missing asset, an empty path, an absent
        // file and a server error all lead to the same notice, and the suite is built regardless.
        const QString path = asset ? asset->Property(QStringLiteral("FilePath")).toString() : QString();
        if (path.isEmpty() || !QFileInfo::exists(path))
            AfxMessageBox(IDS_SCRIPTS_NOT_GENERATED, MB_OK | MB_ICONEXCLAMATION);
    } catch (const vex::_com_error&) {
        AfxMessageBox(IDS_SCRIPTS_NOT_GENERATED, MB_OK | MB_ICONEXCLAMATION);
    }
    FinishUnsavedSuite(doc, {suite.GroupRoot(), suite.ScenarioRoot(), group, def});
    return doc;
}

void CNewSuitePaths::NewSuiteFromExistingSuite()
{
    CDlgOpnExistSched dlg;
    dlg.m_spSuite = LastOpenedSuite();
    // The name is taken now: a cancelled dialog still uses it up.
    const QString title = CSuiteServices::Instance().MakeUniqueSuiteName();
    // OK without a chosen suite counts as a cancel.
    if (dlg.DoModal() != IDOK || !dlg.m_spSuite)
        return;
    auto* doc = dynamic_cast<CSchedDoc*>(OpenScheduleDocument(dlg.m_spSuite, TRUE, TRUE));
    AfxGetApp()->WriteProfileString(kSched, QStringLiteral("Last Opened"), dlg.m_spSuite->Name());
    if (!doc)
        return;
    // The window now shows an untitled copy: the chosen suite, its lock and
    // its file are left as they were.
    doc->ReleaseSuiteAsset();
    doc->SetPathName(QString(), FALSE);
    // The suite keeps a file path besides the document's own. Both are emptied, or the copy would
    // still point at the chosen suite's file.
    doc->GetSuite().SetFilePath(QString());
    doc->SetTitle(title + QLatin1Char('*'));
    doc->SetModifiedFlag(TRUE);
    doc->m_bNamed = 0;
    doc->GetSuite().FileState().Close();
    // This flag and the asset name below belong to the chosen suite and do not hold for the copy.
    doc->m_bInUseElsewhere = 0;
    doc->m_strAssetName.clear();
    // A new suite asset takes the place of the released one; without a server none is set.
    if (const auto server = Server())
        doc->SetSuiteAsset(server->NewAsset(QString::fromLatin1(vex::type::Suite)));
}

CSchedDoc* CNewSuitePaths::NewSuiteFromScriptAsset(const QString& scriptName)
{
    CSchedDoc* doc = OpenNewSuiteDocument(CSuite::ModeUserGroups, true);
    if (!doc)
        return nullptr;
    CSuite& suite = doc->GetSuite();
    const QString type = ScriptTypeName(scriptName);
    const TreeItem group = InsertScalableGroup(suite, FirstUserGroupName());
    InsertScript(suite, group, scriptName, type);
    // FinishUnsavedSuite is not used here, so no unique name is taken up. The title, the modified
    // flag and m_bNamed are left to the caller; NewSuiteFromTestScript sets all three.
    suite.Tree().Expand(suite.GroupRoot());
    suite.Tree().Expand(group);
    if (CScheduleView* view = doc->GetScheduleView(); view && ProfileInt("Show Numeric Values", 1) != 0)
        view->ShowNumericValues();
    return doc;
}

void CNewSuitePaths::NewSuiteFromTestScript(const QString& scriptName)
{
    const auto server = Server();
    if (!server)
        return;
    vex::IVexAssetPtr script;
    QString sessionName;
    try {
        script = vexsuitedatastore_detail::FirstByName(server, vex::type::Script, scriptName);
        // A null result is turned into the error that stands for "not found", so both cases reach
        // the handler below and show one message.
        if (!script)
            vex::ThrowError(vex::err::NotFound);
    } catch (const vex::_com_error& e) {
        if (vex::DatastoreErrorNumber(e.Error()) == vex::err::NotFound)
            AfxMessageBox(IDS_FILE_NOT_FOUND, MB_OK);
        else
            ShowComError(e);
        return;
    }
    try {
        sessionName = script->Property(QStringLiteral("Session")).toString();
    } catch (const vex::_com_error& e) {
        // A script without a session is a normal case: "not found" leaves sessionName empty, and
        // the suite is then named after the script and built from it. Other errors end the path.
        if (vex::DatastoreErrorNumber(e.Error()) != vex::err::NotFound) {
            ShowComError(e);
            return;
        }
    }
    const QString suiteName = sessionName.isEmpty() ? script->Name() : sessionName;
    try {
        // For a suite of this name that the editor already has open, nothing is built and no
        // question is asked.
        if (IsSuiteOpenInEditor(suiteName)) {
            OpenScheduleDocument(SuiteAssetNamed(server, suiteName), TRUE, FALSE);
            return;
        }
        // Stays null unless the datastore has a suite of this name and the user chose to write
        // over it. Further down it decides between taking over that asset and making a new one.
        vex::IVexAssetPtr existing;
        if (CSuiteEnvironment::Datastore().SuiteAssetByName(suiteName).ok()) {
            CDlgNewSchedScript ask;
            ask.m_strName = sessionName.isEmpty() ? script->Name() : sessionName;
            if (ask.DoModal() != IDOK)
                return;
            existing = SuiteAssetNamed(server, suiteName);
            if (ask.m_nAnswer == 0) {
                OpenScheduleDocument(existing, TRUE, FALSE);
                return;
            }
        }
        // Without a session, suiteName is the script's own name, which is why it can be passed as
        // the script.
        CSchedDoc* doc = sessionName.isEmpty() ? NewSuiteFromScriptAsset(suiteName)
                                               : NewSuiteFromSession(FirstUserGroupName(), sessionName);
        if (!doc)
            return;
        // On the session path this and the next line undo what FinishUnsavedSuite set: the title
        // loses its asterisk and m_bNamed becomes 1.
        doc->SetTitle(suiteName);
        doc->m_bNamed = 1;
        if (existing) {
            // The existing suite's file is written over.
            doc->SetSuiteAsset(existing);
            doc->m_strAssetName = existing->Name();
            // This call takes no argument, so the document has to hold the existing asset before
            // it.
            doc->LockSuiteAsset();
            // SaveFile below is given no path, so the suite has to know its file by then.
            doc->GetSuite().SetFilePath(GetSuiteFilePath(existing));
        } else if (!doc->CopySuiteAssetProperties(suiteName, QString(), QString())) {
            // The window stays open with the built suite, which has not been saved.
            return;
        }
        if (const auto asset = doc->GetSuiteAsset()) {
            AfxGetApp()->WriteProfileString(kSched, QStringLiteral("Last Opened"), asset->Name());
            // The window now shows that suite, as if it had been opened.
            doc->SetPathName(asset->Name(), FALSE);
        }
        doc->GetSuite().SaveFile();
        // Cleared only after saving: an error thrown on the way skips this line, and the suite
        // still counts as modified.
        doc->SetModifiedFlag(FALSE);
    } catch (const vex::_com_error& e) {
        ShowComError(e);
    }
}

CSchedDoc* CNewSuitePaths::NewBlankPerformanceSuite(const QString& name, bool visible)
{
    CSchedDoc* doc = OpenNewSuiteDocument(CSuite::ModeUserGroups, visible);
    if (!doc)
        return nullptr;
    // A unique name is asked for only when none is given, so a caller's own name uses none up.
    doc->SetTitle((name.isEmpty() ? CSuiteServices::Instance().MakeUniqueSuiteName() : name) + QLatin1Char('*'));
    doc->SetModifiedFlag(TRUE);
    return doc;
}

CSchedDoc* CNewSuitePaths::NewBlankFunctionalSuite(const QString& name, bool visible, bool saveAndClose)
{
    CSchedDoc* doc = OpenNewSuiteDocument(CSuite::ModeComputerGroups, visible);
    if (!doc)
        return nullptr;
    doc->SetTitle((name.isEmpty() ? CSuiteServices::Instance().MakeUniqueSuiteName() : name) + QLatin1Char('*'));
    doc->SetModifiedFlag(TRUE);
    // With saveAndClose the result is null on success too, since the document is closed by then.
    // Such a caller cannot read null as a failure.
    if (saveAndClose) {
        doc->SaveNewSuiteAs();
        doc->OnCloseDocument();
        return nullptr;
    }
    return doc;
}
