/*
 * Shows the project's configurations in an editable grid and keeps it in step with the datastore.
 * Edits stay in the grid, marked by an asterisk in the title, until Save writes them or a reload
 * replaces them. Inserts go through the asset editor and reach the grid as change notices, while
 * deletes act on the grid directly. Save and delete pause this window's notices while they write.
 * The project is fetched anew for each operation, and commands do nothing while there is none.
 */
#include "assets/tconfigwnd.h"

#include "app/controls/vexconfiggrid.h"
#include "app/mainframe.h"
#include "app/zandorapp.h"
#include "assets/assetnotices.h"
#include "assets/childplacement.h"
#include "assets/tconfigdoc.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/cmdui.h"
#include "platform/win/framewnd.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"

#include <QMenu>
#include <QVBoxLayout>

namespace {

QWidget* MainWidget()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetWidget() : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CTConfigWnd, CView)
    ON_MESSAGE(CAssetNotices::WM_ASSET_CHANGED, OnAssetChanged)
    ON_COMMAND(ID_INSERT_CONFIGURATION, OnInsertConfiguration)
    ON_COMMAND(ID_DELETE_CONFIGURATION, OnDeleteConfiguration)
    ON_COMMAND(ID_INSERT_ATTRIBUTE, OnInsertAttribute)
    ON_COMMAND(ID_DELETE_ATTRIBUTE, OnDeleteAttribute)
    ON_COMMAND(ID_PROPERTIES, OnProperties)
    ON_COMMAND(ID_SAVE, OnSave)
    ON_COMMAND(ID_FILE_SAVE, OnSave)
    ON_COMMAND(ID_RELOAD, OnReload)
    ON_COMMAND(ID_FILE_REVERT, OnReload)
    ON_COMMAND(ID_EDIT_CUT, OnCut)
    ON_COMMAND(ID_EDIT_COPY, OnCopy)
    ON_COMMAND(ID_EDIT_PASTE, OnPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateClipboard)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateClipboard)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateClipboard)
END_MESSAGE_MAP()

CTConfigWnd::CTConfigWnd() = default;
CTConfigWnd::~CTConfigWnd() = default;

CTConfigDoc* CTConfigWnd::GetConfigDoc() const { return dynamic_cast<CTConfigDoc*>(GetDocument()); }

vex::IVexProjectPtr CTConfigWnd::Project() const
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

bool CTConfigWnd::HasRight(const QString& type, int code) { return UserHasRight(type, code); }

// False until the grid exists, so the document may ask this at any time while closing.
bool CTConfigWnd::IsGridModified() const { return m_pGrid && m_pGrid->GetModified(); }

QWidget* CTConfigWnd::CreateViewWidget(QWidget* pParent)
{
    m_pBox = new QWidget(pParent);
    auto* layout = new QVBoxLayout(m_pBox);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pGrid = new CVexConfigGrid(m_pBox);
    layout->addWidget(m_pGrid);
    // Focus given to the container goes on to the grid, so keyboard input reaches the cells.
    m_pBox->setFocusProxy(m_pGrid);
    // The box is the context object of both connections: Qt drops them when the box is destroyed,
    // so the lambdas' captured view pointer is not used through them after that.
    QObject::connect(m_pGrid, &CVexConfigGrid::ContextMenuRequested, m_pBox,
                     [this](long row, long column, long, long x, long y) { OnGridContextMenu(row, column, x, y); });
    QObject::connect(m_pGrid, &CVexConfigGrid::Modified, m_pBox, [this] { OnGridModified(); });
    return m_pBox;
}

void CTConfigWnd::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    const vex::IVexProjectPtr project = Project();
    // Registering comes before the first load so that no gap is left between the loaded state and
    // the first notice.
    m_registration.Begin(project, m_hWnd);
    if (m_pGrid) {
        // A datastore error here does not stop the window from opening; the right, the placement
        // and the focus are still set below.
        try {
            m_pGrid->Load(project);
        } catch (const _com_error&) {
        }
    }
    // The answer is kept for the life of the view and decides both the grid's read-only state and
    // the clipboard commands. The context menu and the closing document ask again instead, so they
    // can see a right that changed meanwhile.
    m_bMayChange = HasRight(kConfiguration, 1) ? 1 : 0;
    if (m_pGrid)
        m_pGrid->SetReadOnly(!m_bMayChange);
    RestorePlacement();
    if (m_pGrid)
        m_pGrid->setFocus();
}

void CTConfigWnd::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (bActivate && m_pGrid)
        m_pGrid->setFocus();
}

void CTConfigWnd::RestorePlacement()
{
    childplacement::Restore(this, kSettingsSection, kPlacementEntry, QRect(0, 0, kDefaultWidth, kDefaultHeight));
}

