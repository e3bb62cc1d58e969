#pragma once
// The asset editor's event-properties object: owns one modeless event
// properties window and follows the selection when given another event.
//   Open(event, log, project, view) -> the window, shown
//   SetEvent(event)   shows another event in the same window
//   IsOpen(), Close()
#include "platform/vexui/eventpropertieswnd.h"
#include "platform/vex/vexserver.h"

#include <QPointer>

class CVexEventProperties
{
public:
    ~CVexEventProperties();
    void SetCaption(const QString& caption) { m_caption = caption; }
    void SetOwner(QWidget* owner) { m_owner = owner; }
    QWidget* Open(const vex::IVexLogEventPtr& event, const vex::IVexLogPtr& log,
                  const vex::IVexProjectPtr& project, QWidget* view);
    void SetEvent(const vex::IVexLogEventPtr& event);
    bool IsOpen() const;
    void Close();
    CEventPropertiesWnd* Window() const { return m_window; }

private:
    QString m_caption;
    QWidget* m_owner = nullptr;
    QPointer<CEventPropertiesWnd> m_window;
};
