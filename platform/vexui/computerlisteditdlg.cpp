/*
 * Edits a computer list and its membership. The constructor shows one checkable row per project
 * computer and keeps the assets in m_computers at the same index, so the rows must not be sorted
 * or removed on their own. On OK the list itself is created or renamed and committed first; then
 * the check boxes are compared with the links it holds, and only the differences are added or
 * removed.
 */
#include "platform/vexui/computerlisteditdlg.h"

#include "platform/controls/errortext.h"
#include "platform/vexui/assetform.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <QVBoxLayout>

const QString CComputerListEditDlg::kComputers = QStringLiteral("Computers");

namespace {
// Collects the keys of the linked computers, so membership does not depend on names. A list that
// is not created yet, or has no link collection, gives an empty set.
QSet<QString> MemberKeys(const vex::IVexAssetPtr& list)
{
    QSet<QString> keys;
    if (!list->IsCreated())
        return keys;
    const auto links = list->Links(CComputerListEditDlg::kComputers);
    for (long i = 1; links && i <= links->Count(); ++i)
        keys.insert(links->Item(i)->Key());
    return keys;
}
} // namespace

CComputerListEditDlg::CComputerListEditDlg(const QString& caption, vex::IVexAssetPtr list,
                                           const vex::IVexProjectPtr& project, QWidget* parent)
    : QDialog(parent), m_list(std::move(list)), m_name(new QLineEdit(this)), m_description(new QPlainTextEdit(this)),
      m_members(new QListWidget(this)), m_error(new QLabel(this))
{
    setWindowTitle(caption.isEmpty() ? tr("Computer List Properties") : caption);
    m_name->setText(m_list->Name());
    m_name->setMaxLength(vex::kMaxNameLength);
    m_description->setPlainText(m_list->Property(QStringLiteral("Description")).toString());
    const QSet<QString> members = MemberKeys(m_list);
    const auto all = project->Assets(QString::fromLatin1(vex::type::Computer));
    for (long i = 1; all && i <= all->Count(); ++i) {
        const vex::IVexAssetPtr computer = all->Item(i);
        auto* row = new QListWidgetItem(computer->Name(), m_members);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        row->setCheckState(members.contains(computer->Key()) ? Qt::Checked : Qt::Unchecked);
        m_computers << computer;
    }
    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("&Description:"), m_description);
    form->addRow(tr("&Computers:"), m_members);
    assetform::LayOut(this, form, m_error);
    resize(420, 420);
}

void CComputerListEditDlg::accept()
{
    const QString name = m_name->text().trimmed();
    if (!assetform::CheckName(name, m_error))
        return;
    try {
        if (!m_list->IsCreated())
            m_list->Create(name);
        else if (name != m_list->Name())
            m_list->Rename(name);
        m_list->SetProperty(QStringLiteral("Description"), m_description->toPlainText());
        m_list->Commit();
        // Read here rather than kept from the constructor, so each OK, including a retry after an
        // error, compares with the links of that moment.
        const QSet<QString> before = MemberKeys(m_list);
        // Only computers that have a row are visited; a link to anything else stays untouched. A
        // computer that is checked and already linked, or unchecked and not linked, causes no
        // call.
        for (int r = 0; r < m_members->count(); ++r) {
            const vex::IVexAssetPtr& computer = m_computers[r];
            const bool wanted = m_members->item(r)->checkState() == Qt::Checked;
            if (wanted && !before.contains(computer->Key()))
                m_list->AddLink(kComputers, computer);
            else if (!wanted && before.contains(computer->Key()))
                m_list->RemoveLink(kComputers, computer->Key());
        }
    } catch (const _com_error& e) {
        assetform::ShowError(m_error, ErrorText(e));
        return;
    }
    QDialog::accept();
}
