/*
 * Checks a suite file image without running the suite, reporting errors and warnings line by line
 * through callbacks and returning their totals. ReadSuiteFileForCheck loads the bytes and rejects
 * files of the wrong form or version, and CheckSuiteFile runs a Checker over the image. The
 * Checker reads the header, compares the listed computers, loads the tables and the item records,
 * and works out scenario facts in two passes before the main walk judges groups and scenarios.
 * That order matters, because the walk relies on names and flags the earlier steps gathered.
 * Address look-ups run on detached threads that share a state block with the waiting caller.
 * Damage anywhere in the image surfaces as a DamagedFile exception, which ends the check.
 */
#include "launch/suitefilecheck.h"

#include "platform/durable/boundedread.h"
#include "suite/suitefilebytes.h"
#include "suite/suitefileformat.h"
#include "suite/suiteenvironment.h"
#include "suite/suitelookups.h"
#include "suite/suitestrings.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <array>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace suitefile;

namespace {

// ---- the system resolver

class CSystemHostResolver : public IHostResolver
{
  public:
    // Asks for IPv4 only and takes the first address in the resolver's list. A failed look-up or
    // an address that cannot be turned into text gives nullopt.
    std::optional<QString> AddressOfHost(const QString& hostName) override
    {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        // Without a socket type the resolver may list the same address once for each type.
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        if (::getaddrinfo(hostName.toUtf8().constData(), nullptr, &hints, &list) != 0 || !list)
            return std::nullopt;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(list->ai_addr);
        // The address points into the list, so it has to become text before the list is freed.
        const bool ok = ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr;
        ::freeaddrinfo(list);
        return ok ? std::optional<QString>(QString::fromLatin1(text)) : std::nullopt;
    }
    // Confirms that an address has a name. The name itself is dropped and the caller gets back the
    // text it passed in, so the result can be compared with other addresses. Text that is not a
    // dotted IPv4 address gives nullopt.
    std::optional<QString> ReverseLookup(const QString& address) override
    {
        sockaddr_in in{};
        in.sin_family = AF_INET;
        if (::inet_pton(AF_INET, address.toLatin1().constData(), &in.sin_addr) != 1)
            return std::nullopt;
        char host[NI_MAXHOST] = {};
        // NI_NAMEREQD makes an address without a name fail. Without the flag the call would hand
        // back the numeric text and the look-up would seem to succeed.
        if (::getnameinfo(reinterpret_cast<const sockaddr*>(&in), sizeof in, host, sizeof host, nullptr, 0,
                          NI_NAMEREQD) != 0)
            return std::nullopt;
        return address;
    }
    QString LocalHostName() override
    {
        // One byte less than the buffer is offered, so the zeroed last byte still ends the text
        // when a long name is cut short.
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) != 0)
            return {};
        return QString::fromLocal8Bit(name);
    }
};

// ---- parallel look-ups with a time-out

struct Lookup {
    // Forward turns a host name into an address; Reverse keeps an address only if it has a name.
    enum Kind { Forward, Reverse } kind = Forward;
    QString input;
    // Empty until the look-up succeeds, and still empty after a failure, a time-out or a stop.
    std::optional<QString> result;
};

// Shared with the look-up threads, which may outlive a timed-out wait.
struct LookupState {
    using Clock = std::chrono::steady_clock;
    // Guards all the other fields once the threads are running.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Lookup> lookups;
    std::vector<Clock::time_point> started; // time_point{} until taken
    std::vector<bool> finished;
    // Index of the next look-up to hand out. Those below it have been taken, so only they have a
    // real start time.
    size_t next = 0;
    size_t open = 0;  // not finished
    // Set when the waiter leaves, so that a thread coming back late takes no further work.
    bool quit = false;
};

// One look-up thread: takes the next look-up until none is left.
void LookupWorker(std::shared_ptr<LookupState> state, IHostResolver* resolver)
{
    std::unique_lock lock(state->mutex);
    while (!state->quit && state->next < state->lookups.size()) {
        const size_t i = state->next++;
        // The time-out runs from here, not from the call to ResolveAll, so a look-up that waited
        // for a free thread still gets its full time.
        state->started[i] = LookupState::Clock::now();
        // The job is copied because the lock is dropped during the resolver call, which may block
        // for long. Holding the lock there would make the look-ups run one after another and keep
        // the waiter from seeing deadlines.
        const Lookup job = state->lookups[i];
        lock.unlock();
        std::optional<QString> r =
            job.kind == Lookup::Forward ? resolver->AddressOfHost(job.input) : resolver->ReverseLookup(job.input);
        lock.lock();
        // The waiter may have given up on this look-up meanwhile. It has then already lowered the
        // open count, so a late result is thrown away; counting it again would take the unsigned
        // count below zero or end the wait too early.
        if (!state->finished[i]) {
            state->finished[i] = true;
            state->lookups[i].result = std::move(r);
            --state->open;
        }
        // The waiter looks at deadlines on its own; it needs a wake only at the end.
        if (state->open == 0)
            state->changed.notify_all();
    }
}

