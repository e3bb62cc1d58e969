/*
 * Builds the datastore's exception with its message text and converts between failure codes and
 * datastore error numbers.
 */
#include "platform/vex/comerror.h"
#include "platform/vex/vexerror.h"

namespace vex {

_com_error::_com_error(HRESULT hr, QString description, QString interfaceId)
    : m_hr(hr), m_description(std::move(description)), m_interfaceId(std::move(interfaceId))
{
    m_what = "datastore error #" + std::to_string(Number());
    if (!m_description.isEmpty())
        m_what += ": " + m_description.toStdString();
}

int _com_error::Number() const noexcept
{
    return DatastoreErrorNumber(m_hr);
}

int DatastoreErrorNumber(HRESULT hr) noexcept
{
    // Compared unsigned, because these codes are negative as an HRESULT. For example, 0x80040205
    // gives 5, while a code below kErrorBase gives 0.
    const auto code = static_cast<std::uint32_t>(hr);
    if (code >= kErrorBase && code <= 0x8004FFFFu)
        return static_cast<int>(code - kErrorBase);
    return 0;
}

void ThrowError(int number, const QString& description, const QString& interfaceId)
{
    throw _com_error(MakeHResult(number), description, interfaceId);
}

} // namespace vex
