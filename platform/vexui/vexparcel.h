#pragma once
// An opened test asset parcel as the datastore serves it: its assets as
// entries, each with its children, that can be looked up in a project.
//
//   auto parcel = CVexParcel::Open(path);           // checks the whole file
//   for (long i = 1; i <= parcel->Count(); ++i) {
//       auto e = parcel->Item(i);                    // project-level entries
//       e->AssetType(); e->Name(); e->LookUpCounterpart(project, {});
//   }
//
// Importing goes through the import package dialog
// (CVexImportPackageDialog::ImportAll / ImportSelected).
#include "platform/vexui/parcelreader.h"

#include <memory>
#include <vector>

class CVexParcel;

class CVexParcelEntry
{
public:
    qint64 Id() const { return m_asset.id; }
    QString AssetType() const { return m_asset.type; }
    QString Name() const { return m_asset.name; }
    // The script type of a "Script" entry; empty for other types.
    QString ScriptType() const;
    bool HasChildren() const { return !m_children.empty(); }
    long ChildCount() const { return long(m_children.size()); }
    // i from 1; throws _com_error 8 outside 1..ChildCount.
    std::shared_ptr<CVexParcelEntry> ChildItem(long i) const;
    CVexParcelEntry* Parent() const { return m_parent; }

    // Looks the entry's asset up in the project: under the asset with the
    // given key, or, without one, where the entry's own parents lead (the
    // project for a project-level entry). True when found; the key is kept.
    bool LookUpCounterpart(const vex::IVexProjectPtr& project, const QString& parentKey);
    QString CounterpartKey() const { return m_counterpartKey; }

    // Every asset type of this entry and of everything below it.
    QStringList TypesBelow() const;

private:
    friend class CVexParcel;
    ParcelAsset m_asset;
    CVexParcelEntry* m_parent = nullptr;
    std::vector<std::shared_ptr<CVexParcelEntry>> m_children;
    QString m_counterpartKey;
};
using CVexParcelEntryPtr = std::shared_ptr<CVexParcelEntry>;

class CVexParcel
{
public:
    // Throws _com_error: 9 when the file is missing, 2 when it is damaged,
    // 203 when a newer version wrote it.
    static std::shared_ptr<CVexParcel> Open(const QString& path);

    QString Path() const { return m_path; }
    const ParcelHeader& Header() const { return m_header; }
    // The project-level entries, i from 1 (8 outside 1..Count).
    long Count() const { return long(m_top.size()); }
    CVexParcelEntryPtr Item(long i) const;
    // Every asset type the parcel holds.
    QStringList Types() const;
    // What importing one entry takes: it with everything below it, and its
    // parents as the places it goes to.
    ParcelSelection SelectionOf(const CVexParcelEntry& entry) const;

private:
    QString m_path;
    ParcelHeader m_header;
    std::vector<CVexParcelEntryPtr> m_top;
    std::vector<CVexParcelEntryPtr> m_all;
};
using CVexParcelPtr = std::shared_ptr<CVexParcel>;
