#pragma once
// A list of values, each with a name of its own that may be empty: the
// lists of a report definition, and the option pairs and result lists that
// the asset editors take and give. Indexes are 1-based.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class CVexVariantArray {
public:
    struct Entry {
        QString name;
        QVariant value;
        bool operator==(const Entry&) const = default;
    };

    void Add(const QVariant& value, const QString& name = QString()) { m_entries.push_back({name, value}); }
    void RemoveAll() { m_entries.clear(); }
    void Remove(int index1) { m_entries.erase(m_entries.begin() + (index1 - 1)); }
    // The count travels as a 16-bit number, as the lists' users expect.
    qint16 Count() const { return static_cast<qint16>(m_entries.size()); }
    const QVariant& Item(int index1) const { return m_entries.at(static_cast<size_t>(index1 - 1)).value; }
    const QString& ItemName(int index1) const { return m_entries.at(static_cast<size_t>(index1 - 1)).name; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }

    // Entries found by name, without regard to case: 0 / fallback when no
    // entry has the name; SetValue replaces the first one's value or appends.
    int IndexOf(const QString& name) const
    {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i + 1);
        }
        return 0;
    }
    QVariant Value(const QString& name, const QVariant& fallback = {}) const
    {
        const int at = IndexOf(name);
        return at ? Item(at) : fallback;
    }
    void SetValue(const QString& name, const QVariant& value)
    {
        if (const int at = IndexOf(name))
            m_entries.at(size_t(at - 1)).value = value;
        else
            Add(value, name);
    }
    // Every value as text, in order.
    QStringList Texts() const
    {
        QStringList out;
        for (const Entry& e : m_entries)
            out << e.value.toString();
        return out;
    }
    bool operator==(const CVexVariantArray&) const = default;

private:
    std::vector<Entry> m_entries;
};