// Runs every look-up on `parallel` threads; each look-up gets at most
// timeoutMs from its start. A look-up past its time counts as failed and a
// fresh thread takes its place (the stuck one finishes on its own and then
// stops). Ends early when stop() says so. The resolver must outlive the
// threads: the system's is static.
void ResolveAll(std::vector<Lookup>& lookups, IHostResolver& resolver, int timeoutMs, int parallel,
                const std::function<bool()>& stop)
{
    if (lookups.empty())
        return;
    auto state = std::make_shared<LookupState>();
    // The threads work on their own copy, since one of them may still write after this function
    // has returned and the caller's vector is gone.
    state->lookups = lookups;
    state->started.assign(lookups.size(), {});
    state->finished.assign(lookups.size(), false);
    state->open = lookups.size();
    // At least one thread and no more than there are look-ups: a setting of 0 gives 1, and a
    // setting of 8 with 3 look-ups gives 3.
    const int threads = int(std::min<size_t>(size_t(std::max(parallel, 1)), lookups.size()));
    for (int t = 0; t < threads; ++t)
        std::thread(LookupWorker, state, &resolver).detach();
    const auto timeout = std::chrono::milliseconds(std::max(timeoutMs, 1));
    std::unique_lock lock(state->mutex);
    size_t firstOpen = 0; // every look-up before it has finished
    while (state->open != 0) {
        // The stop callback runs with the state locked, so it should return quickly; the look-up
        // threads cannot store results meanwhile.
        if (stop && stop())
            break;
        // Skips the finished run at the front so that each round scans only from the oldest
        // look-up still open.
        while (firstOpen < state->next && state->finished[firstOpen])
            ++firstOpen;
        const auto now = LookupState::Clock::now();
        // Only look-ups already taken are examined. The others still hold a zero start time and
        // would appear long overdue.
        for (size_t i = firstOpen; i < state->next; ++i)
            if (!state->finished[i] && now - state->started[i] >= timeout) {
                state->finished[i] = true;
                --state->open;
                // The overdue thread is still blocked in the resolver, so a replacement keeps the
                // number of working threads up. None is needed when no look-up is waiting.
                if (state->next < state->lookups.size())
                    std::thread(LookupWorker, state, &resolver).detach();
            }
        // The short wait sets how promptly stops and deadlines are noticed. With a time-out of
        // 1000 ms, a stuck look-up is given up about 1000 to 1020 ms after its start.
        state->changed.wait_for(lock, std::chrono::milliseconds(20));
    }
    state->quit = true;
    // Results are copied out under the lock, so a late thread cannot change them halfway. After a
    // stop, unfinished look-ups come back empty.
    for (size_t i = 0; i < lookups.size(); ++i)
        lookups[i].result = state->finished[i] ? state->lookups[i].result : std::nullopt;
}

// ---- the check

const char* const kReservedWords[] = {
    "ASSIGN", "TO",        "THRU",  "ALL",    "SHARED",          "DELAY",           "DLB_FREQ", "DLB_TIME",
    "PERMUTE", "END",      "UNION", "MASTER", "shared",          "delay",           "SYC",      "EXE",
    "ASYNC_EXE", "DELAY_FROM_START", "DELAY_UNTIL_TOD", "EVENT", "DEPENDENCY",      "RANDOM_OR", "WGT",
    "REPS",   "TIME",      "TRANSACTOR", "TSIDX", "TCIDX",        "TC_START",        "TC_END",   "PRECOND",
};

bool IsDottedAddress(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    return form.match(text).hasMatch();
}

bool LooksLikeAddress(const QString& text)
{
    static const QRegularExpression letters(QStringLiteral("[a-z]"));
    return text.contains(QLatin1Char('.')) && !text.contains(letters);
}

// What is known about one scenario definition. Entries stand in file order, and transactors and
// nested suites refer to them by that position. The first pass fills the flags, the second widens
// them through references, and the main walk sets the used flag.
struct ScenarioEntry {
    QString name;
    bool empty = false;
    bool used = false;
    bool emptySelector = false;
    // Not simply the opposite of empty: a scenario holding nothing but a delay has neither flag
    // set.
    bool hasContent = false;
    std::map<int, int> syncCounts; // sync point index -> references
};

// One user group, in file order. Its counts add up its own sync points and those of the scenarios
// it refers to, because the limit of one reference applies to the group as a whole.
struct GroupEntry {
    QString name;
    std::map<int, int> syncCounts;
};

// Where one item record lies in the image. The length includes the record's header; the contents
// are read again through Body when needed.
struct Record {
    int64_t offset;
    int32_t tag;
    int32_t length;
};

// Holds the state of a single check and is meant for one Run. It keeps references to the services
// and the resolver, so both must outlive it.
class Checker
{
  public:
    Checker(const QByteArray& image, const SuiteCheckServices& services)
        : m_b(image), m_services(services), m_resolver(services.resolver ? *services.resolver : SystemHostResolver())
    {
    }

