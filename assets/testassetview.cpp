/*
 * Runs the window on one test plan: a tree shows the plan's assets, and commands insert, delete,
 * link, copy, move, find and run what is selected there. OnInitialUpdate takes the plan key left
 * in the application object, loads the plan and hands it to the tree, whose events come back
 * through OnTreeEvent. Handlers read the selection from the tree, check rights, fetch assets from
 * the project by type and key, then refresh. Change notices reach OnAssetChanged, which drops them
 * while an association run holds its flag. Find state and menu tracker are shared between views.
 */
#include "assets/testassetview.h"

#include "app/controls/progressdialog.h"
#include "app/mainframe.h"
#include "app/testlogopener.h"
#include "app/zandorapp.h"
#include "assets/assetbrowsertestplanview.h"
#include "assets/childplacement.h"
#include "assets/testassetclipboard.h"
#include "assets/testassetdoc.h"
#include "assets/testassetparcel.h"
#include "logview/associatelogdialog.h"
#include "launch/launchstate.h"
#include "logview/windowplacement.h"
#include "platform/controls/testartifacttree.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/assetnamedlg.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/vexui/vexexportpackagedialog.h"
#include "platform/win/cmdui.h"
#include "platform/win/framewnd.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTreeView>

#include <set>

namespace {

// String table IDs, turned into text by AfxLoadString. The ones given to AfxFormatString1 or
// AfxFormatString2 name texts with places for inserts, so such a text and the call that fills it
// must be changed together.
constexpr UINT IDS_TITLE_PREFIX = 221;
constexpr UINT IDS_READ_ONLY = 628;
constexpr UINT IDS_FIND_MISS = 35448;
constexpr UINT IDS_CHILDREN_ITERATION = 35452, IDS_CHILDREN_CONFIGURATION = 35453;
constexpr UINT IDS_REMOVE_ITERATION = 35473, IDS_REMOVE_CONFIGURATION = 35474;
constexpr UINT IDS_ASSOC_ITERATIONS = 35455, IDS_ASSOC_CONFIGURATIONS = 35456, IDS_ASSOC_INPUTS = 35457;
constexpr UINT IDS_DISASSOC_ITERATIONS = 35470, IDS_DISASSOC_CONFIGURATIONS = 35471, IDS_DISASSOC_INPUTS = 35472;
constexpr UINT IDS_DELETE_WITH_CHILDREN = 35458, IDS_DELETE_ONE = 35469, IDS_DELETE_MANY = 59519;
constexpr UINT IDS_STALE = 35475, IDS_IN_USE = 35512, IDS_PLAN_DELETED = 35516;
constexpr UINT IDS_NO_SUITE_FOLDER_DELETE = 35556;
constexpr UINT IDS_COPY_OF = 59402, IDS_COPY_TOO_LONG = 59403, IDS_PASTE_TOO_LONG = 59427;
constexpr UINT IDS_INVALID_PATH = 59398, IDS_SAME_PLACE = 59399, IDS_GENERAL_ERROR = 1415;
constexpr UINT IDS_NO_PRIVILEGES = 59140;
constexpr UINT IDS_EMPTY_INPUT_ID = 59515, IDS_BAD_INPUT_ID = 59517, IDS_BAD_INPUT_NAME = 59518;
constexpr UINT IDS_ASSOCIATING = 59522, IDS_DISASSOCIATING = 59523;
constexpr UINT IDS_LABEL_CASE = 59524, IDS_LABEL_CCASE = 59525, IDS_LABEL_FOLDER = 59526, IDS_LABEL_PLAN = 59527;
constexpr UINT IDS_LABEL_ITERATION = 59528, IDS_LABEL_CONFIGURATION = 59529, IDS_LABEL_INPUT = 59530;

// The type names as QString, so they compare directly with the types that the tree, the clipboard
// record and the change notices report.
const QString kPlan = QString::fromLatin1(vex::type::TestPlan);
const QString kFolder = QString::fromLatin1(vex::type::CaseFolder);
const QString kCase = QString::fromLatin1(vex::type::Case);
const QString kCCase = QString::fromLatin1(vex::type::ConfiguredCase);
const QString kSuite = QString::fromLatin1(vex::type::Suite);
const QString kSuiteFolder = QString::fromLatin1(vex::type::SuiteFolder);

// The types that go into a copy's parcel, in this order.
const QStringList kParcelTypes = {"CaseF", "Case", "CCase", "Configuration", "ConfigurationAttribute", "Iteration",
                                  "TestInput", "TestInputType", "TestInputSource", "Script", "TestScriptType",
                                  "TestScriptSource"};

// The find state every test plan view shares: the one find window, and the
// text last searched for.
struct FindStateRecord {
    // Turns null by itself when the dialog is destroyed. The dialog deletes itself on close, so
    // OnFind then sees null and builds a new one; a raw pointer would dangle here.
    QPointer<QDialog> dialog;
    bool created = false;
    QString findText;
    // Window handle of the view that opened the dialog. The view is looked up from it at the
    // moment of a search, so no pointer to a view is kept that could outlive the view.
    HWND owner = nullptr;
};

// One record for the whole process, made on first use. The text stays when the find window goes,
// so OnFindNext can repeat a search with the window closed.
FindStateRecord& FindState()
{
    static FindStateRecord state;
    return state;
}

// The function that stands in for showing a popup menu. It starts out empty, and while it is empty
// TrackMenu shows the menu itself.
CTestAssetView::MenuTracker& Tracker()
{
    static CTestAssetView::MenuTracker tracker;
    return tracker;
}

// Falls back to the plan label for a type it does not know, so callers have to pass one of the
// four types a label exists for.
QString LabelOf(const QString& type)
{
    if (type == kCase)
        return AfxLoadString(IDS_LABEL_CASE);
    if (type == kCCase)
        return AfxLoadString(IDS_LABEL_CCASE);
    if (type == kFolder)
        return AfxLoadString(IDS_LABEL_FOLDER);
    return AfxLoadString(IDS_LABEL_PLAN);
}

// Compares by key, not by pointer, because two lookups of the same asset need not give the same
// object. Callers ask this before adding or removing a link, which makes repeating a command
// harmless: a present link is not added twice and an absent one is not removed.
bool HasLink(const vex::IVexAssetPtr& asset, const QString& role, const QString& key)
{
    const auto links = asset->Links(role);
    // The project's collections count from 1 to Count() inclusive, here and in the other loops
    // over them; starting at 0 would ask for an item that does not exist.
    for (long i = 1; i <= links->Count(); ++i)
        if (links->Item(i)->Key() == key)
            return true;
    return false;
}

// May return null before a main window exists. Qt accepts a null parent and then makes the dialog
// a top-level window.
QWidget* MainWidget()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetWidget() : nullptr;
}

} // namespace

// The two range entries send each ID from ID_ASSOC_INPUT to ID_DISASSOC_ITERATION to a single
// handler, so the six association IDs must stay within that range. A new ID placed between them
// would land in OnAssociate, whose default case ignores it.
BEGIN_MESSAGE_MAP(CTestAssetView, CView)
    ON_MESSAGE(CAssetNotices::WM_ASSET_CHANGED, OnAssetChanged)
    ON_COMMAND(ID_INSERT_TESTPLAN, OnInsertTestPlan)
    ON_COMMAND(ID_INSERT_FOLDER, OnInsertFolder)
    ON_COMMAND(ID_INSERT_CASE, OnInsertCase)
    ON_COMMAND(ID_DELETE, OnDelete)
    ON_COMMAND(ID_EXPORT, OnExport)
    ON_COMMAND(ID_EXPORT_TESTPLAN, OnExportTestPlan)
    ON_COMMAND_RANGE(ID_ASSOC_INPUT, ID_DISASSOC_ITERATION, OnAssociate)
    ON_COMMAND(ID_EDIT_FIND, OnFind)
    ON_COMMAND(ID_FIND_NEXT, OnFindNext)
    ON_COMMAND(ID_RENAME, OnRename)
    ON_COMMAND(ID_REFRESH, OnRefresh)
    ON_COMMAND(ID_EXPAND_NODE, OnExpandNode)
    ON_COMMAND(ID_COLLAPSE_NODE, OnCollapseNode)
    ON_COMMAND(ID_EXPAND_ALL, OnExpandAll)
    ON_COMMAND(ID_COLLAPSE_ALL, OnCollapseAll)
    ON_COMMAND(ID_PROPERTIES, OnProperties)
    ON_COMMAND(ID_EDIT_COPY, OnCopy)
    ON_COMMAND(ID_EDIT_CUT, OnCut)
    ON_COMMAND(ID_EDIT_PASTE, OnPaste)
    ON_COMMAND(ID_CREATE_LOG, OnCreateLog)
    ON_COMMAND(ID_CCASE_COMMAND, OnNothing)
    ON_UPDATE_COMMAND_UI(ID_DISPLAY_SUSPICION, OnUpdateNever)
    ON_UPDATE_COMMAND_UI(ID_INSERT_FOLDER, OnUpdateEdit)
    ON_UPDATE_COMMAND_UI(ID_INSERT_CASE, OnUpdateEdit)
    ON_UPDATE_COMMAND_UI(ID_DELETE, OnUpdateEdit)
    ON_UPDATE_COMMAND_UI_RANGE(ID_ASSOC_INPUT, ID_DISASSOC_ITERATION, OnUpdateEdit)
    ON_UPDATE_COMMAND_UI(ID_DESIGN, OnUpdateNever)
    ON_UPDATE_COMMAND_UI(ID_RENAME, OnUpdateEdit)
    ON_UPDATE_COMMAND_UI(ID_EXPORT, OnUpdateExport)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateCopyCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateCopyCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdatePaste)
    ON_UPDATE_COMMAND_UI(ID_CCASE_COMMAND, OnUpdateCCaseCommand)
    ON_UPDATE_COMMAND_UI(ID_CREATE_LOG, OnUpdateCreateLog)
    ON_UPDATE_COMMAND_UI(ID_INSERT_TESTPLAN, OnUpdateInsertTestPlan)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_TESTPLAN, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_REFRESH, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_EXPAND_ALL, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_COLLAPSE_ALL, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_PROPERTIES, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_RUN, OnUpdateRun)
    ON_UPDATE_COMMAND_UI(ID_RUN_ITERATION, OnUpdateRunIteration)
    ON_COMMAND(ID_RUN, OnRun)
    ON_COMMAND(ID_RUN_ITERATION, OnRunIteration)
    ON_UPDATE_COMMAND_UI(ID_UPDATE_STATE, OnUpdateNever)
    ON_UPDATE_COMMAND_UI(ID_UPDATE_SUSPICION, OnUpdateNever)
