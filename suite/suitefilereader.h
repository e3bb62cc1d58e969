#pragma once
// The suite-file object of a suite: reads a suite file into its suite and
// tree, writes the suite to its file, and rewrites the stored user count in
// place. Never trusts a length, offset or count of the file: a damaged file
// ends with the format message and a result of 0, never a hang or a read
// outside the file.

#include "platform/win/itemtree.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class CSuite;
class QIODevice;

class SuiteFileReader
{
  public:
    explicit SuiteFileReader(CSuite* owner) : m_suite(owner) {}

    void SetFileName(const QString& name) { m_fileName = name; }
    QString GetFileName() const { return m_fileName; }
    int GetVersion() const { return m_version; }
    bool IsReadOnly() const { return m_readOnly; }

    // Reads the named file; a missing file is first written as a default
    // suite in computer-group mode. 1 on success, 0 after a message.
    int LoadSuiteFile();
    // Reads a suite from the whole file's bytes (what LoadSuiteFile does
    // after opening). 1 on success; 0 after a message, the suite emptied.
    int LoadFromBytes(const QByteArray& data);

    // The run monitor's reading: fills the suite's tree (the monitor's, once
    // it set it) from the file without writing anything, for versions 6 to
    // 12, with the contents of nested suites under their items. The suite's
    // run options and side lists stay as they are; the file's computers are
    // appended. 1 when the tree was built or the header was refused, 0 when
    // the file cannot be opened, has a version outside 6..12 or is damaged
    // (then the tree and lists are as before, after the format message).
    int LoadForMonitor();
    int LoadForMonitorFromBytes(const QByteArray& data);
    // What the monitor's reading leaves: the test-case stack (head first),
    // the nested-suite queue (head first), and the scenario definitions
    // that got the tree list's item switch 1.
    const QList<TreeItem>& MonitorTestCaseStack() const { return m_testCaseStack; }
    const QList<TreeItem>& MonitorNestedSuiteQueue() const { return m_nestedSuiteQueue; }
    const QList<TreeItem>& MonitorSwitchedItems() const { return m_switchedItems; }
    static constexpr int kMaxMonitorVersion = 12;

    // Writes the suite at the version "ScheduleVersionFormat" names; the old
    // file is replaced only once the whole new one is written. 1 on success.
    int Save(int flag = 0);
    // The bytes of the suite at that version (the in-memory counts and
    // dependencies are brought in line as the file holds them); empty when
    // the version cannot be written.
    QByteArray BuildFile(int version);
    static int GetVersionToWrite();
    static bool CanWriteVersion(int version);

    // Rewrites options field 36 in the file and in memory.
    int UpdateStoredUserCount(int value);
    void Close() { m_readOnly = false; }

  private:
    CSuite* m_suite;
    QString m_fileName;
    int m_version = 0;
    bool m_readOnly = false;
    QList<TreeItem> m_testCaseStack;
    QList<TreeItem> m_nestedSuiteQueue;
    QList<TreeItem> m_switchedItems;
};

// Rewrites options field 36 (the stored user count) of the suite file at
// path, everything else unchanged; the file is replaced whole through the
// durable writer. False, with the file as it was, when it is no suite of a
// readable version, its options block is short, or the write failed.
bool WriteSuiteStoredUserCount(const QString& path, int value);

// The header check of the launch thread: the whole file, or nothing after
// the format message (a file shorter than 80 bytes is refused).
std::optional<QByteArray> ReadSuiteFileForCheck(QIODevice& file);
