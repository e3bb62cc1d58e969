/*
 * Hosts the test-input tree in a window and connects it with menus, dialogs, the status bar and
 * datastore notices. Commands act on the tree's current selection, which the enable rules and the
 * context menu check by node type and user rights. Display options live in the application's
 * profile and are passed on to the tree. Each selection change swaps the window's Edit menu, and
 * OnDestroy puts the first one back. Several commands set m_bSkipFocusForward, which
 * OnActivateView uses up to leave the focus alone once.
 */
#include "assets/testinputview.h"

#include "app/controls/controlbeep.h"
#include "app/mainframe.h"
#include "app/zandorapp.h"
#include "assets/childplacement.h"
#include "assets/testinputdoc.h"
#include "platform/controls/testinputtree.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextestinputs.h"
#include "platform/vex/vexvariantarray.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/win/cmdui.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"
#include "platform/win/winapp.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ti = vex::testinputs;

namespace {

constexpr const char* kType = CVexTestInputTree::kType;
constexpr const char* kSource = CVexTestInputTree::kSource;
constexpr const char* kFolder = CVexTestInputTree::kFolder;
constexpr const char* kInput = CVexTestInputTree::kInput;
constexpr const char* kCase = CVexTestInputTree::kCase;
constexpr const char* kCCase = CVexTestInputTree::kCCase;
constexpr const char* kProject = CVexTestInputTree::kProject;
// Property set on the Edit menus this view installs. It tells them from the window's own one,
// which must be kept and put back.
constexpr const char* kEditMark = "cwTestInputEdit";

bool Is(const QString& type, const char* name) { return type == QLatin1String(name); }
bool IsCase(const QString& type) { return Is(type, kCase) || Is(type, kCCase); }

// Null without a main window; the dialogs are then opened without an owner.
QWidget* MainWidget()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetWidget() : nullptr;
}

// The find dialog of the test-input views: modeless, find only, one for all
// of them. Find Next searches the view that opened it.
class CTIFindReplaceDialog : public QDialog {
public:
    CTIFindReplaceDialog(CTestInputView* view, QWidget* parent) : QDialog(parent), m_view(view)
    {
        setWindowTitle(QObject::tr("Find"));
        // Closing deletes the dialog, and its destructor clears the global pointer, so the next
        // Find builds a new one.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QObject::tr("Fi&nd what:"), this));
        m_text = new QLineEdit(this);
        m_text->setObjectName(QStringLiteral("FindWhat"));
        row->addWidget(m_text);
        layout->addLayout(row);
        auto* buttons = new QDialogButtonBox(this);
        m_next = buttons->addButton(QObject::tr("&Find Next"), QDialogButtonBox::AcceptRole);
        m_next->setDefault(true);
        buttons->addButton(QDialogButtonBox::Cancel);
        layout->addWidget(buttons);
        QObject::connect(m_next, &QPushButton::clicked, this, [this] {
            // The view is null once Forget has run, and the dialog may live a moment longer until
            // its deletion.
            if (m_view && !m_text->text().isEmpty())
                m_view->Search(m_text->text());
        });
        QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
        QObject::connect(m_text, &QLineEdit::textChanged, this, [this] { m_next->setEnabled(!m_text->text().isEmpty()); });
        // The field starts empty and textChanged has not fired yet, so the button has to be
        // disabled by hand.
        m_next->setEnabled(false);
    }
    ~CTIFindReplaceDialog() override;
    // The view it searches is gone: the dialog goes too.
    void Forget(CTestInputView* view)
    {
        // A view that did not open the dialog leaves it alone when it closes.
        if (m_view == view) {
            m_view = nullptr;
            close();
        }
    }

private:
    CTestInputView* m_view;
    QLineEdit* m_text;
    QPushButton* m_next;
};

// Does not own the dialog. Together with the last search text it is shared by all views, so Find
// Again in one window can repeat a search made in another.
CTIFindReplaceDialog* g_pFindDialog = nullptr;
QString g_strLastFind;

// Defined here because it needs the global, which is declared after the class. The comparison
// guards a pointer that already belongs to another dialog.
CTIFindReplaceDialog::~CTIFindReplaceDialog()
{
    if (g_pFindDialog == this)
        g_pFindDialog = nullptr;
}

} // namespace

