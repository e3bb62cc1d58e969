#pragma once
// The "Save As" name dialog of load-test report definitions, report outputs
// and listing reports: a name edit that refuses the characters a stored name
// cannot hold, OK only while the name has a character other than a blank.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class CSaveAsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 4077;
    static const QString kRejected; // \ / : * ? " < > | . ;

    CSaveAsDlg(int templateId, int maxLength, const QString& initialName, QWidget* parent = nullptr);
    int DoModal() { return exec(); }
    QString GetName() const { return m_name; }
    // True when a name holds none of the rejected characters.
    static bool IsValidName(const QString& name);

    QLineEdit* NameEdit() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    void accept() override;

private:
    void OnChange();

    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QString m_name;
};
