// Text, number and check state of a control widget, whatever its kind
// (label, line edit, plain text edit, button, check box, combo box).
#pragma once

#include <QString>

class QWidget;

QString AfxGetControlText(const QWidget* pControl);
void AfxSetControlText(QWidget* pControl, const QString& text);
int AfxGetControlCheck(const QWidget* pControl); // 0, 1 or 2 (indeterminate)
void AfxSetControlCheck(QWidget* pControl, int nCheck);
