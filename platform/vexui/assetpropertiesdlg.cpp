#include "platform/vexui/assetpropertiesdlg.h"

#include "platform/controls/errortext.h"

#include "platform/vexui/assetnamedlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

const QString CAssetPropertiesDlg::kDescription = QStringLiteral("Description");

CAssetPropertiesDlg::CAssetPropertiesDlg(const QString& caption, vex::IVexAssetPtr asset,
                                         const vex::IVexProjectPtr& project, QWidget* parent)
    : QDialog(parent), m_asset(std::move(asset)), m_name(new QLineEdit(this)),
      m_description(new QPlainTextEdit(this)), m_values(new QTableWidget(this)), m_error(new QLabel(this))
{
    setWindowTitle(caption.isEmpty() ? tr("%1 Properties").arg(m_asset->Type()) : caption);
    try {
        m_editable = project && project->CurrentUser()->HasRight(m_asset->Type(), vex::right::Change) != 0;
    } catch (const _com_error&) {
        m_editable = false;
    }
    m_name->setText(m_asset->Name());
    m_name->setReadOnly(!m_editable);
    m_name->setMaxLength(vex::kMaxNameLength);
    m_description->setPlainText(m_asset->Property(kDescription).toString());
    m_description->setReadOnly(!m_editable);
    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("Type:"), new QLabel(m_asset->Type(), this));
    QString path;
    try {
        path = m_asset->FullPath();
    } catch (const _com_error&) {
    }
    form->addRow(tr("Location:"), new QLabel(path, this));
    form->addRow(tr("Key:"), new QLabel(m_asset->Key(), this));
    form->addRow(tr("&Description:"), m_description);

    QStringList names = m_asset->PropertyNames();
    names.removeAll(kDescription);
    names.sort();
    m_values->setColumnCount(2);
    m_values->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    m_values->setRowCount(names.size());
    m_values->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_values->verticalHeader()->hide();
    m_values->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < names.size(); ++r) {
        m_values->setItem(r, 0, new QTableWidgetItem(names[r]));
        m_values->setItem(r, 1, new QTableWidgetItem(m_asset->Property(names[r]).toString()));
    }
    m_error->setWordWrap(true);
    m_error->hide();
    auto* buttons = new QDialogButtonBox(
        m_editable ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAssetPropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAssetPropertiesDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_values);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
    resize(420, 420);
}

void CAssetPropertiesDlg::accept()
{
    if (!m_editable) {
        QDialog::accept();
        return;
    }
    const QString name = m_name->text().trimmed();
    if (!CAssetNameDlg::IsValidName(name)) {
        m_error->setText(tr("The name is empty, too long or contains a character that a name may not hold."));
        m_error->show();
        return;
    }
    try {
        if (name != m_asset->Name())
            m_asset->Rename(name);
        const QString description = m_description->toPlainText();
        if (description != m_asset->Property(kDescription).toString()) {
            m_asset->SetProperty(kDescription, description);
            m_asset->Commit();
        }
    } catch (const _com_error& e) {
        // The dialog stays open with what was typed.
        m_error->setText(ErrorText(e));
        m_error->show();
        return;
    }
    QDialog::accept();
}
