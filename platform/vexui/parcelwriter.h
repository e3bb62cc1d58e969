#pragma once
// Writes a test asset parcel (parcelformat.h) of the assets with the given
// keys and everything below them: builds with their log folders and logs,
// logs with their events, results and report outputs, test-case results
// with the log they belong to, and other assets with their children. The
// file appears only when complete (written beside it, then renamed).
#include "platform/vex/vexserver.h"

#include <QStringList>

#include <functional>

class CParcelWriter
{
public:
    explicit CParcelWriter(vex::IVexProjectPtr project);

    // The log whose results a "CaseResult" parcel holds; when not set, the
    // log is found by the first result's key.
    void SetSourceLog(vex::IVexLogPtr log) { m_sourceLog = std::move(log); }
    void SetFilterKey(const QString& key) { m_filterKey = key; }
    // Called every few thousand records with the count so far; answering
    // false cancels the export (error 1, no file).
    void SetProgress(std::function<bool(qint64)> progress) { m_progress = std::move(progress); }

    // Throws _com_error: 9 for a key that is not there, 2 for an unknown
    // type, 1 when the file cannot be written.
    qint64 Write(const QString& kind, const QStringList& keys, const QString& path);

private:
    struct Output;
    void WriteAsset(Output& out, const vex::IVexAssetPtr& asset, qint64 parent, bool withChildren);
    qint64 WriteAncestors(Output& out, const vex::IVexAssetPtr& asset);
    void WriteLogContents(Output& out, const vex::IVexLogPtr& log, qint64 id);
    vex::IVexLogPtr LogOfResult(const QString& key) const;

    vex::IVexProjectPtr m_project;
    vex::IVexLogPtr m_sourceLog;
    QString m_filterKey;
    std::function<bool(qint64)> m_progress;
};
