#pragma once
// The datastore's import package dialog:
//   SetParent(frame); SetCaption("Import from Test Asset Parcel");
//   if (Run(project) == 1) { OpenAfterImport() ? open ParcelPath() : refresh }
// Without "open" the whole parcel was imported when Run answers 1.
// For a parcel that is open (the parcel browser): ImportAll(project, parcel)
// or ImportSelected(project, parcel, entry) asks for the go-ahead and
// imports, all or nothing; 1 when it was imported, 0 when cancelled.
#include "platform/vexui/vexparcel.h"

class QWidget;

class CVexImportPackageDialog
{
public:
    void SetParent(QWidget* parent) { m_parent = parent; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    long Run(const vex::IVexProjectPtr& project);
    long ImportAll(const vex::IVexProjectPtr& project, const CVexParcelPtr& parcel);
    long ImportSelected(const vex::IVexProjectPtr& project, const CVexParcelPtr& parcel,
                        const CVexParcelEntryPtr& entry);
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
