#include "logview/logdetailview.h"

#include "app/zandorapp.h"
#include "logview/columnfit.h"
#include "logview/logchildwnd.h"
#include "logview/logdoc.h"
#include "platform/controls/eventtree.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/eventsearch.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vexui/vexeventproperties.h"
#include "platform/win/cmdui.h"
#include "platform/win/framewnd.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/statusbar.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPrinter>
#include <QTreeView>

namespace {
constexpr UINT ID_FIND = 35319;
constexpr UINT ID_FIND_NEXT = 35360;
constexpr UINT ID_FIND_NEXT_F3 = 35394;
constexpr UINT ID_EVENT_PROPERTIES = 35341;
constexpr UINT ID_VIEW_PROPERTIES = 35328;
constexpr UINT ID_EXPAND_ALL = 35548;
constexpr UINT ID_COLLAPSE_ALL = 35549;
constexpr UINT ID_SUBMIT_DEFECT = 35352;
// The per-event actions: shown on the menus, enabled only where the action
// for the event exists.
constexpr UINT kEventActions[] = {35358, 35342, 2009, 35397, 35408, 35409, 35410, 35720, 35721};

constexpr UINT IDS_SEARCH_CAPTION = 2000;
constexpr UINT IDS_NOT_FOUND = 2001;
constexpr UINT IDS_EVENT_PROPERTIES = 2002;
constexpr UINT IDS_NO_EVENT_PROPERTIES = 2003;
constexpr UINT IDS_CURRENT_FILTER = 246;

struct ColumnRow {
    int key;
    const char* name;
    int defaultWidth;
    int columnId;
};
constexpr ColumnRow kColumns[] = {
    {0, "EventTypeCol", 200, 0},     {1, "DateTimeCol", 125, 2},       {2, "ResultCol", 75, 1},
    {3, "FailureReasonCol", 75, 3},  {4, "ComputerNameCol", 100, 4},  {5, "ScriptNameCol", 75, 6},
    {6, "ScriptLineNumberNol", 75, 7}, {7, "DefectCol", 100, 5},
};
// Tree positions of the shown columns (position -1 is the tree column).
constexpr int kShownKeys[] = {0, 2, 1, 3, 4, 7};
// The widths are written in this order, the two columns never shown too.
constexpr int kSaveOrder[] = {0, 1, 2, 3, 4, 7, 5, 6};
constexpr short kEventIdColumnKey = 10;
constexpr int kDateTimeKey = 1;
} // namespace

BEGIN_MESSAGE_MAP(CLogDetailView, CView)
    ON_COMMAND(ID_FIND, OnFind)
    ON_COMMAND(ID_FIND_NEXT, OnFindNext)
    ON_COMMAND(ID_FIND_NEXT_F3, OnFindNext)
    ON_COMMAND(ID_EVENT_PROPERTIES, OnEventProperties)
    ON_COMMAND(ID_VIEW_PROPERTIES, OnEventProperties)
    ON_COMMAND(ID_EXPAND_ALL, OnExpandAll)
    ON_COMMAND(ID_COLLAPSE_ALL, OnCollapseAll)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_UPDATE_COMMAND_UI(ID_FIND, OnUpdateFind)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PROPERTIES, OnUpdateEventSelected)
    ON_UPDATE_COMMAND_UI(ID_EXPAND_ALL, OnUpdateEventSelected)
    ON_UPDATE_COMMAND_UI(ID_COLLAPSE_ALL, OnUpdateEventSelected)
    ON_UPDATE_COMMAND_UI(ID_FIND_NEXT, OnUpdateFindNext)
    ON_UPDATE_COMMAND_UI(ID_FIND_NEXT_F3, OnUpdateFindNext)
    ON_UPDATE_COMMAND_UI(ID_SUBMIT_DEFECT, OnUpdateSubmitDefect)
END_MESSAGE_MAP()

CLogDetailView::CLogDetailView() = default;

CLogDetailView::~CLogDetailView()
{
    if (CLogDoc* doc = GetLogDoc(); doc && doc->m_pDetailView == this)
        doc->m_pDetailView = nullptr;
}

CLogDoc* CLogDetailView::GetLogDoc() const { return dynamic_cast<CLogDoc*>(GetDocument()); }

