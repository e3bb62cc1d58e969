#pragma once
// The functional-testing wizard: the user picks test scripts, then test
// cases, of the project; a new functional suite is built from the choice.
// Run answers 1 when the user finished the wizard, 0 when cancelled; after
// 1 the three lists hold, in the order shown, the chosen scripts' type names
// and names (one entry per script in each) and the chosen test cases' names.
#include "platform/vex/vexserver.h"
#include "platform/vex/vexvariantarray.h"

#include <QPointer>
#include <QWizard>

class QListWidget;

class CFunctionalWizardDlg : public QWizard
{
    Q_OBJECT
public:
    CFunctionalWizardDlg(const QString& caption, const vex::IVexServerPtr& server, QWidget* parent = nullptr);

    QListWidget* Scripts() const { return m_scripts; }
    QListWidget* Cases() const { return m_cases; }
    // The checked entries' item data, in list order.
    static QStringList Checked(const QListWidget* list, int role);

    static constexpr int kTypeRole = Qt::UserRole + 1;

private:
    QListWidget* m_scripts;
    QListWidget* m_cases;
};

class CVexFunctionalWizard
{
public:
    void SetText(const QString& text) { m_text = text; }
    void SetParent(QWidget* parent) { m_parent = parent; }
    long Run(const vex::IVexServerPtr& server);

    const CVexVariantArray& ScriptTypes() const { return m_types; }
    const CVexVariantArray& ScriptNames() const { return m_names; }
    const CVexVariantArray& TestCases() const { return m_cases; }

private:
    QString m_text;
    QPointer<QWidget> m_parent;
    CVexVariantArray m_types, m_names, m_cases;
};
