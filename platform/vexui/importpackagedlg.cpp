/*
 * Takes a parcel file and on OK imports it, only checks it, or runs an importer given by the
 * caller. FixParcel switches to that last form and has to be called before the dialog is shown to
 * the user. A step that fails leaves the dialog open, so another try is possible.
 */
#include "platform/vexui/importpackagedlg.h"

#include "platform/vexui/parcelpathrow.h"

#include "platform/controls/errortext.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CImportPackageDlg::CImportPackageDlg(const QString& caption, vex::IVexProjectPtr project, QWidget* parent)
    : QDialog(parent), m_project(std::move(project)), m_path(new QLineEdit(this)),
      m_open(new QCheckBox(tr("&Open the parcel to choose what to import"), this)), m_error(new QLabel(this)), m_what(new QLabel(this))
{
    setWindowTitle(caption);
    const ParcelDialogParts parts = MakeParcelDialogParts(this, m_path, m_error, false, tr("&Import"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Parcel file:"), this));
    layout->addLayout(parts.pathRow);
    layout->addWidget(m_open);
    m_what->setWordWrap(true);
    m_what->hide();
    layout->addWidget(m_what);
    layout->addWidget(m_error);
    layout->addWidget(parts.buttons);
    resize(480, 160);
}

void CImportPackageDlg::FixParcel(const QString& path, const QString& what, std::function<ParcelImport()> importer)
{
    m_importer = std::move(importer);
    m_path->setText(path);
    m_path->setReadOnly(true);
    // The button is found by its translated text, so this text must stay equal to the one the path
    // row gives it, or the button remains visible.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == tr("&Browse..."))
            b->hide();
    // Hiding the box does not clear it, so a check made earlier is taken back first.
    m_open->setChecked(false);
    m_open->hide();
    m_what->setText(what);
    m_what->show();
}

void CImportPackageDlg::accept()
{
    const QString path = m_path->text().trimmed();
    const bool done = RunParcelStep(m_error, [&] {
        // A given importer goes first and does not receive the path. With the box checked the
        // parcel is only checked and nothing is imported, so the stored import result stays
        // unchanged.
        if (m_importer)
            m_imported = m_importer();
        else if (m_open->isChecked())
            CParcelReader::Check(path);
        else
            m_imported = CParcelReader::Import(m_project, path);
    });
    if (done)
        QDialog::accept();
}
