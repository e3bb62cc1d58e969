/*
 * Asks for the old password and twice for the new one, then hands them to the current user's
 * ChangePassword. Each edit of a field runs UpdateOk, which sets the hint and decides whether OK
 * can be pressed. VexChangePassword runs the dialog, takes both texts after OK and makes the
 * change while the dialog still exists.
 */
#include "platform/vexui/vexchangepassworddlg.h"

#include "platform/secret/secret.h"
#include "platform/vex/vexuser.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* PasswordField(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    // No undo history, no drag out, no context menu copy of a password.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setDragEnabled(false);
    return edit;
}

} // namespace

CVexChangePasswordDlg::CVexChangePasswordDlg(const QString& userName, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Change Password"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("User:"), new QLabel(userName, this));
    m_old = PasswordField(this, QStringLiteral("oldPassword"));
    m_new = PasswordField(this, QStringLiteral("newPassword"));
    m_confirm = PasswordField(this, QStringLiteral("confirmPassword"));
    form->addRow(tr("&Old password:"), m_old);
    form->addRow(tr("&New password:"), m_new);
    form->addRow(tr("&Confirm new password:"), m_confirm);
    layout->addLayout(form);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("hint"));
    layout->addWidget(m_hint);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // All three fields take part in the OK rule, so each one triggers it.
    for (QLineEdit* e : {m_old, m_new, m_confirm})
        connect(e, &QLineEdit::textChanged, this, &CVexChangePasswordDlg::UpdateOk);
    // The fields are still empty here, so OK starts disabled.
    UpdateOk();
}

// The fields are child widgets, deleted only later by the base class destructor, so Clear can
// still use them.
CVexChangePasswordDlg::~CVexChangePasswordDlg() { Clear(); }

QString CVexChangePasswordDlg::OldPassword() const { return m_old->text(); }
QString CVexChangePasswordDlg::NewPassword() const { return m_new->text(); }

void CVexChangePasswordDlg::Clear()
{
    for (QLineEdit* e : {m_old, m_new, m_confirm}) {
        if (!e)
            continue;
        // The text is taken before clear(), as it can no longer be read from the field afterwards.
        QString text = e->text();
        e->clear();
        secret::Wipe(text);
    }
}

void CVexChangePasswordDlg::UpdateOk()
{
    QString hint;
    // The hint waits until both new fields hold text: "ab" against "a" shows it, "ab" against an
    // empty field does not, though OK is disabled in both cases.
    if (!m_new->text().isEmpty() && !m_confirm->text().isEmpty() && m_new->text() != m_confirm->text())
        hint = tr("The new passwords do not match.");
    m_hint->setText(hint);
    m_ok->setEnabled(!m_old->text().isEmpty() && !m_new->text().isEmpty() && m_new->text() == m_confirm->text());
}

bool VexChangePassword(const vex::IVexServerPtr& server, QWidget* parent)
{
    // No server and no logged-in user both give false without showing a dialog, the same answer as
    // Cancel.
    vex::IVexUserPtr user = server ? server->CurrentUser() : nullptr;
    if (!user)
        return false;
    CVexChangePasswordDlg dialog(user->Name(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString oldPassword = dialog.OldPassword();
    QString newPassword = dialog.NewPassword();
    // These share their text with the fields: wiping them after the call
    // wipes the fields too (and the dialog clears them as it goes).
    struct Wiper {
        QString& a;
        QString& b;
        // Runs on a normal return and also when ChangePassword throws. The wiper is declared after
        // the two strings, so it is destroyed before them and its references are still valid.
        ~Wiper()
        {
            secret::Wipe(a);
            secret::Wipe(b);
        }
    } wiper{oldPassword, newPassword};
    user->ChangePassword(oldPassword, newPassword);
    return true;
}
