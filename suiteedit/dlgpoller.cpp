/*
 * Runs a dialog's rule whenever one of its controls changes and on a steady timer tick. Start
 * collects the window's child widgets, connects the change signals of each kind it knows to Poll,
 * and runs the rule once. Poll is the single gate to the rule: it checks that the window is still
 * usable and keeps the rule from being entered twice.
 */
#include "suiteedit/dlgpoller.h"

#include "platform/win/dialog.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

// Returns null when there is no dialog or it has no window yet, so call it after the window is
// created. The poller is owned by that window; the caller's pointer is only borrowed.
CDlgPoller* CDlgPoller::Start(CDialog* dialog, std::function<void()> rule)
{
    QWidget* window = dialog ? dialog->GetWidget() : nullptr;
    if (!window)
        return nullptr;
    auto* poller = new CDlgPoller(window, std::move(rule));
    // The search is recursive, so controls nested in group boxes are found too. Controls added
    // later need their own call to Watch.
    for (QWidget* child : window->findChildren<QWidget*>())
        poller->Watch(child);
    poller->Poll();
    return poller;
}

CDlgPoller::CDlgPoller(QWidget* window, std::function<void()> rule)
    : QObject(window), m_window(window), m_rule(std::move(rule))
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CDlgPoller::Poll);
    m_timer.start();
}

void CDlgPoller::Watch(QWidget* w)
{
    // At once, so that a click right after a keystroke finds its button in
    // step; and once more when the change has settled (a list's current row
    // after its rows moved).
    const auto poll = [this] {
        Poll();
        QMetaObject::invokeMethod(this, &CDlgPoller::Poll, Qt::QueuedConnection);
    };
    const auto now = Qt::DirectConnection;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        connect(e, &QLineEdit::textChanged, this, poll, now);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        connect(e, &QPlainTextEdit::textChanged, this, poll, now);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // Choosing an entry and typing into an editable combo raise different signals, so both are
        // followed.
        connect(c, &QComboBox::currentIndexChanged, this, poll, now);
        connect(c, &QComboBox::editTextChanged, this, poll, now);
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        connect(s, &QSpinBox::valueChanged, this, poll, now);
    } else if (auto* t = qobject_cast<QDateTimeEdit*>(w)) {
        connect(t, &QDateTimeEdit::dateTimeChanged, this, poll, now);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // A plain push button holds no checked state that a rule could read, so only checkable
        // ones are connected.
        if (b->isCheckable())
            connect(b, &QAbstractButton::toggled, this, poll, now);
    } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
        // The connections go to the model and selection model the view has at this moment, so a
        // view should have its final model before it is watched.
        if (QAbstractItemModel* m = v->model()) {
            connect(m, &QAbstractItemModel::rowsInserted, this, poll, now);
            connect(m, &QAbstractItemModel::rowsRemoved, this, poll, now);
            connect(m, &QAbstractItemModel::rowsMoved, this, poll, now);
            connect(m, &QAbstractItemModel::modelReset, this, poll, now);
            connect(m, &QAbstractItemModel::dataChanged, this, poll, now);
        }
        if (QItemSelectionModel* s = v->selectionModel()) {
            connect(s, &QItemSelectionModel::currentChanged, this, poll, now);
            connect(s, &QItemSelectionModel::selectionChanged, this, poll, now);
        }
    }
}

bool CDlgPoller::IsRunning() const
{
    return m_timer.isActive() && m_window && !CWnd::IsDestroyedWidget(m_window);
}

void CDlgPoller::Poll()
{
    // The window on its way out (sealed, waiting for deletion) or gone: the
    // dialog object may already be gone too.
    if (!m_window || CWnd::IsDestroyedWidget(m_window)) {
        m_timer.stop();
        return;
    }
    // A rule may change a watched control, which calls Poll again directly. That inner call
    // returns here, but the queued call made by the same change still runs the rule afterwards
    // with the new state.
    if (m_bPolling || !m_rule)
        return;
    m_bPolling = true;
    m_rule();
    m_bPolling = false;
}
