#pragma once
// Small datastore questions the suite code shares. Error 9 (no such object)
// is a plain "no"; other errors are shown where the caller expects it.

#include "suite/suitedatastore.h"

#include <QString>

#include <optional>

class CSuite;

std::optional<DsSuiteAsset> FindSuiteAssetByName(const QString& name);
DsResult<DsSuiteAsset> GetServerAssetByName(const QString& name);
int DeleteSuiteAssetByName(const DsSuiteAsset& asset);
// The format version of a suite file, or -1 when it is none.
int ReadSuiteFileKind(const QString& path);
// The same from the first bytes of a file (a short one read as padded with zeros).
int SuiteFileKindOf(const QByteArray& start);
DsResult<DsSession> GetSessionByName(const QString& sessionName);
bool CheckSessionName(const QString& sessionName);
bool FindInStringList(const CSuite& suite, const QString& eventName);

QString GetLocalComputerName();
QString GetComputerNetworkAddress(const QString& key);
bool ComputerHasUsageFlag(const QString& key);
bool CheckRememberedRunName(const QString& name);

DsResult<QString> GetScriptTypeName(const QString& scriptName);
QString GetScriptDisplayName(const QString& scriptName, const QString& typeName);
bool IsScriptCompileNeeded(const QString& scriptName);
bool IsScriptCompiled(const QString& scriptName);

// Shows a datastore error: its description, or "Test datastore error #N.".
void DisplayDatastoreError(int error, const QString& description);
