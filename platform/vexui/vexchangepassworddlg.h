// The datastore's change-password operation and its dialog: the old
// password, then the new one twice. OK is enabled once the old password is
// typed and the new one is not empty and typed the same both times.
#pragma once

#include "platform/vex/vexserver.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QLabel;

class CVexChangePasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit CVexChangePasswordDlg(const QString& userName, QWidget* parent = nullptr);
    ~CVexChangePasswordDlg() override;

    // The typed passwords; Clear wipes them from the fields.
    QString OldPassword() const;
    QString NewPassword() const;
    void Clear();

private:
    void UpdateOk();

    QLineEdit* m_old = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_confirm = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_ok = nullptr;
};

// Shows the dialog over parent and changes the current user's password of
// server. False when the user cancelled or no one is logged in; a refused change (a wrong old
// password, a failing store) throws the datastore's _com_error and changes
// nothing. The passwords are wiped before it returns.
bool VexChangePassword(const vex::IVexServerPtr& server, QWidget* parent);
