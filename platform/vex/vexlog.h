#pragma once
// A test log: an asset of type "Log" under a log folder, with its event tree
// and its test-case results.
#include "platform/vex/vexasset.h"
#include "platform/vex/vexcaseresult.h"
#include "platform/vex/vexlogevent.h"
#include "platform/vex/vexlogwriter.h"

#include <functional>

namespace vex {

class IVexLog;
using IVexLogPtr = std::shared_ptr<IVexLog>;

class IVexLog : public virtual IVexAsset
{
public:

    // Open marks the log as in use by this session (another session's
    // delete or overwrite of it gets 157 until Close).
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // The first top-level event (null when the log has none).
    virtual IVexLogEventPtr FirstEvent() const = 0;
    // The log's root event: its first top-level event (null when none).
    virtual IVexLogEventPtr RootEvent() const { return FirstEvent(); }
    // The top-level events, in order; read lazily.
    virtual IVexLogEventCollectionPtr TopEvents() const = 0;
    // The event with this id; 9 when there is none.
    virtual IVexLogEventPtr EventById(qint64 id) const = 0;
    virtual qint64 EventCount() const = 0;

    // Test-case results sorted and filtered; Item(i) reads a page around i.
    virtual IVexCaseResultCollectionPtr CaseResults(const CaseResultQuery& query = {}) const = 0;
    // Up to count results from 0-based offset, sorted and filtered.
    virtual QList<IVexCaseResultPtr> CaseResultRange(const CaseResultQuery& query, long offset,
                                                     long count) const = 0;
    virtual IVexCaseResultPtr CaseResultByKey(const QString& key) const = 0;

    // The log filter the viewer applies (key of a "LogFilter" asset, or empty
    // for none). Events read afterwards, from TopEvents, EventById and the
    // children of those events, show only what the filter keeps: the events
    // it matches and the events above them (see LogEventFilter).
    virtual void ApplyFilter(const QString& filterKey) = 0;
    virtual QString AppliedFilterKey() const = 0;

    // The first event after from in tree order (from null: from the start)
    // that meets the search and that the applied filter shows; null when
    // there is none. progress, when given, is called now and then with the
    // events looked at and the events to look at; answering false stops the
    // search, which then answers null with *cancelled set.
    using SearchProgress = std::function<bool(qint64 done, qint64 total)>;
    virtual IVexLogEventPtr FindNextEvent(const LogEventSearch& search, const IVexLogEventPtr& from,
                                          const SearchProgress& progress = {}, bool* cancelled = nullptr) const;

    // Writer for new events and results (right "Log" change needed).
    virtual IVexLogWriterPtr OpenWriter() = 0;

    // The log cache, which the test-planning reports count: Extract puts
    // the log's results and the values of the project's chosen event
    // property types into it afresh, ClearFromCache takes them out (both
    // need the change right on "Log"). IsCached is the "Cached" property.
    virtual void Extract()
    {
        ThrowError(err::NotSupported, QStringLiteral("This store has no log cache."), QStringLiteral("IVexLog"));
    }
    virtual void ClearFromCache()
    {
        ThrowError(err::NotSupported, QStringLiteral("This store has no log cache."), QStringLiteral("IVexLog"));
    }
    virtual bool IsCached() const { return Property(QStringLiteral("Cached")).toBool(); }

    // The folder under the project's data folder that holds this log's
    // files (verification points, attachments, captured files), created on
    // first use. The path properties "VPPath", "AttachedLogFilesPath",
    // "UAWPath", "PerformanceDataPath", "AgentLogFilesPath" and
    // "MasterLogFilePath" lie inside it.
    virtual QString FilesFolder() = 0;

    // The defects linked to an event of this log (display names, in the
    // order they were linked).
    virtual QStringList DefectLinks(const IVexLogEventPtr& event) const
    {
        Q_UNUSED(event);
        return {};
    }
    // Links a defect to an event (right "Log" change needed); stored at once.
    virtual void AddDefectLink(const IVexLogEventPtr& event, const QString& defect)
    {
        Q_UNUSED(event);
        Q_UNUSED(defect);
        ThrowError(err::NotSupported, QStringLiteral("This store keeps no defect links."), QStringLiteral("IVexLog"));
    }
    // Commits the log's pending changes; every change of this store is
    // stored when made, so there is nothing left to do.
    virtual void CommitChanges() {}
};

} // namespace vex
