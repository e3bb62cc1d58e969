#pragma once
// Number entry: digits, one decimal point, optionally a leading minus, and
// optionally at most three digits after the point. A refused character is
// dropped with the beep. Clipboard keys arrive as control characters and are
// refused like any other character outside the allowed set.
#include <QLineEdit>

class CDecimalEditBox : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int kDecimalPlaces = 3;

    explicit CDecimalEditBox(QWidget* parent = nullptr);

    // 0 switches the limit of decimal places off, any other value on.
    void SetLimitDecimals(int limit) { m_nLimitDecimals = limit; }
    void AllowNegative(int = 1);
    bool IsNegativeAllowed() const { return m_bAllowNegative != 0; }

    // Whether the box takes the character at the current text and selection.
    bool AcceptsChar(QChar c) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_strAllowed;
    int m_nLimitDecimals = 0;
    int m_bAllowNegative = 0;
};