    // Runs the steps in their required order and asks for a stop between them. A stopped check
    // returns the counts so far without the closing summary line, while a damaged file still gets
    // one.
    SuiteCheckResult Run()
    {
        try {
            ReadHeader();
            if (Stopped())
                return m_result;
            if (m_groupCount < 1)
                Error(QStringLiteral("ERROR - No user groups are defined in the selected suite."));
            if (Stopped())
                return m_result;
            CheckComputers();
            if (Stopped())
                return m_result;
            ReadTables();
            ReadRecords();
            GroupNames();
            ScenarioFirstPass();
            ScenarioSecondPass();
            if (Stopped())
                return m_result;
            MainWalk();
            if (Stopped())
                return m_result;
        } catch (const DamagedFile&) {
            Error(SuiteString(suitestr::WrongFormat));
            m_result.damaged = true;
        }
        // These two checks need a complete walk. After damage the percentage sum and the used
        // flags may be partial and would give misleading messages.
        if (!m_result.damaged) {
            // The half percent either way leaves room for rounding: three groups of 33.333% add up
            // to 99.999% and pass. A suite with no scaled group is not tested at all.
            if (m_scaledSeen && (m_percentSum < 99.5 || m_percentSum > 100.5))
                Error(QString::asprintf("ERROR - total of scalable user groups must be 99.5 to 100.5%%, current "
                                        "total is %.3f%%.",
                                        m_percentSum));
            for (const ScenarioEntry& s : m_scenarios)
                if (!s.used)
                    Warning(QStringLiteral("WARNING - Scenario \"%1\" is not being used.").arg(s.name));
        }
        Report(QStringLiteral("%1 warning(s), %2 error(s)").arg(m_result.warnings).arg(m_result.errors));
        return m_result;
    }

  private:
    // Once set, the stopped flag stays set, even if the callback later answers no.
    bool Stopped()
    {
        if (m_services.stopRequested && m_services.stopRequested())
            m_result.stopped = true;
        return m_result.stopped;
    }
    void Report(const QString& line)
    {
        if (m_services.report)
            m_services.report(line);
    }
    // Counts the line even when no report callback is set, so the totals in the result do not
    // depend on one.
    void Error(const QString& line)
    {
        ++m_result.errors;
        Report(line);
    }
    void Warning(const QString& line)
    {
        ++m_result.warnings;
        Report(line);
    }

    void ReadHeader()
    {
        const auto head = m_b.Get<std::array<int32_t, 2>>(0);
        m_version = head[1];
        // The version is tested before anything else because the header and options lengths, and
        // with them the places of the counts, depend on it.
        if (m_version < kMinVersion || m_version > kMaxVersion)
            throw DamagedFile{};
        const int headerLength = HeaderLength(m_version);
        // Makes sure that the header and the options block behind it lie inside the image before
        // single words are picked from them.
        m_b.Need(0, headerLength + OptionsLength(m_version));
        auto word = [&](int64_t off) { return m_b.Get<int32_t>(off); };
        m_computersOffset = word(16);
        m_firstItemOffset = word(20);
        m_firstScenarioOffset = word(28);
        m_syncPointsOffset = word(40);
        // Versions below 10 carry no transactor table; zero stands for none.
        m_transactorsOffset = m_version >= 10 ? word(60) : 0;
        m_groupCount = word(headerLength + 40);
        m_scenarioCount = word(headerLength + 56);
        m_transactorCount = m_version >= 10 ? word(headerLength + 100) : 0;
        // Later code turns these counts into size_t, where a negative number would become a huge
        // one.
        if (m_groupCount < 0 || m_scenarioCount < 0 || m_transactorCount < 0)
            throw DamagedFile{};
    }

