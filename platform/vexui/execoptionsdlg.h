#pragma once
// The execution-options editor: the named options a test script runs with,
// as name and value pairs. The caller's two settings bound the longest
// option name and the longest option value it accepts (0 or less: 255
// characters for a name, the datastore's longest stored value for a value). It edits a copy; OK hands
// the edited pairs back, Cancel leaves the caller's options as they were.
#include "platform/vex/vexvariantarray.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CExecOptionsDlg : public QDialog
{
    Q_OBJECT
public:
    CExecOptionsDlg(const QString& caption, const CVexVariantArray& options, long nameLimit, long valueLimit,
                    QWidget* parent = nullptr);

    const CVexVariantArray& Options() const { return m_options; }
    QTreeWidget* OptionList() const { return m_list; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* ValueEdit() const { return m_value; }
    QPushButton* SetButton() const { return m_set; }
    QPushButton* RemoveButton() const { return m_remove; }
    QLabel* ErrorLabel() const { return m_error; }
    int NameLimit() const { return m_nameLimit; }
    int ValueLimit() const { return m_valueLimit; }

    void accept() override;

private:
    void SetOption();
    void RemoveOption();
    void ShowOptions();
    void ShowError(const QString& text);
    QString Refusal(const QString& name, const QString& value) const;

    CVexVariantArray m_options;
    int m_nameLimit;
    int m_valueLimit;
    QTreeWidget* m_list;
    QLineEdit* m_name;
    QLineEdit* m_value;
    QPushButton* m_set;
    QPushButton* m_remove;
    QLabel* m_error;
};
