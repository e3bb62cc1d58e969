#include "platform/vexui/importpackagedlg.h"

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
      m_open(new QCheckBox(tr("&Open the parcel to choose what to import"), this)), m_error(new QLabel(this))
{
    setWindowTitle(caption);
    auto* browse = new QPushButton(tr("&Browse..."), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, windowTitle(), m_path->text(),
                                                          tr("Test asset parcels (*.xpt)"));
        if (!path.isEmpty())
            m_path->setText(path);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(m_path, 1);
    row->addWidget(browse);
    m_error->setWordWrap(true);
    m_error->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Import"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CImportPackageDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CImportPackageDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Parcel file:"), this));
    layout->addLayout(row);
    layout->addWidget(m_open);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
    resize(480, 160);
}

void CImportPackageDlg::accept()
{
    const QString path = m_path->text().trimmed();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (m_open->isChecked())
            CParcelReader::Check(path);
        else
            m_imported = CParcelReader::Import(m_project, path);
    } catch (const _com_error& e) {
        QApplication::restoreOverrideCursor();
        m_error->setText(e.Description().isEmpty() ? QString::fromLatin1(e.what()) : e.Description());
        m_error->show();
        return;
    }
    QApplication::restoreOverrideCursor();
    QDialog::accept();
}