    // Checks each listed computer against the datastore, then resolves all addresses together and
    // looks for clashes with the local computer and among the computers. Callbacks that are not
    // set skip their check.
    void CheckComputers()
    {
        if (m_computersOffset == 0)
            return;
        // From version 11 on a record holds separate asset and display names and a kind. The older
        // layout has one name, which then serves both purposes.
        const bool current = m_version >= 11;
        const int size = current ? int(sizeof(ComputerRecord)) : int(sizeof(ComputerRecordV6));
        int64_t first = 0;
        const int count = SectionCount(m_b, m_computersOffset, TagComputers, size, &first);

        struct Computer {
            QString assetName, networkName;
            int lookup = -1; // index into lookups, -1: the network name is the address
        };
        std::vector<Computer> computers;
        std::vector<Lookup> lookups;
        // The local computer's address comes first.
        lookups.push_back({Lookup::Forward, m_resolver.LocalHostName(), std::nullopt});
        for (int i = 0; i < count; ++i) {
            Computer c;
            if (current) {
                const auto r = m_b.Get<ComputerRecord>(first + int64_t(size) * i);
                // Only entries of kind 1 go on to the checks below.
                if (r.kind != 1)
                    continue;
                c.assetName = FieldText(r.assetName);
                c.networkName = FieldText(r.displayName);
            } else {
                const auto r = m_b.Get<ComputerRecordV6>(first + int64_t(size) * i);
                c.assetName = c.networkName = FieldText(r.displayName);
            }
            if (Stopped())
                return;
            if (m_services.isComputerInDatastore && !m_services.isComputerInDatastore(c.assetName))
                Error(QStringLiteral("Error, Computer %1 not defined in datastore").arg(c.networkName));
            if (m_services.computerEnabledForPlayback && !m_services.computerEnabledForPlayback(c.assetName))
                Error(QStringLiteral("ERROR, Computer %1 is not enabled for playback.  Remove the computer or edit "
                                     "the computer properties to enable playback.")
                          .arg(c.networkName));
            // A dotted address needs no look-up. Otherwise the address from the datastore is
            // preferred, and the name in the suite is used only when the datastore gives none.
            if (!IsDottedAddress(c.networkName)) {
                const QString address =
                    m_services.computerNetworkAddress ? m_services.computerNetworkAddress(c.assetName) : QString();
                Lookup l;
                if (!address.isEmpty()) {
                    l.kind = LooksLikeAddress(address) ? Lookup::Reverse : Lookup::Forward;
                    l.input = address;
                } else {
                    l.input = c.networkName;
                }
                // Index 0 belongs to the local computer, so the first computer that needs a
                // look-up gets 1.
                c.lookup = int(lookups.size());
                lookups.push_back(l);
            }
            computers.push_back(c);
        }
        ResolveAll(lookups, m_resolver, m_services.lookupTimeoutMs, m_services.maxParallelLookups,
                   m_services.stopRequested);
        // A stop leaves unfinished look-ups empty; going on would report those computers as
        // unresolvable.
        if (Stopped())
            return;
        const QString local = lookups[0].result.value_or(QString());
        const bool allowLocal = m_services.allowLocalAgent && m_services.allowLocalAgent();
        // The earlier computers of each address, in file order.
        QHash<QString, QStringList> byAddress;
        for (const Computer& c : computers) {
            std::optional<QString> address =
                c.lookup < 0 ? std::optional<QString>(c.networkName) : lookups[size_t(c.lookup)].result;
            if (!address) {
                Warning(QStringLiteral("WARNING, cannot resolve an IP address for computer \"%1\".").arg(c.networkName));
                continue;
            }
            // When the local address could not be found there is nothing to compare with, and this
            // test is skipped.
            if (!local.isEmpty() && address->compare(local, Qt::CaseInsensitive) == 0) {
                const QString text = QStringLiteral("%1, The local computer has the same IP address as computer "
                                                    "\"%2\", %3.")
                                         .arg(allowLocal ? QStringLiteral("WARNING") : QStringLiteral("ERROR"),
                                              c.networkName, *address);
                // The same clash is only a warning where running an agent on the local computer is
                // allowed.
                allowLocal ? Warning(text) : Error(text);
            }
            QStringList& earlier = byAddress[*address];
            // Each computer is compared with all earlier ones at its address, so every pair is
            // named once: three computers A, B and C on one address give the errors B-A, C-A and
            // C-B.
            for (const QString& other : earlier)
                Error(QStringLiteral("ERROR, computers \"%1\" and \"%2\" have the same IP address %3.")
                          .arg(c.networkName, other, *address));
            earlier << c.networkName;
        }
    }

    void ReadTables()
    {
        int64_t first = 0;
        const int syncCount =
            SectionCount(m_b, m_syncPointsOffset, TagSyncPoints, int(sizeof(SyncPointRecord)), &first);
        // Names are kept in table order because sync point items refer to them by index.
        for (int i = 0; i < syncCount; ++i)
            m_syncNames << FieldText(m_b.Get<SyncPointRecord>(first + int64_t(sizeof(SyncPointRecord)) * i).name);
        if (m_version >= 10 && m_transactorCount != 0) {
            const int n =
                SectionCount(m_b, m_transactorsOffset, TagTransactors, int(sizeof(TransactorRecord)), &first);
            for (int i = 0; i < n; ++i)
                m_transactors.push_back(m_b.Get<TransactorRecord>(first + int64_t(sizeof(TransactorRecord)) * i));
        }
        // The counts come from the file, so the sizes are capped at kMaxEntries before memory is
        // set aside; a count above the cap is then treated as damage.
        m_groups.resize(size_t(m_groupCount) > kMaxEntries ? kMaxEntries : size_t(m_groupCount));
        m_scenarios.resize(size_t(m_scenarioCount) > kMaxEntries ? kMaxEntries : size_t(m_scenarioCount));
        if (size_t(m_groupCount) > kMaxEntries || size_t(m_scenarioCount) > kMaxEntries)
            throw DamagedFile{};
    }

    // Every item record from the first one, each checked to lie inside the
    // image; the walk ends at the first section or at the image's end.
    void ReadRecords()
    {
        if (m_firstItemOffset == 0)
            return;
        int64_t off = m_firstItemOffset;
        while (m_b.Has(off, int64_t(sizeof(RecordHeader)))) {
            const auto h = m_b.Get<RecordHeader>(off);
            if (!IsItemTag(h.tag))
                break;
            // A length below the header size would let the walk stand still or go backwards. With
            // this test each step moves forward by at least one header.
            if (h.length < int32_t(sizeof(RecordHeader)))
                throw DamagedFile{};
            m_b.Need(off, h.length);
            // The header gives the start of the scenarios as a byte offset; the passes need it as
            // an index into the records.
            if (off == m_firstScenarioOffset)
                m_firstScenarioRecord = m_records.size();
            m_records.push_back({off, h.tag, h.length});
            off += h.length;
        }
        // The header promises scenarios at an offset where no record begins, so the scenario
        // passes would have no valid start.
        if (m_firstScenarioOffset != 0 && m_firstScenarioRecord == size_t(-1) && m_scenarioCount > 0)
            throw DamagedFile{};
    }