void CTConfigWnd::SavePlacement() { childplacement::Save(this, kSettingsSection, kPlacementEntry); }

void CTConfigWnd::OnDestroy()
{
    // Notices end first, so none is directed at a window being torn down. The placement is saved
    // before the base class handles the destruction, while the window can still be measured.
    m_registration.End();
    SavePlacement();
    CView::OnDestroy();
}

void CTConfigWnd::ResetTitle()
{
    if (CDocument* doc = GetDocument())
        doc->SetTitle(AfxLoadString(CTConfigDoc::IDS_TITLE));
}

void CTConfigWnd::OnGridModified()
{
    // The title is rebuilt from the string resource each time, so repeated signals never pile up
    // asterisks. A signal from an unmodified grid leaves the title alone.
    if (IsGridModified())
        if (CDocument* doc = GetDocument())
            doc->SetTitle(AfxLoadString(CTConfigDoc::IDS_TITLE) + u'*');
}

// ---- commands

void CTConfigWnd::OnUpdateClipboard(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bMayChange != 0); }
void CTConfigWnd::OnCut()
{
    if (m_pGrid)
        m_pGrid->Cut();
}
void CTConfigWnd::OnCopy()
{
    if (m_pGrid)
        m_pGrid->Copy();
}
void CTConfigWnd::OnPaste()
{
    if (m_pGrid)
        m_pGrid->Paste();
}

bool CTConfigWnd::Save()
{
    const vex::IVexProjectPtr project = Project();
    if (!m_pGrid || !project)
        return false;
    CWaitCursor wait;
    try {
        // Keeps the window's own writes from coming back as notices, which could ask the user to
        // refresh in the middle of saving. It lives inside the try block, so it has ended before
        // the handler shows an error.
        CAssetNotices::Pause pause(project, m_hWnd);
        m_pGrid->Save(project);
    } catch (const _com_error& e) {
        // Nothing typed is lost: the unsaved values stay, and so does the mark.
        CMainFrame::ShowDatastoreError(e);
        return false;
    }
    ResetTitle();
    return true;
}

void CTConfigWnd::OnReload()
{
    if (!m_pGrid)
        return;
    CWaitCursor wait;
    // An unmodified grid reloads without a question; anything but OK leaves the edits and the
    // title mark as they are.
    if (m_pGrid->GetModified() && AfxMessageBox(IDP_REFRESH_WARNING, MB_OKCANCEL) != IDOK)
        return;
    try {
        m_pGrid->Load(Project());
    } catch (const _com_error&) {
    }
    ResetTitle();
}

void CTConfigWnd::OnInsertConfiguration()
{
    const vex::IVexProjectPtr project = Project();
    if (!project)
        return;
    CWaitCursor wait;
    try {
        long result = 0;
        CVexAssetEditor::EditConfiguration(MainWidget(), project->NewAsset(QLatin1String(kConfiguration)), project,
                                           result);
    } catch (const _com_error&) {
    }
    // The new row arrives with the change notice.
}

void CTConfigWnd::OnInsertAttribute()
{
    const vex::IVexProjectPtr project = Project();
    if (!project)
        return;
    // The grid is not touched here: OnAssetChanged adds the column when the notice arrives.
    // Pausing notices around the editor, as Save does, would keep the column from appearing.
    try {
        long result = 0;
        CVexAssetEditor::EditConfigurationAttribute(MainWidget(), project->NewAsset(QLatin1String(kAttribute)),
                                                    project, result);
    } catch (const _com_error&) {
    }
}

void CTConfigWnd::OnDeleteConfiguration() { DeleteSelected(false); }
void CTConfigWnd::OnDeleteAttribute() { DeleteSelected(true); }

