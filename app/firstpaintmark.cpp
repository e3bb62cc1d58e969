#include "app/firstpaintmark.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class CFirstPaintMark : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint) {
            const auto* w = qobject_cast<QWidget*>(watched);
            // A window drawn while hidden (into a pixmap) is not on screen.
            if (w && w->isWindow() && w->isVisible()) {
                m_seen = true;
                // After the paint has been flushed to the window.
                QTimer::singleShot(0, [] {
                    std::fputs("first-paint\n", stdout);
                    std::fflush(stdout);
                    std::_Exit(0);
                });
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

void InstallFirstPaintMark(QApplication& app)
{
    if (qEnvironmentVariableIsSet("CASEWRIGHT_EXIT_AT_FIRST_PAINT"))
        app.installEventFilter(new CFirstPaintMark(&app));
}
