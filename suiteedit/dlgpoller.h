#pragma once
// Keeps the buttons of a dialog in step with its fields. The dialog gives a
// rule that reads its controls and enables its buttons; the poller runs it
// on the dialog's own thread: at once whenever a watched control changes
// (text typed, selection moved, rows added or removed, a box checked), and
// every 100 ms besides, for state that no control signals (the suite turning
// read-only). It is a child of the dialog's window, so it stops when the
// window goes; no other thread ever touches a widget.
//
//   m_pPoller = CDlgPoller::Start(this, [this] { UpdateButtons(); });

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class CDialog;
class QWidget;

class CDlgPoller : public QObject
{
    Q_OBJECT

  public:
    static constexpr int kIntervalMs = 100;

    // Runs rule once, then on every change of the dialog's controls and on
    // every tick. Call it when the controls exist and are filled.
    static CDlgPoller* Start(CDialog* dialog, std::function<void()> rule);

    // Also follows a control added after the start.
    void Watch(QWidget* control);
    // Runs the rule now (while the dialog's window exists).
    void Poll();
    // True while the dialog's window exists (and is not on its way out).
    bool IsRunning() const;

  private:
    CDlgPoller(QWidget* window, std::function<void()> rule);

    QPointer<QWidget> m_window;
    std::function<void()> m_rule;
    QTimer m_timer;
    bool m_bPolling = false;
};