QWidget* CLogDetailView::CreateViewWidget(QWidget* pParent)
{
    m_pTree = new CEventTree(pParent);
    m_pTree->setObjectName(QStringLiteral("Detail Display"));
    m_pTree->setProperty("cwControlId", CEventTree::kControlId);
    QObject::connect(m_pTree, &CEventTree::rightClicked, m_pTree,
                     [this](int x, int y, const vex::IVexLogEventPtr& e) { OnEventRightClick(x, y, e); });
    QObject::connect(m_pTree, &CEventTree::selectionChanged, m_pTree,
                     [this](const vex::IVexLogEventPtr& e) { OnEventSelChanged(e); });
    return m_pTree;
}

void CLogDetailView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CLogDoc* doc = GetLogDoc();
    if (!doc || !m_pTree)
        return;
    doc->m_pDetailView = this;
    LoadTreeColumns();
    m_pTree->SetOptions(23, 1);
    short position = -1;
    for (int key : kShownKeys)
        m_pTree->SetColumn(position++, short(key), short(m_columns[key].width));
    m_pTree->SetColumn(position, kEventIdColumnKey, 0);
    try {
        m_pTree->LoadLog(doc->IsLogBound() ? doc->GetLog() : nullptr, doc->GetProject());
        FitColumns();
    } catch (const vex::_com_error&) {
    }
    m_spEventProperties = std::make_unique<CVexEventProperties>();
}

void CLogDetailView::OnDestroy()
{
    SaveTreeColumns();
    m_strFilterName.clear();
    ShowFilterInStatusBar();
    if (m_spEventProperties && m_spEventProperties->IsOpen())
        m_spEventProperties->Close();
    m_spEventProperties.reset();
    m_pContextMenu.reset();
    if (CLogDoc* doc = GetLogDoc(); doc && doc->m_pDetailView == this)
        doc->m_pDetailView = nullptr;
    CView::OnDestroy();
}

void CLogDetailView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (bActivate && m_pTree) {
        m_pTree->View()->setFocus();
        ShowFilterInStatusBar();
    }
}

void CLogDetailView::LoadTreeColumns()
{
    CWinApp* app = AfxGetApp();
    for (const ColumnRow& row : kColumns) {
        TREECOLDATA_tag& col = m_columns[row.key];
        col.name = QString::fromLatin1(row.name);
        col.defaultWidth = row.defaultWidth;
        col.columnId = row.columnId;
        col.width = app ? app->GetProfileInt(kColumnsSection, col.name, row.defaultWidth) : row.defaultWidth;
        if (app && !app->GetProfileString(kColumnsSection, col.name).isEmpty())
            m_savedColumns.insert(row.key);
    }
}

void CLogDetailView::FitColumns()
{
    // The default widths cut the event types of nested events, dates and
    // failure reasons in most fonts; they stay as the least width, and a
    // width the user saved is kept as it is.
    if (!m_pTree)
        return;
    QTreeView* view = m_pTree->View();
    for (int key : kShownKeys)
        if (const auto it = m_columns.find(key); it != m_columns.end() && !m_savedColumns.count(key))
            CColumnFit::Widen(view, view->header(), it->second.columnId);
}

void CLogDetailView::SaveTreeColumns()
{
    CWinApp* app = AfxGetApp();
    if (!app || !m_pTree || m_columns.empty())
        return;
    for (int key : kSaveOrder) {
        TREECOLDATA_tag& col = m_columns[key];
        // A column the tree never showed keeps the width it was read with.
        const short width = m_pTree->GetColumnWidth(short(col.columnId));
        if (width > 0)
            col.width = width;
        app->WriteProfileInt(kColumnsSection, col.name, col.width);
    }
}

BOOL CLogDetailView::OnPreparePrinting(QPrinter* pPrinter)
{
    pPrinter->setFromTo(1, 65535);
    return TRUE;
}

void CLogDetailView::OnPrint(QPrinter* pPrinter)
{
    if (m_pTree)
        m_pTree->Print(*pPrinter);
}

void CLogDetailView::OnFilePrintPreview()
{
    if (m_pTree)
        m_pTree->PrintPreview();
}

void CLogDetailView::ApplyLogFilter(const QString& name, const QString& key)
{
    CLogDoc* doc = GetLogDoc();
    if (!doc || !doc->GetLog())
        return;
    m_strFilterName = name;
    doc->GetLog()->ApplyFilter(key);
    m_strFilterKey = key;
    ReloadTree();
}

