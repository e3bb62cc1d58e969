/*
 * Passes the rights check and the password change straight to the store.
 */
#include "platform/vex/vexuserimpl.h"

namespace vex {

long VexUserImpl::HasRight(const QString& typeName, int code) const
{
    // code is a bit mask, so 3 asks for change or delete, and holding either gives 1.
    return (m_store->Rights(typeName) & code) != 0 ? 1 : 0;
}

void VexUserImpl::ChangePassword(const QString& oldPassword, const QString& newPassword)
{
    m_store->ChangePassword(oldPassword, newPassword);
}

} // namespace vex
