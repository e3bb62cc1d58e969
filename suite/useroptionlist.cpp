/*
 * Holds each option in its own allocation, so pointers from Add and At survive growth of the list,
 * until that option is removed or the list is copied over.
 */
#include "suite/useroptionlist.h"

#include <algorithm>

void CUserOptionList::Copy(const CUserOptionList& other)
{
    // Without this check, clearing would empty the source before it is read.
    if (&other == this)
        return;
    m_options.clear();
    for (const auto& o : other.m_options)
        m_options.push_back(std::make_unique<CUserOption>(*o));
}

CUserOption* CUserOptionList::Add(const CUserOption& option)
{
    m_options.push_back(std::make_unique<CUserOption>(option));
    return m_options.back().get();
}

// An index out of range is ignored.
void CUserOptionList::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount())
        m_options.erase(m_options.begin() + index);
}

// Compares the options' values, not their pointers; order and length count too.
bool CUserOptionList::operator==(const CUserOptionList& other) const
{
    return std::equal(m_options.begin(), m_options.end(), other.m_options.begin(), other.m_options.end(),
                      [](const auto& a, const auto& b) { return *a == *b; });
}

// The list keeps ownership of the result.
CUserOption* FindUserOption(const CUserOptionList& list, const QString& name, int userNumber)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        CUserOption* o = list.At(i);
        if (o->userNumber == userNumber && o->name.compare(name, Qt::CaseInsensitive) == 0)
            return o;
    }
    return nullptr;
}

QString JoinStringList(const QStringList& list, const QString& fallback)
{
    return list.isEmpty() ? fallback : list.join(QStringLiteral(", "));
}
