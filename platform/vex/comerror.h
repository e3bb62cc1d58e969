#pragma once
// The datastore's failure object: every failed server call throws one.
#include <QString>

#include <cstdint>
#include <exception>
#include <string>

namespace vex {

using HRESULT = std::int32_t;

// Failure codes of the datastore are 0x80040200 + a datastore error number.
inline constexpr std::uint32_t kErrorBase = 0x80040200u;

class _com_error : public std::exception
{
public:
    _com_error(HRESULT hr, QString description = {}, QString interfaceId = {});

    // The failure code (HRESULT).
    HRESULT Error() const noexcept { return m_hr; }
    // The description the server gave; empty when it gave none.
    const QString& Description() const noexcept { return m_description; }
    // Name of the interface whose call failed, e.g. "IVexAsset".
    const QString& InterfaceId() const noexcept { return m_interfaceId; }
    // Datastore error number: code - 0x80040200 for codes in
    // 0x80040200..0x8004FFFF, else 0.
    int Number() const noexcept;

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    HRESULT m_hr;
    QString m_description;
    QString m_interfaceId;
    std::string m_what;
};

// Datastore error number of any failure code (0 outside the datastore range).
int DatastoreErrorNumber(HRESULT hr) noexcept;
// The failure code of a datastore error number.
constexpr HRESULT MakeHResult(int number) noexcept
{
    return static_cast<HRESULT>(kErrorBase + static_cast<std::uint32_t>(number));
}

} // namespace vex

// The program catches `_com_error` unqualified, as it always has.
using vex::_com_error;
