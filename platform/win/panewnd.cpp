/*
 * Places a client widget according to the kind of its parent, and builds a view from a class
 * descriptor, undoing the work when a step fails.
 */
#include "platform/win/panewnd.h"

#include "platform/win/object.h"
#include "platform/win/view.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QVBoxLayout>

void AfxSetClientWidget(QWidget* pParent, QWidget* pClient)
{
    if (!pParent || !pClient)
        return;
    // A client already in place is kept, here and for a main window: Qt's setters would otherwise
    // displace it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(pParent)) {
        if (!sub->widget())
            sub->setWidget(pClient);
        return;
    }
    if (auto* main = qobject_cast<QMainWindow*>(pParent)) {
        if (!main->centralWidget())
            main->setCentralWidget(pClient);
        return;
    }
    if (pClient->parentWidget() != pParent)
        pClient->setParent(pParent);
    QLayout* layout = pParent->layout();
    if (!layout) {
        layout = new QVBoxLayout(pParent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(pClient);
    pClient->show();
}

CView* AfxCreatePaneView(const CRuntimeClass* pViewClass, CWnd* pParent, UINT nID, CCreateContext* pContext)
{
    CObject* obj = pViewClass ? pViewClass->CreateObject() : nullptr;
    // The cast gives null for a null object as well as for one that is no view, so both end in the
    // branch below, where deleting null does nothing.
    auto* view = dynamic_cast<CView*>(obj);
    if (!view) {
        delete obj;
        return nullptr;
    }
    if (!view->Create(pParent, nID, pContext)) {
        delete view;
        return nullptr;
    }
    return view;
}
