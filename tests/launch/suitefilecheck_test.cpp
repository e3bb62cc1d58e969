// The suite file check over crafted suite files: the exact lines it reports.

#include "launch/suitefilecheck.h"

#include "suite/suitefileformat.h"
#include "tests/suite/suitefixtures.h"

#include <QHash>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

using namespace suitefile;

// Without this gtest would print a QString as a container of characters. It stands outside the
// unnamed namespace because gtest finds it by argument-dependent look-up, in the namespace of
// QString.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A resolver over tables; names in `slow` answer only once released.
class FakeResolver : public IHostResolver
{
  public:
    QHash<QString, QString> hosts;  // name -> address
    QSet<QString> reversible;       // addresses a reverse look-up finds
    QSet<QString> slow;
    QString localName = QStringLiteral("here");
    // Look-ups now inside AddressOfHost. Drain waits for this to reach zero, and mostInFlight
    // keeps its highest value.
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};

    std::optional<QString> AddressOfHost(const QString& name) override
    {
        const int now = ++inFlight;
        // Raises the maximum without a lock. With now 3 and seen 2 it tries to store 3; if another
        // thread has stored 4 meanwhile, the failed exchange loads 4 into seen and the loop ends,
        // keeping the larger value.
        for (int seen = mostInFlight.load(); now > seen && !mostInFlight.compare_exchange_weak(seen, now);)
            ;
        if (slow.contains(name)) {
            std::unique_lock lock(m_mutex);
            // The predicate also covers a release that came before the wait. Since the flag is not
            // reset, slow names answer at once after the first Drain.
            m_released.wait(lock, [this] { return m_release; });
        }
        std::optional<QString> r;
        if (hosts.contains(name))
            r = hosts.value(name);
        // Counted down after the last use of the tables. Once Drain sees zero, no look-up reads
        // hosts or slow, and they can be destroyed.
        --inFlight;
        return r;
    }
    std::optional<QString> ReverseLookup(const QString& address) override
    {
        // A hit gives back the address itself and not a host name, so the answer tells just
        // whether the reverse look-up succeeded.
        return reversible.contains(address) ? std::optional<QString>(address) : std::nullopt;
    }
    QString LocalHostName() override { return localName; }
    // Look-ups that timed out go on in their threads: release and wait for them.
    void Drain()
    {
        {
            // The flag changes under the mutex, so a thread that has just found it false can't
            // miss the notification before it sleeps.
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_released.notify_all();
        // Being woken is not the end of a look-up, so this polls until the last one has counted
        // itself out.
        while (inFlight.load() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
};

// The reported lines in the order they came, and the result that CheckSuiteFile returned.
struct Outcome {
    QStringList lines;
    SuiteCheckResult result;
};

// The services a check asks, backed by plain tables. The two sets hold exceptions, so by default a
// computer is known and enabled, has no network address of its own, and the local host "here" is
// at 10.0.0.1.
struct Environment {
    FakeResolver resolver;
    QSet<QString> unknownComputers;
    QSet<QString> disabledComputers;
    QHash<QString, QString> networkAddresses;
    bool allowLocalAgent = false;
    std::function<bool()> stop;
    int timeoutMs = 2000;

    Environment() { resolver.hosts.insert(QStringLiteral("here"), QStringLiteral("10.0.0.1")); }

    Outcome Check(const QByteArray& image)
    {
        Outcome out;
        SuiteCheckServices s;
        // The check asks these three with the datastore name, such as "ds-gone", while its lines
        // show the network name "gone". Entries in the tables therefore need the "ds-" form.
        s.isComputerInDatastore = [this](const QString& n) { return !unknownComputers.contains(n); };
        s.computerEnabledForPlayback = [this](const QString& n) { return !disabledComputers.contains(n); };
        s.computerNetworkAddress = [this](const QString& n) { return networkAddresses.value(n); };
        s.allowLocalAgent = [this] { return allowLocalAgent; };
        // Stays an empty function unless a test sets stop.
        s.stopRequested = stop;
        s.report = [&out](const QString& line) { out.lines << line; };
        s.resolver = &resolver;
        s.lookupTimeoutMs = timeoutMs;
        out.result = CheckSuiteFile(image, s);
        // Look-ups that were given up still run in their threads and use the resolver, a member of
        // this object. They must end before the caller lets the Environment go.
        resolver.Drain();
        return out;
    }
};

// A user group of `users` fixed users holding one script.
void FixedGroup(SuiteFixture& f, const QString& name, int users = 5)
{
    f.Group(2, users, -1, name, {});
    // The prefix keeps the script's name apart from the group's, because a script named like a
    // user group is an error of its own.
    f.Script(QStringLiteral("s_") + name, 1, 1, QStringLiteral("VU"), {});
    f.Marker(TagEndGroup);
}

// The share is in thousandths of a percent, so 60000 stands for 60% of the users.
void ScaledGroup(SuiteFixture& f, const QString& name, int thousandths)
{
    f.Group(2, 1, thousandths, name, {});
    f.Script(QStringLiteral("s_") + name, 1, 1, QStringLiteral("VU"), {});
    f.Marker(TagEndGroup);
}

// A definition holding one script, or nothing.
void Definition(SuiteFixture& f, const QString& name, bool withScript = true)
{
    // The flag tells a definition, true, from a placement in a group or in another definition,
    // false.
    f.Scenario(name, true);
    if (withScript)
        f.Script(QStringLiteral("d_") + name, 1, 1, QStringLiteral("VU"), {});
    f.Marker(TagEndDefinition);
}

} // namespace

// Each case builds a small suite and gives the full list of lines in the order they are reported,
// ending with the summary. The comparison is exact, so the double spaces within some messages
// matter, and a changed wording or order fails the case.
TEST(SuiteFileCheck, CraftedSuitesGiveTheirExactLines)
{
    struct Case {
        const char* what;
        std::function<void(SuiteFixture&)> build;
        QStringList lines;
    };
    const Case cases[] = {
        {"a sound suite", [](SuiteFixture& f) { FixedGroup(f, "Web"); }, {"0 warning(s), 0 error(s)"}},
        {"no groups", [](SuiteFixture&) {},
         {"ERROR - No user groups are defined in the selected suite.", "0 warning(s), 1 error(s)"}},
        {"scaled groups at 99.5",
         [](SuiteFixture& f) {
             // 60000 + 39500 = 99500, which is 99.5%, the lower limit, and still accepted.
             ScaledGroup(f, "A", 60000);
             ScaledGroup(f, "B", 39500);
         },
         {"0 warning(s), 0 error(s)"}},
        {"scaled groups at 100.5",
         [](SuiteFixture& f) {
             // 60000 + 40500 = 100500, which is 100.5%, the upper limit, and still accepted.
             ScaledGroup(f, "A", 60000);
             ScaledGroup(f, "B", 40500);
         },
         {"0 warning(s), 0 error(s)"}},
        {"scaled groups at 99.4",
         [](SuiteFixture& f) {
             // 60000 + 39400 = 99400, a tenth of a percent below the limit. The message prints the
             // total with three decimals, 99.400.
             ScaledGroup(f, "A", 60000);
             ScaledGroup(f, "B", 39400);
         },
         {"ERROR - total of scalable user groups must be 99.5 to 100.5%, current total is 99.400%.",
          "0 warning(s), 1 error(s)"}},
        {"reserved words, case-sensitive",
         [](SuiteFixture& f) {
             // END and delay are reported but End is not, so a name has to match the reserved word
             // in its exact case.
             FixedGroup(f, "END");
             FixedGroup(f, "delay");
             FixedGroup(f, "End");
         },
         {"ERROR:  The name END is a reserved word.  Rename the item.",
          "ERROR:  The name delay is a reserved word.  Rename the item.", "0 warning(s), 2 error(s)"}},
        {"an empty selector and an empty group",
         [](SuiteFixture& f) {
             f.Group(2, 3, -1, "Sel", {});
             f.Selector(0, 1, 1, {});
             f.Marker(TagEndSelector);
             // The script keeps the group itself from being empty, so just its selector is
             // reported.
             f.Script("s", 1, 1, "VU", {});
             f.Marker(TagEndGroup);
             f.Group(2, 3, -1, "Hollow", {});
             f.Marker(TagEndGroup);
         },
         {"ERROR - selector in user group \"Sel\" is empty.", "ERROR - user group \"Hollow\" is empty.",
          "0 warning(s), 2 error(s)"}},
        {"a group without users is skipped, a computer group never",
         [](SuiteFixture& f) {
             // Both groups have no users and no items. The user group gives no line, while the
             // computer group of kind 19 is checked in spite of its 0 users.
             f.Group(2, 0, -1, "Nobody", {});
             f.Marker(TagEndGroup);
             f.Group(19, 0, -1, "Machines", {});
             f.Marker(TagEndGroup);
         },
         {"ERROR - user group \"Machines\" is empty.", "0 warning(s), 1 error(s)"}},
        {"a group with nothing to run",
         [](SuiteFixture& f) {
             f.Group(2, 2, -1, "Idle", {});
             // A delay is an item, so the group isn't empty, but it is nothing to run. This gives
             // the warning in place of the error for an empty group.
             f.Delay(0, 5, 1, {});
             f.Marker(TagEndGroup);
         },
         {"WARNING -  Group \"Idle\" has no test cases, test scripts, suites  or scenarios to run.",
          "1 warning(s), 0 error(s)"}},
        {"a script named like a group, and one after no dependencies",
         [](SuiteFixture& f) {
             f.Group(2, 2, -1, "Login", {});
             f.Script("Login", 1, 1, "VU", {});
             // The next record will start at this offset. The script is written with one
             // dependency to get the scheduling method that needs them, and then the count at byte
             // 28 of its record is set to 0.
             const int at = int(f.items.size());
             f.Script("later", 1, 1, "VU", {}, {0});
             const int32_t zero = 0;
             std::memcpy(f.items.data() + at + 28, &zero, 4); // method 2, no dependencies
             f.Marker(TagEndGroup);
             // A second group named "Login", after the script. The clash is still reported once,
             // not once for each group.
             FixedGroup(f, "Login");
         },
         {"ERROR - current restriction, test script \"Login\" cannot have the same name as a user group in the "
          "suite.",
          "ERROR - Test script \"later\" scheduling method is \"After Dependencies\" and no dependencies are set.",
          "0 warning(s), 2 error(s)"}},
        {"a scenario placed without any definition",
         [](SuiteFixture& f) {
             // One placement causes two lines: the scenario has no definition, and the group is
             // left with nothing to run.
             f.Group(2, 2, -1, "G", {});
             f.Scenario("Browse", false);
             f.Marker(TagEndGroup);
         },
         {"ERROR - Scenario \"Browse\" referenced in user group \"G\" has not been defined.",
          "WARNING -  Group \"G\" has no test cases, test scripts, suites  or scenarios to run.",
          "1 warning(s), 1 error(s)"}},
        {"scenarios undefined, empty, with an empty selector and unused",
         [](SuiteFixture& f) {
             // A fault in a definition shows twice: as an error where the group places the
             // scenario, and as a warning when the definition itself is checked. The group's lines
             // come before those of the definitions. "Spare" has a script and is sound, so its one
             // line is that nothing uses it.
             f.Group(2, 2, -1, "G", {});
             f.Scenario("Nowhere", false);
             f.Scenario("Hollow", false);
             f.Scenario("Picky", false);
             f.Marker(TagEndGroup);
             Definition(f, "Hollow", false);
             f.Scenario("Picky", true);
             f.Selector(0, 1, 1, {});
             f.Marker(TagEndSelector);
             f.Marker(TagEndDefinition);
             Definition(f, "Spare");
         },
         {"ERROR - Scenario \"Nowhere\" referenced in user group \"G\" has not been defined.",
          "ERROR - scenario \"Hollow\" is empty and is referenced by user group \"G\".",
          "ERROR - scenario \"Picky\" has an empty selector or refers to another scenario that has empty selector "
          "and is referenced by user group \"G\".",
          "WARNING -  Group \"G\" has no test cases, test scripts, suites  or scenarios to run.",
          "WARNING - scenario \"Hollow\" is empty.",
          "WARNING - scenario \"Picky\" has an empty selector or refers to another scenario that has an empty "
          "selector.",
          "WARNING - Scenario \"Spare\" is not being used.", "4 warning(s), 3 error(s)"}},
        {"a reference inside a definition takes over its emptiness",
         [](SuiteFixture& f) {
             // "Outer" has two items, but one leads to an empty scenario and the other to none, so
             // it counts as empty itself. "Inner" is placed by "Outer" and gets no line for being
             // unused.
             f.Group(2, 2, -1, "G", {});
             f.Scenario("Outer", false);
             f.Marker(TagEndGroup);
             f.Scenario("Outer", true);
             f.Scenario("Inner", false);
             f.Scenario("Lost", false);
             f.Marker(TagEndDefinition);
             Definition(f, "Inner", false);
         },
         {"ERROR - scenario \"Outer\" is empty and is referenced by user group \"G\".",
          "WARNING -  Group \"G\" has no test cases, test scripts, suites  or scenarios to run.",
          "WARNING - scenario \"Outer\" is empty.",
          "ERROR - Scenario \"Lost\" referenced in scenario \"Outer\" has not been defined.",
          "WARNING - scenario \"Inner\" is empty.", "3 warning(s), 2 error(s)"}},
        {"sync points referenced twice",
         [](SuiteFixture& f) {
             // The first argument of SyncPointItem is the index in the sync point list, here 0 for
             // "Gate". The same double reference is an error in a group and a warning in a
             // scenario. The scripts keep both from being reported as empty.
             f.AddSyncPoint("Gate", 0, 0, 0, 0);
             f.Group(2, 2, -1, "G", {});
             f.SyncPointItem(0, "Gate");
             f.Script("s", 1, 1, "VU", {});
             f.SyncPointItem(0, "Gate");
             f.Marker(TagEndGroup);
             f.Scenario("Twice", true);
             f.SyncPointItem(0, "Gate");
             f.Script("t", 1, 1, "VU", {});
             f.SyncPointItem(0, "Gate");
             f.Marker(TagEndDefinition);
         },
         {"ERROR - Synchronization Point \"Gate\" is referenced 2 times by suite for user group \"G\". Only one "
          "reference per user group is allowed.",
          "WARNING - Synchronization Point \"Gate\" is referenced 2 times by suite for scenario \"Twice\". Only one "
          "reference will be allowed when this scenario is referenced by a user group.",
          "WARNING - Scenario \"Twice\" is not being used.", "2 warning(s), 1 error(s)"}},
        {"a placed scenario brings its sync points to the group",
         [](SuiteFixture& f) {
             f.AddSyncPoint("Gate", 0, 0, 0, 0);
             f.Group(2, 2, -1, "G", {});
             // One reference here and one inside "Step" make two for the group. The definition by
             // itself has just one and gets no line, and its script gives the group something to
             // run.
             f.SyncPointItem(0, "Gate");
             f.Scenario("Step", false);
             f.Marker(TagEndGroup);
             f.Scenario("Step", true);
             f.SyncPointItem(0, "Gate");
             f.Script("t", 1, 1, "VU", {});
             f.Marker(TagEndDefinition);
         },
         {"ERROR - Synchronization Point \"Gate\" is referenced 2 times by suite for user group \"G\". Only one "
          "reference per user group is allowed.",
          "0 warning(s), 1 error(s)"}},
        {"transactors and their scenarios",
         [](SuiteFixture& f) {
             // The expected lines tie "Orders" to definition 0, "Order", and "Ghost" to none.
             // Being named by a transactor counts as use, so "Order" is reported as empty but not
             // as unused.
             f.AddTransactor("Orders", true, 0);
             f.AddTransactor("Ghost", false, 5);
             f.Group(2, 2, -1, "G", {});
             f.TransactorItem(0, 2, 1, {});
             f.TransactorItem(1, 2, 1, {});
             f.Marker(TagEndGroup);
             Definition(f, "Order", false);
         },
         {"ERROR - Scenario \"Order\" referenced in transactor \"Orders\" is empty.",
          "ERROR - Scenario referenced in transactor \"Ghost\" has not been defined.",
          "WARNING -  Group \"G\" has no test cases, test scripts, suites  or scenarios to run.",
          "WARNING - scenario \"Order\" is empty.", "2 warning(s), 2 error(s)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Suites are built as version 12 of the file format, with a new fixture and environment
        // for each case so that nothing carries over.
        SuiteFixture f(12);
        c.build(f);
        Environment env;
        const Outcome out = env.Check(f.Build());
        EXPECT_EQ(out.lines, c.lines);
        // Errors in what a suite says don't make its file damaged; that flag is for records that
        // can't be read.
        EXPECT_FALSE(out.result.damaged);
    }
}

TEST(SuiteFileCheck, ComputersAreCheckedInTheDatastoreAndByAddress)
{
    struct Case {
        const char* what;
        QStringList computers; // network names (the datastore names are "ds-" + name)
        std::function<void(Environment&)> setUp;
        QStringList lines;
    };
    const Case cases[] = {
        {"three on one address: each later one against each earlier one",
         {"a", "b", "c"},
         [](Environment& e) {
             // Three computers on one address make three pairs, b with a, c with a and c with b,
             // and each pair gets its own error with the later computer named first.
             for (const char* n : {"a", "b", "c"})
                 e.resolver.hosts.insert(n, "10.0.0.7");
         },
         {"ERROR, computers \"b\" and \"a\" have the same IP address 10.0.0.7.",
          "ERROR, computers \"c\" and \"a\" have the same IP address 10.0.0.7.",
          "ERROR, computers \"c\" and \"b\" have the same IP address 10.0.0.7.", "0 warning(s), 3 error(s)"}},
        {"the local computer's address",
         {"10.0.0.1"},
         [](Environment&) {},
         {"ERROR, The local computer has the same IP address as computer \"10.0.0.1\", 10.0.0.1.",
          "0 warning(s), 1 error(s)"}},
        {"the local computer's address with local agents allowed",
         {"mine"},
         [](Environment& e) {
             e.resolver.hosts.insert("mine", "10.0.0.1");
             // This turns the same clash from an error into a warning.
             e.allowLocalAgent = true;
         },
         {"WARNING, The local computer has the same IP address as computer \"mine\", 10.0.0.1.",
          "1 warning(s), 0 error(s)"}},
        {"unknown, disabled and unresolvable",
         {"gone", "off", "lost"},
         [](Environment& e) {
             e.unknownComputers.insert("ds-gone");
             e.disabledComputers.insert("ds-off");
             // "gone" and "off" get addresses of their own so that each shows a single fault.
             // "lost" has no entry at all, which makes it the one that can't be resolved.
             e.resolver.hosts.insert("gone", "10.0.0.2");
             e.resolver.hosts.insert("off", "10.0.0.3");
         },
         {"Error, Computer gone not defined in datastore",
          "ERROR, Computer off is not enabled for playback.  Remove the computer or edit the computer properties to "
          "enable playback.",
          "WARNING, cannot resolve an IP address for computer \"lost\".", "1 warning(s), 2 error(s)"}},
        {"a network address: reverse look-up for an address, forward for a name",
         {"rev", "fwd", "norev"},
         [](Environment& e) {
             e.networkAddresses.insert("ds-rev", "192.168.1.9");
             e.resolver.reversible.insert("192.168.1.9");
             e.networkAddresses.insert("ds-fwd", "box.lab");
             e.resolver.hosts.insert("box.lab", "192.168.1.9");
             e.networkAddresses.insert("ds-norev", "192.168.1.10");
         },
         {"ERROR, computers \"fwd\" and \"rev\" have the same IP address 192.168.1.9.",
          "WARNING, cannot resolve an IP address for computer \"norev\".", "1 warning(s), 1 error(s)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SuiteFixture f(12);
        for (const QString& name : c.computers)
            f.AddComputer(QStringLiteral("ds-") + name, name);
        f.AddComputer(QStringLiteral("Master"), QStringLiteral("Master"), 0); // not a type-1 computer: skipped
        // Without a group the check would add its error about missing user groups to each case.
        FixedGroup(f, "G");
        Environment env;
        c.setUp(env);
        EXPECT_EQ(env.Check(f.Build()).lines, c.lines);
    }
}

TEST(SuiteFileCheck, SlowLookUpsRunInParallelAndTimeOut)
{
    SuiteFixture f(12);
    for (int i = 0; i < 8; ++i)
        f.AddComputer(QStringLiteral("ds-%1").arg(i), QStringLiteral("slow%1").arg(i));
    FixedGroup(f, "G");
    Environment env;
    for (int i = 0; i < 8; ++i) {
        env.resolver.hosts.insert(QStringLiteral("slow%1").arg(i), QStringLiteral("10.1.0.%1").arg(i));
        env.resolver.slow.insert(QStringLiteral("slow%1").arg(i));
    }
    // The first name answers at once. It may be finished before the others start, which is why the
    // last check asks for seven look-ups at a time and not eight.
    env.resolver.slow.remove(QStringLiteral("slow0"));
    // The slow names stay blocked until Drain, which runs after the check, so this limit is what
    // ends the wait for them.
    env.timeoutMs = 1500;
    const Outcome out = env.Check(f.Build());
    // Only the quick one resolves; the seven slow ones time out together.
    ASSERT_EQ(out.lines.size(), 8);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(out.lines[i - 1], QStringLiteral("WARNING, cannot resolve an IP address for computer \"slow%1\".").arg(i));
    EXPECT_EQ(out.lines.last(), QStringLiteral("7 warning(s), 0 error(s)"));
    // The seven waited side by side, not one after another.
    EXPECT_GE(env.resolver.mostInFlight.load(), 7);
}

TEST(SuiteFileCheck, AStopEndsTheCheckWithoutSummary)
{
    SuiteFixture f(12);
    f.AddComputer(QStringLiteral("ds-a"), QStringLiteral("slow"));
    FixedGroup(f, "G");
    Environment env;
    // The name blocks until Drain, and the stop comes after about 50 ms, well within the default
    // timeout of 2000 ms. The check therefore has to notice the stop while it waits.
    env.resolver.slow.insert(QStringLiteral("slow"));
    // Atomic because the stopper thread writes it while the check reads it.
    std::atomic<bool> stop{false};
    env.stop = [&stop] { return stop.load(); };
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop = true;
    });
    const Outcome out = env.Check(f.Build());
    // The thread must be joined before it and the flag it refers to go out of scope; destroying a
    // joinable std::thread ends the program.
    stopper.join();
    EXPECT_TRUE(out.result.stopped);
    // Neither the summary nor a warning for the unanswered look-up may appear after a stop.
    EXPECT_TRUE(out.lines.isEmpty()) << out.lines.join(QLatin1Char('\n')).toStdString();
}

TEST(SuiteFileCheck, DamagedFilesFailCleanly)
{
    const QString damaged = QStringLiteral("This suite is not the correct format.\nPlease contact Veltran technical "
                                           "support.");
    struct Case {
        const char* what;
        // Receives the offset of the first item record, here the group's. A record has its length
        // in bytes 4 to 7, which two of the cases overwrite; a length of 0 would keep a reader
        // that steps by it on the same spot forever.
        std::function<void(QByteArray&, int first)> damage;
    };
    const Case cases[] = {
        {"a record of length 0", [](QByteArray& b, int first) { std::memset(b.data() + first + 4, 0, 4); }},
        {"a record running past the file",
         [](QByteArray& b, int first) {
             // Just 255 below the largest 32-bit value, so adding a larger offset to it would
             // overflow a 32-bit sum. Both that and the plain overrun have to be caught.
             const int32_t huge = 0x7fffff00;
             std::memcpy(b.data() + first + 4, &huge, 4);
         }},
        {"a transactor item naming no definition",
         [](QByteArray& b, int first) {
             // The group record, then the transactor item's index.
             int32_t groupLength = 0;
             std::memcpy(&groupLength, b.constData() + first + 4, 4);
             const int32_t bad = 40;
             // The group's own length leads to the record after it. This relies on the transactor
             // item being the first thing in the group.
             std::memcpy(b.data() + first + groupLength + 8, &bad, 4);
         }},
        {"a cut file", [](QByteArray& b, int first) { b.truncate(first + 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SuiteFixture f(12);
        f.AddTransactor("T", true, 0);
        f.Group(2, 2, -1, "G", {});
        f.TransactorItem(0, 2, 1, {});
        f.Marker(TagEndGroup);
        Definition(f, "S");
        QByteArray bytes = f.Build();
        // The offset must be asked for the same version that the fixture was built with.
        c.damage(bytes, FirstItemOffset(12));
        Environment env;
        const Outcome out = env.Check(bytes);
        EXPECT_TRUE(out.result.damaged);
        ASSERT_FALSE(out.lines.isEmpty());
        EXPECT_EQ(out.lines.first(), damaged);
        // The damage counts as the one error, and the summary still closes the report.
        EXPECT_EQ(out.lines.last(), QStringLiteral("0 warning(s), 1 error(s)"));
    }

    // A file that is no suite, or of a version not read, is refused before the check.
    QString message;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.sss"));
    struct Refused {
        QByteArray bytes;
        QString message;
    };
    SuiteFixture v14(12);
    QByteArray newer = v14.Build();
    const int32_t fourteen = 14;
    // The file version is in bytes 4 to 7. Build wrote 12 there; putting 14 in its place leaves
    // the rest a well-formed suite, so the version alone is the reason for the refusal.
    std::memcpy(newer.data() + 4, &fourteen, 4);
    const Refused refused[] = {{QByteArray(200, 'x'), damaged},
                               {newer, QStringLiteral("The version of this suite(Version 14) is not understood by this "
                                                      "version of Casewright.")}};
    for (const Refused& r : refused) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(r.bytes);
        // Closing flushes what QFile has buffered, so that the function below reads the complete
        // file.
        file.close();
        EXPECT_FALSE(ReadSuiteFileForCheck(path, &message));
        EXPECT_EQ(message, r.message);
    }
    SuiteFixture good(12);
    FixedGroup(good, "G");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(good.Build());
    file.close();
    const auto image = ReadSuiteFileForCheck(path, &message);
    ASSERT_TRUE(image);
    // The image has to be the file's bytes unchanged. This also needs Build to give the same bytes
    // on each call.
    EXPECT_EQ(*image, good.Build());
}

// Damaged copies of every version's fixture: the check ends, reads nothing
// outside the image (ASan) and always closes with its summary.
TEST(SuiteFileCheck, DamagedCopiesOfEveryVersionEndWithTheSummary)
{
    std::vector<std::pair<QString, QByteArray>> files = AllVersionFixtures();
    files.emplace_back(QStringLiteral("nested"), MakeNestedSuiteFixture());
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        for (unsigned seed = 0; seed < 150; ++seed) {
            // Seed 0 is the untouched file and has to pass as not damaged. Seeds 1 to 149 are
            // damaged copies, and a failure can be repeated from the seed it occurred with.
            const QByteArray damaged = seed == 0 ? bytes : DamageBytes(bytes, seed);
            Environment env;
            const Outcome out = env.Check(damaged);
            ASSERT_FALSE(out.lines.isEmpty());
            EXPECT_EQ(out.lines.last(), QStringLiteral("%1 warning(s), %2 error(s)")
                                            .arg(out.result.warnings)
                                            .arg(out.result.errors));
            // Each line apart from the summary counts once, as a warning or as an error. Two
            // warnings and one error must come with four lines.
            EXPECT_EQ(out.result.errors + out.result.warnings, out.lines.size() - 1);
            if (seed == 0) {
                EXPECT_FALSE(out.result.damaged) << out.lines.join(QLatin1Char('\n')).toStdString();
            }
        }
    }
}
