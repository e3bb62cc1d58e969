#pragma once
// A spin button that steps the number in its buddy edit by one per click,
// clamped to a range of its own. The number is read from the buddy's text
// at each click, so a number the user typed is stepped from; text that is
// no number reads as 0. Above the maximum gives the maximum, then below the
// minimum gives the minimum (the minimum wins when the range is inverted).
#include <QWidget>

class QLineEdit;
class QToolButton;

class CCustomSpin : public QWidget
{
    Q_OBJECT
public:
    explicit CCustomSpin(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy) { m_pBuddy = buddy; }
    QLineEdit* GetBuddy() const { return m_pBuddy; }
    void SetRange(int minimum, int maximum);
    // Stores the value; the buddy's text is not changed.
    void SetPos(int value) { m_nValue = value; }
    int GetPos() const { return m_nValue; }
    int Minimum() const { return m_nMin; }
    int Maximum() const { return m_nMax; }

    // One step: +1 for the up arrow, -1 for the down arrow.
    void Step(int delta);
    // The buddy's text as the control reads it (at most 11 characters, the
    // leading decimal integer, 0 when there is none).
    static int ParseBuddyText(const QString& text);

    QToolButton* UpButton() const { return m_pUp; }
    QToolButton* DownButton() const { return m_pDown; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* m_pBuddy = nullptr;
    int m_nValue = 1;
    int m_nMax = 0xFFFF;
    int m_nMin = 1;
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pDown = nullptr;
};