    static bool IsItemTag(int32_t tag)
    {
        return (tag >= TagGroup && tag <= TagEndDefinition) || tag == TagExecutable || tag == TagTransactorItem ||
               (tag >= TagNestedSuite && tag <= TagEndTestCase);
    }

    // Reads a record as the given type, starting at its header. The length is tested first, so a
    // short record is treated as damage instead of being filled up with bytes of the next one.
    template <class T> T Body(const Record& r) const
    {
        if (r.length < int32_t(sizeof(T)))
            throw DamagedFile{};
        return m_b.Get<T>(r.offset);
    }

    // Gathers all group names before the main walk, so that a script can also be compared with
    // groups that come later in the file.
    void GroupNames()
    {
        size_t g = 0;
        for (const Record& r : m_records) {
            if (g >= m_groups.size())
                break;
            if (r.tag == TagGroup) {
                m_groups[g].name = FieldText(Body<GroupRecord>(r).name);
                m_groupNames.insert(m_groups[g].name);
                ++g;
            }
        }
    }

    // Without a scenario section this is the end of the records, and both scenario passes do
    // nothing.
    size_t ScenarioStart() const { return m_firstScenarioRecord == size_t(-1) ? m_records.size() : m_firstScenarioRecord; }

    // Fills one entry per definition, moving on at each end-of-definition record. It remembers the
    // last telling tag, which is enough to recognise a selector or a definition that closes right
    // after it opened.
    void ScenarioFirstPass()
    {
        size_t i = 0;
        int32_t prev = 0;
        bool lastIsDefinition = false;
        for (size_t k = ScenarioStart(); k < m_records.size() && i < m_scenarios.size(); ++k) {
            const Record& r = m_records[k];
            ScenarioEntry& e = m_scenarios[i];
            switch (r.tag) {
            case TagScenario: {
                const auto s = Body<ScenarioRecord>(r);
                // An iteration count of -1 marks a definition; any other value is a reference to a
                // scenario by name.
                if (s.iterations == -1) {
                    e = ScenarioEntry{};
                    e.name = FieldText(s.name);
                    // A definition starts unused until a reference marks it;
                    // a zero second word says so explicitly.
                    e.used = false;
                    lastIsDefinition = true;
                    prev = TagScenario;
                    // The index can hold several entries under one name, so a scenario defined
                    // twice keeps both.
                    m_scenarioIndex.insert(e.name, int(i));
                } else {
                    // The previous tag is left as it is. A definition that holds nothing but
                    // references therefore still ends with the scenario tag remembered, and this
                    // flag tells it apart from an empty one.
                    lastIsDefinition = false;
                }
                break;
            }
            case TagSelector:
                prev = TagSelector;
                break;
            case TagEndSelector:
                // The selector was opened and closed with no item recorded in between.
                if (prev == TagSelector)
                    e.emptySelector = true;
                prev = 0;
                break;
            case TagSyncPointItem:
                prev = TagSyncPointItem;
                ++e.syncCounts[Body<SyncPointItemRecord>(r).index];
                break;
            case TagScript:
            case TagExecutable:
            case TagTransactorItem:
            case TagNestedSuite:
                e.hasContent = true;
                prev = 0;
                break;
            case TagEndDefinition:
                // Definition directly followed by its end means empty; definition, reference, end
                // means content. Definition, delay, end sets neither flag, since a delay alone is
                // nothing to run.
                if (prev == TagScenario) {
                    if (lastIsDefinition)
                        e.empty = true;
                    else
                        e.hasContent = true;
                }
                ++i;
                prev = 0;
                break;
            case TagDelay:
            case TagTestCase:
            case TagEndTestCase:
                prev = r.tag;
                break;
            default:
                prev = 0;
            }
        }
    }

    // Passes the flags along references: a scenario that refers to an empty one counts as empty
    // itself. It goes in file order, so an earlier scenario also hands on what it has just taken
    // over from others. Sync counts are not passed on here.
    void ScenarioSecondPass()
    {
        size_t d = 0;
        for (size_t k = ScenarioStart(); k < m_records.size() && d < m_scenarios.size(); ++k) {
            const Record& r = m_records[k];
            if (r.tag == TagEndDefinition) {
                ++d;
            } else if (r.tag == TagScenario) {
                const auto s = Body<ScenarioRecord>(r);
                if (s.iterations == -1)
                    continue;
                ScenarioEntry& into = m_scenarios[d];
                for (int j : m_scenarioIndex.values(FieldText(s.name))) {
                    const ScenarioEntry& from = m_scenarios[size_t(j)];
                    into.empty = into.empty || from.empty;
                    into.emptySelector = into.emptySelector || from.emptySelector;
                    into.hasContent = into.hasContent || from.hasContent;
                }
            }
        }
    }

