#pragma once
// The check of a suite file copy before a run, an agent check or on request:
// walks the file image, resolves the addresses of its computers and reports
// every problem as a progress line, counting errors and warnings. Errors
// stop a run or an agent check; warnings do not.
//
// The image is read bounds-checked: no read goes past a record or the image,
// and a damaged file ends the check with one error line.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Host look-ups: forward (a host name to its first IPv4 address, dotted) and
// reverse (an address that must resolve back to a host). Called from several
// threads at once; each call may block.
class IHostResolver
{
  public:
    virtual ~IHostResolver() = default;
    virtual std::optional<QString> AddressOfHost(const QString& hostName) = 0;
    // The address itself when a reverse look-up of it succeeds.
    virtual std::optional<QString> ReverseLookup(const QString& address) = 0;
    virtual QString LocalHostName() = 0;
};
// The system's resolver (getaddrinfo / getnameinfo).
IHostResolver& SystemHostResolver();

// What the check asks outside the file.
struct SuiteCheckServices {
    // The datastore knows a computer of this name (a server error: it does not).
    std::function<bool(const QString& name)> isComputerInDatastore;
    // Bit value 4 of the computer's "UsageFlags" (false on a server error).
    std::function<bool(const QString& name)> computerEnabledForPlayback;
    // The computer's "NetworkAddress" ("" when it has none).
    std::function<QString(const QString& name)> computerNetworkAddress;
    // Whether "VX_ALLOW_LOCAL_AGENT" is defined (with any value).
    std::function<bool()> allowLocalAgent;
    // True once the user asked to stop; the check then ends without summary.
    std::function<bool()> stopRequested;
    // Receives every line (the progress lines of code 13).
    std::function<void(const QString& line)> report;
    IHostResolver* resolver = nullptr; // null: the system's
    // Longest wait for one host look-up; the look-ups run in parallel.
    int lookupTimeoutMs = 5000;
    int maxParallelLookups = 16;
};

struct SuiteCheckResult {
    int errors = 0;
    int warnings = 0;
    bool stopped = false;
    bool damaged = false;
};

// The image of a suite file for the check: the whole file when it starts
// with the "DS" signature and a version this program reads; otherwise
// nullopt and *message says why.
std::optional<QByteArray> ReadSuiteFileForCheck(const QString& path, QString* message);

SuiteCheckResult CheckSuiteFile(const QByteArray& image, const SuiteCheckServices& services);

// Whether a name is a reserved word of the suite language (case-sensitive).
bool IsReservedSuiteWord(const QString& name);

// Services over the suite model's datastore (CSuiteEnvironment) and the
// process environment, reporting to `report`.
SuiteCheckServices DatastoreSuiteCheckServices(std::function<void(const QString&)> report,
                                               std::function<bool()> stopRequested = {});
