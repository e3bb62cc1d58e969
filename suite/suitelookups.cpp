/*
 * Turns datastore results into plain answers for the suite code, and reads a suite file's version
 * from its first bytes. Ds() fetches the datastore at each use, and no answer is kept here.
 * Failures surface in different ways: some functions pass the result on, some stay silent, and
 * others show a message through DisplayDatastoreError.
 */
#include "suite/suitelookups.h"

#include "platform/durable/boundedread.h"

#include <algorithm>

#include "suite/suite.h"
#include "suite/suiteenvironment.h"

#include <QFile>

namespace
{
ISuiteDatastore& Ds()
{
    return CSuiteEnvironment::Datastore();
}

template <class T> void ShowUnlessNotFound(const DsResult<T>& r)
{
    if (!r.ok() && !r.notFound())
        DisplayDatastoreError(r.error, r.description);
}
} // namespace

void DisplayDatastoreError(int error, const QString& description)
{
    const QString text =
        description.isEmpty() ? QStringLiteral("Test datastore error #%1.").arg(error) : description;
    CSuiteEnvironment::Messages().Show(text, ISuiteMessages::Stop);
}

// A missing asset and a failed lookup both give nullopt, without a message. GetServerAssetByName
// keeps the error for callers that must tell them apart.
std::optional<DsSuiteAsset> FindSuiteAssetByName(const QString& name)
{
    const auto r = Ds().SuiteAssetByName(name);
    return r.ok() ? std::optional(r.value) : std::nullopt;
}

DsResult<DsSuiteAsset> GetServerAssetByName(const QString& name)
{
    return Ds().SuiteAssetByName(name);
}

int DeleteSuiteAssetByName(const DsSuiteAsset& asset)
{
    const auto r = Ds().DeleteSuiteAsset(asset.name);
    if (!r.ok())
        DisplayDatastoreError(r.error, r.description);
    return 0;
}

int ReadSuiteFileKind(const QString& path)
{
    QByteArray head;
    // A failed read gives the same -1 as a file that is no suite.
    if (durable::ReadFileStart(path, 8, head) != durable::ReadResult::Ok)
        return -1;
    return SuiteFileKindOf(head);
}

int SuiteFileKindOf(const QByteArray& start)
{
    // A short file reads as if padded with zeros.
    char head[8] = {};
    // The copy stops at 8 bytes, so longer input cannot overrun head.
    std::memcpy(head, start.constData(), size_t(std::min<qsizetype>(start.size(), 8)));
    // "DS" up to the first zero byte: a text file starting "DS..." is no suite.
    if (head[0] != 'D' || head[1] != 'S' || head[2] != '\0')
        return -1;
    // Bytes 4 to 7 are taken in the machine's byte order: 05 00 00 00 gives 5 on a little-endian
    // one. A file holding just "DS" passes the test above and gives 0.
    int32_t version = 0;
    std::memcpy(&version, head + 4, 4);
    return version;
}

DsResult<DsSession> GetSessionByName(const QString& sessionName)
{
    return Ds().SessionByName(sessionName);
}

bool CheckSessionName(const QString& sessionName)
{
    if (sessionName.isEmpty())
        return false;
    const auto r = GetSessionByName(sessionName);
    ShowUnlessNotFound(r);
    return r.ok();
}

bool FindInStringList(const CSuite& suite, const QString& eventName)
{
    return suite.eventNames.contains(eventName);
}

QString GetLocalComputerName()
{
    const auto r = Ds().LocalComputerName();
    return r.ok() ? r.value : QString();
}

QString GetComputerNetworkAddress(const QString& key)
{
    const auto r = Ds().ComputerByKey(key);
    ShowUnlessNotFound(r);
    return r.ok() ? r.value.networkAddress : QString();
}

// An unknown computer counts as having the flag, while any other error is shown and gives false.
// The flag is the bit of value 4: usageFlags 6 has it, 3 does not.
bool ComputerHasUsageFlag(const QString& key)
{
    const auto r = Ds().ComputerByKey(key);
    if (r.notFound())
        return true;
    ShowUnlessNotFound(r);
    return r.ok() && (r.value.usageFlags & 4) != 0;
}

bool CheckRememberedRunName(const QString& name)
{
    return Ds().CheckRememberedRunName(name).ok();
}

DsResult<QString> GetScriptTypeName(const QString& scriptName)
{
    return Ds().ScriptTypeOfScript(scriptName);
}

QString GetScriptDisplayName(const QString& scriptName, const QString& typeName)
{
    const auto r = Ds().ScriptDisplayName(scriptName, typeName);
    // Unlike the computer lookups, this shows the not-found error too.
    if (!r.ok())
        DisplayDatastoreError(r.error, r.description);
    return r.ok() ? r.value : QString();
}

// State 2 answers yes here and state 1 in IsScriptCompiled. Any other state or a failed lookup
// makes both false, so neither is the negation of the other.
bool IsScriptCompileNeeded(const QString& scriptName)
{
    const auto r = Ds().ScriptCompileState(scriptName);
    return r.ok() && r.value == 2;
}

bool IsScriptCompiled(const QString& scriptName)
{
    const auto r = Ds().ScriptCompileState(scriptName);
    return r.ok() && r.value == 1;
}
