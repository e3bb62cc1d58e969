/*
 * Builds a small modal picker that offers the reports by name and keeps the picked name as text.
 * The list drives the OK button through currentRowChanged, and both OK and a double click end in
 * accept(), which stores the name before the dialog closes.
 */
#include "platform/vexui/listingreportchooser.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CListingReportChooser::CListingReportChooser(const vex::CListingType& type, const QList<vex::IVexAssetPtr>& reports,
                                             bool extended, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("listingReportChooser"));
    setWindowTitle(extended ? QStringLiteral("Open Extended Log Data Report")
                            : QStringLiteral("Open %1 Listing").arg(type.DisplayName()));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Reports:"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("reportList"));
    label->setBuddy(m_list);
    QStringList names;
    for (const vex::IVexAssetPtr& report : reports)
        names << report->Name();
    names.sort(Qt::CaseInsensitive);
    m_list->addItems(names);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // Nothing is current yet, and addItems alone makes no row current, so OK starts disabled.
    m_ok->setEnabled(false);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    // QDialog::accept is virtual, so this connection runs the override below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_ok->setEnabled(row >= 0); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

void CListingReportChooser::accept()
{
    // Without a current item the dialog stays open, so an accepted result comes with a row picked.
    QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    m_strChosen = item->text();
    QDialog::accept();
}
