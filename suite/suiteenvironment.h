#pragma once
// The services the suite model takes from the application: the message-box
// service, the profile, and the datastore connection. The application binds
// its own; until then (and in tests, tools and the fuzz target) a message is
// recorded rather than shown, the profile is an in-memory map, and the
// datastore knows nothing.

#include <QMap>
#include <QString>
#include <QStringList>

class ISuiteDatastore;

class ISuiteMessages
{
  public:
    enum Icon { Information, Exclamation, Stop };
    virtual ~ISuiteMessages() = default;
    virtual void Show(const QString& text, Icon icon) = 0;
    // A warning with Yes and No: true when the person chose to go on.
    virtual bool Confirm(const QString& text) = 0;
};

class ISuiteProfile
{
  public:
    virtual ~ISuiteProfile() = default;
    virtual int GetInt(const QString& section, const QString& key, int def) = 0;
    virtual QString GetString(const QString& section, const QString& key, const QString& def) = 0;
    virtual void WriteInt(const QString& section, const QString& key, int value) = 0;
    virtual void WriteString(const QString& section, const QString& key, const QString& value) = 0;
};

// Keeps every message it is given; nothing is shown.
class CRecordedSuiteMessages : public ISuiteMessages
{
  public:
    QStringList messages;
    // The answer every Confirm gives; the question is recorded like a message.
    bool confirmAnswer = false;
    void Show(const QString& text, Icon) override { messages << text; }
    bool Confirm(const QString& text) override
    {
        messages << text;
        return confirmAnswer;
    }
};

class CMemorySuiteProfile : public ISuiteProfile
{
  public:
    QMap<QString, QString> values; // "Section/Key" -> value
    int GetInt(const QString& section, const QString& key, int def) override;
    QString GetString(const QString& section, const QString& key, const QString& def) override;
    void WriteInt(const QString& section, const QString& key, int value) override;
    void WriteString(const QString& section, const QString& key, const QString& value) override;
};

class CSuiteEnvironment
{
  public:
    static ISuiteMessages& Messages();
    static ISuiteProfile& Profile();
    static ISuiteDatastore& Datastore();

    // Null restores the built-in service. Not owned.
    static void SetMessages(ISuiteMessages* messages);
    static void SetProfile(ISuiteProfile* profile);
    static void SetDatastore(ISuiteDatastore* datastore);

    // "SchedOpts" values the model reads.
    static int VersionToWrite();     // "ScheduleVersionFormat", 12
    static bool ShowNumericValues(); // "Show Numeric Values", 1
    static int DelayFormat();        // "Delay Format", 0
};