// ID_UPDATE_SUSPICION runs the same full refresh as ID_REFRESH_ALL. One handler takes the whole
// range from ID_CUSTOM_FIRST to ID_EXTRA_LAST and works out the item number from the command id.
BEGIN_MESSAGE_MAP(CTestInputView, CView)
    ON_MESSAGE(CAssetNotices::WM_ASSET_CHANGED, OnAssetChanged)
    ON_COMMAND(ID_FIND, OnFind)
    ON_COMMAND(ID_FIND_AGAIN, OnFindAgain)
    ON_COMMAND(ID_SET_FILTER, OnSetFilter)
    ON_COMMAND(ID_CLEAR_FILTER, OnClearFilter)
    ON_COMMAND(ID_CLEAR_FILTERS, OnClearFilters)
    ON_COMMAND(ID_HOME, OnHome)
    ON_COMMAND(ID_SHOW_TEST_CASES, OnShowTestCases)
    ON_COMMAND(ID_SHOW_NEEDS_VALIDATION, OnShowNeedsValidation)
    ON_COMMAND(ID_SHOW_SUSPECT, OnShowSuspect)
    ON_COMMAND(ID_MARK_SUSPECT, OnMarkSuspect)
    ON_COMMAND(ID_CLEAR_SUSPECT, OnClearSuspect)
    ON_COMMAND(ID_DELETE, OnDelete)
    ON_COMMAND(ID_REMOVE, OnRemove)
    ON_COMMAND(ID_RENAME, OnRename)
    ON_COMMAND(ID_INSERT_TEST_CASE, OnInsertTestCase)
    ON_COMMAND(ID_ASSOCIATE_TEST_CASE, OnAssociateTestCase)
    ON_COMMAND(ID_NEW_SOURCE, OnNewSource)
    ON_COMMAND(ID_EXPAND_ALL, OnExpandAll)
    ON_COMMAND(ID_COLLAPSE_ALL, OnCollapseAll)
    ON_COMMAND(ID_EXPAND_NODE, OnExpandNode)
    ON_COMMAND(ID_COLLAPSE_NODE, OnCollapseNode)
    ON_COMMAND(ID_REFRESH_ALL, OnRefreshAll)
    ON_COMMAND(ID_UPDATE_SUSPICION, OnRefreshAll)
    ON_COMMAND(ID_REFRESH, OnRefresh)
    ON_COMMAND(ID_PROPERTIES, OnProperties)
    ON_COMMAND(ID_TYPE_PROPERTIES, OnTypeProperties)
    ON_COMMAND(ID_SOURCE_PROPERTIES, OnSourceProperties)
    ON_COMMAND(ID_INPUT_PROPERTIES, OnInputProperties)
    ON_COMMAND(ID_CASE_PROPERTIES, OnCaseProperties)
    ON_COMMAND(ID_NOTHING, OnNothing)
    ON_COMMAND_RANGE(ID_CUSTOM_FIRST, ID_EXTRA_LAST, OnCustomItem)
    ON_UPDATE_COMMAND_UI(ID_DELETE, OnUpdateDelete)
    ON_UPDATE_COMMAND_UI(ID_RENAME, OnUpdateRename)
    ON_UPDATE_COMMAND_UI(ID_REMOVE, OnUpdateRemove)
    ON_UPDATE_COMMAND_UI(ID_INSERT_TEST_CASE, OnUpdateAssociate)
    ON_UPDATE_COMMAND_UI(ID_ASSOCIATE_TEST_CASE, OnUpdateAssociate)
    ON_UPDATE_COMMAND_UI(ID_SET_FILTER, OnUpdateSetFilter)
    ON_UPDATE_COMMAND_UI(ID_MARK_SUSPECT, OnUpdateMarkSuspect)
    ON_UPDATE_COMMAND_UI(ID_CLEAR_SUSPECT, OnUpdateClearSuspect)
    ON_UPDATE_COMMAND_UI(ID_SHOW_TEST_CASES, OnUpdateShowTestCases)
    ON_UPDATE_COMMAND_UI(ID_SHOW_NEEDS_VALIDATION, OnUpdateShowNeedsValidation)
    ON_UPDATE_COMMAND_UI(ID_SHOW_SUSPECT, OnUpdateShowSuspect)
    ON_UPDATE_COMMAND_UI(ID_REFRESH, OnUpdateRefresh)
    ON_UPDATE_COMMAND_UI(ID_NEW_SOURCE, OnUpdateNewSource)
    ON_UPDATE_COMMAND_UI(ID_CLEAR_FILTER, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_CLEAR_FILTERS, OnUpdateAlways)
END_MESSAGE_MAP()

CTestInputView::CTestInputView() = default;
CTestInputView::~CTestInputView() = default;

// Asked for anew by each command instead of being stored. Null without an application object,
// which most handlers treat as nothing to do.
vex::IVexProjectPtr CTestInputView::Project() const
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

QDialog* CTestInputView::FindDialog() { return g_pFindDialog; }
QString CTestInputView::LastSearchText() { return g_strLastFind; }

// ---- creation and placement

QWidget* CTestInputView::CreateViewWidget(QWidget* pParent)
{
    m_pBox = new QWidget(pParent);
    auto* layout = new QVBoxLayout(m_pBox);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTree = new CVexTestInputTree(m_pBox);
    m_pTree->setObjectName(QString::number(IDC_TREE));
    m_pTree->setWindowTitle(AfxLoadString(IDS_TITLE));
    layout->addWidget(m_pTree);
    // Focus given to the box goes on to the tree.
    m_pBox->setFocusProxy(m_pTree);
    if (CWinApp* app = AfxGetApp()) {
        const QString section = QLatin1String(kOptionsSection);
        // The defaults, 1, 0 and 0, apply until an option is first stored. ToggleOption must use
        // the same ones, or the first toggle would appear to do nothing.
        m_bShowTestCases = app->GetProfileInt(section, QStringLiteral("ShowTestCases"), 1);
        m_bShowNeedsValidation = app->GetProfileInt(section, QStringLiteral("ShowNeedsValidation"), 0);
        m_bShowSuspect = app->GetProfileInt(section, QStringLiteral("ShowSuspect"), 0);
    }
    // The tree gets its options before OnInitialUpdate gives it a project.
    m_pTree->ShowTestCases(m_bShowTestCases);
    m_pTree->ShowNeedsValidation(m_bShowNeedsValidation);
    m_pTree->ShowSuspect(m_bShowSuspect);
    m_bSkipFocusForward = 0;
    // The box is the context object of these connections, so they end with it at the latest;
    // OnDestroy cuts them earlier.
    QObject::connect(m_pTree, &CVexTestInputTree::ContextMenu, m_pBox,
                     [this](const QString& type, const QString& key, int x, int y) { OnTreeContextMenu(type, key, x, y); });
    QObject::connect(m_pTree, &CVexTestInputTree::SelectionChanged, m_pBox,
                     [this](const QString& type, const QString& key) { OnTreeSelectionChanged(type, key); });
    QObject::connect(m_pTree, &CVexTestInputTree::DeleteRequest, m_pBox,
                     [this](const QString& type, const QString& text) { OnTreeDeleteRequest(type, text); });
    // Leaving the window clears the status bar's pane 2.
    // The box outlives the view by a moment (deleted later): the connection
    // goes when the window does.
    m_focusWatch = QObject::connect(qApp, &QApplication::focusChanged, m_pBox, [this](QWidget* from, QWidget* to) {
        const auto inside = [this](QWidget* w) { return w && (w == m_pBox || m_pBox->isAncestorOf(w)); };
        // Moving between widgets inside the box does not count as leaving. Losing the focus to no
        // widget at all does, since inside is false for null.
        if (inside(from) && !inside(to))
            SetStatus(QString());
    });
    return m_pBox;
}

void CTestInputView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    const vex::IVexProjectPtr project = Project();
    // A failed registration leaves the window without notices.
    m_registration.Begin(project, m_hWnd);
    childplacement::Restore(this, kSettingsSection, kPlacementEntry, QRect(0, 0, kDefaultWidth, kDefaultHeight));
    // OnNewDocument has already set the plain title, which is right when test cases are hidden.
    if (m_bShowTestCases)
        Retitle();
    if (!m_pTree)
        return;
    m_pTree->Method38(QLatin1String(kPlacementEntry));
    m_pTree->SetProject(project);
    // A datastore error is shown, but the window stays open and the tree still gets the focus.
    try {
        m_pTree->Method25(1);
    } catch (const _com_error& e) {
        CMainFrame::ShowDatastoreError(e);
    }
    m_pTree->setFocus();
}

