/*
 * Turns clicks on two auto-repeating arrows, or the Up and Down keys, into calls to Step. Step
 * reads the buddy's text afresh, adds the delta, clamps the sum and writes it back, so the stored
 * position is a result of stepping and not its starting point.
 */
#include "app/controls/customspin.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

CCustomSpin::CCustomSpin(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pUp = new QToolButton(this);
    m_pUp->setArrowType(Qt::UpArrow);
    m_pUp->setAutoRepeat(true);
    m_pDown = new QToolButton(this);
    m_pDown->setArrowType(Qt::DownArrow);
    m_pDown->setAutoRepeat(true);
    for (QToolButton* b : {m_pUp, m_pDown}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    connect(m_pUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { Step(-1); });
    setFocusPolicy(Qt::TabFocus);
}

void CCustomSpin::SetRange(int minimum, int maximum)
{
    m_nMin = minimum;
    m_nMax = maximum;
}

// The cut to eleven characters comes before the blanks are skipped, so leading blanks use up room:
// ten blanks followed by 42 read as 4.
int CCustomSpin::ParseBuddyText(const QString& text)
{
    const QString t = text.left(11);
    int i = 0;
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    // Summed in 64 bits, so that 9999999999 is held whole and then clamped to 2147483647.
    qint64 n = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        n = n * 10 + (t[i].unicode() - u'0');
    n = negative ? -n : n;
    // Eleven characters hold at most ten digits and a sign: clamp to int.
    if (n > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (n < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(n);
}

void CCustomSpin::Step(int delta)
{
    if (!m_pBuddy || delta == 0)
        return;
    // Widened before the addition, as 2147483647 plus 1 would overflow an int. With the default
    // range of 1 to 65535, empty text reads as 0: a step down gives -1, which is clamped to 1.
    qint64 value = qint64(ParseBuddyText(m_pBuddy->text())) + delta;
    if (value > m_nMax)
        value = m_nMax;
    if (value < m_nMin)
        value = m_nMin;
    m_nValue = int(value);
    m_pBuddy->setText(QString::number(m_nValue));
}

void CCustomSpin::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up)
        Step(1);
    else if (event->key() == Qt::Key_Down)
        Step(-1);
    else
        QWidget::keyPressEvent(event);
}
