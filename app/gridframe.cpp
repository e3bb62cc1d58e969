/*
 * Puts a toolbar above the view of a child frame and passes its buttons on to the active view. A
 * click posts WM_COMMAND to the frame, the message map calls OnGridSave or OnGridReload, and
 * SendToView hands the view its own command id, so 35252 arrives there as 10000.
 */
#include "app/gridframe.h"

#include "platform/win/stringtable.h"
#include "platform/win/view.h"
#include "platform/win/winapi.h"
#include "resources/resourcestore.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

BEGIN_MESSAGE_MAP(CGridFrame, CMDIChildWnd)
    ON_COMMAND(ID_GRID_SAVE, OnGridSave)
    ON_COMMAND(ID_GRID_RELOAD, OnGridReload)
END_MESSAGE_MAP()

void CGridFrame::SetClientWidget(QWidget* pWidget)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pToolBar = new QToolBar(box);
    m_pToolBar->setObjectName(QStringLiteral("toolbar59392"));
    // Used when the resources have no toolbar 1194, so that both commands stay reachable.
    std::vector<UINT> buttons{ID_GRID_SAVE, ID_GRID_RELOAD};
    if (const CToolbarDef* def = CResourceStore::Instance().FindToolbar(IDR_GRIDBAR))
        buttons = def->buttons;
    // The click handler keeps the window handle and not the frame pointer; the command is posted,
    // so it runs after the click has been handled.
    const HWND self = GetSafeHwnd();
    for (UINT id : buttons) {
        if (id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        // "Save\nSave": the fly-by text, then the tool tip.
        const QStringList texts = AfxLoadString(id).split(u'\n');
        // A string without a line break serves as both texts, since value(1, ...) falls back to
        // the first part.
        QAction* a = m_pToolBar->addAction(texts.value(1, texts.value(0)));
        a->setStatusTip(texts.value(0));
        a->setToolTip(texts.value(1, texts.value(0)));
        a->setData(id);
        QObject::connect(a, &QAction::triggered, m_pToolBar, [self, id] { ::PostMessage(self, WM_COMMAND, id, 0); });
    }
    layout->addWidget(m_pToolBar);
    layout->addWidget(pWidget, 1);
    // The base class receives the box, so toolbar and view fill the frame as one client widget.
    CMDIChildWnd::SetClientWidget(box);
}

void CGridFrame::SendToView(UINT nID)
{
    // Without an active view the command is dropped.
    if (CView* view = GetActiveView())
        view->OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
}

void CGridFrame::OnGridSave() { SendToView(ID_VIEW_SAVE); }
void CGridFrame::OnGridReload() { SendToView(ID_VIEW_RELOAD); }
