/*
 * Checks how the monitor's records turn raw status values into names, labels, flags, progress and
 * counts. Most tests build records by hand, join testers to a status, a group or a computer
 * through plain pointers, and compare what the getters return with a table of cases. Later writes
 * to a status or group show up in the tester's texts because it reads them through those pointers.
 * The last two tests cover the state grouping: how it keeps its members, and how it counts a list
 * of testers.
 */
#include "monitor/monitorgroupdata.h"
#include "monitor/monitorstategroupdata.h"
#include "monitor/monitorstatemember.h"
#include "monitor/monitorstatenames.h"
#include "monitor/monitoruserdata.h"
#include "monitor/monitoruserstatus.h"

#include <gtest/gtest.h>

TEST(MonitorRecords, StateNamesOfEveryCode)
{
    const struct {
        int code;
        const char *longName, *shortName;
    } cases[] = {
        {0, "Not Started", "Not Started"}, {1, "Initializing", "Init"}, {8, "Waiting for Response", "Wait Resp"},
        {13, "Wait Shared Var or Sync", "Wait ShVar Sync"}, {16, "Exited", "Exited"}, {18, "XXX", "XXX"},
        {19, "Reading Shared Variable", "Read ShVar"}, {20, "XXX", "XXX"}, {26, "XXX", "XXX"},
        {27, "Client Disconnect", "Disconnect"}, {30, "XXX", "XXX"}, {32, "XXX", "XXX"},
        {36, "PelkBasic Code", "PelkBasic Code"}, {44, "Transactor Delay", "Trans Delay"},
        {46, "Call Method", "Call Method"},
        // 47 and above read as code 0.
        {47, "Not Started", "Not Started"}, {255, "Not Started", "Not Started"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Letters are switched off here, so the state's full name is compared.
        EXPECT_EQ(CMonitorUserData::FormatState(quint32(c.code), false), QLatin1String(c.longName));
        EXPECT_EQ(GetShortStateName(c.code), QLatin1String(c.shortName));
    }
    // Every code has a name in both tables.
    for (int code = 0; code < monitorstates::kStateCount; ++code) {
        EXPECT_FALSE(monitorstates::LongStateName(code).isEmpty()) << code;
        EXPECT_FALSE(GetShortStateName(code).isEmpty()) << code;
    }
}

TEST(MonitorRecords, MarkedStatesReadAsOneLetter)
{
    // The low byte, 0x05, is the state and the byte above it carries the marks. 0x01 there reads
    // "m" and 0x02 reads "l"; with both set, as in 0x0305, "m" wins. Without letters the marks are
    // dropped and all four words read the same.
    const struct {
        quint32 word;
        const char *withLetters, *without;
    } cases[] = {
        {0x0105, "m", "Script Code"},
        {0x0205, "l", "Script Code"},
        {0x0305, "m", "Script Code"},
        {0x0005, "Script Code", "Script Code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(CMonitorUserData::FormatState(c.word, true), QLatin1String(c.withLetters));
        EXPECT_EQ(CMonitorUserData::FormatState(c.word, false), QLatin1String(c.without));
    }
}

TEST(MonitorRecords, TesterTexts)
{
    CMonitorGroupData group;
    group.m_name = QStringLiteral("Agents");
    CMonitorUserStatus status;
    CMonitorUserData tester;
    // The tester keeps pointers to these two, so the loops below change the group and the status
    // and ask the same tester again.
    tester.m_pStatus = &status;
    tester.m_pSuiteGroup = &group;

    // The number shown is userNumber + 1, padded with zeros to as many digits as the group's
    // tester count has: 120 has three, so 6 becomes 007, and 1000 has four, so 41 becomes 0042. A
    // longer number is not cut: 99 in a group of 5 still reads 100.
    const struct {
        quint16 count;
        quint16 userNumber;
        const char* label;
    } names[] = {{120, 6, "Agents[007]"}, {9, 0, "Agents[1]"}, {1000, 41, "Agents[0042]"}, {5, 99, "Agents[100]"}};
    for (const auto& c : names) {
        group.m_testerCount = c.count;
        status.Write([&](auto& f) { f.userNumber = c.userNumber; });
        EXPECT_EQ(tester.FormatName(), QLatin1String(c.label));
    }

    // The sign picks the word and the size gives the number, so -3 reads as three failures.
    const struct {
        qint32 streak;
        const char* text;
    } streaks[] = {{-3, "3 Failures"}, {5, "5 Successes"}, {0, "None"}};
    for (const auto& c : streaks) {
        status.Write([&](auto& f) { f.streak = c.streak; });
        EXPECT_EQ(tester.FormatStreak(), QLatin1String(c.text));
    }

    // Elapsed: empty before the start, never negative, and days are kept
    // in the hours (a run longer than a day reads right).
    tester.m_startTime = 100;
    status.Write([](auto& f) { f.state = 0; });
    // State 0 means not started, so the text stays empty although clock 500 is past the start time
    // of 100.
    EXPECT_TRUE(tester.FormatElapsed(500).isEmpty());
    status.Write([](auto& f) { f.state = 6; });
    // Each clock has the start time of 100 taken off. 50 would give -50 and is held at zero; 90061
    // seconds are 25 * 3600 + 60 + 1, hence 25 hours rather than a day and one hour.
    const struct {
        qint32 clock;
        const char* text;
    } elapsed[] = {{50, "00:00:00"}, {145, "00:00:45"}, {100 + 3661, "01:01:01"}, {100 + 90061, "25:01:01"}};
    for (const auto& c : elapsed)
        EXPECT_EQ(tester.FormatElapsed(c.clock), QLatin1String(c.text));

    EXPECT_EQ(CMonitorUserData().GetSourceFile(), QLatin1String("<none>"));
    status.Write([](auto& f) { CMonitorUserStatusFields::SetText(f.sourceFile, QStringLiteral("a.s")); });
    EXPECT_EQ(tester.GetSourceFile(), QLatin1String("a.s"));
    EXPECT_EQ(tester.GetScriptName(), QLatin1String("<none>")) << "no script table";
    // The table is set on the class and serves every tester; index 1 picks its second entry.
    CMonitorUserData::SetScriptTable({QStringLiteral("login"), QStringLiteral("browse")});
    status.Write([](auto& f) { f.scriptIndex = 1; });
    EXPECT_EQ(tester.GetScriptName(), QLatin1String("browse"));
    // A negative index passes over the table, which is still set, and takes the name held in the
    // tester's own status.
    status.Write([](auto& f) {
        f.scriptIndex = -1;
        CMonitorUserStatusFields::SetText(f.ownScriptName, QStringLiteral("mine"));
    });
    EXPECT_EQ(tester.GetScriptName(), QLatin1String("mine"));
    // The table outlives this test, so it is emptied to keep later tests from seeing these names.
    CMonitorUserData::SetScriptTable({});
}

TEST(MonitorRecords, SuspendedAndExited)
{
    // State 14 or a marker of 1 is enough for suspended, but flag 0x1000 overrules both, as the
    // third row shows. Exited needs state 16 or an exit kind such as 2; the fifth row is exited
    // while its state is still 6.
    const struct {
        quint32 flags, state;
        quint16 marker;
        quint8 exitKind;
        bool suspended, exited;
    } cases[] = {
        {0, 14, 0, 0, true, false},      {0, 6, 1, 0, true, false},  {0x1000, 14, 1, 0, false, false},
        {0, 16, 0, 0, false, true},      {0, 6, 0, 2, false, true},  {0, 6, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        CMonitorUserStatus status;
        status.Write([&](auto& f) {
            f.flags = c.flags;
            f.state = c.state;
            f.suspendMarker = c.marker;
            f.exitKind = c.exitKind;
        });
        CMonitorUserData tester;
        tester.m_pStatus = &status;
        EXPECT_EQ(tester.IsSuspended(), c.suspended) << c.state;
        EXPECT_EQ(tester.IsExited(), c.exited) << c.state;
    }
}

TEST(MonitorRecords, ComputerTypeAndComputerLabel)
{
    // The type is looked at first: a "Suite" record gives an empty text even with its server flag
    // set. Among computers the local name gives its own text, and otherwise the flag decides
    // between server and agent.
    const struct {
        const char *type, *name;
        quint32 server;
        const char* text;
    } cases[] = {
        {"Computer", "LOCAL COMPUTER", 0, "Local computer"},
        {"Computer", "load1", 1, "Server"},
        {"Computer", "load2", 0, "Agent"},
        {"Suite", "Agents", 1, ""},
    };
    for (const auto& c : cases) {
        CMonitorGroupData group;
        group.m_recordType = QLatin1String(c.type);
        group.m_name = QLatin1String(c.name);
        group.m_serverFlag = c.server;
        EXPECT_EQ(group.GetComputerTypeText(), QLatin1String(c.text)) << c.name;
    }

    CMonitorGroupData computer;
    computer.m_name = QStringLiteral("load1");
    computer.m_testerCount = 12;
    CMonitorUserData first, second;
    second.m_pComputer = &computer;
    // The order of adding sets the index: the second tester gets 1, counted from zero. Its label
    // shows 1 + 1, padded to the two digits of the tester count 12.
    computer.GetTesters().Add(&first);
    computer.GetTesters().Add(&second);
    EXPECT_EQ(second.GetComputerIndex(), 1);
    EXPECT_EQ(second.FormatComputerName(), QLatin1String("load1[02]"));
    // No figures were set on this computer, so its readings have a text of their own instead of a
    // zero.
    EXPECT_EQ(computer.GetCpuSystemText(), QLatin1String("N/A"));
    EXPECT_EQ(computer.GetDisk4Text(), QLatin1String("N/A"));
}

TEST(MonitorRecords, TransferProgressByModeNeverGoesBack)
{
    // The divisor is the tester count times the number of bits set in the mode: 3 gives 20, 7
    // gives 30, 15 gives 40. The letter before the file number tells how many whole rounds of 10
    // are already done, so "e4" in mode 7 is 4 + 20 of 30. A "Removed" text counts as finished, an
    // unrelated one as no progress.
    const struct {
        quint32 mode;
        const char* status;
        double progress;
    } cases[] = {
        {0, "Returning result file: r5", 0.0},             // no transfer
        {3, "Returning result file: r5 [x]", (5 + 10) / 20.0},
        {7, "Returning result file: e4", (4 + 20) / 30.0},
        {15, "Returning result file: l10", 1.0},           // (10 + 30) / 40
        {1, "Returning result file: r2", 0.2},             // weight 1, nothing added
        {3, "Removed 3 result files", 1.0},
        {3, "Connecting", 0.0},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh record, because a record keeps its best progress and the 1.0 of
        // one row would hide the 0.0 of the next.
        CMonitorGroupData computer;
        computer.m_testerCount = 10;
        computer.m_transferMode = c.mode;
        computer.SetStatusText(QLatin1String(c.status));
        EXPECT_DOUBLE_EQ(computer.GetTransferProgress(), c.progress) << c.status;
    }

    // The first tester's id is taken off the file number; the progress keeps
    // its best value when the text goes back to an earlier file.
    CMonitorGroupData computer;
    computer.m_testerCount = 10;
    computer.m_transferMode = 3;
    CMonitorUserData tester;
    tester.m_id = 2;
    computer.GetTesters().Add(&tester);
    computer.SetStatusText(QStringLiteral("Returning result file: r8"));
    // File 8 less the first id 2 is 6, so progress is 16 / 20 = 0.8. File 4 alone would give 12 /
    // 20 = 0.6, and the 0.8 has to stay.
    EXPECT_DOUBLE_EQ(computer.GetTransferProgress(), (6 + 10) / 20.0);
    computer.SetStatusText(QStringLiteral("Returning result file: r4"));
    EXPECT_DOUBLE_EQ(computer.GetTransferProgress(), (6 + 10) / 20.0);
}

TEST(MonitorRecords, MembersReplaceByCodeAndCopiesAreDeep)
{
    CMonitorStateGroupData grouping(QStringLiteral("Server"));
    EXPECT_EQ(grouping.GetColor(), 0xFFFFFFu);
    // Code 34 comes twice on purpose: a grouping holds one member per code.
    for (int code : {8, 34, 17, 34})
        grouping.AddMemberState(new CMonitorStateMember(code));
    std::vector<int> codes;
    for (const CMonitorStateMember* m : grouping.GetMemberStates())
        codes.push_back(m->GetStateCode());
    EXPECT_EQ(codes, (std::vector<int>{8, 17, 34})) << "the later 34 replaces the first";
    EXPECT_EQ(grouping.RemoveMemberState(17)->GetStateCode(), 17);
    // Removing a code that is no longer there gives null.
    EXPECT_EQ(grouping.RemoveMemberState(17), nullptr);
    grouping.GetMemberStates().front()->SetCount(3);
    grouping.SetColor(0x123456);

    const CMonitorStateGroupData copy(grouping);
    EXPECT_EQ(copy.GetName(), grouping.GetName());
    EXPECT_EQ(copy.GetColor(), 0x123456u);
    EXPECT_EQ(copy.GetTotalCount(), 3);
    // Different addresses show that the copy made its own members, while the count of 3 and the
    // colour came across.
    EXPECT_NE(copy.GetMemberStates().front(), grouping.GetMemberStates().front());
}

TEST(MonitorRecords, CountingTestersIntoAGrouping)
{
    const struct {
        quint32 state;
        quint16 marker;
        const char* type;
    } testers[] = {
        {16, 1, "HTTP"}, // exited and suspended: exited only
        {13, 0, "HTTP"}, // active and a shared-variable wait
        {8, 0, "HTTP"},  {3, 0, "HTTP"}, {44, 0, "HTTP"}, {0, 0, "HTTP"}, {1, 0, "SQL"}, {6, 0, "HTTP"},
    };
    // Held through unique_ptr so that the addresses kept in the records and in the list stay valid
    // while these vectors grow.
    std::vector<std::unique_ptr<CMonitorUserStatus>> statuses;
    std::vector<std::unique_ptr<CMonitorUserData>> records;
    std::vector<CMonitorUserData*> list;
    for (const auto& t : testers) {
        statuses.push_back(std::make_unique<CMonitorUserStatus>());
        statuses.back()->Write([&](auto& f) {
            f.state = t.state;
            f.suspendMarker = t.marker;
        });
        records.push_back(std::make_unique<CMonitorUserData>());
        // The record is already in the vector here, so the first id is 2 and the eighth is 16.
        records.back()->m_id = quint16(2 * records.size()); // ids 2, 4, ...
        records.back()->m_pStatus = statuses.back().get();
        records.back()->m_testerType = QLatin1String(t.type);
        list.push_back(records.back().get());
    }
    // A null entry must be skipped; the counts below still come to eight.
    list.push_back(nullptr);
    CMonitorStateGroupData grouping(QStringLiteral("G"));
    grouping.SetTestersFromList(list);
    // These five counts add up to the eight testers, 1 + 0 + 5 + 1 + 1, so each tester falls in
    // one of them. The break-out counts come on top: the tester in state 13 is in the active count
    // as well.
    EXPECT_EQ(grouping.GetExitedCount(), 1);
    EXPECT_EQ(grouping.GetSuspendedCount(), 0);
    EXPECT_EQ(grouping.GetActiveCount(), 5);
    EXPECT_EQ(grouping.GetNotStartedCount(), 1);
    EXPECT_EQ(grouping.GetInitializingCount(), 1);
    EXPECT_EQ(grouping.GetBreakOutCounts(), (std::array<quint16, 3>{1, 1, 2}));
    // One SQL tester among the HTTP ones is enough for "Mixed".
    EXPECT_EQ(grouping.GetTesterType(), QLatin1String("Mixed"));
    EXPECT_EQ(records[0]->GetStateGroupingName(), QLatin1String("G"));
    {
        auto lock = grouping.GetTesters().Lock();
        // The highest id is 16, which takes slots 0 to 16.
        EXPECT_EQ(grouping.GetTesters().GetSize(), 17) << "each tester at the index of its id";
        EXPECT_EQ(grouping.GetTesters().GetAt(4), records[1].get());
    }
    EXPECT_EQ(grouping.GetTestersInState(QStringLiteral("Wait Resp")).size(), 1u);
    EXPECT_EQ(grouping.CountTestersInState(QStringLiteral("All")), 8);
    // The grouping's own name with "*grp" after it selects all its testers, as "All" does.
    EXPECT_EQ(grouping.GetTestersInState(QStringLiteral("G*grp")).size(), 8u);

    // Counting again lets go of the testers first.
    grouping.SetTestersFromList({records[7].get()});
    EXPECT_EQ(records[0]->GetStateGroupingName(), QLatin1String("<none>"));
    EXPECT_EQ(grouping.GetActiveCount(), 1);
    EXPECT_EQ(grouping.GetTesterType(), QLatin1String("HTTP"));
    EXPECT_TRUE(grouping.CanActOnTesters());
}
