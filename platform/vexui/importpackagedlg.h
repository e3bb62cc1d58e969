#pragma once
// The import package dialog: which parcel to read. OK imports the whole
// parcel into the project, or, with "open" checked, only checks it so that
// the parcel browser can show it. For an open parcel (FixParcel) OK imports
// what the parcel browser chose. A parcel that cannot be read keeps the
// dialog open with the reason and changes nothing.
#include "platform/vexui/parcelreader.h"

#include <QDialog>

#include <functional>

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
    QLabel* WhatLabel() const { return m_what; }
    const ParcelImport& Imported() const { return m_imported; }

    // For a parcel that is open already: the path is shown, not chosen,
    // "what" says what OK imports, and OK runs importer.
    void FixParcel(const QString& path, const QString& what, std::function<ParcelImport()> importer);

    void accept() override;

private:
    std::function<ParcelImport()> m_importer;
    vex::IVexProjectPtr m_project;
    QLineEdit* m_path;
    QCheckBox* m_open;
    QLabel* m_error;
    QLabel* m_what;
    ParcelImport m_imported;
};
