#pragma once

#include <QString>

#include <vector>

// One category of a test-planning report: its label and one value per
// series. The first value is the category's series-0 value, the one the
// sorted list orders by.
class CRepDataObject {
public:
    CRepDataObject() = default;
    CRepDataObject(QString name, std::vector<double> values);

    int ValueCount() const { return static_cast<int>(m_values.size()); }
    double FirstValue() const { return m_values.empty() ? 0.0 : m_values.front(); }
    const std::vector<double>& Values() const { return m_values; }
    const QString& Name() const { return m_name; }

private:
    std::vector<double> m_values;
    QString m_name;
};
