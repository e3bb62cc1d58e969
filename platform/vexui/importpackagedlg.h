#pragma once
// The import package dialog: which parcel to read. OK imports the whole
// parcel into the project, or, with "open" checked, only checks it so that
// the parcel browser can show it. A parcel that cannot be read keeps the
// dialog open with the reason and changes nothing.
#include "platform/vexui/parcelreader.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

class CImportPackageDlg : public QDialog
{
    Q_OBJECT
public:
    CImportPackageDlg(const QString& caption, vex::IVexProjectPtr project, QWidget* parent = nullptr);

    QLineEdit* PathEdit() const { return m_path; }
    QCheckBox* OpenBox() const { return m_open; }
    QLabel* ErrorLabel() const { return m_error; }
    const ParcelImport& Imported() const { return m_imported; }

    void accept() override;

private:
    vex::IVexProjectPtr m_project;
    QLineEdit* m_path;
    QCheckBox* m_open;
    QLabel* m_error;
    ParcelImport m_imported;
};
