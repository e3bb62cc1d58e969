/*
 * Steps the number in a line edit by one, from two stacked arrow buttons or from the Up and Down
 * keys caught in the edit by an event filter. Both routes end in Step, which reads the edit's text
 * afresh, so no separate value has to be kept in step with typing.
 */
#include "tpreports/updown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

CUpDown::CUpDown(QLineEdit* buddy, int low, int high, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_low(low), m_high(high)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setFixedHeight(std::max(8, buddy->sizeHint().height() / 2));
        b->setAutoRepeat(true);
        // Keyboard focus stays in the edit while an arrow is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
    buddy->installEventFilter(this);
}

void CUpDown::Step(int step)
{
    if (!m_buddy->isEnabled() || m_buddy->isReadOnly())
        return;
    bool ok = false;
    const int n = m_buddy->text().toInt(&ok);
    // With a range of 1 to 10, "15" steps to 10 in either direction, and empty or non-numeric text
    // becomes 1.
    m_buddy->setText(QString::number(ok ? std::clamp(n + step, m_low, m_high) : m_low));
}

bool CUpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
