#pragma once
// The user-group options of a suite; owns its options.

#include "suite/useroption.h"

#include <memory>
#include <vector>

class CUserOptionList
{
  public:
    CUserOptionList() = default;
    CUserOptionList(const CUserOptionList& other) { Copy(other); }
    CUserOptionList& operator=(const CUserOptionList& other)
    {
        Copy(other);
        return *this;
    }

    void Copy(const CUserOptionList& other);
    CUserOption* Add(const CUserOption& option);
    void RemoveAt(int index);
    void RemoveAll() { m_options.clear(); }
    int GetCount() const { return int(m_options.size()); }
    bool IsEmpty() const { return m_options.empty(); }
    CUserOption* At(int i) const { return m_options.at(size_t(i)).get(); }

    bool operator==(const CUserOptionList& other) const;

  private:
    std::vector<std::unique_ptr<CUserOption>> m_options;
};

// First option of that name (case-insensitive) and user number, or null.
CUserOption* FindUserOption(const CUserOptionList& list, const QString& name, int userNumber);
// Entries joined by ", ", or the fallback when there are none.
QString JoinStringList(const QStringList& list, const QString& fallback);
