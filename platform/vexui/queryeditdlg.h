#pragma once
// The editor of a saved query on one asset class ("Case", "Script", "Suite",
// "Session" ...): its name and its conditions, each a field (Name or one of
// the class's properties), an operator (=, <>, contains, begins) and a value;
// all must hold. OK stores the conditions as a list of {field, op, value}
// entries in "Conditions" and the class in "AssetType"; a new query is
// created under the typed name. Conditions that the report run could not
// use are refused here, and the right to change queries is asked before
// anything is stored.
#include "platform/vex/reportrun.h"
#include "platform/vex/vexserver.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Forgets what a failed save staged on a stored asset.
void DropStaged(const vex::IVexAssetPtr& asset);

class CQueryEditDlg : public QDialog
{
    Q_OBJECT
public:
    using Condition = vex::CVexReportRun::Condition;

    CQueryEditDlg(const QString& caption, const QString& assetClass, vex::IVexAssetPtr query,
                  const vex::IVexProjectPtr& project, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_name; }
    QTreeWidget* ConditionList() const { return m_list; }
    QComboBox* FieldCombo() const { return m_field; }
    QComboBox* OperatorCombo() const { return m_op; }
    QLineEdit* ValueEdit() const { return m_value; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* RemoveButton() const { return m_remove; }
    QLabel* ErrorLabel() const { return m_error; }
    const std::vector<Condition>& Conditions() const { return m_conditions; }

    void accept() override;

    // The conditions a query holds, in either stored form (text or list).
    static std::vector<Condition> StoredConditions(const vex::IVexAssetPtr& query);
    // Empty when the report run can use the condition, else why not.
    static QString Refusal(const Condition& condition);
    static const QStringList& Operators();

private:
    void AddCondition();
    void RemoveCondition();
    void ShowConditions();
    void ShowError(const QString& text);

    vex::IVexAssetPtr m_query;
    vex::IVexProjectPtr m_project;
    QString m_class;
    std::vector<Condition> m_conditions;
    QLineEdit* m_name;
    QTreeWidget* m_list;
    QComboBox* m_field;
    QComboBox* m_op;
    QLineEdit* m_value;
    QPushButton* m_add;
    QPushButton* m_remove;
    QLabel* m_error;
};