// Activation normally moves the focus to the tree. A command that set m_bSkipFocusForward
// suppresses that for one activation, and the flag is reset here.
void CTestInputView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (!bActivate || !m_pTree)
        return;
    if (m_bSkipFocusForward != 1)
        m_pTree->setFocus();
    else
        m_bSkipFocusForward = 0;
}

// The callbacks are cut first so that nothing calls into the view while it is taken down. The menu
// and placement steps still use the window and its frame, so the base class comes last.
void CTestInputView::OnDestroy()
{
    QObject::disconnect(m_focusWatch);
    // Expires the weak pointer held by the delayed check in OnTreeSelectionChanged, which would
    // otherwise use a view that is gone.
    m_alive.reset();
    if (m_pTree && m_pBox)
        QObject::disconnect(m_pTree, nullptr, m_pBox, nullptr);
    // Closes the find dialog if it was opened from this view.
    if (g_pFindDialog)
        static_cast<CTIFindReplaceDialog*>(g_pFindDialog)->Forget(this);
    RestoreEditMenu();
    SetStatus(QString());
    m_registration.End();
    childplacement::Save(this, kSettingsSection, kPlacementEntry);
    CView::OnDestroy();
}

// Does nothing without a main frame, so it can be called during shutdown. An empty text clears the
// pane.
void CTestInputView::SetStatus(const QString& text) const
{
    CZandorApp* app = AfxGetZandorApp();
    if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr)
        frame->GetStatusBar().SetPaneText(2, text);
}

// True for the box or anything inside it. OnAssetChanged uses it to choose between refreshing now
// and noting the change.
bool CTestInputView::HasFocusNow() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && m_pBox && (focus == m_pBox || m_pBox->isAncestorOf(focus));
}

// The suspect option counts only while test cases are shown: with test cases off and suspect on,
// the title is still the plain one.
void CTestInputView::Retitle()
{
    CDocument* doc = GetDocument();
    if (!doc)
        return;
    if (!m_bShowTestCases)
        doc->SetTitle(AfxLoadString(IDS_TITLE));
    else
        doc->SetTitle(AfxLoadString(m_bShowSuspect ? IDS_TITLE_SUSPECT : IDS_TITLE_CASES));
}

// ---- display options

void CTestInputView::ToggleOption(const char* entry, int& member, int nID)
{
    CWinApp* app = AfxGetApp();
    if (!app || !m_pTree)
        return;
    const QString section = QLatin1String(kOptionsSection);
    // Must match the default that CreateViewWidget reads for the same entry.
    const int defaults = nID == ID_SHOW_TEST_CASES ? 1 : 0;
    // The new value is the opposite of the stored one, not of the member. With no ShowTestCases
    // entry yet, the default 1 gives 0, and the next toggle reads that 0 and gives 1.
    member = app->GetProfileInt(section, QLatin1String(entry), defaults) ? 0 : 1;
    try {
        if (nID == ID_SHOW_TEST_CASES)
            m_pTree->ShowTestCases(member);
        else if (nID == ID_SHOW_NEEDS_VALIDATION)
            m_pTree->ShowNeedsValidation(member);
        else
            m_pTree->ShowSuspect(member);
        // Written after the tree has taken the option, so an error from the tree leaves the stored
        // value as it was.
        app->WriteProfileInt(section, QLatin1String(entry), member);
        m_pTree->ApplyOptions();
    } catch (const _com_error&) {
    }
    // Needs Validation has no part in the title.
    if (nID != ID_SHOW_NEEDS_VALIDATION)
        Retitle();
}

void CTestInputView::OnShowTestCases() { ToggleOption("ShowTestCases", m_bShowTestCases, ID_SHOW_TEST_CASES); }
void CTestInputView::OnShowNeedsValidation()
{
    ToggleOption("ShowNeedsValidation", m_bShowNeedsValidation, ID_SHOW_NEEDS_VALIDATION);
}
void CTestInputView::OnShowSuspect() { ToggleOption("ShowSuspect", m_bShowSuspect, ID_SHOW_SUSPECT); }

void CTestInputView::OnUpdateShowTestCases(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bShowTestCases ? 1 : 0); }
void CTestInputView::OnUpdateShowNeedsValidation(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bShowNeedsValidation ? 1 : 0); }
// The check mark shows the chosen option even while the entry is disabled because test cases are
// hidden.
void CTestInputView::OnUpdateShowSuspect(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bShowSuspect ? 1 : 0);
    pCmdUI->Enable(m_bShowTestCases != 0);
}

// ---- enable rules

void CTestInputView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
void CTestInputView::OnUpdateNewSource(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// The right asked for depends on the node type. Types that are built in cannot be deleted, and a
// configured test case also needs Method47 to return 0. Other nodes, or no selection, leave the
// command disabled.
void CTestInputView::OnUpdateDelete(CCmdUI* pCmdUI)
{
    bool on = false;
    try {
        const QString type = m_pTree ? m_pTree->GetSelectedType() : QString();
        if (Is(type, kType))
            on = UserHasRight(QLatin1String(kType), 4) && !ti::IsBuiltInType(m_pTree->GetSelectedName());
        else if (Is(type, kSource))
            on = UserHasRight(QLatin1String(kSource), 4);
        else if (Is(type, kCase))
            on = UserHasRight(QLatin1String(kCase), 2);
        else if (Is(type, kCCase))
            on = UserHasRight(QLatin1String(kCCase), 2) && m_pTree->Method47() == 0;
    } catch (const _com_error&) {
        // When the rules cannot be read, the command is disabled.
        on = false;
    }
    pCmdUI->Enable(on);
}

void CTestInputView::OnUpdateRename(CCmdUI* pCmdUI)
{
    // Without a tree the type is empty and matches nothing, so the command ends up disabled.
    const QString type = m_pTree ? m_pTree->GetSelectedType() : QString();
    pCmdUI->Enable((Is(type, kSource) && UserHasRight(QLatin1String(kSource), 4)) ||
                   (Is(type, kCase) && UserHasRight(QLatin1String(kCase), 1)));
}

void CTestInputView::OnUpdateRemove(CCmdUI* pCmdUI)
{
    const QString type = m_pTree ? m_pTree->GetSelectedType() : QString();
    // The tree is used here only after the type has matched, which cannot happen when the tree is
    // null.
    pCmdUI->Enable((Is(type, kCase) && UserHasRight(QLatin1String(kCase), 1)) ||
                   (Is(type, kCCase) && UserHasRight(QLatin1String(kCCase), 1) && m_pTree->Method47() == 0));
}

void CTestInputView::OnUpdateAssociate(CCmdUI* pCmdUI)
{
    // Both association commands need a selected input, since LinkCase and OnInsertTestCase take
    // the input from the selection.
    pCmdUI->Enable(m_pTree && Is(m_pTree->GetSelectedType(), kInput) && UserHasRight(QLatin1String(kCase), 1));
}

void CTestInputView::OnUpdateSetFilter(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pTree && Is(m_pTree->GetSelectedType(), kSource) && UserHasRight(QLatin1String(kSource), 1));
}

