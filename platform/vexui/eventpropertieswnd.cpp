/*
 * Lists one event as rows of name and value: first a fixed block of event fields, then the event's
 * own properties. ShowEvent rebuilds the whole table each time, so new property names set on the
 * window show up with the next event. The window keeps the event it shows, and a null event
 * empties the table.
 */
#include "platform/vexui/eventpropertieswnd.h"

#include "platform/controls/localetime.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString ResultName(int result)
{
    switch (result) {
    case vex::result::Pass: return QObject::tr("Pass");
    case vex::result::Fail: return QObject::tr("Fail");
    case vex::result::Warning: return QObject::tr("Warning");
    case vex::result::Other: return QObject::tr("Info");
    default: return QObject::tr("None");
    }
}
} // namespace

CEventPropertiesWnd::CEventPropertiesWnd(QWidget* parent)
    : QWidget(parent, Qt::Tool), m_table(new QTableWidget(this))
{
    // Closing the window deletes it, so a holder of a plain pointer must not use it after that.
    setAttribute(Qt::WA_DeleteOnClose);
    m_table->setColumnCount(2);
    m_table->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_table);
    resize(420, 360);
}

void CEventPropertiesWnd::ShowEvent(const vex::IVexLogEventPtr& event)
{
    m_event = event;
    QList<QPair<QString, QString>> rows;
    qsizetype fields = 0;
    if (event) {
        rows << qMakePair(tr("Event Type"), event->TypeName())
             << qMakePair(tr("Name"), event->Name())
             << qMakePair(tr("Result"), ResultName(event->Result()))
             << qMakePair(tr("Failure Reason"), event->FailureReason())
             << qMakePair(tr("Failure Description"), event->FailureDescription())
             << qMakePair(tr("Start Time"), LocaleDateTimeText(event->StartTime()))
             << qMakePair(tr("End Time"), LocaleDateTimeText(event->EndTime()));
        // Marks where the fixed fields end. With 7 fields and 3 properties, rows 0 to 6 keep their
        // translated names and rows 7 to 9 have keys to be turned into labels.
        fields = rows.size();
        // Properties count from 1, unlike the table rows.
        for (long i = 1; i <= event->PropertyCount(); ++i) {
            const auto p = event->PropertyItem(i);
            rows << qMakePair(p.first, p.second.metaType().id() == QMetaType::QDateTime
                                           ? LocaleDateTimeText(p.second.toDateTime())
                                           : p.second.toString());
        }
    }
    // The rows must exist before setItem, which needs a valid row; this also drops what a longer
    // event left behind.
    m_table->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        auto* label = new QTableWidgetItem(r < fields ? rows[r].first : m_names.Label(rows[r].first));
        // The tooltip is set only where the label differs from the key, so the stored key can
        // still be read.
        if (label->text() != rows[r].first)
            label->setToolTip(rows[r].first);
        m_table->setItem(r, 0, label);
        m_table->setItem(r, 1, new QTableWidgetItem(rows[r].second));
    }
    m_table->resizeColumnToContents(0);
}
