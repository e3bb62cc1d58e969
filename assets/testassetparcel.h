// The parcel that Copy writes and Paste reads in the test plan window: a
// test case folder or test case with everything below it, their properties
// and their associations (iterations, configurations, test inputs, by key),
// as JSON lines. Paste renames its top entries where names collide, then
// imports them under the target in one change of the project.
//
//   CTestAssetParcel::Export(project, key, types, path);
//   auto parcel = CTestAssetParcel::Open(path);
//   parcel->Entry(1).name ... parcel->SetEntryName(1, "Copy of A");
//   parcel->ImportUnder(project, targetKey);
#pragma once

#include "platform/vex/vexserver.h"

#include <QJsonObject>
#include <QStringList>

#include <memory>
#include <vector>

class CTestAssetParcel {
public:
    struct EntryInfo {
        QString type;
        QString name;
    };
    // The largest parcel Paste reads.
    static constexpr qint64 kMaxBytes = 256LL * 1024 * 1024;

    // Writes the asset with its subtree; the assets of the types named are
    // kept with their links. Throws _com_error (1 when the file cannot be
    // written).
    static void Export(const vex::IVexProjectPtr& project, const QString& key, const QStringList& types,
                       const QString& path);
    // Several assets, each a top entry, in the order of keys.
    static void Export(const vex::IVexProjectPtr& project, const QStringList& keys, const QStringList& types,
                       const QString& path);
    // Throws _com_error 9 when the file is missing, 2 when it is damaged.
    static std::unique_ptr<CTestAssetParcel> Open(const QString& path);

    // The longest "name\\...\\name" from a top entry down (what pasting adds
    // below the target's path, the separator before it not counted).
    long PathLength() const;
    long EntryCount() const { return long(m_top.size()); }
    EntryInfo Entry(long index1) const;
    void SetEntryName(long index1, const QString& name);
    // Creates the top entries under the target with everything below them,
    // all or nothing. Associations with assets the project no longer holds
    // are left out. Answers the keys of the new top assets.
    QStringList ImportUnder(const vex::IVexProjectPtr& project, const QString& targetKey) const;
    // Creates one top entry (a test plan) with everything below it in the
    // project itself, all or nothing; answers its key.
    QString ImportEntry(const vex::IVexProjectPtr& project, long index1) const;

private:
    // All top entries (only 0) or top entry only, under the target (none:
    // the project).
    QStringList ImportRecords(const vex::IVexProjectPtr& project, const QString& targetKey, long only) const;

    std::vector<QJsonObject> m_records;   // in file order, parents first
    std::vector<size_t> m_top;            // indexes of the top records
};
