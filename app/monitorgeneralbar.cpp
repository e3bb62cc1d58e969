#include "app/monitorgeneralbar.h"

#include "platform/win/framewnd.h"
#include "resources/resourcestore.h"

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QToolBar>

BOOL CMonitorGeneralBar::Create(CFrameWnd* pParentFrame, UINT nIDTemplate, UINT nID)
{
    auto* main = pParentFrame ? qobject_cast<QMainWindow*>(pParentFrame->GetWidget()) : nullptr;
    const CDialogDef* def = CResourceStore::Instance().FindDialog(nIDTemplate);
    if (!main || !def)
        return FALSE;
    auto* bar = new QToolBar(def->caption, main);
    bar->setObjectName(QString("toolbar%1").arg(nID));
    bar->setAllowedAreas(Qt::TopToolBarArea);
    for (const CDialogControlDef& c : def->controls) {
        if (c.styles.contains("PROGRESS")) {
            m_pProgress = new QProgressBar(bar);
            m_pProgress->setObjectName(QString("item%1").arg(c.id));
            m_pProgress->setTextVisible(false);
            bar->addWidget(m_pProgress);
        } else {
            auto* label = new QLabel(c.text, bar);
            label->setObjectName(QString("item%1").arg(c.id));
            bar->addWidget(label);
        }
    }
    main->addToolBar(Qt::TopToolBarArea, bar);
    if (!Attach(bar, TRUE)) {
        delete bar;
        return FALSE;
    }
    SetDlgCtrlID(int(nID));
    pParentFrame->AddControlBar(this);
    return TRUE;
}

QToolBar* CMonitorGeneralBar::GetToolBar() const { return qobject_cast<QToolBar*>(GetWidget()); }
