#pragma once
// The overridden virtual-user variables of one user-group option; at most one
// entry per id, in insertion order.

#include "suite/vuenvironmentvar.h"

#include <memory>
#include <vector>

class CVUEnvironmentVarList
{
  public:
    CVUEnvironmentVarList() = default;
    CVUEnvironmentVarList(const CVUEnvironmentVarList& other) { Copy(other); }
    CVUEnvironmentVarList& operator=(const CVUEnvironmentVarList& other)
    {
        Copy(other);
        return *this;
    }

    void Copy(const CVUEnvironmentVarList& other);
    void RemoveAllVars() { m_vars.clear(); }
    void RemoveVar(const CVUEnvironmentVar* var);
    CVUEnvironmentVar* Find(int id) const;
    // Appends a copy, or updates the entry of the same id.
    CVUEnvironmentVar* Set(const CVUEnvironmentVar& var);

    int GetCount() const { return int(m_vars.size()); }
    bool IsEmpty() const { return m_vars.empty(); }
    CVUEnvironmentVar* At(int i) const { return m_vars.at(size_t(i)).get(); }

    bool operator==(const CVUEnvironmentVarList& other) const;

  private:
    std::vector<std::unique_ptr<CVUEnvironmentVar>> m_vars;
};

// The one-line summary shown in the settings grid, "label: value,label: value".
QString FormatVariableOverrides(const CVUEnvironmentVarList& list);
