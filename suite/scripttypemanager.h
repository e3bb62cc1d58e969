#pragma once
// Hands out item kinds for test script types: 0 to 28 are built in, each type
// the datastore knows gets the next free kind from 29 on first use, and its
// icon is appended to every registered suite image list in step.

#include "suite/suiteimagelist.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class CScriptTypeManager
{
  public:
    static constexpr int kFirstCode = 29;
    static constexpr int kFallbackBitmap = 310;

    CScriptTypeManager();
    virtual ~CScriptTypeManager() = default;

    // A new list, a copy of the master list, registered here; the caller owns it.
    std::unique_ptr<CSuiteImageList> CreateSuiteImageList();
    void RemoveImageList(const CSuiteImageList* list);

    int CodeForType(const QString& typeName);
    bool IsScriptKind(int kind) const;
    int AddIcon(const SuiteIcon& icon);
    int GetNextCode() const;
    const CSuiteImageList& GetMasterList() const { return m_master; }

  private:
    mutable std::recursive_mutex m_mutex; // run preparation reads suites off the UI thread
    std::vector<CSuiteImageList*> m_lists;
    QHash<QString, int> m_types;
    CSuiteImageList m_master;
    int m_nextCode = kFirstCode;
};
