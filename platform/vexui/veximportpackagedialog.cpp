/*
 * Runs the import package dialog for a file chosen in it, for a whole open parcel or for one entry
 * of it. The two calls for an open parcel fix the path and give the dialog a function that imports
 * through CParcelReader. Path, open flag and import result are stored only after OK, so an answer
 * of 0 keeps those of the previous run.
 */
#include "platform/vexui/veximportpackagedialog.h"

#include "platform/vexui/importpackagedlg.h"

#include <QCheckBox>
#include <QLineEdit>

long CVexImportPackageDialog::Run(const vex::IVexProjectPtr& project)
{
    CImportPackageDlg dialog(m_caption, project, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    m_open = dialog.OpenBox()->isChecked();
    m_path = dialog.PathEdit()->text().trimmed();
    m_imported = dialog.Imported();
    return 1;
}

long CVexImportPackageDialog::ImportAll(const vex::IVexProjectPtr& project, const CVexParcelPtr& parcel)
{
    if (!parcel)
        return 0;
    CImportPackageDlg dialog(m_caption, project, m_parent);
    const QString path = parcel->Path();
    dialog.FixParcel(path, QObject::tr("Every asset of the parcel is imported."),
                     [&] { return CParcelReader::Import(project, path); });
    // The function given above captures locals by reference, so it is valid only while this method
    // runs.
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    m_open = false;
    m_path = path;
    m_imported = dialog.Imported();
    return 1;
}

long CVexImportPackageDialog::ImportSelected(const vex::IVexProjectPtr& project, const CVexParcelPtr& parcel,
                                             const CVexParcelEntryPtr& entry)
{
    if (!parcel || !entry)
        return 0;
    CImportPackageDlg dialog(m_caption, project, m_parent);
    const QString path = parcel->Path();
    // Covers the entry, everything below it and its parents, which serve as places.
    const ParcelSelection selection = parcel->SelectionOf(*entry);
    dialog.FixParcel(path, QObject::tr("\"%1\" (%2) is imported with everything below it.").arg(entry->Name(), entry->AssetType()),
                     [&] { return CParcelReader::Import(project, path, selection); });
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    m_open = false;
    m_path = path;
    m_imported = dialog.Imported();
    return 1;
}