void CLogDetailView::ReloadTree()
{
    CLogDoc* doc = GetLogDoc();
    if (!doc || !m_pTree)
        return;
    m_pTree->Clear();
    m_pTree->LoadLog(doc->IsLogBound() ? doc->GetLog() : nullptr, doc->GetProject());
    ShowFilterInStatusBar();
}

void CLogDetailView::ShowFilterInStatusBar()
{
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (main && main->m_pStatusBar)
        // No filter: an empty pane rather than the label with nothing after it.
        main->m_pStatusBar->SetPaneText(
            2, m_strFilterName.isEmpty() ? QString() : AfxLoadString(IDS_CURRENT_FILTER) + m_strFilterName);
}

bool CLogDetailView::LocateEvent(const vex::IVexLogEventPtr& event)
{
    if (!m_pTree)
        return false;
    m_pTree->View()->setFocus();
    return m_pTree->LocateEvent(event);
}

QString CLogDetailView::GetSelectedEventProperty(const QString& name) const
{
    try {
        if (const vex::IVexLogEventPtr e = m_pTree ? m_pTree->GetSelectedEvent() : nullptr)
            return e->Property(name).toString();
    } catch (const vex::_com_error&) {
    }
    return {};
}

void CLogDetailView::FindFromSelection()
{
    const vex::IVexLogPtr log = GetLogDoc()->GetLog();
    // The search keeps the interface painting; a window closed meanwhile
    // (another client deleted the log) ends it without touching this view.
    const QPointer<CEventTree> tree = m_pTree;
    vex::IVexLogEventPtr current = m_pTree->GetSelectedEvent();
    std::unique_ptr<QProgressDialog> progress;
    QElapsedTimer clock;
    clock.start();
    const int delay = s_searchProgressDelayMs;
    const auto report = [&](qint64 done, qint64 total) {
        if (!progress && clock.elapsed() >= delay) {
            progress = std::make_unique<QProgressDialog>(
                QCoreApplication::translate("CLogDetailView", "Searching the log's events..."),
                QCoreApplication::translate("CLogDetailView", "Cancel"), 0, 1000, CLogChildWnd::MainWindowWidget());
            progress->setWindowTitle(AfxLoadString(IDS_SEARCH_CAPTION));
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setAutoClose(false);
            progress->setAutoReset(false);
            progress->setMinimumDuration(0);
            progress->show();
        }
        if (progress) {
            progress->setValue(int(done * 1000 / std::max<qint64>(total, 1)));
            QCoreApplication::processEvents();
            if (progress->wasCanceled())
                return false;
        } else {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return !tree.isNull();
    };
    // The datastore skips matches that the applied filter hides; NextMatch
    // ends the walk with an error after the last match, null when stopped.
    do {
        current = CEventSearch::NextMatch(log, current, report);
        if (!current || tree.isNull())
            return;
    } while (!tree->LocateEvent(current));
}

void CLogDetailView::OnFind()
{
    CLogDoc* doc = GetLogDoc();
    if (!doc || !doc->GetLog() || !m_pTree)
        return;
    try {
        if (CVexAssetEditor::RunFind(CLogChildWnd::MainWindowWidget(), AfxLoadString(IDS_SEARCH_CAPTION), doc->GetProject(),
                                     doc->GetLog()) != 1)
            return;
        m_bSearchActive = TRUE;
        m_pTree->View()->setFocus();
        FindFromSelection();
    } catch (const vex::_com_error&) {
        AfxMessageBox(IDS_NOT_FOUND, MB_OK | MB_ICONINFORMATION);
    }
}

void CLogDetailView::OnFindNext()
{
    CLogDoc* doc = GetLogDoc();
    if (!m_bSearchActive || !doc || !doc->GetLog() || !m_pTree)
        return;
    m_pTree->View()->setFocus();
    try {
        FindFromSelection();
    } catch (const vex::_com_error&) {
        AfxMessageBox(IDS_NOT_FOUND, MB_OK | MB_ICONINFORMATION);
    }
}

QWidget* CLogDetailView::GetPropertiesWindow() const
{
    return m_spEventProperties && m_spEventProperties->IsOpen() ? m_spEventProperties->Window() : nullptr;
}

void CLogDetailView::OnEventProperties()
{
    CLogDoc* doc = GetLogDoc();
    if (!doc || !m_pTree || !m_spEventProperties)
        return;
    try {
        const vex::IVexLogEventPtr event = m_pTree->GetSelectedEvent();
        if (!event)
            throw vex::_com_error(vex::MakeHResult(vex::err::NotFound));
        if (m_spEventProperties->IsOpen()) {
            m_spEventProperties->SetEvent(event);
        } else {
            m_spEventProperties->SetCaption(AfxLoadString(IDS_EVENT_PROPERTIES));
            m_spEventProperties->SetOwner(GetWidget());
            if (QWidget* w = m_spEventProperties->Open(event, doc->GetLog(), doc->GetProject(), GetWidget()))
                w->show();
        }
    } catch (const vex::_com_error&) {
        AfxMessageBox(IDS_NO_EVENT_PROPERTIES, MB_OK | MB_ICONINFORMATION);
    }
    m_pTree->View()->setFocus();
}

void CLogDetailView::OnEventSelChanged(const vex::IVexLogEventPtr& event)
{
    if (event && m_spEventProperties && m_spEventProperties->IsOpen()) {
        try {
            m_spEventProperties->SetEvent(event);
        } catch (const vex::_com_error&) {
        }
    }
}

void CLogDetailView::OnExpandAll()
{
    if (m_pTree)
        m_pTree->ExpandAll();
}

void CLogDetailView::OnCollapseAll()
{
    if (m_pTree)
        m_pTree->CollapseAll();
}

void CLogDetailView::OnUpdateEventSelected(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pTree && m_pTree->GetSelectedEvent()); }

