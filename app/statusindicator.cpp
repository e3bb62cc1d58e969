/*
 * Wraps a QLabel as a CWnd and shows an on/off state through the label's enabled flag and style
 * sheet.
 */
#include "app/statusindicator.h"

#include <QLabel>

BOOL CStatusIndicator::Create(const QString& text, QWidget* pParent, UINT nID)
{
    auto* label = new QLabel(text, pParent);
    label->setObjectName("statusIndicator");
    if (!Attach(label, TRUE)) {
        delete label;
        return FALSE;
    }
    SetDlgCtrlID(int(nID));
    // Needs the attached label to give it the off look; without a widget SetOn would only store
    // the flag.
    SetOn(FALSE);
    return TRUE;
}

void CStatusIndicator::SetOn(BOOL bOn)
{
    m_bOn = bOn;
    if (QWidget* w = GetWidget()) {
        // On: bold on a highlight; off: the plain, disabled look.
        w->setEnabled(bOn != FALSE);
        w->setStyleSheet(bOn ? "QLabel { font-weight: bold; background: palette(highlight); color: palette(highlighted-text); padding: 0 4px; }"
                             : "QLabel { padding: 0 4px; }");
    }
}
