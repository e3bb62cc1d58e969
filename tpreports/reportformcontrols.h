#pragma once

#include <QString>
#include <QWidget>
#include <QVariant>

#include <initializer_list>

class CReportFormProtocol;
class QBoxLayout;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Pieces the test-planning report forms share: their text limits, the
// numbered buttons and the column of commands at their right.
namespace ReportFormControls {

inline constexpr int kMaxLabel = 40;
inline constexpr int kMaxDescription = 255;

// True when a stored value is a 32-bit integer (the readers' condition).
inline bool IsInt32(const QVariant& v) { return v.isValid() && v.typeId() == QMetaType::Int; }

// Numbers a control with its id, as a dialog resource numbers its controls.
template <typename T>
T* Numbered(T* control, int id)
{
    control->setObjectName(QString::number(id));
    control->setProperty("cwCtrlId", id);
    return control;
}

// A push button numbered with its control id that is not a default button.
QPushButton* NumberedButton(QWidget* parent, const QString& text, int id);
// Keeps a multi-line edit within its length, as a single-line edit does.
void LimitText(QPlainTextEdit* edit, int limit);
// The buttons one under the other, the rest of the column empty.
QBoxLayout* CommandColumn(std::initializer_list<QPushButton*> buttons);

// The form's protocol commands and buttons: Save, Save As, Close, New and Edit
// query and the query list; what the list does while the form loads is not
// the user's choice.
struct ProtocolControls {
    QPushButton* save;
    QPushButton* saveAs;
    QPushButton* close;
    QComboBox* query;
    QPushButton* newQuery;
    QPushButton* editQuery;
};
void ConnectProtocol(QWidget* context, CReportFormProtocol& protocol, const ProtocolControls& controls,
                     const bool& loading);

} // namespace ReportFormControls