// Find from the menu needs only this tab; its pop-up item needs an event.
void CLogDetailView::OnUpdateFind(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CLogDetailView::OnUpdateFindNext(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bSearchActive); }

void CLogDetailView::OnUpdateSubmitDefect(CCmdUI* pCmdUI)
{
    const CLogDoc* doc = GetLogDoc();
    const CZandorApp* app = AfxGetZandorApp();
    // Enabled only once the view can carry the command out.
    pCmdUI->Enable(m_pTree && m_pTree->GetSelectedEvent() && doc && doc->HasDefectTracking() && app &&
                   app->m_bDefectToolAvailable && HasCommandHandler(ID_SUBMIT_DEFECT));
}

UINT CLogDetailView::MenuForEvent(const vex::IVexLogEventPtr& event)
{
    if (!event)
        return 1204;
    switch (event->TypeCode()) {
    case 3:
    case 4: return 1205;
    case 5: return 1211;
    case 12: return 1212;
    case 14: return 1220;
    case 20: return event->Property(QStringLiteral("_Vex37")).toInt() == 15 ? 1243 : 1206;
    case 24: case 25: case 26: case 27: case 28: case 29: return 1209;
    case 31: return 1208;
    case 37: return 1245;
    default: return 1204;
    }
}

std::unique_ptr<CMenu> CLogDetailView::PrepareContextMenu(const vex::IVexLogEventPtr& event) const
{
    auto menu = std::make_unique<CMenu>();
    if (!menu->LoadMenu(MenuForEvent(event)))
        return nullptr;
    CMenu* popup = menu->GetSubMenu(0);
    if (!popup)
        return nullptr;
    popup->SetOwner(m_hWnd);
    const bool selected = m_pTree && m_pTree->GetSelectedEvent();
    popup->EnableMenuItem(ID_FIND, selected ? MF_ENABLED : MF_GRAYED);
    popup->EnableMenuItem(ID_FIND_NEXT, m_bSearchActive ? MF_ENABLED : MF_GRAYED);
    CCmdUI submit;
    submit.m_nID = ID_SUBMIT_DEFECT;
    const_cast<CLogDetailView*>(this)->OnUpdateSubmitDefect(&submit);
    popup->EnableMenuItem(ID_SUBMIT_DEFECT, submit.m_bEnabled ? MF_ENABLED : MF_GRAYED);
    for (UINT id : kEventActions)
        popup->EnableMenuItem(id, MF_GRAYED);
    return menu;
}

void CLogDetailView::OnEventRightClick(int x, int y, const vex::IVexLogEventPtr& event)
{
    try {
        m_pContextMenu = PrepareContextMenu(event);
    } catch (const vex::_com_error&) {
        m_pContextMenu.reset();
    }
    if (m_pContextMenu && m_pContextMenu->GetSubMenu(0))
        m_pContextMenu->GetSubMenu(0)->GetQMenu()->popup(QPoint(x, y));
}
