/*
 * Answers each question about the user by asking the store at the time of the call, so nothing is
 * cached here.
 */
#pragma once
// The logged-in user.
#include "platform/vex/vexstore.h"
#include "platform/vex/vexuser.h"

namespace vex {

class VexUserImpl : public IVexUser
{
public:
    explicit VexUserImpl(VexStorePtr store) : m_store(std::move(store)) {}
    QString Name() const override { return m_store->UserName(); }
    // The numeric user id in decimal: id 12 gives "12".
    QString Key() const override { return QString::number(m_store->UserId()); }
    long HasRight(const QString& typeName, int code) const override;
    bool IsAdministrator() const override { return m_store->IsAdministrator(); }
    void ChangePassword(const QString& oldPassword, const QString& newPassword) override;

private:
    VexStorePtr m_store;
};

} // namespace vex