// Shared by Mark and Clear. Both need the right on test cases and both display options switched
// on.
bool CTestInputView::SuspectRule(bool clearing) const
{
    if (!m_pTree)
        return false;
    const QString type = m_pTree->GetSelectedType();
    if (type.isEmpty() || Is(type, kType) || !UserHasRight(QLatin1String(kCase), 1) || !m_bShowTestCases ||
        !m_bShowSuspect)
        return false;
    // For a parent node or several nodes the states may be mixed, so both commands are offered.
    if (!IsCase(type) || m_pTree->GetSelectedCount() > 1)
        return true;
    const bool suspect = m_pTree->IsSelectedSuspect() != 0;
    // For a single test case only the command that changes something is enabled: a suspect one can
    // be cleared but not marked, one that is not suspect the other way round. Method47 must also
    // return 0.
    return (clearing ? suspect : !suspect) && m_pTree->Method47() == 0;
}

void CTestInputView::OnUpdateMarkSuspect(CCmdUI* pCmdUI) { pCmdUI->Enable(SuspectRule(false)); }
void CTestInputView::OnUpdateClearSuspect(CCmdUI* pCmdUI) { pCmdUI->Enable(SuspectRule(true)); }

void CTestInputView::OnUpdateRefresh(CCmdUI* pCmdUI)
{
    const QString type = m_pTree ? m_pTree->GetSelectedType() : QString();
    // The same two node types that OnRefresh handles.
    pCmdUI->Enable(Is(type, kType) || Is(type, kSource));
}

// ---- commands on the tree

void CTestInputView::OnSetFilter()
{
    if (m_pTree)
        m_pTree->SetFilter(m_strMenuNodeKey.isEmpty() ? m_pTree->GetSelectedKey() : m_strMenuNodeKey);
}

void CTestInputView::OnClearFilter()
{
    if (m_pTree)
        m_pTree->ClearFilter();
}

void CTestInputView::OnClearFilters()
{
    if (m_pTree)
        m_pTree->ClearFilters();
}

void CTestInputView::OnHome()
{
    if (m_pTree)
        m_pTree->Method37();
}

void CTestInputView::OnMarkSuspect()
{
    if (!m_pTree)
        return;
    try {
        // The pause is scoped to the try block, so it has ended before an error message is shown.
        CAssetNotices::Pause pause(Project(), m_hWnd);
        const long n = m_pTree->MarkSuspect();
        // A count of zero gets a text of its own instead of a message saying 0.
        SetStatus(n ? AfxFormatString1(IDS_MARKED, QString::number(n)) : AfxLoadString(IDS_NONE_MARKED));
    } catch (const _com_error& e) {
        CMainFrame::ShowDatastoreError(e);
    }
}

