/*
 * Keeps one modeless event properties window, made by the first Open and reused while it exists.
 * Open refreshes property names, title and event, while SetEvent only changes a window that is
 * already there. The QPointer becomes null when the window is deleted, for example with its
 * parent, so each use tests it first.
 */
#include "platform/vexui/vexeventproperties.h"

#include "platform/win/screenplacement.h"

CVexEventProperties::~CVexEventProperties() { Close(); }

QWidget* CVexEventProperties::Open(const vex::IVexLogEventPtr& event, const vex::IVexLogPtr& log,
                                   const vex::IVexProjectPtr& project, QWidget* view)
{
    // Notes whether the window existed before this call, so a reused one is not moved again.
    const bool placed = m_window;
    if (!m_window) {
        m_window = new CEventPropertiesWnd(m_owner ? m_owner : view);
        m_window->setWindowTitle(m_caption);
        AfxPlaceOnScreen(m_window, m_owner ? m_owner : view);
    }
    m_window->SetPropertyNames(CVexPropertyNames(project));
    if (log)
        m_window->setWindowTitle(m_caption.isEmpty() ? log->Name() : m_caption);
    m_window->ShowEvent(event);
    m_window->show();
    // Its frame is known once shown: keep that inside the screen too.
    if (!placed)
        AfxPlaceOnScreen(m_window, m_owner ? m_owner : view);
    m_window->raise();
    return m_window;
}

void CVexEventProperties::SetEvent(const vex::IVexLogEventPtr& event)
{
    if (m_window)
        m_window->ShowEvent(event);
}

bool CVexEventProperties::IsOpen() const { return m_window && m_window->isVisible(); }

void CVexEventProperties::Close()
{
    if (m_window)
        m_window->close();
}
