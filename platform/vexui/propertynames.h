// The names people read for log event property keys ("_Vex17" ...): the
// display names of the project's log event property types, which are named
// by their keys. Read once when constructed.
#pragma once

#include "platform/vex/vexserver.h"

#include <QHash>
#include <QString>

class CVexPropertyNames {
public:
    // A null project, or one whose types cannot be read, names nothing.
    explicit CVexPropertyNames(const vex::IVexProjectPtr& project);

    // The display name of a key (compared exactly); empty when it has none.
    QString DisplayName(const QString& key) const;
    // The display name, or the key itself when it has none.
    QString Label(const QString& key) const;
    // The key a display name stands for (compared without case), or the
    // text itself when no type has that name.
    QString KeyOf(const QString& label) const;
    // The display names, sorted.
    QStringList Labels() const;

    // The name people read for a stored asset property ("UAWPath" ...): a
    // name of its own for the properties the program stores, else the key
    // in words ("LastRunState" -> "Last Run State").
    static QString AssetPropertyLabel(const QString& key);
    // The name of an asset type in titles and labels ("Log" -> "Test Log").
    static QString AssetTypeLabel(const QString& type);

private:
    QHash<QString, QString> m_names;
};
