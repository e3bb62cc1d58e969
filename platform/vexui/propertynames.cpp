/*
 * Turns the keys and type names that the project stores into text for people, from two separate
 * sources. An instance holds a hash from key to display name, filled once in the constructor and
 * only read afterwards, so later changes in the project do not show in it. The two static
 * functions need no project: they look into fixed tables and translate the text they find. What
 * the tables lack is split into words, so a label comes out even for a key nobody has listed.
 */
#include "platform/vexui/propertynames.h"

#include "platform/vex/comerror.h"

#include <QCoreApplication>

namespace {
const QString kDisplayName = QStringLiteral("DisplayName");
} // namespace

CVexPropertyNames::CVexPropertyNames(const vex::IVexProjectPtr& project)
{
    if (!project)
        return;
    try {
        // The collection counts from 1, and a null one ends the loop before its count is asked.
        const vex::IVexAssetCollectionPtr types = project->Assets(vex::type::LogEventPropertyType);
        for (long i = 1; types && i <= types->Count(); ++i) {
            const vex::IVexAssetPtr type = types->Item(i);
            const QString name = type->Property(kDisplayName).toString();
            // A type without a display name is left out, which is what makes Label fall back to
            // the key. The hash key is the type's own name, the same text that log events use as
            // property key.
            if (!name.isEmpty())
                m_names.insert(type->Name(), name);
        }
    } catch (const vex::_com_error&) {
        // Names read so far stay; the other keys show as they are.
    }
}

// For a key that is not in the hash, value() gives an empty string, and Label relies on that.
QString CVexPropertyNames::DisplayName(const QString& key) const { return m_names.value(key); }

QString CVexPropertyNames::Label(const QString& key) const
{
    const QString name = DisplayName(key);
    return name.isEmpty() ? key : name;
}

QString CVexPropertyNames::KeyOf(const QString& label) const
{
    // The hash is keyed the other way round, so this walks through it. When two keys share a
    // display name, the first one met wins, and a QHash keeps no defined order.
    for (auto it = m_names.constBegin(); it != m_names.constEnd(); ++it)
        if (it.value().compare(label, Qt::CaseInsensitive) == 0)
            return it.key();
    // A raw key typed in place of a label therefore passes through unchanged.
    return label;
}

QStringList CVexPropertyNames::Labels() const
{
    // One entry for each key: a display name that two types share is listed twice.
    QStringList out = m_names.values();
    out.sort(Qt::CaseInsensitive);
    return out;
}

QString CVexPropertyNames::AssetPropertyLabel(const QString& key)
{
    // The table is built on the first call and holds the source texts only. QT_TRANSLATE_NOOP just
    // marks them for the translation tools; the lookup below translates on each call, so its
    // context must stay the same as the one marked here.
    static const QHash<QString, const char*> names{
        {QStringLiteral("VPPath"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Verification Point Files")},
        {QStringLiteral("AttachedLogFilesPath"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Attached Log Files")},
        {QStringLiteral("UAWPath"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Unexpected Active Window Files")},
        {QStringLiteral("PerformanceDataPath"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Performance Data Files")},
        {QStringLiteral("AgentLogFilesPath"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Agent Log Files")},
        {QStringLiteral("MasterLogFilePath"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Master Log File")},
        {QStringLiteral("Cached"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Extracted to Report Data")},
        {QStringLiteral("AutoNameCount"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Log Name Counter")},
        {QStringLiteral("Custom1"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Custom Field 1")},
        {QStringLiteral("Custom2"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Custom Field 2")},
        {QStringLiteral("Custom3"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Custom Field 3")},
        {QStringLiteral("FilePath"), QT_TRANSLATE_NOOP("CVexPropertyNames", "File")},
        {QStringLiteral("DataPath"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Data Folder")},
        {QStringLiteral("LayoutFilePath"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Layout File")},
        {QStringLiteral("AttachmentPath"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Attachment")},
        {QStringLiteral("DisplayName"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Display Name")},
    };
    if (const auto it = names.constFind(key); it != names.constEnd())
        return QCoreApplication::translate("CVexPropertyNames", it.value());
    // Words of a CamelCase key; a run of capitals stays one word ("UAWFile"
    // -> "UAW File").
    QString out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (i > 0 && c.isUpper()) {
            const QChar before = key.at(i - 1);
            // Tells the last capital of a run from the ones inside it. In "UAWFile" the F follows
            // a capital and has a small letter after it, so a space goes before it; the A and W
            // have a capital next and stay joined to the U.
            const bool nextLower = i + 1 < key.size() && key.at(i + 1).isLower();
            if (before.isLower() || before.isDigit() || (before.isUpper() && nextLower))
                out += QLatin1Char(' ');
        } else if (i > 0 && c.isDigit() && key.at(i - 1).isLetter()) {
            // Only the first digit after a letter starts a word: "Custom12" becomes "Custom 12".
            out += QLatin1Char(' ');
        }
        // An underscore counts as neither a small letter, a capital nor a digit, so the capital
        // after it gets no second space: "Run_State" becomes "Run State".
        out += c == QLatin1Char('_') ? QLatin1Char(' ') : c;
    }
    // The trim removes the space left by a leading underscore, as in "_Vex17", which gives "Vex
    // 17". A key made of underscores alone would come out blank and is returned as it is.
    return out.trimmed().isEmpty() ? key : out.trimmed();
}

QString CVexPropertyNames::AssetTypeLabel(const QString& type)
{
    static const QHash<QString, const char*> names{
        {QStringLiteral("Log"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Test Log")},
        {QStringLiteral("LogFolder"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Log Folder")},
        {QStringLiteral("Case"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Test Case")},
        {QStringLiteral("CaseF"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Test Case Folder")},
        {QStringLiteral("CaseResult"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Test Case Result")},
        {QStringLiteral("TestPlan"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Test Plan")},
        {QStringLiteral("TestInput"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Test Input")},
        {QStringLiteral("Script"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Test Script")},
        {QStringLiteral("CCase"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Configured Test Case")},
        {QStringLiteral("ComputerList"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Computer List")},
        {QStringLiteral("LogFilter"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Log Filter")},
        {QStringLiteral("LogEventPropertyType"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Log Event Property Type")},
        {QStringLiteral("ConfigurationAttribute"), QT_TRANSLATE_NOOP("CVexPropertyNames", "Configuration Attribute")},
    };
    if (const auto it = names.constFind(type); it != names.constEnd())
        return QCoreApplication::translate("CVexPropertyNames", it.value());
    // An unlisted type goes through the property table first and is then split into words, so
    // "TestSuite" reads "Test Suite".
    return AssetPropertyLabel(type);
}
