/*
 * Keeps a list of variable overrides with deep copies and one entry per id, and joins them into a
 * summary line.
 */
#include "suite/vuenvironmentvarlist.h"

#include <algorithm>

void CVUEnvironmentVarList::Copy(const CVUEnvironmentVarList& other)
{
    // Without this test, clearing would destroy the source as well.
    if (&other == this)
        return;
    m_vars.clear();
    for (const auto& v : other.m_vars)
        m_vars.push_back(std::make_unique<CVUEnvironmentVar>(*v));
}

void CVUEnvironmentVarList::RemoveVar(const CVUEnvironmentVar* var)
{
    // Matches the object's address, not its id or value; the pointer is dangling afterwards.
    std::erase_if(m_vars, [var](const auto& v) { return v.get() == var; });
}

CVUEnvironmentVar* CVUEnvironmentVarList::Find(int id) const
{
    for (const auto& v : m_vars)
        if (v->id == id)
            return v.get();
    return nullptr;
}

CVUEnvironmentVar* CVUEnvironmentVarList::Set(const CVUEnvironmentVar& var)
{
    // Overwrites in place, so pointers to the entry and its position stay valid.
    if (CVUEnvironmentVar* existing = Find(var.id)) {
        *existing = var;
        return existing;
    }
    m_vars.push_back(std::make_unique<CVUEnvironmentVar>(var));
    return m_vars.back().get();
}

bool CVUEnvironmentVarList::operator==(const CVUEnvironmentVarList& other) const
{
    // Order counts: the same entries in another order are unequal.
    return std::equal(m_vars.begin(), m_vars.end(), other.m_vars.begin(), other.m_vars.end(),
                      [](const auto& a, const auto& b) { return *a == *b; });
}

QString FormatVariableOverrides(const CVUEnvironmentVarList& list)
{
    QString out;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CVUEnvironmentVar* v = list.At(i);
        if (v->id == 44 || v->id == 45)
            continue;
        // Tests the text, not the index, as skipped entries add nothing.
        if (!out.isEmpty())
            out += QLatin1Char(',');
        out += v->FormatLabelValue();
    }
    return out;
}
