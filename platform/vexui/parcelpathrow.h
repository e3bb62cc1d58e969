#pragma once
// The parts the export and import package dialogs share: the parcel path
// with its Browse button, the hidden error line and the OK and Cancel
// buttons (OK calls the dialog's accept, which writes or reads the parcel).
class QDialog;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QString;

#include <functional>

struct ParcelDialogParts
{
    QHBoxLayout* pathRow;
    QDialogButtonBox* buttons;
};

ParcelDialogParts MakeParcelDialogParts(QDialog* dialog, QLineEdit* path, QLabel* error, bool saving,
                                        const QString& okText);

// Writes or reads the parcel under the wait cursor; a datastore failure
// goes to the error line and answers false.
bool RunParcelStep(QLabel* error, const std::function<void()>& step);
