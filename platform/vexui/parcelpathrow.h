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

struct ParcelDialogParts
{
    QHBoxLayout* pathRow;
    QDialogButtonBox* buttons;
};

ParcelDialogParts MakeParcelDialogParts(QDialog* dialog, QLineEdit* path, QLabel* error, bool saving,
                                        const QString& okText);
