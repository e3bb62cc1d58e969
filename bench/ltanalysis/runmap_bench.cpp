// The filter wizard's run map: loading the run map file of a run of 10,000
// virtual users x 200 scripts x 50 commands, as the test log page's Next
// does, and applying a definition's stored selection to it (half the users,
// half the scripts, the commands of those scripts) and building the lists
// again, as Next and Finish do. Beside them, in the same run, reading the
// same bytes plainly. Each has a warm and a cold-cache variant (the file's
// pages dropped before each read).
// BENCH_RUNMAP_USERS, BENCH_RUNMAP_SCRIPTS and BENCH_RUNMAP_COMMANDS change the sizes.
#include "ltanalysis/anawizarddata.h"
#include "platform/analyzer/runmapfile.h"
#include "platform/durable/boundedread.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

int Env(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

struct Fixture {
    std::string dir, path, master;
    uint64_t bytes = 0;
    StringList users, scripts, commands;
    Fixture()
    {
        char templ[] = "/tmp/cw-runmap-bench-XXXXXX";
        dir = ::mkdtemp(templ);
        path = dir + "/run_mapfile";
        master = dir + "/master.log";
        const int nUsers = Env("BENCH_RUNMAP_USERS", 10000);
        const int nScripts = Env("BENCH_RUNMAP_SCRIPTS", 200);
        const int nCommands = Env("BENCH_RUNMAP_COMMANDS", 50);
        const int groups = 10;
        RunMapData m;
        m.userBound = nUsers;
        m.scriptCount = nScripts;
        for (int s = 0; s < nScripts; ++s) {
            RunMapScriptData sd;
            sd.name = "Script " + std::to_string(s);
            sd.value = s;
            // Command ids are shared between scripts, as in a real run.
            for (int c = 0; c < nCommands; ++c)
                sd.commands.push_back("Cmd" + std::to_string((s * 7 + c) % 1000));
            m.scripts.push_back(std::move(sd));
        }
        for (int g = 0; g < groups; ++g) {
            RunMapGroupData gd;
            gd.name = "Group " + std::to_string(g);
            gd.userCount = nUsers / groups;
            for (int u = 1; u <= nUsers / groups; ++u) {
                RunMapUserData ud;
                ud.number = u;
                ud.userId = g * nUsers + u;
                for (int k = 0; k < 20; ++k)
                    ud.scripts.push_back((u * 13 + k * 11 + g) % nScripts);
                gd.users.push_back(std::move(ud));
            }
            m.groups.push_back(std::move(gd));
        }
        if (!WriteRunMapFile(path, m) || !WriteRunMapFile(master, m))
            std::abort();
        bytes = std::filesystem::file_size(path);
        for (const auto& g : m.groups)
            for (size_t u = 0; u < g.users.size(); u += 2)
                users.push_back(FormatIndexedName(g.name, g.users[u].number, nUsers / groups));
        for (int s = 0; s < nScripts; s += 2) {
            scripts.push_back(m.scripts[size_t(s)].name);
            for (const auto& c : m.scripts[size_t(s)].commands)
                commands.push_back(c);
        }
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

// A cold cache: the file's clean pages are dropped before the read.
void DropCache(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

void BM_ReadBytesPlainly(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        if (state.range(0)) {
            state.PauseTiming();
            DropCache(f.path);
            state.ResumeTiming();
        }
        std::string bytes;
        if (durable::ReadBoundedFile(f.path, uint64_t(1) << 30, bytes) != durable::ReadResult::Ok)
            state.SkipWithError("read failed");
        unsigned sum = 0;
        for (char c : bytes)
            sum += static_cast<unsigned char>(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * f.bytes));
}
BENCHMARK(BM_ReadBytesPlainly)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadRunMap(benchmark::State& state)
{
    Fixture& f = F();
    const QString path = QString::fromStdString(f.path), master = QString::fromStdString(f.master);
    for (auto _ : state) {
        if (state.range(0)) {
            state.PauseTiming();
            DropCache(f.path);
            state.ResumeTiming();
        }
        CAnaWizardData data;
        if (data.ReadRunMapFile(master, path) != CAnaWizardData::kLoaded || !data.IsLoaded())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(data.Map());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * f.bytes));
}
BENCHMARK(BM_LoadRunMap)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Load, re-apply the stored selection, and build the lists on Finish.
void BM_LoadAndReselect(benchmark::State& state)
{
    Fixture& f = F();
    const QString path = QString::fromStdString(f.path), master = QString::fromStdString(f.master);
    for (auto _ : state) {
        CAnaWizardData data;
        if (data.ReadRunMapFile(master, path) != CAnaWizardData::kLoaded)
            state.SkipWithError("load failed");
        for (const auto& u : f.users)
            data.SelectUser(u, 1);
        for (const auto& s : f.scripts)
            data.SelectScript(s, 1);
        for (const auto& c : f.commands)
            data.SelectCommand(c, 1);
        data.PrepareCommands();
        data.BuildSelectionLists();
        benchmark::DoNotOptimize(data.m_commands);
    }
    state.counters["users"] = double(f.users.size());
    state.counters["commands"] = double(f.commands.size());
}
BENCHMARK(BM_LoadAndReselect)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
