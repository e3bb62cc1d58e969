/*
 * Turns gathered options and configurations into the CSV text of the run's files. GatherBlock and
 * RegisterConfiguration append to parallel lists in the order met and use a hash index to find
 * repeats. OptionFileBytes and ConfigurationsFileBytes later join those lists into bytes, which
 * WriteRunFile stores. Names and values are quoted while they are gathered, so the two joining
 * functions add nothing but line ends.
 */
#include "launch/runoptionfiles.h"

#include "platform/durable/durablefile.h"
#include "suite/suitetext.h"

#include <QRegularExpression>

namespace runoptions
{

namespace
{
const QString kLineEnd = QStringLiteral("\r\n");

bool IsPlainNumber(const QString& field)
{
    // Takes an optional sign, digits with an optional fraction and an optional exponent: "-5",
    // "+.5" and "1.e3" pass, while "-A1" and "-5%" do not and are written as text.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(field).hasMatch();
}
} // namespace

bool IsFormulaLike(const QString& field)
{
    if (field.isEmpty())
        return false;
    const QChar first = field.front();
    if (first == u'\'')
        return true; // doubled, so that readers can always drop one
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t')
        return false;
    return !IsPlainNumber(field);
}

QString QuoteCsvField(const QString& field)
{
    QString text = field;
    // Carriage returns go first, so that the formula test and the quoting test see the text that
    // is really written.
    text.replace(u'\r', u' ');
    const bool asText = IsFormulaLike(text);
    if (!asText && !text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    text.replace(u'"', QStringLiteral("\"\""));
    // The inner quotes are doubled by now, so the outer pair added here stays single: =A1&"x"
    // comes out as "'=A1&""x""".
    return u'"' + (asText ? QStringLiteral("'") + text : text) + u'"';
}

QString OperatorText(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("<=");
    case 3:
        return QStringLiteral(">=");
    case 4:
        return QStringLiteral(">");
    case 5:
        return QStringLiteral("<");
    case 6:
        return QStringLiteral("<>");
    case 7:
        return QStringLiteral("Has");
    case 8:
        return QStringLiteral("Has Not");
    default:
        return QStringLiteral("=");
    }
}

void OptionBlocks::Clear()
{
    headers.clear();
    lines.clear();
    index.clear();
}

void ConfigurationList::Clear()
{
    names.clear();
    headers.clear();
    conditions.clear();
    index.clear();
}

QString OptionLines(const OptionPairs& pairs)
{
    QString text;
    for (const OptionPair& p : pairs)
        text += QuoteCsvField(p.name) + u',' + QuoteCsvField(p.value) + kLineEnd;
    return text;
}

namespace
{
// The index follows the lists even when a caller changed them directly.
void KeepIndex(QHash<QString, qsizetype>& index, const QStringList& keys)
{
    // Compares the counts alone, so a caller that replaces a key in place must also clear the
    // index.
    if (index.size() == keys.size())
        return;
    index.clear();
    for (qsizetype i = 0; i < keys.size(); ++i)
        index.insert(keys[i], i);
}
} // namespace

bool GatherBlock(OptionBlocks& blocks, const QString& header, const OptionPairs& pairs)
{
    KeepIndex(blocks.index, blocks.headers);
    if (pairs.isEmpty() || blocks.index.contains(header))
        return false;
    // The size is read before the append, which makes it the position of the new entry. Index,
    // headers and lines must grow together, since the writer pairs them by position.
    blocks.index.insert(header, blocks.headers.size());
    blocks.headers.append(header);
    blocks.lines.append(OptionLines(pairs));
    return true;
}

QString TypeBlockHeader(const QString& typeName, qsizetype lines)
{
    return QStringLiteral("t,%1,%2\r\n").arg(QuoteCsvField(typeName)).arg(lines);
}

QString SourceBlockHeader(const QString& sourceName, qsizetype lines)
{
    return QStringLiteral("s,%1,%2\r\n").arg(QuoteCsvField(sourceName)).arg(lines);
}

QString ScriptBlockHeader(const QString& sourceName, const QString& scriptReference, qsizetype lines)
{
    return QStringLiteral("a,%1,%2,%3\r\n")
        .arg(QuoteCsvField(sourceName), QuoteCsvField(scriptReference))
        .arg(lines);
}

QString ToolBlockHeader(const QString& sourceName, const QString& scriptReference, qsizetype lines)
{
    return QStringLiteral("%1,%2,%3\r\n").arg(QuoteCsvField(sourceName), QuoteCsvField(scriptReference)).arg(lines);
}

OptionPairs AdapterParameters(const ScriptTypeOptions& type, const RunLogin& login)
{
    if (type.adapterType != kCommandLineAdapterType)
        return {};
    return {{QStringLiteral("_CW_CMDLINE_LOGICAL_DEF"), type.executionMethod},
            {QStringLiteral("_CW_USERNAME"), login.userName},
            {QStringLiteral("_CW_PASSWORD"), QString()},
            {QStringLiteral("_CW_PROJECT_PATH"), login.projectPath},
            {QStringLiteral("_CW_PROJECT_NAME"), login.projectName}};
}

bool GatherTypeBlock(OptionBlocks& blocks, const ScriptTypeOptions& type, const RunLogin& login)
{
    OptionPairs pairs = type.executionOptions;
    pairs += AdapterParameters(type, login);
    // The pairs must be complete before the header is built, because the header carries their
    // count. A type with 2 execution options and the command-line adapter's 5 parameters gets a
    // count of 7.
    return GatherBlock(blocks, TypeBlockHeader(type.name, pairs.size()), pairs);
}

qsizetype RegisterConfiguration(ConfigurationList& list, const ConfigurationFacts& configuration)
{
    KeepIndex(list.index, list.names);
    // The first registration of a name wins: a later one gets the same index back, and its second
    // text and conditions are ignored.
    if (const qsizetype known = list.index.value(configuration.name, -1); known >= 0)
        return known;
    QString conditions;
    int counted = 0;
    for (const ConfigurationCondition& c : configuration.conditions) {
        // With the conditions OS "=" Linux and Version ">=" (empty), one line ",OS" style entry is
        // not written for Version: the text is CR LF and OS,=,Linux, and the header's count is 1.
        if (c.value.isEmpty())
            continue;
        // The operator is a text of ours ("=" included), not outside input.
        conditions +=
            kLineEnd + QuoteCsvField(c.attribute) + u',' + OperatorText(c.operatorCode) + u',' + QuoteCsvField(c.value);
        ++counted;
    }
    const qsizetype at = list.names.size();
    list.index.insert(configuration.name, at);
    list.names.append(configuration.name);
    list.conditions.append(conditions);
    list.headers.append(QStringLiteral("%1,%2,%3")
                            .arg(QuoteCsvField(configuration.name), QuoteCsvField(configuration.secondText))
                            .arg(counted));
    return at;
}

QByteArray OptionFileBytes(const OptionBlocks& blocks)
{
    QString text;
    for (qsizetype i = 0; i < blocks.headers.size(); ++i) {
        // Header and lines bring their own line ends, so this extra one leaves an empty line
        // between two blocks.
        if (i > 0)
            text += kLineEnd;
        text += blocks.headers[i];
        text += blocks.lines.value(i);
    }
    return suitefile::EncodeText(text);
}

QByteArray ConfigurationsFileBytes(const ConfigurationList& list)
{
    QString text;
    for (qsizetype i = 0; i < list.headers.size(); ++i) {
        // Unlike an option block, a configuration does not end its last line. This ends the line
        // of the one before, and the line end after the loop closes the last one; an empty list
        // gives a single CR LF.
        if (i > 0)
            text += kLineEnd;
        text += list.headers[i];
        text += list.conditions.value(i);
    }
    text += kLineEnd;
    return suitefile::EncodeText(text);
}

bool WriteRunFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return durable::WriteFile(path, bytes, error, 0600);
}

} // namespace runoptions
