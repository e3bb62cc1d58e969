#pragma once
// The event properties window: a modeless window beside the log that shows
// one event's fields and properties (CVexEventProperties drives it).
#include "platform/vex/vexlog.h"
#include "platform/vexui/propertynames.h"

#include <QWidget>

class QTableWidget;

class CEventPropertiesWnd : public QWidget
{
    Q_OBJECT
public:
    explicit CEventPropertiesWnd(QWidget* parent = nullptr);
    void ShowEvent(const vex::IVexLogEventPtr& event);
    // Properties are listed by these names (the key stays as the tooltip).
    void SetPropertyNames(CVexPropertyNames names) { m_names = std::move(names); }
    QTableWidget* Table() const { return m_table; }
    const vex::IVexLogEventPtr& Event() const { return m_event; }

private:
    QTableWidget* m_table;
    vex::IVexLogEventPtr m_event;
    CVexPropertyNames m_names{nullptr};
};
