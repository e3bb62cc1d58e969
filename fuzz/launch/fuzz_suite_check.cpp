// Bytes in, check lines out: the check never reads outside the image, always
// ends, and ends with its summary line (the error count matching the lines).
#include "launch/suitefilecheck.h"

#include <cstddef>
#include <cstdint>

namespace {

// Answers at once, without the network: every host has one address.
class QuickResolver : public IHostResolver
{
  public:
    std::optional<QString> AddressOfHost(const QString& name) override
    {
        return name.isEmpty() ? std::nullopt : std::optional<QString>(QStringLiteral("10.0.0.2"));
    }
    std::optional<QString> ReverseLookup(const QString& address) override { return address; }
    QString LocalHostName() override { return QStringLiteral("local"); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuickResolver resolver;
    const QByteArray image = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList lines;
    SuiteCheckServices services;
    services.isComputerInDatastore = [](const QString& n) { return n.size() % 2 == 0; };
    services.computerEnabledForPlayback = [](const QString& n) { return !n.startsWith(QLatin1Char('x')); };
    services.computerNetworkAddress = [](const QString& n) { return n.size() > 3 ? n : QString(); };
    services.allowLocalAgent = [] { return false; };
    services.report = [&lines](const QString& line) { lines << line; };
    services.resolver = &resolver;
    const SuiteCheckResult r = CheckSuiteFile(image, services);
    if (r.stopped || lines.isEmpty() ||
        lines.last() != QStringLiteral("%1 warning(s), %2 error(s)").arg(r.warnings).arg(r.errors) ||
        r.errors + r.warnings != lines.size() - 1)
        __builtin_trap();
    return 0;
}
