#pragma once
// A view that shows a dialog resource as a form: its controls are built from
// the DIALOG resource, numbered by their ids, and send their notifications
// (button clicks, selection and edit changes) to the view's message map, so
// that a form handles ON_BN_CLICKED, ON_CBN_SELCHANGE ... like a dialog.
// The report definition forms' name for the class library's form view.

#include "platform/win/formview.h"

class CReportFormView : public CFormView {
public:
    explicit CReportFormView(UINT nIDTemplate) : CFormView(nIDTemplate) {}
};
