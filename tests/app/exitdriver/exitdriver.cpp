// Loaded into the casewright program by the program tests (LD_PRELOAD):
// once the main window is up (and, when asked, a test log window in it), it
// chooses File > Exit as a user does, by keys or by mouse, through the
// program's own event loop. CW_DRIVE_EXIT is "keys" or "mouse";
// CW_DRIVE_WAIT_LOG=1 waits for a log window first. A step that cannot be
// taken ends the program with a code the test reports (3 and up).
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr unsigned kExit = 57665;

[[noreturn]] void Fail(const char* what, int code)
{
    std::fprintf(stderr, "exit driver: %s\n", what);
    std::fflush(stderr);
    ::_exit(code);
}

QMainWindow* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible() && main->menuBar())
            return main;
    return nullptr;
}

bool HasLogWindow(QMainWindow* main)
{
    auto* area = main->findChild<QMdiArea*>();
    if (!area)
        return false;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->isVisible())
            return true;
    return false;
}

void ChooseExit(bool byMouse)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        Fail("the File menu did not open", 3);
    QAction* exit = nullptr;
    for (QAction* a : menu->actions())
        if (a->property("cwCommandId").toUInt() == kExit)
            exit = a;
    if (!exit)
        Fail("the File menu has no Exit", 4);
    if (byMouse)
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exit).center());
    else
        QTest::keyClick(menu, Qt::Key_X); // E&xit
}

void Poll(bool byMouse, bool waitLog)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, byMouse, waitLog] {
        QMainWindow* main = MainWindow();
        if (!main || (waitLog && !HasLogWindow(main)))
            return;
        if (QApplication::activeWindow() != main) {
            main->activateWindow();
            return;
        }
        timer->stop();
        timer->deleteLater();
        QMenuBar* bar = main->menuBar();
        QAction* file = bar->actions().value(0);
        if (!file)
            Fail("the menu bar is empty", 5);
        if (byMouse)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
        else
            QTest::keyClick(main, Qt::Key_F, Qt::AltModifier);
        QTimer::singleShot(100, qApp, [byMouse] { ChooseExit(byMouse); });
    });
    timer->start(50);
}

void Drive()
{
    const QByteArray how = qgetenv("CW_DRIVE_EXIT");
    if (how.isEmpty())
        return;
    const bool byMouse = how == "mouse";
    const bool waitLog = qEnvironmentVariableIntValue("CW_DRIVE_WAIT_LOG") != 0;
    // Queued: this runs while the application object is still being made.
    QMetaObject::invokeMethod(qApp, [byMouse, waitLog] { Poll(byMouse, waitLog); }, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Drive)
