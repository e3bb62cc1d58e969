/*
 * Answers questions about script types by looking up assets in the project by type and name. Find
 * is the common step: most queries first turn a key into its script type asset and then read
 * properties from it. KeepsScriptsInDatastore, IsQueryMode and Resolves turn a datastore error
 * into false, while the other functions let it reach the caller. DataFolder and CreateScript need
 * a non-null project.
 */
#include "suiteedit/scriptsources.h"

#include "platform/vex/vexasset.h"
#include "platform/vex/vexerror.h"
#include "suite/itemrecords.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QVariantMap>

namespace scriptsources
{
namespace
{
const QString kSourceType = QStringLiteral("TestScriptSource");
const QString kScriptTypeType = QStringLiteral("TestScriptType");
const QString kScriptType = QStringLiteral("Script");

vex::IVexAssetPtr First(const vex::IVexAssetCollectionPtr& found)
{
    // These collections count from 1, which is also why the loops below run up to and including
    // Count(). Among several matches the first is taken.
    return found && found->Count() > 0 ? found->Item(1) : nullptr;
}
} // namespace

QString DataFolder(const vex::IVexServerPtr& project, const QString& key)
{
    // The data folder of the test script source of that type, else the
    // project's own.
    const auto sources = project->AllAssets(kSourceType);
    // The null test sits in the loop condition, so a missing collection falls through to the
    // project's folder. The first source whose ScriptType equals the key decides.
    for (long i = 1; sources && i <= sources->Count(); ++i)
        if (sources->Item(i)->Property(QStringLiteral("ScriptType")).toString() == key)
            return sources->Item(i)->Property(QStringLiteral("DataPath")).toString();
    return project->DataFolder();
}

QList<Source> List(const vex::IVexServerPtr& project)
{
    QList<Source> sources;
    const auto all = project ? project->AllAssets(kScriptTypeType) : nullptr;
    // The type's name serves as both display name and key, which is why Find can search by name.
    // Null entries are skipped.
    for (long i = 1; all && i <= all->Count(); ++i)
        if (const auto s = all->Item(i))
            sources.append({s->Name(), s->Name()});
    return sources;
}

vex::IVexAssetPtr Find(const vex::IVexServerPtr& project, const QString& key)
{
    return project && !key.isEmpty() ? First(project->FindByName(kScriptTypeType, key)) : nullptr;
}

long TypeValue(const vex::IVexServerPtr& project, const QString& key)
{
    const auto type = Find(project, key);
    // A missing type and a Type property that is not a number both give 0, a value IsQueryMode
    // does not accept.
    return type ? type->Property(QStringLiteral("Type")).toLongLong() : 0;
}

bool KeepsScriptsInDatastore(const vex::IVexServerPtr& project, const QString& key)
{
    try {
        const auto source = Find(project, key);
        if (!source)
            return false;
        const QVariantMap options = source->Property(QStringLiteral("ConnectionOptions")).toMap();
        // Walks the map because a direct lookup would be case-sensitive; here "default datastore"
        // matches too.
        for (auto it = options.cbegin(); it != options.cend(); ++it)
            if (it.key().compare(QLatin1String("Default Datastore"), Qt::CaseInsensitive) == 0)
                return it.value().toBool();
    } catch (const vex::_com_error&) {
    }
    return false;
}

bool IsQueryMode(const vex::IVexServerPtr& project, const QString& key)
{
    try {
        if (!KeepsScriptsInDatastore(project, key))
            return false;
        // Compares whole values, not bits: 3 is refused although 1 and 2 are accepted, and so are
        // 64 and 128. TypeValue can throw, hence the try block around it.
        switch (TypeValue(project, key)) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 32:
        case 256:
        case 512:
        case 1024:
            return true;
        default:
            return false;
        }
    } catch (const vex::_com_error&) {
        return false;
    }
}

vex::IVexAssetPtr ScriptNamed(const vex::IVexServerPtr& project, const QString& name)
{
    return project && !name.isEmpty() ? First(project->FindByName(kScriptType, name)) : nullptr;
}

QString SourceOfScript(const vex::IVexAssetPtr& script)
{
    return script ? script->Property(QStringLiteral("Type")).toString() : QString();
}

vex::IVexAssetPtr CreateScript(const vex::IVexServerPtr& project, const QString& name,
                               const QString& sourceKey)
{
    auto script = project->CreateAsset(kScriptType, name);
    // On a script, Type holds the source key that SourceOfScript returns; on a script type, the
    // property of the same name holds the number that TypeValue reads.
    script->SetProperty(QStringLiteral("Type"), sourceKey);
    script->Commit();
    return script;
}

bool Browse(QWidget* owner, const vex::IVexServerPtr& project, const QString& key, QString* location,
            QString* scriptName, CExecutionOptionArray* options)
{
    // An unregistered source throws, so false is left to mean that nothing was picked. In that
    // case the three outputs stay untouched.
    if (!Find(project, key))
        vex::ThrowError(vex::err::NotFound,
                        QStringLiteral("The test script source %1 is not registered.").arg(key),
                        QStringLiteral("TestScriptType"));
    QFileDialog dialog(owner, QStringLiteral("Select Test Script"), DataFolder(project, key));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString path = dialog.selectedFiles().front();
    *location = path;
    *scriptName = QFileInfo(path).completeBaseName();
    // Options set for the previous script do not carry over to the new one. The name drops only
    // the last suffix: "login.smoke.js" becomes "login.smoke".
    options->clear();
    return true;
}

bool Resolves(const vex::IVexServerPtr& project, const ScriptItemData& record)
{
    try {
        const auto type = Find(project, record.source);
        if (!type)
            return false;
        const QString extension = type->Property(QStringLiteral("Extension")).toString();
        // Without an extension there is no file name to test, so being registered is enough.
        // Otherwise the dot is added below: "login" with "js" is looked up as "login.js" in the
        // data folder.
        if (extension.isEmpty())
            return true;
        return QFileInfo::exists(
            QDir(DataFolder(project, record.source)).filePath(record.name + QLatin1Char('.') + extension));
    } catch (const vex::_com_error&) {
        return false;
    }
}
} // namespace scriptsources
