#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// An up-down control beside its buddy edit: the arrows and the Up and Down
// keys in the edit step the edit's number within a range. What is typed is
// left as typed; the range only limits spinning.
class CUpDown : public QWidget {
    Q_OBJECT
public:
    CUpDown(QLineEdit* buddy, int low, int high, QWidget* parent);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }
    void Step(int step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_buddy;
    int m_low, m_high;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};
