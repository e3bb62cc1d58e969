// Helpers for windows that hold panes (splitters, tab windows): making a
// pane the client of its frame, and creating a view from its run-time class
// inside a pane holder.
#pragma once

#include "platform/win/wintypes.h"

class CView;
class CWnd;
class QWidget;
struct CCreateContext;
struct CRuntimeClass;

// Puts pClient where pParent shows its client: the widget of an MDI child
// window, the central widget of a main window, or else simply a child of
// pParent that fills it.
void AfxSetClientWidget(QWidget* pParent, QWidget* pClient);

// A new view of pViewClass inside pParent with control id nID, joined to
// the context's document; null (nothing left behind) when the class is no
// view or the view cannot be created.
CView* AfxCreatePaneView(const CRuntimeClass* pViewClass, CWnd* pParent, UINT nID, CCreateContext* pContext);