    // An index outside the table gives an empty name, so the message is still reported.
    QString SyncName(int index) const { return m_syncNames.value(index); }

    // A scenario's sync counts join the group's; then its emptiness is
    // reported. False when it is empty or has an empty selector.
    void PlaceScenario(ScenarioEntry& s, GroupEntry* group, const QString& groupName, bool* content)
    {
        // Counts are added at each reference. A scenario that uses a sync point once, referenced
        // twice by the same group, brings the group's count to 2 and leads to an error when the
        // group ends.
        if (group)
            for (const auto& [index, n] : s.syncCounts)
                group->syncCounts[index] += n;
        // Only the first finding that applies is reported. A scenario with either flaw does not
        // count as content for its group, even if it has some.
        if (s.empty)
            Error(QStringLiteral("ERROR - scenario \"%1\" is empty and is referenced by user group \"%2\".")
                      .arg(s.name, groupName));
        else if (s.emptySelector)
            Error(QStringLiteral("ERROR - scenario \"%1\" has an empty selector or refers to another scenario that "
                                 "has empty selector and is referenced by user group \"%2\".")
                      .arg(s.name, groupName));
        else if (s.hasContent)
            *content = true;
    }

    // Goes through all records once in file order. A non-null group pointer means the walk is
    // inside a user group; outside one, scenario records belong to the definition being counted.
    // The walk ends as soon as all groups and definitions announced by the header have been
    // closed.
    void MainWalk()
    {
        const size_t total = m_groups.size() + m_scenarios.size();
        size_t done = 0;
        size_t groupNumber = 0;
        size_t definition = 0;
        GroupEntry* group = nullptr;
        bool hasContent = false;
        int32_t prev = 0;
        for (size_t k = 0; k < m_records.size() && done < total; ++k) {
            // The callback is asked only at every 256th record index, to keep its cost low on
            // large suites.
            if ((k & 255) == 0 && Stopped())
                return;
            const Record& r = m_records[k];
            switch (r.tag) {
            case TagGroup: {
                const auto g = Body<GroupRecord>(r);
                const QString name = FieldText(g.name);
                if (IsReservedSuiteWord(name))
                    Error(QStringLiteral("ERROR:  The name %1 is a reserved word.  Rename the item.").arg(name));
                // A percentage of -1 means that the group has a fixed number of users; any other
                // value makes it scalable.
                const bool scaled = g.percentage != -1;
                const bool noUsers = scaled ? g.percentage <= 0 : g.fixedUsers <= 0;
                group = groupNumber < m_groups.size() ? &m_groups[groupNumber] : nullptr;
                ++groupNumber;
                // A group that will run no users is skipped whole, so its contents raise no
                // messages and use no scenarios. Kind 19 is exempt and is walked even without
                // users.
                if (noUsers && g.kind != 19) {
                    while (k + 1 < m_records.size() && m_records[k].tag != TagEndGroup)
                        ++k;
                    // The loop stops on the end-of-group record and the next step passes over it,
                    // so the group has to be counted as done here.
                    ++done;
                    group = nullptr;
                    prev = TagEndGroup;
                    continue;
                }
                // A group with users beyond the number given in the header means that the file
                // contradicts itself.
                if (!group)
                    throw DamagedFile{};
                hasContent = false;
                if (scaled) {
                    // Percentages are stored in thousandths: 33333 stands for 33.333%.
                    m_percentSum += double(g.percentage) * 0.001;
                    m_scaledSeen = true;
                }
                break;
            }
            case TagScript: {
                QString caption;
                int32_t method = 0, depCount = 0;
                // The script record changed its layout with version 11; both forms are brought
                // down to the three values tested below.
                if (m_version >= 11) {
                    const auto s = Body<ScriptRecord>(r);
                    caption = FieldText(s.name);
                    method = s.method;
                    depCount = s.depCount;
                } else {
                    const auto s = Body<ScriptRecordV6>(r);
                    caption = FieldText(s.name);
                    method = s.method;
                    depCount = s.depCount;
                }
                if (m_groupNames.contains(caption))
                    Error(QStringLiteral("ERROR - current restriction, test script \"%1\" cannot have the same name "
                                         "as a user group in the suite.")
                              .arg(caption));
                if (method == 2 && depCount == 0)
                    Error(QStringLiteral("ERROR - Test script \"%1\" scheduling method is \"After Dependencies\" and "
                                         "no dependencies are set.")
                              .arg(caption));
                hasContent = true;
                break;
            }
            case TagEndSelector:
                // The previous record opened the selector, so nothing stands between the two.
                // Selectors outside a group are left to the scenario flags.
                if (prev == TagSelector && group)
                    Error(QStringLiteral("ERROR - selector in user group \"%1\" is empty.").arg(group->name));
                break;
            case TagSyncPointItem:
                if (group)
                    ++group->syncCounts[Body<SyncPointItemRecord>(r).index];
                break;
            case TagScenario: {
                const auto s = Body<ScenarioRecord>(r);
                const QString name = FieldText(s.name);
                const bool isDefinition = s.iterations == -1;
                if (m_scenarios.empty()) {
                    if (group)
                        Error(QStringLiteral("ERROR - Scenario \"%1\" referenced in user group \"%2\" has not been "
                                             "defined.")
                                  .arg(name, group->name));
                    break;
                }
                // At its own definition a flawed scenario gives only a warning. It becomes an
                // error once a user group refers to it, which PlaceScenario reports.
                if (isDefinition && !group) {
                    if (definition < m_scenarios.size()) {
                        const ScenarioEntry& e = m_scenarios[definition];
                        if (e.empty)
                            Warning(QStringLiteral("WARNING - scenario \"%1\" is empty.").arg(e.name));
                        if (e.emptySelector)
                            Warning(QStringLiteral("WARNING - scenario \"%1\" has an empty selector or refers to "
                                                   "another scenario that has an empty selector.")
                                        .arg(e.name));
                    }
                    break;
                }
                // With several definitions of one name this finds the one added last, and that one
                // is placed in the group. All of them are marked as used, so none is reported as
                // unused.
                const auto found = m_scenarioIndex.constFind(name);
                if (found == m_scenarioIndex.constEnd()) {
                    if (group)
                        Error(QStringLiteral("ERROR - Scenario \"%1\" referenced in user group \"%2\" has not been "
                                             "defined.")
                                  .arg(name, group->name));
                    else
                        Error(QStringLiteral("ERROR - Scenario \"%1\" referenced in scenario \"%2\" has not been "
                                             "defined.")
                                  .arg(name, definition < m_scenarios.size() ? m_scenarios[definition].name
                                                                             : QString()));
                    break;
                }
                for (int j : m_scenarioIndex.values(name))
                    m_scenarios[size_t(j)].used = true;
                if (group)
                    PlaceScenario(m_scenarios[size_t(*found)], group, group->name, &hasContent);
                break;
            }
            case TagTransactorItem: {
                const auto t = Body<TransactorItemRecord>(r);
                // Versions below 10 load no transactors, so any transactor item in them fails here
                // as damage.
                if (t.index < 0 || size_t(t.index) >= m_transactors.size())
                    throw DamagedFile{};
                const TransactorRecord& def = m_transactors[size_t(t.index)];
                const QString name = FieldText(def.name);
                // An unknown scenario is a mistake in the suite, not damage to the file, so it is
                // reported and the walk goes on.
                if (def.scenarioIndex < 0 || size_t(def.scenarioIndex) >= m_scenarios.size()) {
                    Error(QStringLiteral("ERROR - Scenario referenced in transactor \"%1\" has not been defined.")
                              .arg(name));
                    break;
                }
                ScenarioEntry& s = m_scenarios[size_t(def.scenarioIndex)];
                // The mark is set even when the transactor stands outside a group; the checks that
                // follow concern groups only.
                s.used = true;
                if (!group)
                    break;
                for (const auto& [index, n] : s.syncCounts)
                    group->syncCounts[index] += n;
                if (s.empty)
                    Error(QStringLiteral("ERROR - Scenario \"%2\" referenced in transactor \"%1\" is empty.")
                              .arg(name, s.name));
                else if (s.emptySelector)
                    Error(QStringLiteral("ERROR - Scenario \"%2\" has an empty selector or refers to another "
                                         "scenario that has an empty selector and is referenced by transactor "
                                         "\"%1\".")
                              .arg(name, s.name));
                else if (s.hasContent)
                    hasContent = true;
                break;
            }
            case TagNestedSuite: {
                hasContent = true;
                const int index = Body<NestedSuiteRecord>(r).n.word40;
                // An index outside the scenario table is passed over without a message.
                if (index >= 0 && size_t(index) < m_scenarios.size())
                    m_scenarios[size_t(index)].used = true;
                break;
            }
            case TagExecutable:
            case TagEndTestCase:
                hasContent = true;
                break;
            case TagEndGroup:
                if (!group)
                    break;
                // Only a group with no records at all counts as empty. One that holds, for
                // example, just a sync point gets the milder warning about having nothing to run.
                if (prev == TagGroup)
                    Error(QStringLiteral("ERROR - user group \"%1\" is empty.").arg(group->name));
                else if (!hasContent)
                    Warning(QStringLiteral("WARNING -  Group \"%1\" has no test cases, test scripts, suites  or "
                                           "scenarios to run.")
                                .arg(group->name));
                for (const auto& [index, n] : group->syncCounts)
                    if (n > 1)
                        Error(QStringLiteral("ERROR - Synchronization Point \"%1\" is referenced %2 times by suite "
                                             "for user group \"%3\". Only one reference per user group is allowed.")
                                  .arg(SyncName(index))
                                  .arg(n)
                                  .arg(group->name));
                // From here on scenario records are again read as standing outside a group.
                group = nullptr;
                ++done;
                break;
            case TagEndDefinition:
                if (group)
                    break;
                if (definition < m_scenarios.size()) {
                    const ScenarioEntry& e = m_scenarios[definition];
                    // Concerns scenarios that no record walked so far refers to. Where a group
                    // refers to one, the repeated sync point is counted and reported with that
                    // group.
                    if (!e.used)
                        for (const auto& [index, n] : e.syncCounts)
                            if (n > 1)
                                Warning(QStringLiteral("WARNING - Synchronization Point \"%1\" is referenced %2 times "
                                                       "by suite for scenario \"%3\". Only one reference will be "
                                                       "allowed when this scenario is referenced by a user group.")
                                            .arg(SyncName(index))
                                            .arg(n)
                                            .arg(e.name));
                }
                ++definition;
                ++done;
                break;
            default:
                break;
            }
            // Skipped groups bypass this line through continue and set the value themselves.
            prev = r.tag;
        }
    }

