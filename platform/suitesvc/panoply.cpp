/*
 * Shows the suite's about and error boxes, starts the extended help and turns an address record
 * into text.
 */
#include "platform/suitesvc/panoply.h"

#include "platform/vex/vexerror.h"
#include "platform/win/messagebox.h"

#include <QStringList>

#include <QSysInfo>

namespace VeltranSuite {

namespace {
constexpr int kNotImplemented = 203;
}

Panoply::Panoply(const QString& product, float version)
    : m_product(product), m_version(version), m_hostName(QSysInfo::machineHostName())
{
}

Panoply::~Panoply() = default;

void Panoply::AboutSuite(QWidget*)
{
    // One decimal is always shown, so version 7 reads 7.0. The single arg call fills the places in
    // one pass, so a "%1" inside a name stays as it is.
    const QString text = QStringLiteral("%1\n\n%2 %3")
                             .arg(SuiteName(), ProductName(), QString::number(double(m_version), 'f', 1));
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

void Panoply::InvokeExtendedHelp()
{
    if (!m_extendedHelp)
        vex::ThrowError(kNotImplemented, QStringLiteral("No extended help is installed."));
    m_extendedHelp();
}

void DisplayError(const _com_error& e)
{
    const QString text = e.Description().isEmpty() ? QStringLiteral("Error %1").arg(e.Number()) : e.Description();
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

QString ClientAddressText(const QByteArray& record)
{
    if (record.size() < 10)
        return {};
    QStringList parts;
    // Bytes 6 to 9 are read, hence the minimum size of 10. Without the unsigned cast, byte 200
    // would print as -56 where char is signed.
    for (int i = 6; i <= 9; ++i)
        parts << QString::number(static_cast<unsigned char>(record[i]));
    return parts.join(QLatin1Char('.'));
}

} // namespace VeltranSuite
