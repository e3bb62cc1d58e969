/*
 * Proposes a file for the chosen assets and writes them there as a parcel on OK. The project,
 * type, keys and filter key are held from construction and handed to a writer made anew for each
 * attempt, so a user can correct the path and try again. The dialog closes as accepted only when
 * the write step succeeds.
 */
#include "platform/vexui/exportpackagedlg.h"

#include "platform/controls/errortext.h"

#include "platform/vexui/parcelpathrow.h"
#include "platform/vexui/parcelwriter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CExportPackageDlg::CExportPackageDlg(vex::IVexProjectPtr project, QString typeName, QStringList keys,
                                     QString filterKey, QWidget* parent)
    : QDialog(parent), m_project(std::move(project)), m_type(std::move(typeName)), m_keys(std::move(keys)),
      m_filterKey(std::move(filterKey)), m_path(new QLineEdit(this)), m_error(new QLabel(this))
{
    setWindowTitle(tr("Export to Test Asset Parcel"));
    QString first;
    // The asset's name only serves the proposed file name, so a failed lookup is passed over and
    // the type name takes its place. Case results go by the type name from the start.
    try {
        if (!m_keys.isEmpty() && m_type != QLatin1String(vex::type::CaseResult))
            first = m_project->AssetByKey(m_keys.first())->Name();
    } catch (const _com_error&) {
    }
    if (first.isEmpty())
        first = m_type;
    // For a first asset named Login this proposes Login.xpt in the home folder, even when several
    // assets are exported.
    m_path->setText(QDir::home().filePath(first + QStringLiteral(".xpt")));
    const ParcelDialogParts parts = MakeParcelDialogParts(this, m_path, m_error, true, tr("&Export"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Export %1 asset(s) of type %2 to the parcel file:").arg(m_keys.size()).arg(m_type), this));
    layout->addLayout(parts.pathRow);
    layout->addWidget(m_error);
    layout->addWidget(parts.buttons);
    resize(480, 140);
}

void CExportPackageDlg::accept()
{
    const QString path = m_path->text().trimmed();
    if (path.isEmpty()) {
        m_error->setText(tr("Enter the name of the parcel file."));
        m_error->show();
        return;
    }
    CParcelWriter writer(m_project);
    writer.SetFilterKey(m_filterKey);
    // The record count is assigned only when Write returns, so a write that throws leaves it as it
    // was.
    if (RunParcelStep(m_error, [&] { m_records = writer.Write(m_type, m_keys, path); }))
        QDialog::accept();
}
