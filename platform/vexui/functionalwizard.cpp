/*
 * Shows two pages of checkable rows, scripts and then cases, and copies the checked ones into
 * three arrays for the caller. Each row carries its data under item roles, so one Checked function
 * serves for names, types and the test whether anything is checked. The wizard dialog lives only
 * during Run; the arrays stay until the next Run clears them.
 */
#include "platform/vexui/functionalwizard.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWizardPage>

#include <algorithm>

namespace {
// A page that may be left once something is checked on it or on the page
// before: a suite of nothing is no suite.
class ChoicePage : public QWizardPage
{
public:
    ChoicePage(const QString& title, const QString& hint, QListWidget* list, const QListWidget* before)
        : m_list(list), m_before(before)
    {
        setTitle(title);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(hint, this);
        label->setWordWrap(true);
        layout->addWidget(label);
        // The list was made as a child of the wizard; from here the page owns it, while the wizard
        // keeps its pointer for reading.
        list->setParent(this);
        layout->addWidget(list, 1);
        // Checking a row changes its item, and the signal makes the wizard ask isComplete again
        // and update its buttons.
        connect(list, &QListWidget::itemChanged, this, &QWizardPage::completeChanged);
    }
    bool isComplete() const override
    {
        // The first page has no page before it and may always be left, even with nothing checked.
        // The second needs one check on either page: no script and one case will do, none on both
        // will not. Only the number of entries matters here, not their texts.
        return !m_before || !CFunctionalWizardDlg::Checked(m_list, Qt::DisplayRole).isEmpty() ||
               !CFunctionalWizardDlg::Checked(m_before, Qt::DisplayRole).isEmpty();
    }

private:
    QListWidget* m_list;
    const QListWidget* m_before;
};

void AddRow(QListWidget* list, const QString& text, const QString& name, const QString& type = {})
{
    // The list given to the constructor takes the row in at its end and owns it.
    auto* row = new QListWidgetItem(text, list);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    row->setCheckState(Qt::Unchecked);
    row->setData(Qt::UserRole, name);
    row->setData(CFunctionalWizardDlg::kTypeRole, type);
}
} // namespace

QStringList CFunctionalWizardDlg::Checked(const QListWidget* list, int role)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->data(role).toString();
    }
    return out;
}

CFunctionalWizardDlg::CFunctionalWizardDlg(const QString& caption, const vex::IVexServerPtr& server, QWidget* parent)
    : QWizard(parent), m_scripts(new QListWidget(this)), m_cases(new QListWidget(this))
{
    setWindowTitle(caption.isEmpty() ? tr("New Functional Suite") : caption);
    setWizardStyle(QWizard::ClassicStyle);
    const auto scripts = server->Assets(QString::fromLatin1(vex::type::Script));
    // Assets count from 1, and a null list simply gives no rows.
    for (long i = 1; scripts && i <= scripts->Count(); ++i) {
        const auto script = scripts->Item(i);
        const QString type = script->Property(QStringLiteral("Type")).toString();
        // A script named Login of type Java shows as "Login (Java)", but the plain name and type
        // are stored apart from that text. An empty type is stored as well, so every script has an
        // entry for both.
        AddRow(m_scripts, type.isEmpty() ? script->Name() : tr("%1 (%2)").arg(script->Name(), type), script->Name(), type);
    }
    // Test cases lie in folders of plans; the path tells apart cases of one name.
    QList<QPair<QString, QString>> cases;
    const auto all = server->AllAssets(QString::fromLatin1(vex::type::Case));
    for (long i = 1; all && i <= all->Count(); ++i) {
        const auto c = all->Item(i);
        cases << qMakePair(c->FullPath(), c->Name());
    }
    std::sort(cases.begin(), cases.end(),
              [](const auto& a, const auto& b) { return a.first.localeAwareCompare(b.first) < 0; });
    // The row shows the full path, but only the case's name is stored and later handed out.
    for (const auto& [path, name] : cases)
        AddRow(m_cases, path, name);
    addPage(new ChoicePage(tr("Test Scripts"), tr("Check the test scripts that the suite runs."), m_scripts, nullptr));
    addPage(new ChoicePage(tr("Test Cases"), tr("Check the test cases that the suite runs."), m_cases, m_scripts));
    resize(520, 420);
}

long CVexFunctionalWizard::Run(const vex::IVexServerPtr& server)
{
    // Cleared before anything can fail, so a cancelled or refused run never leaves the choice of
    // an earlier one.
    m_types = {};
    m_names = {};
    m_cases = {};
    if (!server)
        throw vex::_com_error(vex::HRESULT(0x80004003u), QObject::tr("Invalid pointer"),
                              QStringLiteral("IVexFunctionalWizard"));
    CFunctionalWizardDlg wizard(m_text, server, m_parent);
    if (wizard.exec() != QDialog::Accepted)
        return 0;
    // Types and names come from two passes over the same list in the same order, so entry n of
    // both arrays belongs to the same script. Empty types must not be skipped, or the pairs would
    // shift.
    for (const QString& type : CFunctionalWizardDlg::Checked(wizard.Scripts(), CFunctionalWizardDlg::kTypeRole))
        m_types.Add(type);
    for (const QString& name : CFunctionalWizardDlg::Checked(wizard.Scripts(), Qt::UserRole))
        m_names.Add(name);
    for (const QString& name : CFunctionalWizardDlg::Checked(wizard.Cases(), Qt::UserRole))
        m_cases.Add(name);
    return 1;
}
