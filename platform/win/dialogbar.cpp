/*
 * Hosts a dialog template inside a toolbar of the frame's main window. Create builds a CPane
 * within the QToolBar, takes its size, then attaches the bar and registers it with the frame.
 * Commands from the controls go through the pane's OnCommand to the frame, and in the other
 * direction OnUpdateCmdUI applies a command target's enabled states to the buttons.
 */
#include "platform/win/dialogbar.h"

#include "platform/win/cmdui.h"
#include "platform/win/dialog.h"
#include "platform/win/framewnd.h"
#include "platform/win/winapi.h"

#include <QDialog>
#include <QAbstractButton>
#include <QMainWindow>
#include <QToolBar>

// The template's controls, embedded in the bar; commands go to the frame.
class CDialogBar::CPane : public CDialog {
public:
    CPane(CDialogBar& bar, UINT nIDTemplate) : CDialog(nIDTemplate), m_bar(bar) {}
    BOOL Build(QWidget* host) { return CreateEmbedded(host); }
    // LOWORD drops the notification code, so a combo box's selection change reaches the frame as
    // its bare id, like a button click. The base handler is not called, so the pane's own message
    // map does not see the command.
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        // As a menu item's: the frame refuses a command its rules disable.
        if (CFrameWnd* frame = m_bar.GetOwnerFrame())
            ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, WPARAM(LOWORD(wParam)), 0);
        return TRUE;
    }

protected:
    // The bar does not end like a dialog: Enter and Escape do nothing.
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override {}
    void OnSize(UINT, int cx, int cy) override { m_bar.OnPaneSize(cx, cy); }

private:
    CDialogBar& m_bar;
};

CDialogBar::CDialogBar() = default;

// The pane (a member) goes before the bar's widget, which holds its widget.
CDialogBar::~CDialogBar()
{
    // The frame must not keep a pointer to a bar that is gone.
    if (m_pFrame)
        m_pFrame->RemoveControlBar(this);
}

BOOL CDialogBar::Create(CFrameWnd* pParentFrame, UINT nIDTemplate, UINT nID)
{
    auto* main = pParentFrame ? qobject_cast<QMainWindow*>(pParentFrame->GetWidget()) : nullptr;
    // A bar that already has its pane refuses a second Create.
    if (!main || m_pPane)
        return FALSE;
    auto* bar = new QToolBar(main);
    // QMainWindow::saveState and restoreState match toolbars by object name, so the name has to
    // stay stable and unique for each nID.
    bar->setObjectName(QString("toolbar%1").arg(nID));
    bar->setAllowedAreas(Qt::TopToolBarArea);
    bar->setVisible(false);
    m_pFrame = pParentFrame;
    m_pPane = std::make_unique<CPane>(*this, nIDTemplate);
    if (!m_pPane->Build(bar)) {
        m_pPane.reset();
        delete bar;
        return FALSE;
    }
    QWidget* pane = m_pPane->GetWidget();
    bar->setWindowTitle(pane->windowTitle());
    // Taken before the toolbar's layout can resize the pane. As the minimum size it keeps the
    // controls, which have fixed positions, from being cut off.
    m_templateSize = pane->size();
    pane->setMinimumSize(m_templateSize);
    pane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(pane);
    main->addToolBar(Qt::TopToolBarArea, bar);
    if (!Attach(bar, TRUE)) {
        // The pane's widget is a child of the bar, so the pane goes first.
        m_pPane->DestroyWindow();
        m_pPane.reset();
        delete bar;
        return FALSE;
    }
    bar->setVisible(false);
    SetDlgCtrlID(int(nID));
    pParentFrame->AddControlBar(this);
    return TRUE;
}

QToolBar* CDialogBar::GetToolBar() const { return qobject_cast<QToolBar*>(GetWidget()); }

CWnd* CDialogBar::GetPane() const { return m_pPane.get(); }

QWidget* CDialogBar::GetPaneWidget() const { return m_pPane ? m_pPane->GetWidget() : nullptr; }

BOOL CDialogBar::IsFloating() const
{
    QToolBar* bar = GetToolBar();
    return bar && bar->isFloating();
}

void CDialogBar::OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    QWidget* pane = GetPaneWidget();
    if (!pane || !pTarget)
        return;
    for (QAbstractButton* button : pane->findChildren<QAbstractButton*>()) {
        const QVariant id = button->property("cwCtrlId");
        if (!id.isValid() || id.toInt() <= 0)
            continue;
        // A fresh object for each button, so one button's state cannot carry over to the next.
        CCmdUI ui;
        ui.m_nID = UINT(id.toInt());
        ui.DoUpdate(pTarget, bDisableIfNoHndler);
        button->setEnabled(ui.m_bEnabled);
    }
}
