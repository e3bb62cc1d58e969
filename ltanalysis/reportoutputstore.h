#pragma once
// Report outputs stored under a test log: finding, creating, reading their
// data file paths, the packed name list that opens a stored output, and the
// save of an open output under a name (the document supplies its side
// through IReportOutputDocument).
#include "ltanalysis/loadtestrepository.h"

#include <QByteArray>
#include <QString>
#include <optional>

class CAnaReportOutput;

// What the save needs of an open output document.
class IReportOutputDocument {
public:
    virtual ~IReportOutputDocument() = default;
    virtual int Kind() const = 0;                 // report kind 1-7
    virtual QString OutputName() const = 0;       // empty when it has none
    virtual bool IsNewOutput() const = 0;         // not yet stored
    virtual bool IsModified() const = 0;
    virtual QString DataFile() const = 0;         // empty when it has none
    virtual QString BuildName() const = 0;
    virtual QString LogFolderName() const = 0;
    virtual QString LogName() const = 0;
    virtual QString BaseName() const { return {}; } // Compare: the base Performance output
    // 0 no open document shows that output, 1 this one does, 2 another one does.
    virtual int IsOutputOpen(const QString& name, int kind, const QString& build, const QString& folder,
                             const QString& log) const = 0;
    virtual QString KindDisplayName() const = 0;
    virtual void ReleaseLock() = 0;
    virtual void TakeLock() = 0;
    virtual bool WriteGraphData(const QString& path) = 0;
    // After a save: the new data file and name; not new, not modified, not read-only.
    virtual void SavedAs(const QString& dataFile, const QString& name) = 0;
    // The name dialog: the chosen name, or none when cancelled.
    virtual std::optional<QString> AskOutputName(const QString& current) = 0;
};

class CReportOutputStore {
public:
    enum SaveResult { Saved = 1, NotSaved = 2 };

    explicit CReportOutputStore(std::shared_ptr<CLoadTestRepository> repository);

    vex::IVexAssetPtr FindOutputInLog(const vex::IVexAssetPtr& log, int kind, const QString& name) const;
    vex::IVexAssetPtr FindReportOutputAsset(const QString& build, const QString& folder, const QString& log,
                                            const QString& name, int kind, int& number, bool show = true) const;
    // "FilePath" of an output (inside the project only); number gets the error.
    std::optional<QString> GetOutputFilePath(const vex::IVexAssetPtr& output, int& number) const;
    // The names of the output's test log, log folder and build into the record.
    void SetRunRecordLog(const vex::IVexAssetPtr& output, CAnaReportOutput& record) const;
    // Data file path, type word, build, log folder, log and output name, each
    // ended by a NUL; what the output documents open a stored output with.
    QByteArray PackedNameList(const vex::IVexAssetPtr& output, int kind) const;
    // Asks the host to open the stored output; false when nothing opened.
    bool OpenReportOutputAsset(int kind, const vex::IVexAssetPtr& output) const;

    // Saves the document's output (save-as flag: always ask for a name).
    SaveResult SaveOutput(IReportOutputDocument& doc, bool saveAs) const;

private:
    // The output asset to write, and its data file; none on failure.
    vex::IVexAssetPtr CreateOrFindOutputAsset(const IReportOutputDocument& doc, const QString& name, bool overwrite,
                                              QString& path) const;
    std::shared_ptr<CLoadTestRepository> m_repo;
};

// True when the file opens for reading and writing and no one holds its lock.
bool FileCanBeLocked(const QString& path);