void CTestInputView::OnClearSuspect()
{
    if (!m_pTree)
        return;
    // A selected test case is cleared at once. On any other node the command can reach further
    // than the node itself, so it asks first.
    if (!IsCase(m_pTree->GetSelectedType()) && AfxMessageBox(IDP_CLEAR_SUSPECT, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    try {
        CAssetNotices::Pause pause(Project(), m_hWnd);
        const long n = m_pTree->ClearSuspect();
        SetStatus(n ? AfxFormatString1(IDS_CLEARED, QString::number(n)) : AfxLoadString(IDS_NONE_CLEARED));
    } catch (const _com_error& e) {
        CMainFrame::ShowDatastoreError(e);
    }
}

void CTestInputView::OnDelete()
{
    // The tree's own delete request arrives through OnTreeDeleteRequest and goes the same way.
    if (m_pTree)
        DeleteWithQuestion(m_pTree->GetSelectedType(), m_pTree->GetSelectedName());
}

// The type and name serve the checks and the question only; what is deleted is the tree's
// selection. The tree must exist, which OnDelete checks and a request from the tree implies.
void CTestInputView::DeleteWithQuestion(const QString& type, const QString& name)
{
    if (type.isEmpty())
        return;
    // These nodes cannot be deleted from here, so the user gets a message in place of the
    // question.
    if (Is(type, kProject) || Is(type, kInput) || Is(type, kFolder)) {
        controls::InfoBeep();
        AfxMessageBox(AfxFormatString1(IDP_NOT_DATASTORE, name), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (AfxMessageBox(AfxFormatString1(IDP_DELETE, name), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    try {
        CAssetNotices::Pause pause(Project(), m_hWnd);
        CWaitCursor wait;
        m_pTree->DeleteSelected();
    } catch (const _com_error& e) {
        // What the datastore refused stays; the tree shows what is left.
        CMainFrame::ShowDatastoreError(e);
        // The refresh may fail for the same reason as the deletion. One error has been shown
        // already, so the second is dropped.
        try {
            m_pTree->RefreshAll();
        } catch (const _com_error&) {
        }
    }
    // Set after a failure as well, but not when the user answered No, because that path returned
    // earlier.
    m_bSkipFocusForward = 1;
}

BOOL CTestInputView::OnTreeDeleteRequest(const QString& type, const QString& text)
{
    DeleteWithQuestion(type, text);
    return TRUE;
}

// Unlike Delete, this asks no question.
void CTestInputView::OnRemove()
{
    if (!m_pTree)
        return;
    try {
        CAssetNotices::Pause pause(Project(), m_hWnd);
        m_pTree->RemoveSelected();
    } catch (const _com_error& e) {
        CMainFrame::ShowDatastoreError(e);
    }
    m_bSkipFocusForward = 1;
}

void CTestInputView::OnRename()
{
    if (!m_pTree)
        return;
    // Edits the name in the tree; the flag keeps the next activation from moving the focus.
    m_pTree->Rename();
    m_bSkipFocusForward = 1;
}

void CTestInputView::OnExpandAll()
{
    if (m_pTree)
        m_pTree->ExpandAll();
}
void CTestInputView::OnCollapseAll()
{
    if (m_pTree)
        m_pTree->CollapseAll();
}
void CTestInputView::OnExpandNode()
{
    if (m_pTree)
        m_pTree->ExpandNode();
}
void CTestInputView::OnCollapseNode()
{
    if (m_pTree)
        m_pTree->CollapseNode();
}

void CTestInputView::OnRefreshAll()
{
    if (!m_pTree)
        return;
    CWaitCursor wait;
    try {
        m_pTree->RefreshAll();
        // Reached only when the refresh went through, so a failed one keeps the pending marks. A
        // full refresh covers all three kinds of change.
        m_bSourceChangePending = m_bTestCaseChangePending = m_bConfiguredTestCaseChangePending = 0;
    } catch (const _com_error& e) {
        CMainFrame::ShowDatastoreError(e);
    }
}

void CTestInputView::OnRefresh()
{
    if (!m_pTree)
        return;
    // Reads again just the selected type or source, which is cheaper than RefreshAll. Any other
    // node is ignored.
    const QString type = m_pTree->GetSelectedType();
    try {
        if (Is(type, kType))
            m_pTree->RefreshType(m_pTree->GetSelectedKey());
        else if (Is(type, kSource))
            m_pTree->RefreshSource(m_pTree->GetSelectedKey());
    } catch (const _com_error& e) {
        CMainFrame::ShowDatastoreError(e);
    }
}

void CTestInputView::OnCustomItem(UINT nID)
{
    if (!m_pTree)
        return;
    // Two id ranges lead to the same item numbers: both ID_CUSTOM_FIRST + 4 and ID_EXTRA_FIRST + 4
    // run item 4. The comparison works because the extra range lies above the custom one.
    m_pTree->RunCustomMenuItem(long(nID) - long(nID >= ID_EXTRA_FIRST ? ID_EXTRA_FIRST : ID_CUSTOM_FIRST));
}

// ---- find

void CTestInputView::OnFind()
{
    // An open dialog is brought to the front and goes on searching the view that opened it, even
    // when another view asked.
    if (g_pFindDialog) {
        g_pFindDialog->show();
        g_pFindDialog->raise();
        g_pFindDialog->activateWindow();
        return;
    }
    // Parented to the box, so it cannot outlive this window's widgets.
    auto* dialog = new CTIFindReplaceDialog(this, m_pBox);
    g_pFindDialog = dialog;
    dialog->show();
}

void CTestInputView::OnFindAgain()
{
    // Nothing happens until there has been a first search.
    if (!g_strLastFind.isEmpty())
        Search(g_strLastFind);
}

void CTestInputView::Search(const QString& text)
{
    // Stored before searching, so a text that was not found can also be repeated with Find Again.
    g_strLastFind = text;
    // FindNext returns 0 when it has found something; any other value, like a missing tree, leads
    // to the message.
    if (!m_pTree || m_pTree->FindNext(text) != 0) {
        controls::InfoBeep();
        AfxMessageBox(AfxFormatString1(IDP_NOT_FOUND, text), MB_OK);
    }
}

// ---- properties

void CTestInputView::OnProperties()
{
    // Dispatches by node type. A folder goes to OnInputProperties, which returns at once for
    // anything but an input.
    const QString type = m_pTree ? m_pTree->GetSelectedType() : QString();
    if (Is(type, kType))
        OnTypeProperties();
    else if (Is(type, kSource))
        OnSourceProperties();
    else if (Is(type, kInput) || Is(type, kFolder))
        OnInputProperties();
    else if (IsCase(type))
        OnCaseProperties();
}

void CTestInputView::OnTypeProperties()
{
    const vex::IVexProjectPtr project = Project();
    if (!project || !m_pTree)
        return;
    try {
        const vex::IVexAssetPtr type = project->AssetByKey(QLatin1String(kType), m_pTree->GetSelectedKey());
        CVexAssetEditor::EditTestInputType(MainWidget(), QString(), type, project);
        // Skipped when the lookup or the editor throws, so the next activation then focuses the
        // tree as usual.
        m_bSkipFocusForward = 1;
    } catch (const _com_error&) {
    }
}

void CTestInputView::OnSourceProperties()
{
    const vex::IVexProjectPtr project = Project();
    if (!project || !m_pTree)
        return;
    try {
        const vex::IVexAssetPtr source = project->AssetByKey(QLatin1String(kSource), m_pTree->GetSelectedKey());
        CVexAssetEditor::EditTestInputSource(MainWidget(), QString(), source, project);
        m_bSkipFocusForward = 1;
    } catch (const _com_error&) {
    }
}

void CTestInputView::OnInputProperties()
{
    const vex::IVexProjectPtr project = Project();
    // Checked again here because the command can also arrive directly, not just through
    // OnProperties.
    if (!project || !m_pTree || !Is(m_pTree->GetSelectedType(), kInput))
        return;
    try {
        vex::IVexAssetPtr input;
        {
            // The inner block ends the wait cursor before the properties window opens.
            CWaitCursor wait;
            // For an input the tree's key is its identifier, which is looked up within its source,
            // so the source's name is needed as well.
            input = ti::InputById(ti::SourceByName(project, m_pTree->GetSelectedSource()), m_pTree->GetSelectedKey());
        }
        if (input)
            CVexAssetEditor::ShowProperties(MainWidget(), QString(), input, project);
        m_bSkipFocusForward = 1;
    } catch (const _com_error&) {
    }
}

void CTestInputView::OnCaseProperties()
{
    const vex::IVexProjectPtr project = Project();
    if (!project || !m_pTree)
        return;
    const QString type = m_pTree->GetSelectedType();
    if (!IsCase(type))
        return;
    try {
        // The selected type goes into the lookup, so one path serves test cases and configured
        // ones.
        const vex::IVexAssetPtr asset = project->AssetByKey(type, m_pTree->GetSelectedKey());
        CVexAssetEditor::ShowProperties(MainWidget(), QString(), asset, project);
        m_bSkipFocusForward = 1;
    } catch (const _com_error&) {
    }
}

void CTestInputView::OnNewSource()
{
    const vex::IVexProjectPtr project = Project();
    if (!project || !m_pTree || !Is(m_pTree->GetSelectedType(), kProject))
        return;
    try {
        const vex::IVexAssetPtr source = project->NewAsset(QLatin1String(kSource));
        // Only a result of 1 adds the node; with any other result the tree stays as it was.
        if (CVexAssetEditor::EditTestInputSource(MainWidget(), QString(), source, project) == 1) {
            m_pTree->AddNode(QLatin1String(kSource), source->Name(), source->Key());
            m_pTree->RefreshSource(source->Key());
        }
    } catch (const _com_error&) {
    }
}

// ---- associations

bool CTestInputView::LinkCase(const vex::IVexAssetPtr& asset, bool checkCase)
{
    // Links one asset to the selected input. Returns false only after a message, which needs
    // checkCase; without it the result is true in every case, including when nothing was linked.
    // The input is read from the selection on each call, so a batch relies on the selection
    // staying put.
    const vex::IVexProjectPtr project = Project();
    const QString sourceName = m_pTree->GetSelectedSource();
    const QString id = m_pTree->GetSelectedKey();
    const QString name = m_pTree->GetSelectedName();
    const auto links = asset->Links(QLatin1String(ti::kLinkRole));
    for (long i = 1; i <= links->Count(); ++i) {
        const vex::IVexAssetPtr linked = links->Item(i);
        const vex::IVexAssetPtr parent = linked ? linked->Parent() : nullptr;
        // Already linked, so no second link is made. The source name is compared too, because two
        // sources may each have an input with the same identifier.
        if (linked && parent && ti::InputId(linked) == id && parent->Name() == sourceName)
            return true;
    }
    const vex::IVexAssetPtr source = ti::SourceByName(project, sourceName);
    const vex::IVexAssetPtr input = ti::InputById(source, id);
    // False when the source is not found, which also switches off the character checks.
    const bool sheet = source && ti::IsSpreadsheetType(ti::SourceTypeName(source));
    if (checkCase) {
        if (id.isEmpty()) {
            AfxMessageBox(IDP_EMPTY_ID, MB_OK);
            return false;
        }
        if (name.isEmpty()) {
            AfxMessageBox(IDP_EMPTY_NAME, MB_OK);
            return false;
        }
        // A spreadsheet source cannot hold these characters in a cell
        // reference; any other source's identifiers are plain data.
        if (sheet && ti::HasSpreadsheetInvalidChars(id)) {
            AfxMessageBox(AfxFormatString1(IDP_BAD_ID, id), MB_OK | MB_ICONINFORMATION);
            return false;
        }
        if (sheet && ti::HasSpreadsheetInvalidChars(name)) {
            AfxMessageBox(AfxFormatString1(IDP_BAD_NAME, name), MB_OK | MB_ICONINFORMATION);
            return false;
        }
    }
    // The input is no longer there: the asset is passed over and the caller carries on.
    if (!input)
        return true;
    asset->AddLink(QLatin1String(ti::kLinkRole), input);
    // With test cases hidden, the link is made but no node is added.
    if (m_bShowTestCases)
        m_pTree->AddNode(asset->Type(), asset->Name(), asset->Key());
    m_bSkipFocusForward = 1;
    return true;
}

void CTestInputView::OnAssociateTestCase()
{
    const vex::IVexProjectPtr project = Project();
    if (!project || !m_pTree || !Is(m_pTree->GetSelectedType(), kInput))
        return;
    try {
        CVexAssetSelector selector;
        selector.SetCaption(AfxLoadString(IDS_ASSOCIATE));
        selector.SetOwner(MainWidget());
        selector.SetBooleanOptions(true, true, true, true);
        // Cancelling and confirming with nothing selected both end here.
        if (selector.ShowTestCaseSelection(project) != 1 || selector.SelectionCount() <= 0)
            return;
        CWaitCursor wait;
        // Covers all three loops below and ends with the try block.
        CAssetNotices::Pause pause(project, m_hWnd);
        for (const QString& key : selector.TestCaseKeys()) {
            if (key.isEmpty())
                continue;
            const vex::IVexAssetPtr asset = ti::Find(project, QLatin1String(kCase), key);
            // A refusal depends on the input and not on the test case, so the next key would only
            // bring up the same message.
            if (asset && !LinkCase(asset, true))
                break;
        }
        // LinkCase always returns true without the checks, so its result is not needed in this
        // loop or the next.
        for (const QString& key : selector.ConfiguredTestCaseKeys())
            if (const vex::IVexAssetPtr asset = key.isEmpty() ? nullptr : ti::Find(project, QLatin1String(kCCase), key))
                LinkCase(asset, false);
        for (const QString& key : selector.TestCaseFolderKeys()) {
            const vex::IVexAssetPtr folder = key.isEmpty() ? nullptr : ti::Find(project, QStringLiteral("CaseF"), key);
            // A folder that is not found is skipped and the others are still handled.
            if (!folder)
                continue;
            const auto cases = folder->Children(QLatin1String(kCase));
            for (long i = 1; i <= cases->Count(); ++i)
                LinkCase(cases->Item(i), false);
        }
    } catch (const _com_error&) {
        // Ends the command; the links made so far stay.
    }
}

void CTestInputView::OnInsertTestCase()
{
    const vex::IVexProjectPtr project = Project();
    if (!project || !m_pTree || !Is(m_pTree->GetSelectedType(), kInput))
        return;
    try {
        vex::IVexAssetPtr made;
        // Goes on only if the editor returned 1 and produced a plain test case.
        if (CVexAssetEditor::NewTestCase(MainWidget(), AfxLoadString(IDS_INSERT), project, &made) != 1 || !made ||
            !Is(made->Type(), kCase))
            return;
        const vex::IVexAssetPtr tc = project->AssetByKey(QLatin1String(kCase), made->Key());
        const QString id = m_pTree->GetSelectedKey();
        const QString name = m_pTree->GetSelectedName();
        const vex::IVexAssetPtr source = ti::SourceByName(project, m_pTree->GetSelectedSource());
        const vex::IVexAssetPtr input = ti::InputById(source, id);
        const bool sheet = source && ti::IsSpreadsheetType(ti::SourceTypeName(source));
        // Ending here skips just the link; the test case that was created is not removed.
        if (sheet && ti::HasSpreadsheetInvalidChars(id)) {
            AfxMessageBox(AfxFormatString1(IDP_BAD_ID, id), MB_OK | MB_ICONINFORMATION);
            return;
        }
        if (sheet && ti::HasSpreadsheetInvalidChars(name)) {
            AfxMessageBox(AfxFormatString1(IDP_BAD_NAME, name), MB_OK | MB_ICONINFORMATION);
            return;
        }
        if (!input)
            return;
        // Starts once the dialogs are done, so it spans only the link and the new node.
        CAssetNotices::Pause pause(project, m_hWnd);
        tc->AddLink(QLatin1String(ti::kLinkRole), input);
        if (m_bShowTestCases)
            m_pTree->AddNode(QLatin1String(kCase), tc->Name(), tc->Key());
        m_bSkipFocusForward = 1;
    } catch (const _com_error&) {
    }
}

// ---- menus

void CTestInputView::InsertExtraEntries(CMenu& popup) const
{
    CVexVariantArray items;
    // On failure the menu simply stays without the extra entries.
    try {
        m_pTree->GetCustomMenuItems(items);
    } catch (const _com_error&) {
        return;
    }
    const int count = items.Count();
    if (count <= 0)
        return;
    QMenu* menu = popup.GetQMenu();
    // The entries go just before the menu's last separator, in their order.
    const auto lastSeparator = [menu]() -> QAction* {
        const QList<QAction*> actions = menu->actions();
        // Searched from the end, and again for each entry, since every insert shifts the
        // positions. Null means no separator, and inserting before null appends.
        for (qsizetype i = actions.size() - 1; i >= 0; --i)
            if (actions[i]->isSeparator())
                return actions[i];
        return nullptr;
    };
    // The added separator goes before the existing last one and the entries go between the two. A
    // menu of A, separator, B with entries X and Y becomes A, separator, X, Y, separator, B.
    // Longer lists get no separator of their own.
    if (count <= 25) {
        auto* separator = new QAction(menu);
        separator->setSeparator(true);
        menu->insertAction(lastSeparator(), separator);
    }
    for (int i = 1; i <= count; ++i) {
        const int n = items.Item(i).toInt();
        QAction* before = lastSeparator();
        // The id is built from the item's own value, not from its position; OnCustomItem subtracts
        // ID_EXTRA_FIRST to get it back.
        QAction* item = CMenu::MakeItem(menu, UINT(ID_EXTRA_FIRST + n), items.ItemName(i), MF_STRING);
        menu->removeAction(item);
        menu->insertAction(before, item);
    }
}

BOOL CTestInputView::OnTreeContextMenu(const QString& type, const QString& key, int x, int y)
{
    if (!m_pTree)
        return TRUE;
    // Kept for OnSetFilter, which prefers this key to the selected one.
    m_strMenuNodeKey = key;
    CMenu menu;
    UINT id = 0;
    // Several selected nodes get one common menu, whatever the type of the node clicked.
    const bool multiple = m_pTree->GetSelectedCount() > 1;
    if (multiple)
        id = IDM_MULTIPLE;
    else if (Is(type, kProject))
        id = IDM_PROJECT;
    else if (Is(type, kType))
        id = IDM_TYPE;
    else if (Is(type, kSource))
        id = IDM_SOURCE;
    else if (Is(type, kFolder))
        id = IDM_FOLDER;
    else if (Is(type, kInput))
        id = IDM_INPUT;
    else if (Is(type, kCase))
        id = IDM_CASE;
    else if (Is(type, kCCase))
        id = IDM_CCASE;
    // A node type without a menu, or a menu that fails to load, shows nothing.
    if (!id || !menu.LoadMenu(id))
        return TRUE;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return TRUE;
    popup->SetOwner(m_hWnd);
    // Can only disable, so the rules below add up and a later one cannot undo an earlier one.
    const auto grey = [popup](UINT nID, bool off) {
        if (off)
            popup->EnableMenuItem(nID, MF_BYCOMMAND | MF_GRAYED);
    };
    if (multiple) {
        grey(ID_REMOVE, !UserHasRight(QLatin1String(kCCase), 1));
        QStringList keys;
        // For several nodes these commands stay available only if Method49 returns 0 and Method48
        // does not.
        if (!(m_pTree->Method49() == 0 && m_pTree->Method48(&keys) != 0)) {
            grey(ID_MARK_SUSPECT, true);
            grey(ID_CLEAR_SUSPECT, true);
            grey(ID_REMOVE, true);
        }
    } else if (Is(type, kSource)) {
        grey(ID_RENAME, !UserHasRight(QLatin1String(kSource), 1));
        grey(ID_SET_FILTER, !UserHasRight(QLatin1String(kSource), 1));
        grey(ID_DELETE, !UserHasRight(QLatin1String(kSource), 2));
        InsertExtraEntries(*popup);
    } else if (Is(type, kInput)) {
        grey(ID_INSERT_TEST_CASE, !UserHasRight(QLatin1String(kCase), 1));
        grey(ID_ASSOCIATE_TEST_CASE, !UserHasRight(QLatin1String(kCase), 1));
        InsertExtraEntries(*popup);
    } else if (IsCase(type)) {
        const bool isCase = Is(type, kCase);
        if (isCase)
            grey(ID_RENAME, !UserHasRight(QLatin1String(kCase), 1));
        grey(ID_REMOVE, !UserHasRight(type, 1));
        grey(ID_DELETE, !UserHasRight(type, 2));
        const bool suspect = m_pTree->IsSelectedSuspect() != 0;
        // Greys the command that would change nothing for this node.
        grey(suspect ? ID_MARK_SUSPECT : ID_CLEAR_SUSPECT, true);
        // Repeats for the menu what the update handlers ask of a configured test case.
        if (!isCase && m_pTree->Method47() != 0)
            for (UINT nID : {ID_MARK_SUSPECT, ID_CLEAR_SUSPECT, ID_DELETE, ID_REMOVE})
                grey(nID, true);
    }
    popup->CheckMenuItem(ID_SHOW_TEST_CASES, MF_BYCOMMAND | (m_bShowTestCases ? MF_CHECKED : MF_UNCHECKED));
    popup->CheckMenuItem(ID_SHOW_NEEDS_VALIDATION, MF_BYCOMMAND | (m_bShowNeedsValidation ? MF_CHECKED : MF_UNCHECKED));
    popup->CheckMenuItem(ID_SHOW_SUSPECT, MF_BYCOMMAND | (m_bShowSuspect ? MF_CHECKED : MF_UNCHECKED));
    grey(ID_SHOW_SUSPECT, !m_bShowTestCases);
    // The same condition as in SuspectRule: marks can be changed only while they are on display.
    if (!m_bShowSuspect || !m_bShowTestCases) {
        grey(ID_MARK_SUSPECT, true);
        grey(ID_CLEAR_SUSPECT, true);
    }
    if (QMenu* q = popup->GetQMenu())
        q->exec(QPoint(x, y));
    return TRUE;
}

BOOL CTestInputView::OnTreeSelectionChanged(const QString& type, const QString& key)
{
    // The types passed with true also get the tree's extra entries. For a type not listed, such as
    // the project, the menu from the previous selection stays.
    if (Is(type, kType))
        ReplaceEditMenu(IDM_EDIT_TYPE, false);
    else if (Is(type, kSource))
        ReplaceEditMenu(IDM_EDIT_SOURCE, true);
    else if (Is(type, kInput))
        ReplaceEditMenu(IDM_EDIT_INPUT, true);
    else if (Is(type, kFolder))
        ReplaceEditMenu(IDM_EDIT_FOLDER, false);
    else if (Is(type, kCase))
        ReplaceEditMenu(IDM_EDIT_CASE, false);
    else if (Is(type, kCCase))
        ReplaceEditMenu(IDM_EDIT_CCASE, false);
    if (IsCase(type) && m_pBox) {
        // Checked once the click that selected the node is over, so that the
        // node is not taken away under the tree's own event.
        QTimer::singleShot(0, m_pBox, [this, alive = std::weak_ptr<int>(m_alive), type, key] {
            // The box can outlive the view for a moment, so its being there does not prove that
            // the view is; the weak pointer does.
            if (alive.expired())
                return;
            const vex::IVexProjectPtr project = Project();
            // The selection may have moved on in the meantime. RemoveSelected works on the
            // selection, so the check is dropped unless the same node is still selected.
            if (!project || !m_pTree || m_pTree->GetSelectedType() != type || m_pTree->GetSelectedKey() != key)
                return;
            try {
                // Only a lookup that finds nothing counts as gone. One that throws leaves the node
                // in place.
                if (!ti::Find(project, type, key)) {
                    AfxMessageBox(Is(type, kCase) ? IDP_CASE_GONE : IDP_CCASE_GONE, MB_OK | MB_ICONINFORMATION);
                    m_pTree->RemoveSelected();
                }
            } catch (const _com_error&) {
            }
        });
    }
    CZandorApp* app = AfxGetZandorApp();
    if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr)
        frame->DrawMenuBar();
    // Removes the text that an earlier mark or clear command left in the pane.
    SetStatus(QString());
    return TRUE;
}

// Swaps the Edit menu on the bar for the one with the given id. Each condition that fails before
// the removal returns with the bar untouched.
void CTestInputView::ReplaceEditMenu(UINT menuId, bool extras)
{
    CZandorApp* app = AfxGetZandorApp();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    CMenu* bar = frame ? frame->GetMenuBar() : nullptr;
    QMenu* q = bar ? bar->GetQMenu() : nullptr;
    // Only this window's own menu, never another window's.
    auto* child = dynamic_cast<CMDIChildWnd*>(GetParentFrame());
    if (!q || !child || child->m_pMenuShared != bar)
        return;
    const QString title = AfxLoadString(IDS_EDIT);
    const QList<QAction*> actions = q->actions();
    int at = -1;
    // The menu is recognised by its title, the same string it is inserted under again, so the next
    // swap finds it. If several match, the last one wins.
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i]->menu() && actions[i]->text() == title)
            at = i;
    if (at < 0)
        return;
    CMenu loaded;
    if (!loaded.LoadMenu(menuId))
        return;
    CMenu* popup = loaded.GetSubMenu(0);
    if (!popup)
        return;
    if (extras)
        InsertExtraEntries(*popup);
    QMenu* old = actions[at]->menu();
    bar->RemoveMenu(UINT(at), MF_BYPOSITION);
    // A marked menu came from an earlier swap and can go; an unmarked one is the window's own and
    // is kept. Selecting a type and then a source saves the original at the first swap and deletes
    // the type's menu at the second.
    if (old->property(kEditMark).toBool())
        old->deleteLater();
    else
        m_originalEdit = old;
    QMenu* fresh = popup->GetQMenu();
    fresh->setProperty(kEditMark, true);
    // The bar's menu takes the pop-up over.
    bar->InsertMenu(UINT(at), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(fresh), title);
    // The flags are passed because setParent with a parent alone resets them, and the menu would
    // no longer be a pop-up window.
    fresh->setParent(q, fresh->windowFlags());
    bar->SetOwner(frame->GetSafeHwnd());
}

// Undoes ReplaceEditMenu. Without an earlier swap there is no saved menu and nothing to do.
void CTestInputView::RestoreEditMenu()
{
    auto* child = dynamic_cast<CMDIChildWnd*>(GetParentFrame());
    CMenu* bar = child ? child->m_pMenuShared : nullptr;
    QMenu* q = bar ? bar->GetQMenu() : nullptr;
    if (!q || !m_originalEdit)
        return;
    const QList<QAction*> actions = q->actions();
    for (int i = 0; i < actions.size(); ++i) {
        QMenu* m = actions[i]->menu();
        // Found by its mark, not by title. Each swap takes the place of the one before, so there
        // is one such menu at most and the loop can stop at it.
        if (m && m->property(kEditMark).toBool()) {
            bar->RemoveMenu(UINT(i), MF_BYPOSITION);
            m->deleteLater();
            bar->InsertMenu(UINT(i), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(m_originalEdit.data()),
                            m_originalEdit->title());
            break;
        }
    }
}

// ---- change notices

LRESULT CTestInputView::OnAssetChanged(WPARAM, LPARAM lParam)
{
    const vex::IVexProjectPtr project = Project();
    if (!project || !m_pTree)
        return 0;
    try {
        const auto notice = CAssetNotices::Read(project, lParam);
        // A notice that cannot be resolved to a change is ignored.
        if (!notice)
            return 0;
        const bool focused = HasFocusNow();
        if (Is(notice->type, kSource) || Is(notice->type, kType)) {
            // Without the focus the change is only noted, and OnRefreshAll resets the notes. With
            // the focus just the node concerned is read again, not the whole tree.
            if (!focused)
                m_bSourceChangePending = 1;
            else if (Is(notice->type, kSource))
                m_pTree->RefreshSource(notice->key);
            else
                m_pTree->RefreshType(notice->key);
        } else if (Is(notice->type, kCase) || Is(notice->type, kCCase)) {
            // One refresh call serves test cases and configured ones; the pending marks are kept
            // apart.
            if (focused)
                m_pTree->RefreshTestCase(notice->key);
            else if (Is(notice->type, kCase))
                m_bTestCaseChangePending = 1;
            else
                m_bConfiguredTestCaseChangePending = 1;
        }
    } catch (const _com_error&) {
    }
    return 0;
}