void CTConfigWnd::DeleteSelected(bool attribute)
{
    const vex::IVexProjectPtr project = Project();
    if (!m_pGrid || !project)
        return;
    CWaitCursor wait;
    long row = -1, column = -1;
    m_pGrid->GetSelectedCell(row, column);
    // Row 0 and column 0 are headers, and -1 means no selection, so anything below 1 is nothing to
    // delete. With the cell at row 3, column 0 selected, deleting a configuration asks about row
    // 3, while deleting an attribute returns without a question.
    const long at = attribute ? column : row;
    if (at < 1 ||
        AfxMessageBox(attribute ? IDP_DELETE_ATTRIBUTE : IDP_DELETE_CONFIGURATION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    try {
        // Registered again when the delete ends, also when it fails.
        CAssetNotices::Pause pause(project, m_hWnd);
        if (attribute)
            m_pGrid->DeleteAttribute(CVexConfigGrid::PairStart(int(at)));
        else
            m_pGrid->DeleteConfiguration(at);
    } catch (const _com_error& e) {
        // A configuration that could not be deleted keeps its row; an
        // attribute's failure is told.
        if (attribute)
            CMainFrame::ShowDatastoreError(e);
    }
}

void CTConfigWnd::OnProperties()
{
    const vex::IVexProjectPtr project = Project();
    if (!m_pGrid || !project)
        return;
    long row = -1, column = -1;
    m_pGrid->GetSelectedCell(row, column);
    try {
        long result = 0;
        // Only header cells have properties: row 2, column 0 opens that configuration, and row 0,
        // column 3 opens that attribute. The corner, a value cell or no selection opens nothing.
        if (column == 0 && row >= 1)
            CVexAssetEditor::EditConfiguration(MainWidget(), m_pGrid->GetConfiguration(row), project, result);
        else if (row == 0 && column >= 1)
            CVexAssetEditor::EditConfigurationAttribute(MainWidget(), m_pGrid->GetAttribute(column), project, result);
    } catch (const _com_error&) {
    }
}

void CTConfigWnd::OnGridContextMenu(long row, long column, long x, long y)
{
    if (!m_pGrid || !m_pBox)
        return;
    // A menu asked for from the keyboard has no mouse position and opens just inside the box's top
    // left corner; otherwise the point is relative to the grid and is mapped through it.
    const QPoint at = x == -1 && y == -1 ? m_pBox->mapToGlobal(QPoint(5, 5)) : m_pGrid->mapToGlobal(QPoint(int(x), int(y)));
    CMenu menu;
    if (!menu.LoadMenu(IDM_GRID))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    popup->SetOwner(m_hWnd);
    if (!HasRight(kConfiguration, 1))
        for (UINT i = 0; i < 4; ++i)
            popup->EnableMenuItem(i, MF_BYPOSITION | MF_GRAYED);
    // Grays what the cell cannot serve. Row 2, column 0 loses only Delete Attribute; row 0, column
    // 3 only Delete Configuration; the corner loses both and Properties. A value cell such as row
    // 2, column 3 keeps both deletes, since it belongs to a row and a column, but loses
    // Properties.
    if (row < 1 || column < 1) {
        if (row == 0)
            popup->EnableMenuItem(ID_DELETE_CONFIGURATION, MF_BYCOMMAND | MF_GRAYED);
        if (column == 0) {
            popup->EnableMenuItem(ID_DELETE_ATTRIBUTE, MF_BYCOMMAND | MF_GRAYED);
            if (row == 0)
                popup->EnableMenuItem(ID_PROPERTIES, MF_BYCOMMAND | MF_GRAYED);
        }
    } else {
        popup->EnableMenuItem(ID_PROPERTIES, MF_BYCOMMAND | MF_GRAYED);
    }
    if (QMenu* q = popup->GetQMenu())
        q->exec(at);
}

// ---- change notices

bool CTConfigWnd::AskRefresh()
{
    return AfxMessageBox(IDP_CHANGED_OUTSIDE, MB_YESNO) == IDYES;
}

// Notices about other asset types are ignored. Kind 1 adds a row or column, and kind 2 offers a
// full reload. Kind 3 offers a reload for a configuration but updates a single column for an
// attribute.
LRESULT CTConfigWnd::OnAssetChanged(WPARAM, LPARAM lParam)
{
    const vex::IVexProjectPtr project = Project();
    if (!project || !m_pGrid)
        return 0;
    const auto notice = CAssetNotices::Read(project, lParam);
    if (!notice)
        return 0;
    const bool configuration = notice->type == QLatin1String(kConfiguration);
    const bool attribute = notice->type == QLatin1String(kAttribute);
    if (!configuration && !attribute)
        return 0;
    try {
        switch (notice->kind) {
        case 1:
            if (configuration) {
                // The notice carries a name, not the asset; when the lookup finds nothing, no row
                // is added.
                if (auto c = project->AssetByName(QLatin1String(kConfiguration), notice->name))
                    m_pGrid->AddConfiguration(c, 1);
            } else if (auto a = project->AssetByName(QLatin1String(kAttribute), notice->name)) {
                m_pGrid->AddAttribute(a, 1);
            }
            break;
        case 2:
            // Reloading replaces the grid's contents, unsaved edits included, so the user decides.
            // A load that throws skips the title reset, and the mark stays.
            if (AskRefresh()) {
                m_pGrid->Load(project);
                ResetTitle();
            }
            break;
        case 3:
            if (configuration) {
                if (AskRefresh()) {
                    m_pGrid->Load(project);
                    ResetTitle();
                }
            } else {
                // Only this attribute's column is refreshed, without a question or a reload, so
                // the title mark is left alone. The preparing call has to come before the update.
                m_pGrid->PrepareColumnUpdate();
                m_pGrid->UpdateAttributeColumn(m_pGrid->FindAttribute(notice->name));
            }
            break;
        default:
            break;
        }
    } catch (const _com_error&) {
        // The notice is dropped.
    }
    return 0;
}