    // Upper limit of 1048576 groups and as many scenarios, which bounds the memory a file can ask
    // for.
    static constexpr size_t kMaxEntries = 1u << 20;

    const Bytes m_b;
    const SuiteCheckServices& m_services;
    IHostResolver& m_resolver;
    SuiteCheckResult m_result;

    int m_version = 0;
    int32_t m_computersOffset = 0, m_firstItemOffset = 0, m_firstScenarioOffset = 0, m_syncPointsOffset = 0,
            m_transactorsOffset = 0;
    int32_t m_groupCount = 0, m_scenarioCount = 0, m_transactorCount = 0;

    QStringList m_syncNames;
    std::vector<TransactorRecord> m_transactors;
    std::vector<GroupEntry> m_groups;
    QSet<QString> m_groupNames;
    std::vector<ScenarioEntry> m_scenarios;
    // Maps a scenario name to its positions in m_scenarios, several when a name is defined more
    // than once.
    QMultiHash<QString, int> m_scenarioIndex;
    std::vector<Record> m_records;
    // The largest size_t stands for not found.
    size_t m_firstScenarioRecord = size_t(-1);
    double m_percentSum = 0.0;
    bool m_scaledSeen = false;
};

} // namespace

// One resolver serves the whole process. It has to be static because a look-up thread that overran
// its time may still be calling it after the check has returned.
IHostResolver& SystemHostResolver()
{
    static CSystemHostResolver resolver;
    return resolver;
}

