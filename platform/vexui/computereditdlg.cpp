/*
 * Edits one computer asset through its properties. The constructor copies the stored or staged
 * values into the widgets, and accept checks the name, creates or renames the asset, stages the
 * other values and commits them. The asset's own IsCreated decides between creating and renaming,
 * at each OK anew, so a retry after an error follows the state the asset has by then.
 */
#include "platform/vexui/computereditdlg.h"

#include "platform/controls/errortext.h"
#include "platform/vexui/assetform.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CComputerEditDlg::CComputerEditDlg(const QString& caption, vex::IVexAssetPtr computer, QWidget* parent)
    : QDialog(parent), m_computer(std::move(computer)), m_name(new QLineEdit(this)), m_address(new QLineEdit(this)),
      m_description(new QPlainTextEdit(this)), m_playback(new QCheckBox(tr("&Enabled for test playback"), this)),
      m_error(new QLabel(this))
{
    setWindowTitle(caption.isEmpty() ? tr("Computer Properties") : caption);
    // Without a stored value m_flags keeps its initial 7, which includes kPlayback (4), so the box
    // starts checked.
    const QVariant flags = m_computer->Property(QStringLiteral("UsageFlags"));
    if (flags.isValid())
        m_flags = flags.toInt();
    // A new computer may come with its name proposed (staged, not stored).
    m_name->setText(m_computer->Property(QStringLiteral("Name")).toString());
    m_name->setMaxLength(vex::kMaxNameLength);
    m_address->setText(m_computer->Property(QStringLiteral("NetworkAddress")).toString());
    m_description->setPlainText(m_computer->Property(QStringLiteral("Description")).toString());
    m_playback->setChecked((m_flags & kPlayback) != 0);
    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("Network &address:"), m_address);
    form->addRow(tr("&Description:"), m_description);
    form->addRow(QString(), m_playback);
    assetform::LayOut(this, form, m_error);
    resize(400, 300);
}

void CComputerEditDlg::accept()
{
    const QString name = m_name->text().trimmed();
    if (!assetform::CheckName(name, m_error))
        return;
    try {
        if (!m_computer->IsCreated())
            m_computer->Create(name);
        else if (name != m_computer->Name())
            m_computer->Rename(name);
        // Only the playback bit follows the check box; the other bits go back as they were read.
        // From 7, unchecking gives 7 & ~4 = 3, and checking again gives 3 | 4 = 7.
        const int flags = m_playback->isChecked() ? (m_flags | kPlayback) : (m_flags & ~kPlayback);
        m_computer->SetProperty(QStringLiteral("NetworkAddress"), m_address->text().trimmed());
        m_computer->SetProperty(QStringLiteral("Description"), m_description->toPlainText());
        m_computer->SetProperty(QStringLiteral("UsageFlags"), flags);
        m_computer->Commit();
    } catch (const _com_error& e) {
        assetform::ShowError(m_error, ErrorText(e));
        return;
    }
    QDialog::accept();
}
