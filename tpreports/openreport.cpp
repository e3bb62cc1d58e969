#include "tpreports/openreport.h"

#include "platform/vex/reportruncodes.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace ReportRunCodes;

COpenReport::COpenReport(int reportKind, bool openMode, ITestPlanReportBackend* backend, QWidget* parent)
    : QDialog(parent), m_nReportKind(reportKind)
{
    setWindowTitle(Caption(reportKind, openMode));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Reports:"), this);
    layout->addWidget(label);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(IDC_REPORT_LIST));
    m_list->setSortingEnabled(true);
    m_list->setMinimumSize(260, 240);
    label->setBuddy(m_list);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &COpenReport::OnSelChange);
    // The press that starts a double click has selected the entry already.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_ok->isEnabled())
            accept();
    });

    // The list alone leaves the dialog narrower than its caption, which the
    // window manager then cuts in the middle ("Run Test Cas...ution Report").
    setMinimumWidth(std::max(minimumSizeHint().width(), CaptionWidth(this)));

    FillList(backend);
    m_ok->setEnabled(false);
    m_list->setFocus();
}

int COpenReport::CaptionWidth(const QWidget* window)
{
    // Title bars draw the caption in bold beside the window icon and three
    // buttons, each about as wide as the bar is high.
    QFont titleFont = window->font();
    titleFont.setBold(true);
    const int bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return QFontMetrics(titleFont).horizontalAdvance(window->windowTitle()) + 5 * bar;
}

QString COpenReport::Caption(int reportKind, bool openMode)
{
    QString kindText;
    switch (reportKind) {
    case KindDistribution: kindText = QStringLiteral("Test Case Distribution %s"); break;
    case KindResultsDistribution: kindText = QStringLiteral("Test Case Result Distribution %s"); break;
    case KindTrend: kindText = QStringLiteral("Test Case Results Trend  %s"); break;
    default: break;
    }
    kindText.replace(QStringLiteral("%s"), QString());
    QString caption = openMode ? QStringLiteral("Open %sReport") : QStringLiteral("Run %sReport");
    return caption.replace(QStringLiteral("%s"), kindText);
}

void COpenReport::FillList(ITestPlanReportBackend* backend)
{
    if (!backend)
        return;
    std::vector<std::pair<QString, QString>> reports;
    try {
        reports = backend->ReportsOfKind(m_nReportKind);
    } catch (const std::exception&) {
        // The chooser works with what it has: here nothing.
        return;
    }
    m_arrReportKeys.clear();
    for (const auto& [key, name] : reports) {
        // The entry carries its position in the store's list, so that its
        // key follows it whatever place sorting gives it.
        auto* item = new QListWidgetItem(name);
        item->setData(Qt::UserRole, int(m_arrReportKeys.size()));
        m_arrReportKeys << key;
        m_list->addItem(item);
    }
    m_list->clearSelection();
    m_list->setCurrentRow(-1);
}

void COpenReport::OnSelChange()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.first();
    m_strReportName = item->text();
    m_strReportKey = m_arrReportKeys.value(item->data(Qt::UserRole).toInt());
    m_ok->setEnabled(true);
}