END_MESSAGE_MAP()

CTestAssetView::CTestAssetView()
{
    // States are shown when the server feature is present and the user's profile turns them on; a
    // missing profile entry counts as 0, so they are off by default. The answer is fixed when the
    // view is made, and CreateViewWidget passes it on to the tree.
    CZandorApp* app = AfxGetZandorApp();
    m_bShowTestCaseStates = app && app->m_nServerFeature2 != 0 &&
                            app->GetProfileInt(QStringLiteral("ViewOptions"), QStringLiteral("Show Test Case States"), 0) != 0;
}

CTestAssetView::~CTestAssetView() = default;

CTestAssetDoc* CTestAssetView::GetTestAssetDoc() const { return dynamic_cast<CTestAssetDoc*>(GetDocument()); }

// Null when there is no application object or no open project, so command handlers test the result
// before use. PathFits and ApplyToChild do not test it and rely on their callers having done so.
vex::IVexProjectPtr CTestAssetView::Project() const
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

bool CTestAssetView::HasRight(const QString& type, int code) { return UserHasRight(type, code); }

// Hands back the previous tracker so that the caller can put it back afterwards. The setting holds
// for the menus of all test plan views, not for one window.
CTestAssetView::MenuTracker CTestAssetView::SetMenuTracker(MenuTracker tracker)
{
    MenuTracker old = std::move(Tracker());
    Tracker() = std::move(tracker);
    return old;
}

QWidget* CTestAssetView::CreateViewWidget(QWidget* pParent)
{
    // The parent widget owns the tree, as usual in Qt, so the view does not delete it. Handlers
    // can run while there is no tree, which is why they test m_pTree first.
    m_pTree = new CTestArtifactTree(pParent);
    m_pTree->setWindowTitle(AfxLoadString(35555));
    m_pTree->ShowStates(short(m_bShowTestCaseStates));
    // The handler holds a plain pointer to this view, so the tree must not send events once the
    // view object is gone. The tree's enum is passed on as an int, and OnTreeEvent compares it
    // with the same enumerators.
    m_pTree->SetEventHandler([this](CTestArtifactTree::Event e, const QString& type, const QString& text, QPoint at) {
        return OnTreeEvent(int(e), type, text, at);
    });
    return m_pTree;
}

void CTestAssetView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CZandorApp* app = AfxGetZandorApp();
    const vex::IVexProjectPtr project = Project();
    // Notices are tied to this window's handle, so the registration can start only once the window
    // exists; OnDestroy ends it.
    m_registration.Begin(project, m_hWnd);
    // Done ahead of the early return below, so a view that cannot load a plan still gets its saved
    // position.
    RestorePlacement();
    if (!app || !project || !m_pTree)
        return;
    // The key of the plan to open is passed through the application object, not as an argument.
    // Whoever opens a view must fill the slot first; emptying it keeps the next view from opening
    // the same plan again.
    const QString key = app->m_strAssetToOpen;
    app->m_strAssetToOpen.clear();   // the slot is emptied when taken
    CWaitCursor wait;
    try {
        // An unknown key throws and ends in the handler below, so the title and the tree are
        // touched only after the plan has been found.
        m_spTestPlan = project->AssetByKey(kPlan, key);
        Retitle();
        m_pTree->SetRootAsset(m_spTestPlan);
        m_pTree->SetDisplayOption(CTestArtifactTree::DisplayOption42, 1);
        m_pTree->SetDisplayOption(CTestArtifactTree::DisplayOption40, 1);
        m_pTree->SetDisplayOption(CTestArtifactTree::DisplayOption11, 1);
        m_pTree->SetServer(project);
        m_pTree->update();
    } catch (const _com_error&) {
        // No plan of that key: the view stays empty under its first title.
        m_spTestPlan.reset();
    }
}

// Builds the title from prefix, plan name and, for a user without the change right on plans, the
// read-only suffix. It must be called again whenever the plan may have been renamed, as
// OnProperties and OnAssetChanged do. Without a plan or document it leaves the title alone.
void CTestAssetView::Retitle()
{
    if (!m_spTestPlan || !GetDocument())
        return;
    QString title = AfxLoadString(IDS_TITLE_PREFIX) + m_spTestPlan->Name();
    if (!HasRight(kPlan, vex::right::Change))
        title += AfxLoadString(IDS_READ_ONLY);
    GetDocument()->SetTitle(title);
}

void CTestAssetView::RestorePlacement()
{
    // The last argument is the default rectangle, placed at the origin with the default width and
    // height. Section and entry must be the same as in SavePlacement, or the saved position is not
    // found.
    childplacement::Restore(this, kSettingsSection, kPlacementEntry, QRect(0, 0, kDefaultWidth, kDefaultHeight));
}

void CTestAssetView::SavePlacement() { childplacement::Save(this, kSettingsSection, kPlacementEntry); }

void CTestAssetView::OnDestroy()
{
    // Notices are ended first so that none is delivered to a window being torn down. The placement
    // is saved before the base class runs, while the window still has a position to read.
    m_registration.End();
    SavePlacement();
    CView::OnDestroy();
}

// ---- tree events

bool CTestAssetView::OnTreeEvent(int event, const QString& type, const QString& text, QPoint at)
{
    // The result is false in one case, the default action on something other than a test case.
    // Events not listed here are answered with true and otherwise ignored.
    switch (event) {
    case CTestArtifactTree::DefaultAction:
        if (type == kCase) {
            OnProperties();
            return true;
        }
        return false;
    case CTestArtifactTree::DeleteRequest:
        OnDeleteRequest(type, text);
        return true;
    case CTestArtifactTree::SelectionChanged:
        // Kept so that OnUpdateCopyCut and OnUpdatePaste can decide without asking the tree.
        // Commands that act on the selection read it from the tree instead, so the two must stay
        // in step through this event.
        m_strSelectedType = type;
        m_strSelectedUid = text;
        m_bNoNodeSelectedYet = false;
        return true;
    case CTestArtifactTree::ContextMenu:
        OnContextMenu(type, text, at);
        return true;
    default:
        return true;
    }
}

// ---- server errors

