// The installation information: the version of an installed offering,
// known by its identifier (a reverse-domain name the installer registers).
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace installinfo {

constexpr long S_OK_ = 0;
constexpr long E_FAIL_ = static_cast<long>(0x80004005L);

class IInstallationInfo {
public:
    virtual ~IInstallationInfo() = default;
    // 0 when the offering is installed.
    virtual long SetOffering(const QString& identifier) = 0;
    // E_FAIL_ when the version is not known.
    virtual long GetVersion(QString& version) = 0;
};

// Null when no installation information is registered.
std::unique_ptr<IInstallationInfo> Create();

// Tests: what Create makes (an empty function: the default again).
void SetFactory(std::function<std::unique_ptr<IInstallationInfo>()> factory);

} // namespace installinfo
