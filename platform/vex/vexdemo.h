#pragma once
// The demo project: a realistic, deterministic set of every asset kind the
// program shows, with log files on disk. Used by `casewright-admin demo`,
// the benchmarks and tests.
#include "platform/vex/vexserver.h"

#include <functional>
#include <optional>

namespace vex {

struct VexDemoOptions
{
    // Adds build "Scale" with one log of largeEvents events and
    // largeResults test-case results (0 = none).
    qint64 largeEvents = 0;
    qint64 largeResults = 0;
    // Called now and then with a line of progress.
    std::function<void(const QString&)> progress;
    // Writes the master log of a load-test run to masterLogPath (and its run
    // map to runMapPath); answers false on failure. When set, the demo adds
    // build "Load tests" with a load-test log whose "MasterLogFilePath"
    // names the file. The master log's format belongs to the load-test
    // analysis, so the caller supplies the writer.
    std::function<bool(const QString& masterLogPath, const QString& runMapPath)> writeMasterLog;
    // Writes the resource counter files of the load-test run's computers and
    // the run's computer list into the log's agent log folder, from the run's
    // master log; answers false on failure. Used when writeMasterLog is set
    // (the files' format belongs to the load-test analysis as well).
    std::function<bool(const QString& agentLogPath, const QString& masterLogPath, const QStringList& computers)>
        writeResourceCounters;
    // Writes the file of the named demo suite to path; answers false on
    // failure. When set, every demo suite gets its file (the suite file's
    // format belongs to the suite model, so the caller supplies the writer).
    std::function<bool(const QString& suiteName, const QString& path)> writeSuiteFile;
    // Writes a test asset parcel of the assets with the given keys to path;
    // answers false on failure. When set, the demo keeps one in
    // DATA/parcels/Demo assets.xpt for the parcel browser to open (the
    // parcel's format belongs to the datastore's dialogs, so the caller
    // supplies the writer).
    std::function<bool(const QStringList& keys, const QString& path)> writeParcel;
    // The standard listing layout of a listed asset type: its bytes, empty
    // when the type has none, nullopt (and why) when it cannot be read.
    // When set, the demo's "Build Listing" and "Test Log Listing"
    // definitions get copies of the standard layouts in their types' layout
    // folders (the layout format belongs to the print engine, so the caller
    // reads the files).
    std::function<std::optional<QByteArray>(const QString& typeName, bool extended, QString* why)>
        standardListingLayout;
};

class VexDemo
{
public:
    // Fills a logged-in, empty project. 156 when the demo is there already.
    static void Fill(const IVexServerPtr& server, const VexDemoOptions& options = {});

    // Writes `events` events in a tree (top-level scripts, each with user
    // groups, verification points and deeper chains) and `results` results
    // into log, in one transaction. Returns the id of the deepest event.
    // Raised whenever WriteLargeLog writes a different log, so that logs it
    // wrote before and kept are written again.
    static constexpr int kLargeLogVersion = 1;
    static qint64 WriteLargeLog(const IVexLogPtr& log, qint64 events, qint64 results,
                                const std::function<void(qint64 done)>& progress = {});
};

} // namespace vex
