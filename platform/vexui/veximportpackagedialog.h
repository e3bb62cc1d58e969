#pragma once
// The datastore's import package dialog:
//   SetParent(frame); SetCaption("Import from Test Asset Parcel");
//   if (Run(project) == 1) { OpenAfterImport() ? open ParcelPath() : refresh }
// Without "open" the whole parcel was imported when Run answers 1.
#include "platform/vexui/parcelreader.h"

class QWidget;

class CVexImportPackageDialog
{
public:
    void SetParent(QWidget* parent) { m_parent = parent; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    long Run(const vex::IVexProjectPtr& project);
    long OpenAfterImport() const { return m_open ? 1 : 0; }
    QString ParcelPath() const { return m_path; }
    const ParcelImport& Imported() const { return m_imported; }

private:
    QWidget* m_parent = nullptr;
    QString m_caption;
    bool m_open = false;
    QString m_path;
    ParcelImport m_imported;
};