// The comparison respects case: SHARED and shared are both in the list, while Shared is free to
// use.
bool IsReservedSuiteWord(const QString& name)
{
    for (const char* word : kReservedWords)
        if (name == QLatin1String(word))
            return true;
    return false;
}

// Returns the whole image, or nullopt with a text for the user. The message pointer may be null
// when the caller needs no text.
std::optional<QByteArray> ReadSuiteFileForCheck(const QString& path, QString* message)
{
    QByteArray image;
    QString error;
    const auto read = durable::ReadBoundedFile(path, kMaxSuiteFileBytes, image, &error);
    if (read != durable::ReadResult::Ok) {
        if (message)
            *message = QStringLiteral("The suite file %1 cannot be read: %2").arg(path, error);
        return std::nullopt;
    }
    // The length is tested first, so that the signature bytes are not read from an image that is
    // too short.
    if (image.size() < HeaderLength(kMinVersion) || image[0] != 'D' || image[1] != 'S' || image[2] != 0) {
        if (message)
            *message = SuiteString(suitestr::WrongFormat);
        return std::nullopt;
    }
    int32_t version = 0;
    // Copied byte by byte because the data need not be aligned for an int32_t. This is the same
    // word that ReadHeader takes as the version.
    std::memcpy(&version, image.constData() + 4, sizeof version);
    if (version < kMinVersion || version > kMaxVersion) {
        // A file that is too old and one newer than this program understands get different
        // messages, each with the version number filled in.
        if (message)
            *message = FormatInserts(SuiteString(version < kMinVersion ? suitestr::VersionTooOld
                                                                       : suitestr::VersionNotUnderstood),
                                     {QString::number(version)});
        return std::nullopt;
    }
    return image;
}

// Takes any image, not only one from ReadSuiteFileForCheck, which is why the header's version and
// lengths are tested again inside.
SuiteCheckResult CheckSuiteFile(const QByteArray& image, const SuiteCheckServices& services)
{
    return Checker(image, services).Run();
}

// Connects the checks to the datastore and the environment. The resolver, the time-out and the
// number of parallel look-ups are left as SuiteCheckServices sets them up.
SuiteCheckServices DatastoreSuiteCheckServices(std::function<void(const QString&)> report,
                                               std::function<bool()> stopRequested)
{
    SuiteCheckServices s;
    s.isComputerInDatastore = [](const QString& name) {
        return CSuiteEnvironment::Datastore().ComputerByKey(name).ok();
    };
    s.computerEnabledForPlayback = [](const QString& name) { return ComputerHasUsageFlag(name); };
    s.computerNetworkAddress = [](const QString& name) { return GetComputerNetworkAddress(name); };
    // Only the presence of the variable counts, so setting it to 0 or to nothing also turns the
    // local address clash into a warning. It is read at the time of the check.
    s.allowLocalAgent = [] { return std::getenv("VX_ALLOW_LOCAL_AGENT") != nullptr; };
    s.stopRequested = std::move(stopRequested);
    s.report = std::move(report);
    return s;
}
