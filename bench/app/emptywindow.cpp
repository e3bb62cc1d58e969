// The baseline of the start-up benchmark: an empty Qt main window, which
// prints "first-paint" once it has been painted and ends.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

class CPainted : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && static_cast<QWidget*>(watched)->isWindow())
            QTimer::singleShot(0, [] {
                std::fputs("first-paint\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CPainted painted;
    QMainWindow window;
    window.installEventFilter(&painted);
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
