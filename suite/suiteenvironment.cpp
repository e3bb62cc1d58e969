/*
 * Gives the suite code one place to reach its messages, profile and datastore. Each getter returns
 * the object that was set, or an in-memory fallback when none is. The last three methods read
 * display and file options through whichever profile is current.
 */
#include "suite/suiteenvironment.h"

#include "suite/memorysuitedatastore.h"

namespace
{
// Not owned: the caller keeps each object alive while it is set, and setting null brings the
// fallback back.
ISuiteMessages* g_messages = nullptr;
ISuiteProfile* g_profile = nullptr;
ISuiteDatastore* g_datastore = nullptr;

QString Key(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

int CMemorySuiteProfile::GetInt(const QString& section, const QString& key, int def)
{
    bool ok = false;
    // A missing key reads as empty text, which fails to convert, so it gives def just as "abc"
    // does.
    const int v = values.value(Key(section, key)).toInt(&ok);
    return ok ? v : def;
}

QString CMemorySuiteProfile::GetString(const QString& section, const QString& key, const QString& def)
{
    // The default applies only to a missing key; a stored empty string comes back empty.
    return values.value(Key(section, key), def);
}

void CMemorySuiteProfile::WriteInt(const QString& section, const QString& key, int value)
{
    values[Key(section, key)] = QString::number(value);
}

void CMemorySuiteProfile::WriteString(const QString& section, const QString& key, const QString& value)
{
    values[Key(section, key)] = value;
}

ISuiteMessages& CSuiteEnvironment::Messages()
{
    static CRecordedSuiteMessages fallback;
    return g_messages ? *g_messages : fallback;
}

ISuiteProfile& CSuiteEnvironment::Profile()
{
    static CMemorySuiteProfile fallback;
    return g_profile ? *g_profile : fallback;
}

ISuiteDatastore& CSuiteEnvironment::Datastore()
{
    // Created on the first call and kept until the program ends, so whatever is put into it stays
    // for later callers.
    static CMemorySuiteDatastore fallback;
    return g_datastore ? *g_datastore : fallback;
}

void CSuiteEnvironment::SetMessages(ISuiteMessages* messages)
{
    g_messages = messages;
}
void CSuiteEnvironment::SetProfile(ISuiteProfile* profile)
{
    g_profile = profile;
}
void CSuiteEnvironment::SetDatastore(ISuiteDatastore* datastore)
{
    g_datastore = datastore;
}

int CSuiteEnvironment::VersionToWrite()
{
    return Profile().GetInt(QStringLiteral("SchedOpts"), QStringLiteral("ScheduleVersionFormat"), 12);
}

bool CSuiteEnvironment::ShowNumericValues()
{
    // Any value but 0 counts as on, and so does a missing one.
    return Profile().GetInt(QStringLiteral("SchedOpts"), QStringLiteral("Show Numeric Values"), 1) != 0;
}

int CSuiteEnvironment::DelayFormat()
{
    return Profile().GetInt(QStringLiteral("SchedOpts"), QStringLiteral("Delay Format"), 0);
}