void CTestAssetView::ServerErrorRule(const vex::_com_error& e)
{
    const QString name = m_pTree ? m_pTree->SelectedName() : QString();
    // Reduces the error to the datastore's own number. Two numbers have their own message, in use
    // and access denied; whatever is left is treated as a sign that the tree shows something out
    // of date.
    const int number = vex::DatastoreErrorNumber(e.Error());
    if (number == vex::err::InUse) {
        AfxMessageBox(AfxFormatString2(IDS_IN_USE, QStringLiteral("rename"), name), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (number == vex::err::AccessDenied) {
        // A refused right is not a vanished asset.
        AfxMessageBox(AfxLoadString(IDS_NO_PRIVILEGES), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The user decides whether to reload, since a refresh is offered and not forced. A No leaves
    // the tree as it stands.
    if (AfxMessageBox(AfxFormatString1(IDS_STALE, name), MB_YESNO | MB_ICONINFORMATION) == IDYES && m_pTree)
        m_pTree->Refresh(9);
}

// ---- insert

void CTestAssetView::OnInsertTestPlan()
{
    const vex::IVexProjectPtr project = Project();
    if (!project)
        return;
    try {
        // Placed inside the try block so that a refused right reaches the same message box as a
        // failed creation, before the user is asked for a name.
        vex::RequireRight(*project, kPlan, vex::right::Change);
        // The creation is handed to the dialog as a function of the typed name, so it is not
        // repeated after exec(); an accepted dialog leaves just the refresh to do here. The
        // project pointer is captured by value and stays valid while the dialog is open.
        CAssetNameDlg dlg(QObject::tr("New Test Plan"), QObject::tr("&Name:"), QString(),
                          [project](const QString& name) { project->CreateAsset(kPlan, name); }, MainWidget());
        if (dlg.exec() == QDialog::Accepted && m_pTree)
            m_pTree->Refresh(0);
    } catch (const _com_error& e) {
        AfxMessageBox(e.Description(), MB_OK);
    }
}

void CTestAssetView::OnInsertFolder() { InsertChild(kFolder); }
void CTestAssetView::OnInsertCase() { InsertChild(kCase); }

void CTestAssetView::InsertChild(const QString& childType)
{
    const vex::IVexProjectPtr project = Project();
    if (!project || !m_pTree)
        return;
    // Type and key are read before the dialog opens, so the parent is the node selected when the
    // command was given, even if the selection moves meanwhile.
    const QString type = m_pTree->SelectedType();
    const QString key = m_pTree->SelectedKey();
    try {
        // Folders go under a plan or folder, test cases under a folder.
        if (!(type == kFolder || (type == kPlan && childType == kFolder)))
            return;
        vex::RequireRight(*project, childType, vex::right::Change);
        // For a plan the view's own m_spTestPlan is used instead of a lookup, so it can be null
        // when loading failed; the check below turns that into an error for the handler at the
        // end.
        const vex::IVexAssetPtr parent = type == kPlan ? m_spTestPlan : project->AssetByKey(kFolder, key);
        if (!parent)
            vex::ThrowError(vex::err::NotFound, QObject::tr("The test plan is not open."));
        // The new asset takes its parent's iterations and configurations.
        auto create = [project, parent, childType](const QString& name) {
            // Child and links are made as one change, so that other users do not find a child that
            // still lacks its parent's links. For a parent with two iterations and one
            // configuration this covers the creation and three AddLink calls.
            project->RunAsOneChange([&] {
                const auto child = parent->CreateChild(childType, name);
                for (const char* role : {"Iterations", "Configurations"}) {
                    const auto links = parent->Links(QLatin1String(role));
                    for (long i = 1; i <= links->Count(); ++i)
                        child->AddLink(QLatin1String(role), links->Item(i));
                }
            });
        };
        CAssetNameDlg dlg(childType == kFolder ? QObject::tr("New Test Case Folder") : QObject::tr("New Test Case"),
                          QObject::tr("&Name:"), QString(), create, MainWidget());
        dlg.setObjectName(QStringLiteral("NewAsset"));
        if (dlg.exec() == QDialog::Accepted) {
            m_pTree->Refresh(0);
            // Expands the selected parent after the refresh so that the new child comes into view;
            // before the refresh the tree would not know of it yet.
            m_pTree->ExpandNode();
        }
    } catch (const _com_error& e) {
        ServerErrorRule(e);
    }
}

// ---- delete

bool CTestAssetView::AskDelete(const QString& type, const QString& name, int count)
{
    // Picks one of three questions. A single configured test case gets the plain one by name,
    // another single node gets the one that mentions its children, and from two nodes on the
    // number is asked about: three selected nodes give the text with "3". A count of 0 is handled
    // like 1.
    QString question;
    if (count < 2 && type == kCCase)
        question = AfxFormatString1(IDS_DELETE_ONE, name);
    else if (count < 2)
        question = AfxFormatString1(IDS_DELETE_WITH_CHILDREN, name);
    else
        question = AfxFormatString1(IDS_DELETE_MANY, QString::number(count));
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// True when the user holds the given right on each type involved; an empty selection gives false,
// so a command does not start with nothing to work on. The tree is used unchecked, so callers must
// have tested m_pTree. The flag tell decides whether a refusal shows a message: commands want it,
// availability checks must stay silent.
bool CTestAssetView::SelectionRightsGranted(int code, bool tell)
{
    QList<vex::TreeEntry> selection;
    m_pTree->GetSelection(selection);
    // A set, so a type is asked about once however many nodes have it. Deleting one folder with
    // children, for example, leaves folder, test case and configured test case to check, and one
    // refusal among the three is enough to stop.
    std::set<QString> types;
    for (const vex::TreeEntry& e : selection) {
        types.insert(e.type);
        // What lies below goes too.
        if (code == vex::right::Delete && e.hasChildren) {
            if (e.type == kPlan || e.type == kFolder)
                types.insert({kFolder, kCase, kCCase});
            else if (e.type == kCase)
                types.insert(kCCase);
        }
    }
    for (const QString& t : types)
        if (!HasRight(t, code)) {
            if (tell)
                AfxMessageBox(AfxLoadString(IDS_NO_PRIVILEGES), MB_OK | MB_ICONINFORMATION);
            return false;
        }
    return !types.empty();
}

void CTestAssetView::OnDelete()
{
    if (!m_pTree || !Project())
        return;
    // No notices of the view's own delete; registered again afterwards,
    // also when the delete fails.
    CAssetNotices::Pause pause(Project(), m_hWnd);
    const QString type = m_pTree->SelectedType();
    const QString name = m_pTree->SelectedName();
    if (type == kSuiteFolder) {
        QApplication::beep();
        AfxMessageBox(AfxLoadString(IDS_NO_SUITE_FOLDER_DELETE), MB_OK);
        return;
    }
    if (!SelectionRightsGranted(vex::right::Delete, true))
        return;
    if (!AskDelete(type, name, m_pTree->SelectedCount()))
        return;
    try {
        CWaitCursor wait;
        // The selection is removed by the tree itself, so after success no refresh is asked for
        // here. After an error the tree is refreshed, because what it shows may no longer match
        // the project.
        m_pTree->DeleteSelected();
    } catch (const _com_error& e) {
        AfxGetZandorApp()->DisplayComError(e);
        m_pTree->Refresh(0);
    }
}

// The tree's own request to delete, for example with type and name given by the event; where
// either is empty the current selection fills it in. A missing right ends this path without a
// message, unlike OnDelete.
void CTestAssetView::OnDeleteRequest(const QString& eventType, const QString& eventName)
{
    if (!m_pTree)
        return;
    const QString type = eventType.isEmpty() ? m_pTree->SelectedType() : eventType;
    const QString name = eventName.isEmpty() ? m_pTree->SelectedName() : eventName;
    if (type == kSuiteFolder) {
        QApplication::beep();
        AfxMessageBox(AfxLoadString(IDS_NO_SUITE_FOLDER_DELETE), MB_OK);
        return;
    }
    if (type.isEmpty() || !SelectionRightsGranted(vex::right::Delete, false))
        return;
    if (!AskDelete(type, name, m_pTree->SelectedCount()))
        return;
    try {
        m_pTree->DeleteSelected();
    } catch (const _com_error& e) {
        AfxGetZandorApp()->DisplayComError(e);
        m_pTree->Refresh(0);
    }
}

// ---- export

void CTestAssetView::OnExport()
{
    if (!m_pTree || m_pTree->SelectedType().isEmpty())
        return;
    try {
        QList<vex::TreeEntry> selection;
        m_pTree->GetSelection(selection);
        QStringList keys;
        for (const vex::TreeEntry& e : selection)
            keys << e.key;
        CVexExportPackageDialog dlg;
        dlg.SetParent(m_pTree);
        long result = 0;
        dlg.Run(Project(), m_pTree->SelectedType(), keys, result);
    } catch (const _com_error&) {
        // Ends without a message.
    }
}

// Exports the plan this view was opened on, whatever is selected in the tree. The one-element key
// list uses the same dialog as OnExport.
void CTestAssetView::OnExportTestPlan()
{
    if (!m_spTestPlan)
        return;
    try {
        CVexExportPackageDialog dlg;
        dlg.SetParent(m_pTree);
        long result = 0;
        dlg.Run(Project(), kPlan, {m_spTestPlan->Key()}, result);
    } catch (const _com_error&) {
    }
}

// ---- associations

void CTestAssetView::OnAssociate(UINT nID)
{
    // Maps six commands onto two workers: mode 1 adds links and mode 0 removes them, and the flag
    // tells iterations (true) from configurations (false). Test inputs have their own worker
    // because they go on test cases and configured test cases, not on folders or plans.
    switch (nID) {
    case ID_ASSOC_INPUT: AssociateTestInputs(1); break;
    case ID_DISASSOC_INPUT: AssociateTestInputs(0); break;
    case ID_ASSOC_ITERATION: Associate(true, 1); break;
    case ID_DISASSOC_ITERATION: Associate(true, 0); break;
    case ID_ASSOC_CONFIG: Associate(false, 1); break;
    case ID_DISASSOC_CONFIG: Associate(false, 0); break;
    default: break;
    }
}

// Links or unlinks the picked iterations or configurations on each selected node and, if the user
// agrees, on what lies below. It works in three stages: check rights, let the user pick, then run
// through picked assets times nodes. A refused right stops the command before the first change is
// made.
void CTestAssetView::Associate(bool iteration, int mode)
{
    const vex::IVexProjectPtr project = Project();
    if (!project || !m_pTree || m_bAssociationInProgress)
        return;
    const QString role = iteration ? QStringLiteral("Iterations") : QStringLiteral("Configurations");
    const UINT caption = iteration ? (mode ? IDS_ASSOC_ITERATIONS : IDS_DISASSOC_ITERATIONS)
                                   : (mode ? IDS_ASSOC_CONFIGURATIONS : IDS_DISASSOC_CONFIGURATIONS);
    // For this type there is nothing below to pass the link to: configured test cases are the
    // lowest level for iterations, and configurations stop at test cases.
    const QString askFor = iteration ? kCCase : kCase;   // the type no question is asked for
    QList<vex::TreeEntry> selection;
    m_pTree->GetSelection(selection);
    if (selection.isEmpty())
        return;
    // The change right on every selected node's own type.
    for (const vex::TreeEntry& e : selection)
        if (!HasRight(e.type, vex::right::Change)) {
            AfxMessageBox(AfxLoadString(IDS_NO_PRIVILEGES), MB_OK | MB_ICONINFORMATION);
            return;
        }
    // Blocks a second association from starting while dialogs of this one handle messages, and
    // makes OnAssetChanged drop notices so the tree is not refreshed in the middle of the run.
    // Each way out from here on has to set it back to 0, or the commands and the notices stay
    // dead.
    m_bAssociationInProgress = 1;
    CProgressDialog progress;
    try {
        CVexAssetSelector picker;
        picker.SetCaption(AfxLoadString(caption));
        picker.SetParent(MainWidget());
        picker.SetAssetType(iteration ? QString::fromLatin1(vex::type::Iteration)
                                      : QString::fromLatin1(vex::type::Configuration));
        picker.SetMultipleSelection(true);
        picker.SetOption(1);
        // A result other than 1 means nothing was chosen. The progress window does not exist yet,
        // so the flag is the one thing to reset.
        if (picker.Show(project) != 1) {
            m_bAssociationInProgress = 0;
            return;
        }
        progress.Create(this);
        // Propagate writes its status lines through this member. It points to a local variable, so
        // it must be null again before the function returns; the handler for server errors falls
        // through to that line.
        m_pProgress = &progress;
        progress.SetTitle(AfxLoadString(caption));
        progress.HideCancelButton(TRUE);
        progress.ShowProgressBar(TRUE);
        // One step for each pair of picked asset and node: two iterations on three nodes give a
        // range of 6. Nodes that are skipped also advance the bar, so that it can reach its end.
        progress.SetRange(int(picker.Count() * selection.size()));
        progress.ResetCancelled();
        int asked = -1;   // the children question's answer, once per command
        int step = 0;
        for (long p = 1; p <= picker.Count(); ++p) {
            const vex::IVexAssetPtr picked = picker.Item(p);
            progress.SetLine1(AfxLoadString(mode ? IDS_ASSOCIATING : IDS_DISASSOCIATING) +
                              AfxLoadString(iteration ? IDS_LABEL_ITERATION : IDS_LABEL_CONFIGURATION) + picked->Name());
            for (const vex::TreeEntry& e : selection) {
                // A node the kind does not handle is left alone.
                if (!(e.type == kPlan || e.type == kFolder || e.type == kCase || (iteration && e.type == kCCase))) {
                    progress.SetPos(++step);
                    continue;
                }
                // Fetched again for each picked asset, so the link test below works on the node as
                // the project gives it now, not on a copy read before the previous change.
                const vex::IVexAssetPtr node = project->AssetByKey(e.type, e.key);
                if (e.type == kCase)
                    m_spCurrentCase = node;
                else if (e.type == kFolder)
                    m_spCurrentFolder = node;
                else if (e.type == kCCase)
                    m_spCurrentConfiguredCase = node;
                else
                    m_spTestPlan = node;
                progress.SetLine2(LabelOf(e.type) + node->Name());
                const bool found = HasLink(node, role, picked->Key());
                if (mode == 1 && !found)
                    node->AddLink(role, picked);
                else if (mode == 0 && found)
                    node->RemoveLink(role, picked->Key());
                // Asked at the first node that can have children, after that node's own link was
                // changed; a No therefore keeps the change on the node and spares those below.
                // With a configured test case and then a folder selected, an iteration command
                // asks at the folder, and the answer holds for the later nodes and the remaining
                // picked iterations.
                if (asked < 0 && e.type != askFor)
                    asked = AfxMessageBox(AfxLoadString(iteration ? (mode ? IDS_CHILDREN_ITERATION : IDS_REMOVE_ITERATION)
                                                                  : (mode ? IDS_CHILDREN_CONFIGURATION
                                                                          : IDS_REMOVE_CONFIGURATION)),
                                          MB_YESNO | MB_ICONQUESTION) == IDYES
                                ? 1
                                : 0;
                if (asked == 1)
                    Propagate(iteration, e.type, e.key, picked->Key(), mode);
                progress.SetPos(++step);
            }
        }
        if (!iteration && selection.size() > 1)
            m_pTree->Refresh(9);
    } catch (const _com_error& e) {
        ServerErrorRule(e);
    }
    m_pProgress = nullptr;
    m_bAssociationInProgress = 0;
}

// Links or unlinks test inputs. A folder stands for the test cases directly in it, so the work
// splits into a folder branch and a node branch. Both use the same local helpers for the link
// itself, the labels and the progress window.
void CTestAssetView::AssociateTestInputs(int mode)
{
    const vex::IVexProjectPtr project = Project();
    if (!project || !m_pTree || m_bAssociationInProgress)
        return;
    QList<vex::TreeEntry> selection;
    m_pTree->GetSelection(selection);
    if (selection.isEmpty())
        return;
    // For a folder the right is asked on test cases, because the links are written on them and the
    // folder itself is not changed.
    for (const vex::TreeEntry& e : selection)
        if (!HasRight(e.type == kFolder ? kCase : e.type, vex::right::Change)) {
            AfxMessageBox(AfxLoadString(IDS_NO_PRIVILEGES), MB_OK | MB_ICONINFORMATION);
            return;
        }
    const QString role = QStringLiteral("TestInputs");
    const UINT caption = mode ? IDS_ASSOC_INPUTS : IDS_DISASSOC_INPUTS;
    m_bAssociationInProgress = 1;
    CProgressDialog progress;
    try {
        CVexAssetSelector picker;
        picker.SetCaption(AfxLoadString(caption));
        picker.SetParent(MainWidget());
        picker.SetAssetType(QString::fromLatin1(vex::type::TestInput));
        picker.SetMultipleSelection(true);
        picker.SetOption(1);
        // An empty pick is treated like a cancel, so the progress window does not appear with a
        // range of 0.
        if (picker.Show(project) != 1 || picker.Count() == 0) {
            m_bAssociationInProgress = 0;
            return;
        }
        // One picked test input on one test case or configured test case:
        // false when it is refused (the message is shown here).
        const auto apply = [&](const vex::IVexAssetPtr& node, const vex::IVexAssetPtr& input) {
            // A test input is known by its ID (its name unless an "ID" is
            // stored) within its source; the source's "Type" names its
            // test input type.
            const QVariant storedId = input->Property(QStringLiteral("ID"));
            const QString id = storedId.isValid() ? storedId.toString() : input->Name();
            const QVariant storedName = input->Property(QStringLiteral("Name"));
            const QString name = storedName.isValid() ? storedName.toString() : input->Name();
            const vex::IVexAssetPtr source = input->Parent();
            const QString sourceType = source ? source->Property(QStringLiteral("Type")).toString() : QString();
            const bool found = !id.isEmpty() && HasLink(node, role, input->Key());
            if (mode == 1 && !found) {
                static const QRegularExpression forbidden(QStringLiteral("[\"<>\\n]"));
                // The character check applies to sheet sources alone, with the source type
                // compared regardless of case. An ID such as a<b is refused there and accepted
                // from another kind of source. The check runs when linking, so an existing link
                // can be removed whatever the ID contains.
                const bool sheet = sourceType.compare(QLatin1String("Microsoft Excel"), Qt::CaseInsensitive) == 0;
                if (id.isEmpty()) {
                    AfxMessageBox(AfxLoadString(IDS_EMPTY_INPUT_ID), MB_OK);
                    return false;
                }
                if (sheet && id.contains(forbidden)) {
                    AfxMessageBox(AfxFormatString1(IDS_BAD_INPUT_ID, id), MB_OK | MB_ICONINFORMATION);
                    return false;
                }
                if (sheet && name.contains(forbidden)) {
                    AfxMessageBox(AfxFormatString1(IDS_BAD_INPUT_NAME, name), MB_OK | MB_ICONINFORMATION);
                    return false;
                }
                node->AddLink(role, input);
            } else if (mode == 0 && found) {
                node->RemoveLink(role, input->Key());
            }
            return true;
        };
        const auto inputLabel = [&](const vex::IVexAssetPtr& input) {
            const QVariant storedName = input->Property(QStringLiteral("Name"));
            return AfxLoadString(mode ? IDS_ASSOCIATING : IDS_DISASSOCIATING) + AfxLoadString(IDS_LABEL_INPUT) +
                   (storedName.isValid() ? storedName.toString() : input->Name());
        };
        // Called by both branches once their number of steps is known. It also publishes the
        // progress window through m_pProgress, which the end of the function clears.
        const auto beginProgress = [&](long range) {
            progress.Create(this);
            m_pProgress = &progress;
            progress.SetTitle(AfxLoadString(caption));
            progress.HideCancelButton(TRUE);
            progress.ShowProgressBar(TRUE);
            progress.SetRange(int(range));
            progress.ResetCancelled();
        };
        int step = 0;
        if (m_pTree->SelectedType() == kFolder) {
            // The test cases directly in each selected folder (subfolders are
            // not visited); a refusal ends that folder's remaining test cases
            // for this test input.
            long total = 0;
            for (const vex::TreeEntry& e : selection)
                if (e.type == kFolder && !e.key.isEmpty())
                    total += project->ChildrenOf(e.key, kCase)->Count();
            beginProgress(picker.Count() * total);
            CWaitCursor wait;
            // The input is the outer loop here, so a refused input ends the current folder for
            // that input and the next folder is still tried.
            for (long p = 1; p <= picker.Count(); ++p) {
                const vex::IVexAssetPtr input = picker.Item(p);
                if (!input)
                    continue;
                progress.SetLine1(inputLabel(input));
                for (const vex::TreeEntry& e : selection) {
                    if (e.type != kFolder || e.key.isEmpty())
                        continue;
                    const vex::IVexAssetPtr folder = project->AssetByKey(kFolder, e.key);
                    m_spCurrentFolder = folder;
                    const auto cases = project->ChildrenOf(e.key, kCase);
                    for (long i = 1; i <= cases->Count(); ++i) {
                        const vex::IVexAssetPtr tc = project->AssetByKey(kCase, cases->Item(i)->Key());
                        m_spCurrentCase = tc;
                        progress.SetLine2(AfxLoadString(IDS_LABEL_FOLDER) + folder->Name() + QLatin1Char(' ') +
                                          AfxLoadString(IDS_LABEL_CASE) + tc->Name());
                        const bool ok = apply(tc, input);
                        progress.SetPos(++step);
                        if (!ok)
                            break;
                    }
                }
            }
        } else {
            // Each selected test case or configured test case with every
            // picked test input; a refusal ends the work on that node.
            beginProgress(picker.Count() * long(selection.size()));
            CWaitCursor wait;
            for (const vex::TreeEntry& e : selection) {
                // Stays null for a selected node that is neither a test case nor a configured test
                // case. The inner loop then just advances the bar for it, one step for each picked
                // input.
                vex::IVexAssetPtr node;
                if (e.type == kCase || e.type == kCCase) {
                    node = project->AssetByKey(e.type, e.key);
                    (e.type == kCase ? m_spCurrentCase : m_spCurrentConfiguredCase) = node;
                    progress.SetLine1(LabelOf(e.type) + node->Name());
                }
                // The inputs are the inner loop in this branch, so a refusal skips the remaining
                // inputs of this node and the next node starts again with the first input.
                for (long p = 1; p <= picker.Count(); ++p) {
                    const vex::IVexAssetPtr input = picker.Item(p);
                    bool ok = true;
                    if (node && input) {
                        progress.SetLine2(inputLabel(input));
                        ok = apply(node, input);
                    }
                    progress.SetPos(++step);
                    if (!ok)
                        break;
                }
            }
        }
    } catch (const _com_error& e) {
        ServerErrorRule(e);
    }
    // Reached after success and after a server error alike. The progress object is local, so the
    // member must not keep its address, and the cleared flag lets notices and further associations
    // through again.
    m_pProgress = nullptr;
    m_bAssociationInProgress = 0;
}

void CTestAssetView::PropagateIteration(const QString& type, const QString& key, const QString& iterationKey, int mode)
{
    Propagate(true, type, key, iterationKey, mode);
}

void CTestAssetView::PropagateConfiguration(const QString& type, const QString& key, const QString& configurationKey,
                                            int mode)
{
    Propagate(false, type, key, configurationKey, mode);
}

// Tests for the link first, so a walk over a partly linked subtree changes just the children that
// need it. Errors are passed on to Propagate, which decides how far the walk goes on.
void CTestAssetView::ApplyToChild(const vex::IVexAssetPtr& child, const QString& role, const QString& assocKey, int mode)
{
    const bool present = HasLink(child, role, assocKey);
    // Each change is stored at once, in a transaction of its own.
    if (mode == 1 && !present)
        child->AddLink(role, Project()->AssetByKey(assocKey));
    else if (mode == 0 && present)
        child->RemoveLink(role, assocKey);
}

// Walks down from a node and links or unlinks what lies below it; the starting node itself is the
// caller's job. For a plan holding a folder with one test case and one configured test case, an
// iteration reaches all three, while a configuration stops at the test case. Errors are shown here
// and not passed up, so a failure inside a subfolder ends that subfolder and its siblings are
// still visited.
void CTestAssetView::Propagate(bool iteration, const QString& type, const QString& key, const QString& assocKey, int mode)
{
    const vex::IVexProjectPtr project = Project();
    const QString role = iteration ? QStringLiteral("Iterations") : QStringLiteral("Configurations");
    try {
        // The result is not used. If the lookup throws, the walk ends with a message before a
        // child of this node has been changed.
        if (!iteration)
            project->AssetByKey(QString::fromLatin1(vex::type::Configuration), assocKey);
        if (type == kPlan || type == kFolder) {
            const auto folders = project->ChildrenOf(key, kFolder);
            for (long i = 1; i <= folders->Count(); ++i) {
                const auto folder = folders->Item(i);
                // Null unless an association command is showing its progress window, so the walk
                // also works without one.
                if (m_pProgress)
                    m_pProgress->SetLine2(LabelOf(kFolder) + folder->Name());
                ApplyToChild(folder, role, assocKey, mode);
                // The folder is changed before the walk goes into it. The recursive call uses the
                // folder's own type, so it handles both its subfolders and its test cases.
                Propagate(iteration, kFolder, folder->Key(), assocKey, mode);
            }
        }
        if (type == kFolder) {
            const auto cases = project->ChildrenOf(key, kCase);
            for (long i = 1; i <= cases->Count(); ++i) {
                const auto tc = cases->Item(i);
                if (m_pProgress)
                    m_pProgress->SetLine2(LabelOf(kCase) + tc->Name());
                // This inner handler keeps one failing test case from ending the loop. The
                // continue also skips the configured test cases below it, so they are not linked
                // to something their parent lacks.
                try {
                    ApplyToChild(tc, role, assocKey, mode);
                } catch (const _com_error& e) {
                    // One message for this test case; the walk goes on.
                    AfxMessageBox(e.Description(), MB_OK);
                    continue;
                }
                // Only iterations go a level deeper; for configurations the recursive call would
                // find nothing to do.
                if (iteration)
                    Propagate(iteration, kCase, tc->Key(), assocKey, mode);
            }
        }
        if (type == kCase && iteration) {
            const auto ccases = project->ChildrenOf(key, kCCase);
            for (long i = 1; i <= ccases->Count(); ++i)
                ApplyToChild(ccases->Item(i), role, assocKey, mode);
        }
    } catch (const _com_error& e) {
        AfxMessageBox(e.Description(), MB_OK);
    }
}

// ---- find and tree commands

void CTestAssetView::OnFind()
{
    FindStateRecord& fs = FindState();
    // An open find window is brought forward as it is. It keeps its first owner, so it goes on
    // searching the view that opened it even when the command came from another one.
    if (fs.dialog) {
        fs.dialog->activateWindow();
        fs.dialog->show();
        return;
    }
    // One find window for every test plan view; it searches the view that
    // opened it.
    auto* dlg = new QDialog(MainWidget());
    dlg->setObjectName(QStringLiteral("FindTestCase"));
    dlg->setWindowTitle(QObject::tr("Find"));
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QHBoxLayout(dlg);
    layout->addWidget(new QLabel(QObject::tr("Fi&nd what:"), dlg));
    auto* edit = new QLineEdit(dlg);
    edit->setObjectName(QStringLiteral("findText"));
    layout->addWidget(edit);
    auto* next = new QPushButton(QObject::tr("&Find Next"), dlg);
    next->setObjectName(QStringLiteral("findNext"));
    next->setDefault(true);
    layout->addWidget(next);
    auto* cancel = new QPushButton(QObject::tr("Cancel"), dlg);
    layout->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, dlg, &QDialog::close);
    // The edit field is a child of the dialog and the connection has the dialog as its context, so
    // the captured pointer lives as long as the handler can be called. If the owning view has been
    // closed, the cast gives null and the click has no effect.
    QObject::connect(next, &QPushButton::clicked, dlg, [edit] {
        FindStateRecord& state = FindState();
        state.findText = edit->text();
        if (auto* view = dynamic_cast<CTestAssetView*>(CWnd::FromHandle(state.owner)))
            view->OnFindNext();
    });
    fs.dialog = dlg;
    fs.owner = m_hWnd;
    fs.created = true;
    dlg->show();
}

void CTestAssetView::OnFindNext()
{
    if (!m_pTree)
        return;
    // Takes the text from the shared record, not from the dialog, so the command also works in a
    // view that did not open the window. A result other than 0 from FindText means no match.
    const QString text = FindState().findText;
    if (m_pTree->FindText(text) != 0) {
        QApplication::beep();
        AfxMessageBox(AfxFormatString1(IDS_FIND_MISS, text), MB_OK);
    }
}

void CTestAssetView::OnRename()
{
    if (m_pTree && HasRight(m_pTree->SelectedType(), vex::right::Change))
        m_pTree->StartRename();
}

void CTestAssetView::OnRefresh()
{
    if (m_pTree)
        m_pTree->Refresh(9);
}

void CTestAssetView::OnExpandNode()
{
    if (m_pTree)
        m_pTree->ExpandNode();
}

void CTestAssetView::OnCollapseNode()
{
    if (m_pTree)
        m_pTree->CollapseNode();
}

void CTestAssetView::OnExpandAll()
{
    if (m_pTree) {
        CWaitCursor wait;
        m_pTree->ExpandAll();
    }
}

void CTestAssetView::OnCollapseAll()
{
    if (m_pTree)
        m_pTree->CollapseAll();
}

// Shows the properties of the selected node and brings tree and title up to date afterwards. It is
// also the default action on a test case, through OnTreeEvent.
void CTestAssetView::OnProperties()
{
    const vex::IVexProjectPtr project = Project();
    if (!m_pTree || !project)
        return;
    const QString type = m_pTree->SelectedType();
    const QString key = m_pTree->SelectedKey();
    try {
        // Types without properties here lead to a plain refresh and no dialog.
        if (type != kPlan && type != kFolder && type != kCase && type != kCCase) {
            m_pTree->Refresh(0);
            return;
        }
        const vex::IVexAssetPtr asset = project->AssetByKey(type, key);
        if (type == kPlan)
            m_spTestPlan = asset;
        // The rest of this function runs when the dialog is done, so it can take up what was
        // edited there.
        CVexAssetEditor::ShowProperties(MainWidget(), QString(), asset, project);
        if (type == kCase || type == kCCase) {
            // Read again before state and name are used, since the dialog may have changed them
            // and this object was fetched before it opened.
            asset->Refresh();
            if (m_bShowTestCaseStates)
                m_pTree->UpdateNode(key, asset->Property(QStringLiteral("State")).toString(), asset->Name());
        }
        // The plan may have been renamed in the dialog, and the window title contains its name.
        if (type == kPlan)
            Retitle();
        m_pTree->Refresh(0);
    } catch (const _com_error& e) {
        ServerErrorRule(e);
    }
}

// ---- clipboard

void CTestAssetView::ClearPendingCut()
{
    // Kind "2" in the clipboard record means a cut, and its first field is then the key of the cut
    // asset. A new copy or cut replaces that record, so the mark on the old node has to go first,
    // while its key can still be read.
    if (const auto rec = CTestAssetClipboard::Read(); rec && rec->kind == QLatin1String("2") && m_pTree)
        m_pTree->ClearCut(rec->first);
}

void CTestAssetView::OnCopy()
{
    ClearPendingCut();
    const vex::IVexProjectPtr project = Project();
    if (!m_pTree || !project)
        return;
    const QString type = m_pTree->SelectedType();
    const QString key = m_pTree->SelectedKey();
    // Folders and test cases are what can be copied. A plan or a configured test case ends here
    // without a message.
    if ((type != kFolder && type != kCase) || !HasRight(type, vex::right::Change))
        return;
    // A copy goes into a parcel at this path, and the clipboard holds just the path, the type and
    // the kind "1". Pasting therefore brings the content as it was at the time of the copy, even
    // if the original is changed later.
    const QString path = CTestAssetClipboard::NewParcelPath();
    if (path.isEmpty())
        return;
    CWaitCursor wait;
    try {
        // Measured before the export but stored after it, so a failed export leaves both the
        // remembered length and the clipboard as they were.
        const long length = project->MeasurePathLength(key);
        CTestAssetParcel::Export(project, key, kParcelTypes, path);
        // The clipboard changes only once the parcel is complete.
        m_nCopiedPathLength = length;
        CTestAssetClipboard::Write({path, type, QStringLiteral("1")});
    } catch (const _com_error&) {
        // The clipboard keeps what it held.
    }
}

void CTestAssetView::OnCut()
{
    ClearPendingCut();
    const vex::IVexProjectPtr project = Project();
    if (!m_pTree || !project)
        return;
    const QString type = m_pTree->SelectedType();
    const QString key = m_pTree->SelectedKey();
    if ((type != kFolder && type != kCase) || !HasRight(type, vex::right::Change))
        return;
    try {
        // A cut records the asset's key and moves nothing; the asset stays where it is until
        // MoveCut runs. The node is marked only when the clipboard took the record, so a mark
        // always has a cut behind it that can be pasted.
        if (CTestAssetClipboard::Write({key, type, QStringLiteral("2")})) {
            m_pTree->MarkCut();
            m_nCopiedPathLength = project->MeasurePathLength(key);
        }
    } catch (const _com_error&) {
    }
}

// Adds the length of the target's full path to the remembered length and demands less than
// kMaxPath. A target path of 200 and a copied length of 50 make 250, which fits only if kMaxPath
// is 251 or more. A failed lookup throws, so callers need a handler and an open project.
bool CTestAssetView::PathFits(const QString& targetKey) const
{
    const QString path = Project()->AssetByKey(targetKey)->FullPath();
    return long(path.size()) + m_nCopiedPathLength < kMaxPath;
}

void CTestAssetView::OnPaste()
{
    const auto rec = CTestAssetClipboard::Read();
    if (!rec || !m_pTree)
        return;
    // The kind decides how the first field is read: as an asset key for a cut and as a parcel path
    // for a copy. A cut is cleared once it has been moved and stays after a failure, so the user
    // can try another target. A copy stays on the clipboard and can be pasted again.
    if (rec->kind == QLatin1String("2")) {
        if (MoveCut(rec->first, rec->type))
            CTestAssetClipboard::Clear();
    } else if (rec->kind == QLatin1String("1")) {
        CopyPaste(rec->first);
    }
}

// Pastes a copy: open the parcel, check rights and path length, rename entries whose names are
// taken, then import. OnPaste has already tested m_pTree, which is used here without a check.
void CTestAssetView::CopyPaste(const QString& parcelPath)
{
    const vex::IVexProjectPtr project = Project();
    if (!project)
        return;
    CWaitCursor wait;
    try {
        const auto parcel = CTestAssetParcel::Open(parcelPath);
        const QString targetKey = m_pTree->SelectedKey();
        const QString targetType = m_pTree->SelectedType();
        // The paste makes assets of the parcel's types under the target.
        for (const QString& t : {kFolder, kCase, kCCase})
            if (!HasRight(t, vex::right::Change)) {
                AfxMessageBox(AfxLoadString(IDS_NO_PRIVILEGES), MB_OK | MB_ICONINFORMATION);
                return;
            }
        // The copy's own length counts, whichever view made it.
        const long saved = m_nCopiedPathLength;
        // PathFits reads the length from the member, so it is swapped in for the one call and put
        // back after it. The member knows only copies made in this view; the parcel carries its
        // own length, and the larger of the two is tested.
        m_nCopiedPathLength = std::max(m_nCopiedPathLength, parcel->PathLength());
        const bool fits = PathFits(targetKey);
        m_nCopiedPathLength = saved;
        if (!fits) {
            AfxMessageBox(AfxLoadString(IDS_PASTE_TOO_LONG), MB_OK | MB_ICONERROR);
            return;
        }
        for (long i = 1; i <= parcel->EntryCount(); ++i) {
            const CTestAssetParcel::EntryInfo entry = parcel->Entry(i);
            // Only folders and test cases are checked for taken names; the parcel's other entries
            // keep theirs.
            if (entry.type != kFolder && entry.type != kCase)
                continue;
            vex::IVexAssetCollectionPtr children;
            int limit = 0;
            if (targetType == kPlan) {
                children = project->ChildrenOf(targetKey, kFolder);
                limit = project->AssetByKey(targetKey)->MaxLength(QStringLiteral("Name"));
            } else if (targetType == kFolder) {
                // Names are compared among children of the entry's own type, so a test case may
                // carry the same name as a folder beside it.
                children = project->ChildrenOf(targetKey, entry.type);
                limit = project->AssetByKey(targetKey)->MaxLength(QStringLiteral("Name"));
            } else {
                // Neither a plan nor a folder is selected. The handler below shows this as a
                // general error, and since the import comes after the loop nothing has been added.
                throw _com_error(vex::HRESULT(0x80004003u), QObject::tr("Invalid pointer"), QStringLiteral("IVexAsset"));
            }
            QStringList names;
            for (long c = 1; c <= children->Count(); ++c)
                names << children->Item(c)->Name();
            // Looks for a free name. If the target holds "A", the first try is the copy text for
            // "A" without a number; if that is taken as well, the next tries put "(1) " and then
            // "(2) " into it.
            QString candidate = entry.name;
            int counter = 0;
            for (int c = 0; c < names.size(); ++c) {
                if (names[c] != candidate)
                    continue;
                // Built from the original entry name each time, not from the last candidate, so
                // the copy text does not pile up with repeated tries.
                candidate = AfxFormatString2(IDS_COPY_OF, counter == 0 ? QString() : QStringLiteral("(%1) ").arg(counter),
                                             entry.name);
                ++counter;
                if (candidate.size() > limit) {
                    AfxMessageBox(AfxLoadString(IDS_COPY_TOO_LONG), MB_OK | MB_ICONINFORMATION);
                    break;
                }
                parcel->SetEntryName(i, candidate);
                // The new candidate may equal a name already passed, so the search starts over;
                // the loop's own increment brings the index to 0. It ends because the counter
                // gives a new name each time and the list of children is finite.
                c = -1;   // from the first child again
            }
        }
        // Up to this point names were changed in the parcel and nothing was written to the
        // project.
        parcel->ImportUnder(project, targetKey);
        m_pTree->Refresh(0);
    } catch (const _com_error& e) {
        if (vex::DatastoreErrorNumber(e.Error()) == vex::err::TooLong)
            AfxMessageBox(AfxLoadString(IDS_COPY_TOO_LONG), MB_OK | MB_ICONINFORMATION);
        else
            AfxMessageBox(AfxLoadString(IDS_GENERAL_ERROR) + QLatin1Char(' ') + e.Description(),
                          MB_OK | MB_ICONINFORMATION);
    }
}

// Moves the cut asset under the selected node. True means it was moved, and OnPaste then clears
// the clipboard; with false the cut stays there. The first part checks rights and path length, the
// second does the move and turns server errors into messages.
bool CTestAssetView::MoveCut(const QString& cutKey, const QString& cutType)
{
    const vex::IVexProjectPtr project = Project();
    if (!project)
        return false;
    QString targetKey, targetType;
    try {
        targetKey = m_pTree->SelectedKey();
        targetType = m_pTree->SelectedType();
        // Both ends need the change right: the target because it gains a child and the cut asset
        // because it gets a new parent.
        if (!HasRight(targetType, vex::right::Change) || !HasRight(cutType, vex::right::Change))
            return false;
        const long saved = m_nCopiedPathLength;
        // Measured anew because the cut may have been made in another view, whose length this
        // member does not know. As in CopyPaste, the member is borrowed for PathFits and then
        // restored.
        m_nCopiedPathLength = std::max(m_nCopiedPathLength, project->MeasurePathLength(cutKey));
        const bool fits = PathFits(targetKey);
        m_nCopiedPathLength = saved;
        if (!fits) {
            AfxMessageBox(AfxLoadString(IDS_PASTE_TOO_LONG), MB_OK | MB_ICONERROR);
            return false;
        }
    } catch (const _com_error&) {
        return false;
    }
    try {
        bool moved = false;
        if (targetType == kPlan) {
            // Only a folder can go directly under a plan.
            if (cutType == kFolder) {
                project->AssetByKey(kFolder, cutKey)->MoveTo(project->AssetByKey(kPlan, targetKey));
                moved = true;
            }
        } else if (targetType == kFolder) {
            // A folder cannot be moved into itself, so pasting on the cut folder is answered with
            // a message before the server is asked.
            if (targetKey == cutKey) {
                AfxMessageBox(AfxLoadString(IDS_SAME_PLACE), MB_OK | MB_ICONINFORMATION);
                return false;
            }
            const auto folder = project->AssetByKey(kFolder, targetKey);
            if (cutType == kFolder || cutType == kCase) {
                project->AssetByKey(cutType, cutKey)->MoveTo(folder);
                moved = true;
            }
        }
        // Nothing moved is a failure: the cut stays on the clipboard.
        if (!moved)
            return false;
        // The mark is removed by key while the tree still holds the node at its old place; the
        // refresh that follows shows it under the new parent.
        m_pTree->ClearCut(cutKey);
        m_pTree->Refresh(0);
        m_pTree->MoveDone();
        return true;
    } catch (const _com_error& e) {
        // A path that is too long and a name already present at the target have their own
        // messages. Other errors show the server's description after a general text.
        const int n = vex::DatastoreErrorNumber(e.Error());
        if (n == vex::err::TooLong)
            AfxMessageBox(AfxLoadString(IDS_INVALID_PATH), MB_OK | MB_ICONINFORMATION);
        else if (n == vex::err::SameName)
            AfxMessageBox(AfxLoadString(IDS_SAME_PLACE), MB_OK | MB_ICONINFORMATION);
        else
            AfxMessageBox(AfxLoadString(IDS_GENERAL_ERROR) + QLatin1Char(' ') + e.Description(),
                          MB_OK | MB_ICONINFORMATION);
        return false;
    }
}

// Tests the type alone, whether the record is a cut or a copy. An unreadable or empty clipboard
// gives false, so the menu item is greyed.
bool CTestAssetView::ClipboardAllowsPaste(const QStringList& types) const
{
    const auto rec = CTestAssetClipboard::Read();
    return rec && types.contains(rec->type);
}

// ---- Create Log

void CTestAssetView::OnCreateLog()
{
    const vex::IVexProjectPtr project = Project();
    if (!m_pTree || !project)
        return;
    // The dialog is filled with the selected test case or configured test case before it is shown;
    // for another type it opens without one.
    CAssociateLogDialog dlg(this);
    const QString key = m_pTree->SelectedKey();
    const QString type = m_pTree->SelectedType();
    try {
        if (type == kCase) {
            const auto tc = project->AssetByKey(kCase, key);
            dlg.SetTestCase(tc);
            dlg.m_strTestCaseName = tc->Name();
        } else if (type == kCCase) {
            const auto cc = project->AssetByKey(kCCase, key);
            dlg.SetConfiguredTestCase(cc);
            dlg.m_strTestCaseName = cc->Name();
        }
    } catch (const _com_error& e) {
        AfxMessageBox(e.Description(), MB_OK);
    }
    if (dlg.DoModal() != IDOK)
        return;
    try {
        // Build and folder are needed for their keys below. Raising an error for a missing one
        // leads to the handler at the end, so neither profile entry is written.
        if (!dlg.GetBuild() || !dlg.GetLogFolder())
            throw _com_error(vex::HRESULT(0x80004003u), QObject::tr("Invalid pointer"), QStringLiteral("IVexAsset"));
        CWinApp* app = AfxGetApp();
        // Remembers the choice under the dialog's own section and entry names.
        app->WriteProfileString(QLatin1String(CAssociateLogDialog::kSection), QLatin1String(CAssociateLogDialog::kLastBuild),
                                dlg.GetBuild()->Key());
        app->WriteProfileString(QLatin1String(CAssociateLogDialog::kSection),
                                QLatin1String(CAssociateLogDialog::kLastFolder), dlg.GetLogFolder()->Key());
        CMainFrame* frame = AfxGetZandorApp()->GetMainFrame();
        // The log is opened unless the user's setting says never to open one. A missing main frame
        // also means it is not opened.
        if (frame && frame->GetLogViewerState() != CMainFrame::kAutoOpenNever)
            CTestLogOpener::OpenTestLogByName(dlg.GetBuildName(), dlg.GetLogFolderName(), dlg.GetLogName());
    } catch (const _com_error&) {
        // The log is made; only opening it failed.
    }
}

// ---- context menus

void CTestAssetView::TrackMenu(UINT nMenuId, const std::function<bool(UINT)>& enabled, QPoint at)
{
    CMenu menu;
    if (!menu.LoadMenu(nMenuId))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // Makes this window the owner, so that the chosen command is sent to this view and goes
    // through its message map.
    popup->SetOwner(m_hWnd);
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        const UINT id = popup->GetMenuItemID(i);
        // As in MFC, ID 0 stands for a separator and -1 for an item that opens a submenu; neither
        // can be set by command ID. With an empty predicate, as for suites, the items keep the
        // state they were loaded with.
        if (id != 0 && id != UINT(-1) && enabled)
            popup->EnableMenuItem(id, MF_BYCOMMAND | (enabled(id) ? MF_ENABLED : MF_GRAYED));
    }
    // An installed tracker gets the finished popup in place of showing it. The popup belongs to
    // the local menu above, so the tracker must not hold on to it after it returns.
    if (Tracker())
        Tracker()(*this, nMenuId, *popup, at);
    else if (QMenu* q = popup->GetQMenu())
        q->exec(at);
}

void CTestAssetView::OnContextMenu(const QString& type, const QString&, QPoint at)
{
    if (!m_pTree)
        return;
    CZandorApp* app = AfxGetZandorApp();
    const bool runRights = app && app->GetSuiteRight() && app->GetLogRight();
    if (m_pTree->IsMultiSelect()) {
        QList<vex::TreeEntry> selection;
        // A result other than 0 means that the selected nodes share one type; OnUpdateEdit relies
        // on the same result. It chooses between the full menu and the one for mixed types.
        const bool oneType = m_pTree->GetSelection(selection) != 0;
        std::set<QString> types;
        for (const vex::TreeEntry& e : selection)
            types.insert(e.type);
        // Delete asks the delete right on every type it removes, not one
        // right for all.
        auto mayDelete = [&] {
            for (const QString& t : types)
                if (!HasRight(t, vex::right::Delete))
                    return false;
            return true;
        };
        if (oneType) {
            const bool change = HasRight(type, vex::right::Change);
            // The predicates capture local variables by reference, which holds because TrackMenu
            // calls them before it returns. Copy is greyed for several nodes because OnCopy works
            // on the one selected key.
            TrackMenu(IDM_ONE_TYPE,
                      [&](UINT id) {
                          if (id == ID_DELETE)
                              return mayDelete();
                          if (id >= ID_ASSOC_INPUT && id <= ID_DISASSOC_ITERATION)
                              return change;
                          return id == ID_EDIT_COPY ? false : true;
                      },
                      at);
        } else {
            TrackMenu(IDM_MIXED, [&](UINT id) { return id == ID_DELETE && mayDelete(); }, at);
        }
        return;
    }
    const bool change = HasRight(type, vex::right::Change);
    if (type == kPlan) {
        // New or pasted folders need the change right on the plan that receives them and on the
        // folder type. Under a plan the paste is offered for a folder alone, in line with what
        // MoveCut accepts there.
        const bool folders = HasRight(kFolder, vex::right::Change);
        TrackMenu(IDM_TESTPLAN,
                  [&](UINT id) {
                      switch (id) {
                      case ID_EDIT_PASTE: return change && folders && ClipboardAllowsPaste({kFolder});
                      case ID_INSERT_FOLDER: return change && folders;
                      case ID_ASSOC_CONFIG:
                      case ID_ASSOC_ITERATION: return change;
                      case ID_RUN:
                      case ID_RUN_ITERATION: return app && app->GetSuiteRight() && app->GetLogRight();
                      default: return true;
                      }
                  },
                  at);
    } else if (type == kFolder) {
        const bool del = HasRight(kFolder, vex::right::Delete) && HasRight(kCase, vex::right::Delete);
        TrackMenu(IDM_FOLDER,
                  [&](UINT id) {
                      switch (id) {
                      case ID_INSERT_CASE: return change && HasRight(kCase, vex::right::Change);
                      case ID_INSERT_FOLDER:
                      case ID_ASSOC_CONFIG:
                      case ID_ASSOC_ITERATION:
                      case ID_RENAME:
                      case ID_EDIT_CUT:
                      case ID_EDIT_COPY: return change;
                      // A folder takes both kinds that can be cut or copied, so the clipboard may
                      // hold either a folder or a test case.
                      case ID_EDIT_PASTE: return change && ClipboardAllowsPaste({kFolder, kCase});
                      case ID_DELETE: return del;
                      case ID_RUN: return app && app->GetSuiteRight() && app->GetLogRight();
                      default: return true;
                      }
                  },
                  at);
    } else if (type == kCase) {
        const bool feature = app && app->m_nServerFeature2 != 0;
        TrackMenu(IDM_CASE,
                  [&](UINT id) {
                      switch (id) {
                      case ID_RUN:
                      // Asked while the menu is being prepared; a configured test case uses the
                      // same check. It includes whether a run is already going on.
                      case ID_RUN_ITERATION: return CanRunSelection() != FALSE;
                      case ID_DESIGN:
                      case ID_DISPLAY_SUSPICION:
                      case ID_UPDATE_STATE:
                      case ID_EDIT_PASTE: return false;
                      case ID_ASSOC_INPUT:
                      case ID_ASSOC_CONFIG:
                      case ID_ASSOC_ITERATION:
                      case ID_RENAME:
                      case ID_EDIT_CUT:
                      case ID_EDIT_COPY: return change;
                      case ID_DELETE: return HasRight(kCase, vex::right::Delete) && HasRight(kCCase, vex::right::Delete);
                      case ID_CREATE_LOG: return app && app->GetLogRight() && (feature || true);
                      default: return true;
                      }
                  },
                  at);
    } else if (type == kCCase) {
        TrackMenu(IDM_CCASE,
                  [&](UINT id) {
                      switch (id) {
                      case ID_RUN:
                      case ID_RUN_ITERATION: return CanRunSelection() != FALSE;
                      case ID_DESIGN:
                      case ID_DISPLAY_SUSPICION:
                      case ID_UPDATE_STATE: return false;
                      case ID_ASSOC_INPUT:
                      case ID_ASSOC_ITERATION: return change;
                      case ID_DELETE: return HasRight(kCCase, vex::right::Delete);
                      case ID_CREATE_LOG: return app && app->GetLogRight();
                      default: return true;
                      }
                  },
                  at);
    } else if (type == kSuiteFolder) {
        TrackMenu(IDM_SUITE_FOLDER, {}, at);
    } else if (type == kSuite) {
        TrackMenu(IDM_SUITE, {}, at);
    }
    Q_UNUSED(runRights);
}

// ---- command availability

void CTestAssetView::OnUpdateEdit(CCmdUI* pCmdUI)
{
    if (!m_pTree) {
        pCmdUI->Enable(FALSE);
        return;
    }
    const UINT id = pCmdUI->m_nID;
    // Delete is judged by the delete right and the other commands handled here by the change
    // right.
    const int level = id == ID_DELETE ? vex::right::Delete : vex::right::Change;
    if (m_pTree->IsMultiSelect()) {
        QList<vex::TreeEntry> selection;
        // A result of 0 means the selected nodes differ in type. Checks made for the menu must not
        // open a message box, hence the false for tell.
        if (m_pTree->GetSelection(selection) == 0) {
            // Mixed types: only Delete, with the delete right on each type.
            pCmdUI->Enable(id == ID_DELETE && SelectionRightsGranted(vex::right::Delete, false));
            return;
        }
        // These commands need one single node, so they are off for several nodes even when the
        // nodes share a type.
        if (id == ID_INSERT_CASE || id == ID_INSERT_FOLDER || id == ID_DESIGN || id == ID_DISPLAY_SUSPICION ||
            id == ID_RENAME) {
            pCmdUI->Enable(FALSE);
            return;
        }
    }
    const QString type = m_pTree->SelectedType();
    bool on = false;
    if (type == kPlan) {
        // A plan offers new folders and the links to iterations and configurations. With the
        // change right on folders, inserting a folder is on, while Delete, Rename and inserting a
        // test case stay off.
        const bool allowed = id == ID_INSERT_FOLDER || id == ID_ASSOC_ITERATION || id == ID_DISASSOC_ITERATION ||
                             id == ID_ASSOC_CONFIG || id == ID_DISASSOC_CONFIG;
        on = allowed && HasRight(kFolder, vex::right::Change);
    } else if (type == kFolder) {
        // Deleting a folder also takes what lies below it, so the rights on the types below are
        // asked too; the other commands need the right on the folder type.
        on = id != ID_DISPLAY_SUSPICION && id != ID_DESIGN &&
             (id == ID_DELETE ? SelectionRightsGranted(vex::right::Delete, false) : HasRight(kFolder, level));
        if (id == ID_INSERT_CASE)
            on = on && HasRight(kCase, vex::right::Change);
    } else if (type == kCase) {
        on = id != ID_INSERT_FOLDER && id != ID_INSERT_CASE && id != ID_DESIGN && id != ID_DISPLAY_SUSPICION &&
             (id == ID_DELETE ? SelectionRightsGranted(vex::right::Delete, false) : HasRight(kCase, level));
    } else if (type == kCCase) {
        // Configured test cases cannot be renamed or given configurations here, and nothing can be
        // inserted under them. What is left needs the right on their own type, delete or change
        // according to the command.
        on = id != ID_ASSOC_CONFIG && id != ID_DISASSOC_CONFIG && id != ID_INSERT_FOLDER && id != ID_INSERT_CASE &&
             id != ID_RENAME && id != ID_DESIGN && id != ID_DISPLAY_SUSPICION && HasRight(kCCase, level);
    }
    pCmdUI->Enable(on);
}

void CTestAssetView::OnUpdateExport(CCmdUI* pCmdUI)
{
    if (!m_pTree) {
        pCmdUI->Enable(FALSE);
        return;
    }
    const QString type = m_pTree->SelectedType();
    pCmdUI->Enable(m_pTree->IsMultiSelect() || type == kCase || type == kPlan ||
                   (type == kFolder && m_pTree->SelectedCount() == 1));
}

void CTestAssetView::OnUpdateCopyCut(CCmdUI* pCmdUI)
{
    // Before the first selection event the stored type means nothing, so the item's state is left
    // as it is.
    if (m_bNoNodeSelectedYet)
        return;
    pCmdUI->Enable((m_strSelectedType == kCase || m_strSelectedType == kFolder) &&
                   HasRight(m_strSelectedType, vex::right::Change));
}

void CTestAssetView::OnUpdatePaste(CCmdUI* pCmdUI)
{
    if (m_bNoNodeSelectedYet)
        return;
    bool on = HasRight(kFolder, vex::right::Change) && HasRight(kCase, vex::right::Change) &&
              HasRight(kPlan, vex::right::Change);
    if (on) {
        const auto rec = CTestAssetClipboard::Read();
        // A folder may be pasted wherever the selected node is not a test case or configured test
        // case; a test case needs a selected folder. The record is read after the rights, so the
        // clipboard is not touched when they already rule the paste out.
        on = rec && ((rec->type == kFolder && m_strSelectedType != kCase && m_strSelectedType != kCCase) ||
                     (rec->type == kCase && m_strSelectedType == kFolder));
    }
    pCmdUI->Enable(on);
}

void CTestAssetView::OnUpdateCCaseCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pTree && m_pTree->SelectedType() == kCCase && HasRight(kCCase, vex::right::Change));
}

void CTestAssetView::OnUpdateCreateLog(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    const QString type = m_pTree ? m_pTree->SelectedType() : QString();
    // A log belongs to a test case or configured test case, so other nodes leave the command off
    // even with the log right.
    pCmdUI->Enable(app && app->GetLogRight() && (type == kCase || type == kCCase));
}

void CTestAssetView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
void CTestAssetView::OnUpdateNever(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CTestAssetView::OnUpdateInsertTestPlan(CCmdUI* pCmdUI) { pCmdUI->Enable(HasRight(kPlan, vex::right::Change)); }

// ---- change notices

LRESULT CTestAssetView::OnAssetChanged(WPARAM, LPARAM lParam)
{
    // During an association the view would be told of its own link changes one by one; they are
    // dropped here before the notice is read.
    if (m_bAssociationInProgress || !m_pTree)
        return 0;
    const vex::IVexProjectPtr project = Project();
    if (!project)
        return 0;
    const auto notice = CAssetNotices::Read(project, lParam);
    if (!notice)
        return 0;
    try {
        // Done ahead of the focus test, so that shown states stay current in a window in the
        // background as well. The code then goes on to the general handling below.
        if ((notice->type == kCase || notice->type == kCCase) && (notice->kind == 3 || notice->kind == 4) &&
            m_bShowTestCaseStates) {
            const auto asset = project->AssetByKey(notice->type, notice->key);
            m_pTree->UpdateNode(notice->key, asset->Property(QStringLiteral("State")).toString(), notice->name);
            m_pTree->StateUpdated(notice->key);
        }
        // Only this view's own plan closes it when deleted; it closes
        // whether it has the focus or not (an open window on a plan that is
        // gone would fail at every command).
        if (notice->type == kPlan && notice->kind == 2) {
            if (m_spTestPlan && notice->key == m_spTestPlan->Key()) {
                AfxMessageBox(AfxFormatString1(IDS_PLAN_DELETED, notice->name), MB_OK | MB_ICONINFORMATION);
                // Closing the document takes the view with it, so no member may be used
                // afterwards. The function returns at once, before the refresh further down.
                if (CDocument* doc = GetDocument())
                    doc->OnCloseDocument();
            }
            return 0;
        }
        // Sorts the notice into one of four slots, 0 to 3, with configurations sharing the slot of
        // configured test cases. The number is an index into m_nPending, so a new kind needs an
        // element there. Other types keep -1 and are ignored.
        int flag = -1;
        if (notice->type == kPlan)
            flag = 0;
        else if (notice->type == kFolder)
            flag = 1;
        else if (notice->type == kCase)
            flag = 2;
        else if (notice->type == kCCase || notice->type == QLatin1String(vex::type::Configuration))
            flag = 3;
        if (flag < 0)
            return 0;
        QWidget* focus = QApplication::focusWidget();
        // The focus counts as here when it is on the tree, on a widget inside it or on the view's
        // own widget. Without it the notice is just marked in its slot, and the tree is not
        // reloaded.
        const bool focused = focus && (focus == m_pTree || m_pTree->isAncestorOf(focus) || focus == GetWidget());
        if (!focused) {
            m_nPending[flag] = 1;
            return 0;
        }
        if (notice->type == kPlan && m_spTestPlan && notice->key == m_spTestPlan->Key()) {
            // The view holds its own object for the plan, which must be read again before the
            // title can show a new name.
            m_spTestPlan->Refresh();
            Retitle();
        }
        m_pTree->Refresh(0);
    } catch (const _com_error&) {
        // The notice is dropped.
    }
    return 0;
}

// Tells whether the selected test case or configured test case can be run now: it needs an
// implementation, the suite and log rights, and no run in progress. Other types, and a lookup that
// fails, give FALSE. Each call fetches the asset from the project, so the answer follows recent
// changes.
BOOL CTestAssetView::CanRunSelection()
{
    const vex::IVexProjectPtr project = Project();
    CZandorApp* app = AfxGetZandorApp();
    if (!m_pTree || !project || !app)
        return FALSE;
    const QString key = m_pTree->SelectedKey();
    const QString type = m_pTree->SelectedType();
    // Either a manual or an automatic implementation is enough. A null asset counts as not
    // implemented, which lets the caller pass a parent without testing it first.
    auto implemented = [](const vex::IVexAssetPtr& a) {
        return a && (!a->Property(QStringLiteral("ManualImplementation")).toString().isEmpty() ||
                     !a->Property(QStringLiteral("AutoImplementation")).toString().isEmpty());
    };
    bool has = false;
    try {
        if (type == kCase) {
            has = implemented(project->AssetByKey(kCase, key));
        } else if (type == kCCase) {
            const vex::IVexAssetPtr configured = project->AssetByKey(kCCase, key);
            // A configured test case without an implementation of its own can still be run through
            // the one on its test case, which is its parent.
            has = implemented(configured) || (configured && implemented(configured->Parent()));
        }
    } catch (const vex::_com_error&) {
        return FALSE;
    }
    return has && app->GetSuiteRight() && app->GetLogRight() && GetLaunchState() == LaunchIdle;
}

void CTestAssetView::OnUpdateRun(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    const QString type = m_pTree ? m_pTree->SelectedType() : QString();
    // Test cases and configured test cases must have something to run. Plans and folders are
    // judged by rights alone; what lies below them is not looked at here.
    if (type == kCase || type == kCCase)
        pCmdUI->Enable(CanRunSelection());
    else
        pCmdUI->Enable((type == kPlan || type == kFolder) && app && app->GetSuiteRight() && app->GetLogRight());
}

void CTestAssetView::OnUpdateRunIteration(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    // Running by iteration starts from the plan, so the command is off for other nodes;
    // OnRunIteration makes the same test on the type.
    pCmdUI->Enable(GetLaunchState() == LaunchIdle && app && app->GetLogRight() && m_pTree &&
                   m_pTree->SelectedType() == kPlan);
}

void CTestAssetView::RunThroughDialog(const RunTestCasesRequest& request)
{
    RunTestCasesChoice choice;
    // Shared end of both run commands. When the dialog is not accepted, the function leaves before
    // the profile is written, and the previous choice stays remembered.
    if (!CAssetBrowserTestPlanView::ShowRunTestCasesDialog(nullptr, request, choice))
        return;
    if (CWinApp* app = AfxGetApp()) {
        // Entry names are matched as written, including the two spaces in the first one. With
        // another spelling a value stored earlier would no longer be found.
        app->WriteProfileString("Run Info", "Last Build  UID", choice.buildKey);
        app->WriteProfileString("Run Info", "Last Log Folder UID", choice.logFolderKey);
    }
}

void CTestAssetView::OnRun()
{
    const vex::IVexProjectPtr project = Project();
    if (!m_pTree || !project)
        return;
    RunTestCasesRequest request;
    request.project = project;
    // The selected node becomes the root of the run, whatever its type. The name from the tree is
    // a first value that the lookup below replaces for test cases and configured test cases.
    request.rootName = m_pTree->SelectedName();
    request.rootKey = m_pTree->SelectedKey();
    request.rootType = m_pTree->SelectedType();
    try {
        // The stored name; the tree's when the lookup fails.
        if (request.rootType == kCase || request.rootType == kCCase)
            if (const vex::IVexAssetPtr a = project->AssetByKey(request.rootType, request.rootKey))
                request.rootName = a->Name();
    } catch (const vex::_com_error&) {
    }
    try {
        RunThroughDialog(request);
    } catch (const vex::_com_error&) {
        // The run dialog has told the user what failed.
    }
}

void CTestAssetView::OnRunIteration()
{
    const vex::IVexProjectPtr project = Project();
    // Repeats the test of OnUpdateRunIteration on the type, since a command can arrive without its
    // availability having been asked just before.
    if (!m_pTree || !project || m_pTree->SelectedType() != kPlan)
        return;
    try {
        RunTestCasesRequest request;
        request.project = project;
        request.rootName = m_pTree->SelectedName();
        request.rootKey = m_pTree->SelectedKey();
        request.rootType = kPlan;
        CVexAssetSelector picker;
        picker.SetCaption(AfxLoadString(CAssetBrowserTestPlanView::IDS_SELECT_ITERATION));
        CWnd* main = AfxGetMainWnd();
        picker.SetParent(main ? main->GetWidget() : nullptr);
        picker.SetAssetType(QStringLiteral("Iteration"));
        picker.SetMultipleSelection(false);
        // A cancelled choice ends the command before the run dialog is shown.
        if (picker.Show(project) != 1)
            return;
        // With multiple selection off, the loop meets one iteration. Should there be more, the
        // last one would be used, as the request has room for a single key.
        for (long i = 1; i <= picker.Count(); ++i)
            request.iterationKey = picker.Item(i)->Key();
        RunThroughDialog(request);
    } catch (const vex::_com_error&) {
        // Swallowed: what the server already did stays.
    }
}
