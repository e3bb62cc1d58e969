#pragma once
// The logged-in user of a project.
#include <QString>

#include <memory>

namespace vex {

class IVexUser
{
public:
    virtual ~IVexUser() = default;
    virtual QString Name() const = 0;
    virtual QString Key() const = 0;
    // Non-zero when the user holds right code (1 change, 2 delete,
    // 4 customise) on assets of type typeName.
    virtual long HasRight(const QString& typeName, int code) const = 0;
    virtual bool IsAdministrator() const = 0;
    // Replaces the user's password after checking the old one (172 when it
    // does not match). Only a one-way hash is stored.
    virtual void ChangePassword(const QString& oldPassword, const QString& newPassword) = 0;
};

using IVexUserPtr = std::shared_ptr<IVexUser>;

} // namespace vex
