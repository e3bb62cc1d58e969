/*
 * Reads and updates test-input data through the generic asset interface, keeping no state of its
 * own. The lookups turn a not-found error into a null pointer and let other errors through.
 * Suspicion lives on the linking asset as a list of input keys plus a summary flag. SetSuspect and
 * Unlink both write these through one helper, which keeps the two in step.
 */
#include "platform/vex/vextestinputs.h"

#include "platform/vex/comerror.h"

#include <string_view>

namespace vex::testinputs {

namespace {

// The fallback replaces only an invalid variant. A property that holds an empty text is returned
// as empty, so an input with an empty "ID" does not fall back to its name.
QString TextOr(const IVexAssetPtr& asset, const char* property, const QString& fallback)
{
    const QVariant v = asset->Property(QLatin1String(property));
    return v.isValid() ? v.toString() : fallback;
}

QStringList SuspectKeys(const IVexAssetPtr& asset)
{
    return asset->Property(QStringLiteral("SuspectInputs")).toStringList();
}

// Writes the list and the flag derived from it before a single Commit: two keys give "Suspect" 1,
// an empty list gives 0. Code that changes the list elsewhere must set the flag too.
void StoreSuspectKeys(const IVexAssetPtr& asset, const QStringList& keys)
{
    asset->SetProperty(QStringLiteral("SuspectInputs"), keys);
    asset->SetProperty(QStringLiteral("Suspect"), keys.isEmpty() ? 0 : 1);
    asset->Commit();
}

} // namespace

bool IsBuiltInType(const QString& typeName)
{
    for (const char* name : kBuiltInTypes)
        if (typeName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsSpreadsheetType(const QString& typeName)
{
    return typeName.compare(QLatin1String(kSpreadsheetType), Qt::CaseInsensitive) == 0;
}

bool HasSpreadsheetInvalidChars(const QString& text)
{
    // The view ends before the array's terminating NUL; looping over the array itself would test
    // for that character as well.
    for (const char16_t c : std::u16string_view(kSpreadsheetInvalidChars))
        if (text.contains(QChar(c)))
            return true;
    return false;
}

QString InputId(const IVexAssetPtr& input) { return TextOr(input, "ID", input->Name()); }
QString InputName(const IVexAssetPtr& input) { return input->Name(); }
QString InputFolder(const IVexAssetPtr& input) { return TextOr(input, "Folder", QString()); }

bool NeedsValidation(const IVexAssetPtr& input)
{
    return input->Property(QStringLiteral("NeedsValidation")).toInt() != 0;
}

QString SourceTypeName(const IVexAssetPtr& source) { return TextOr(source, "Type", QString()); }

IVexAssetPtr SourceByName(const IVexProjectPtr& project, const QString& name)
{
    try {
        return project->AssetByName(QStringLiteral("TestInputSource"), name);
    } catch (const _com_error& e) {
        if (e.Number() != err::NotFound)
            throw;
        return nullptr;
    }
}

IVexAssetPtr Find(const IVexProjectPtr& project, const QString& typeName, const QString& key)
{
    try {
        // An empty type name picks the overload that looks the key up without a type.
        return typeName.isEmpty() ? project->AssetByKey(key) : project->AssetByKey(typeName, key);
    } catch (const _com_error& e) {
        if (e.Number() != err::NotFound)
            throw;
        return nullptr;
    }
}

IVexAssetPtr InputById(const IVexAssetPtr& source, const QString& id)
{
    // A null source is accepted, so the result of SourceByName can be passed straight in.
    if (!source)
        return nullptr;
    const auto inputs = source->Children(QStringLiteral("TestInput"));
    // Collections count from 1, so the last valid index is Count() itself. If two inputs share an
    // identifier, the first one wins.
    for (long i = 1; i <= inputs->Count(); ++i) {
        const IVexAssetPtr input = inputs->Item(i);
        if (InputId(input) == id)
            return input;
    }
    return nullptr;
}

QHash<QString, QList<CaseLink>> CaseLinksByInput(const IVexProjectPtr& project)
{
    QHash<QString, QList<CaseLink>> out;
    for (const char* type : {"Case", "CCase"}) {
        const auto assets = project->AllAssets(QLatin1String(type));
        for (long i = 1; i <= assets->Count(); ++i) {
            const IVexAssetPtr asset = assets->Item(i);
            const auto links = asset->Links(QLatin1String(kLinkRole));
            if (links->Count() == 0)
                continue;
            // Read once per asset, after assets without links are skipped. An asset linking A and
            // B with only B listed adds {asset, false} under A and {asset, true} under B.
            const QStringList suspect = SuspectKeys(asset);
            for (long j = 1; j <= links->Count(); ++j) {
                const QString key = links->Item(j)->Key();
                out[key].append({asset, suspect.contains(key)});
            }
        }
    }
    return out;
}

bool IsLinked(const IVexAssetPtr& asset, const QString& inputKey)
{
    const auto links = asset->Links(QLatin1String(kLinkRole));
    for (long i = 1; i <= links->Count(); ++i)
        if (links->Item(i)->Key() == inputKey)
            return true;
    return false;
}

bool IsSuspect(const IVexAssetPtr& asset, const QString& inputKey) { return SuspectKeys(asset).contains(inputKey); }

bool SetSuspect(const IVexAssetPtr& asset, const QString& inputKey, bool suspect)
{
    QStringList keys = SuspectKeys(asset);
    // Already in the requested state: returning here avoids a needless commit and a duplicate key.
    if (keys.contains(inputKey) == suspect)
        return false;
    if (suspect)
        keys << inputKey;
    else
        keys.removeAll(inputKey);
    StoreSuspectKeys(asset, keys);
    return true;
}

void Unlink(const IVexAssetPtr& asset, const QString& inputKey)
{
    // The link goes first, so an exception here leaves the suspicion as it was. The properties are
    // rewritten only if the key was listed.
    asset->RemoveLink(QLatin1String(kLinkRole), inputKey);
    QStringList keys = SuspectKeys(asset);
    if (keys.removeAll(inputKey) > 0)
        StoreSuspectKeys(asset, keys);
}

} // namespace vex::testinputs
