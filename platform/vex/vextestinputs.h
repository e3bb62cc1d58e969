#pragma once
// Test-input sources and what the program reads of them: a source belongs to
// the test-input type its "Type" names; its test inputs are its children,
// each known within the source by its identifier ("ID", else its asset name)
// and shown by its name (its asset name), optionally in a folder
// ("Folder", names separated by '/'). A test case or configured test case
// links its test inputs by the role "TestInputs"; a link is suspect while the
// linking asset's "SuspectInputs" lists the test input's key, and the asset's
// "Suspect" says whether any of its links is.
//
// Identifiers and names are data: nothing here reads them as paths or
// commands. Every change goes through the asset's own calls, so the
// datastore checks the right on the asset's own type.
#include "platform/vex/vexserver.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vex::testinputs {

inline constexpr const char* kLinkRole = "TestInputs";
// The types every project offers; they are never deleted.
inline constexpr const char* kBuiltInTypes[] = {"Veltran Marrowby", "Veltran Quintara", "Microsoft Excel"};
inline constexpr const char* kSpreadsheetType = "Microsoft Excel";
// What a spreadsheet source cannot hold in an identifier or a name.
inline constexpr const char16_t kSpreadsheetInvalidChars[] = u"<>\"\n";

bool IsBuiltInType(const QString& typeName);
bool IsSpreadsheetType(const QString& typeName);
bool HasSpreadsheetInvalidChars(const QString& text);

QString InputId(const IVexAssetPtr& input);
QString InputName(const IVexAssetPtr& input);
QString InputFolder(const IVexAssetPtr& input);
bool NeedsValidation(const IVexAssetPtr& input);

// The name of the source's test-input type; empty when it names none.
QString SourceTypeName(const IVexAssetPtr& source);
// A source by name, an asset of a type (any type: "") by key; null when there is none (any
// other failure is thrown).
IVexAssetPtr SourceByName(const IVexProjectPtr& project, const QString& name);
IVexAssetPtr Find(const IVexProjectPtr& project, const QString& typeName, const QString& key);
// The test input of a source by its identifier (compared exactly); null
// when the source has none.
IVexAssetPtr InputById(const IVexAssetPtr& source, const QString& id);

// One test case or configured test case linked to a test input.
struct CaseLink {
    IVexAssetPtr asset;
    bool suspect = false;
};
// Every test case and configured test case of the project by the key of
// each test input it links, read in one pass over the project.
QHash<QString, QList<CaseLink>> CaseLinksByInput(const IVexProjectPtr& project);

// Whether asset's link to the test input with inputKey is a link at all.
bool IsLinked(const IVexAssetPtr& asset, const QString& inputKey);
// Marks or clears the suspicion of asset's link to the test input; true
// when that changed something (a link already so is left alone).
bool SetSuspect(const IVexAssetPtr& asset, const QString& inputKey, bool suspect);
bool IsSuspect(const IVexAssetPtr& asset, const QString& inputKey);
// Removes asset's link to the test input, with its suspicion.
void Unlink(const IVexAssetPtr& asset, const QString& inputKey);

} // namespace vex::testinputs
