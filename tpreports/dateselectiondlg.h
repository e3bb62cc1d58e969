#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class CUpDown;

// The "Period" dialog (3009) of a date trend: a start date, a number of
// intervals and an interval length. Its members are presets the caller sets
// before showing it and reads after OK; they are applied when the state text
// is "valid".
class CDateSelectionDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 3009;
    static constexpr int IDC_START = 1016, IDC_COUNT = 3012, IDC_SPIN = 10037, IDC_INTERVAL = 1002;
    static constexpr int IDC_OK = 10025, IDC_CANCEL = 1010;
    static constexpr int kMinCount = 1, kMaxCount = 16;

    explicit CDateSelectionDlg(QWidget* parent = nullptr);
    ~CDateSelectionDlg() override;

    int DoModal();

    static QString ValidState() { return QStringLiteral("valid"); }
    // The interval texts in position order.
    static QStringList IntervalTexts();

    QString m_strState = ValidState();
    int m_nInterval = 0;
    int m_nCount = 5;
    QDateTime m_startDate = QDateTime::currentDateTime();

    QDateEdit* StartDate() const { return m_start; }
    QLineEdit* CountEdit() const { return m_count; }
    QComboBox* IntervalList() const { return m_interval; }
    CUpDown* Spin() const { return m_spin; }
    QPushButton* Button(int id) const;

    void OnOK();

private:
    void OnInitDialog();

    QDateEdit* m_start = nullptr;
    QLineEdit* m_count = nullptr;
    CUpDown* m_spin = nullptr;
    QComboBox* m_interval = nullptr;
};
