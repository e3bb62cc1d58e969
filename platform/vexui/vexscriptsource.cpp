/*
 * Wraps one test script source asset and offers the work on its scripts: creating, choosing,
 * finding and opening them. A script is tied to its source by name: Create writes the source's
 * name into the script's Source property, and ScriptByName compares it. The object itself holds
 * only the project and the asset, whose type the constructor checks. Open passes the script's file
 * to an opener shared by all sources, which has to be installed through SetFileOpener beforehand.
 */
#include "platform/vexui/vexscriptsource.h"

#include "platform/vex/comerror.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/assetnamedlg.h"
#include "platform/vexui/vexassetselector.h"

#include <QFileInfo>

namespace {

// Holds the one opener for all sources. Being a static inside a function, it is made on first use
// and so does not depend on the order in which other statics are set up.
CVexScriptSource::FileOpener& Opener()
{
    static CVexScriptSource::FileOpener opener;
    return opener;
}

} // namespace

CVexScriptSource::CVexScriptSource(vex::IVexProjectPtr project, vex::IVexAssetPtr asset)
    : m_project(std::move(project)), m_asset(std::move(asset))
{
    // Tests the member, because the parameter of the same asset has already been moved from.
    if (!m_asset || m_asset->Type() != QLatin1String(vex::type::TestScriptSource))
        vex::ThrowError(vex::err::InvalidArgument, QObject::tr("The asset is not a test script source."),
                        "IVexScriptSource");
}

CVexScriptSourcePtr CVexScriptSource::Find(const vex::IVexProjectPtr& project, const QString& name)
{
    return std::make_shared<CVexScriptSource>(project,
                                              project->AssetByName(QLatin1String(vex::type::TestScriptSource), name));
}

QString CVexScriptSource::Label() const
{
    const QString label = m_asset->Property(QStringLiteral("Label")).toString();
    // A source without a label is shown under its name.
    return label.isEmpty() ? m_asset->Name() : label;
}

QList<QPair<QString, QString>> CVexScriptSource::ConnectionOptions() const
{
    QList<QPair<QString, QString>> options;
    const QVariantMap map = m_asset->Property(QStringLiteral("ConnectionOptions")).toMap();
    // A QVariantMap is ordered by key, so the options come out sorted by key and not in the order
    // they were set.
    for (auto it = map.begin(); it != map.end(); ++it)
        options.append({it.key(), it.value().toString()});
    return options;
}

QString CVexScriptSource::ScriptTypeName() const { return m_asset->Property(QStringLiteral("ScriptType")).toString(); }

bool CVexScriptSource::Supports(int operation) const
{
    const QVariant ops = m_asset->Property(QStringLiteral("AdapterOperations"));
    // A source without this property supports open, select and create. A property that is present
    // but holds an empty list supports nothing.
    if (!ops.isValid() || ops.isNull())
        return operation == OpOpen || operation == OpSelect || operation == OpCreate;
    for (const QVariant& v : ops.toList())
        if (v.toInt() == operation)
            return true;
    return false;
}

bool CVexScriptSource::Create(QWidget* parent, QString* scriptName, QString* scriptKey, vex::IVexAssetPtr* script)
{
    // Filled by the function given to the dialog, which does the actual creating.
    vex::IVexAssetPtr made;
    CAssetNameDlg dialog(QObject::tr("New Test Script"), QObject::tr("Name of the new script of %1:").arg(Label()),
                         QString(),
                         [&](const QString& name) {
                             // One change: the script with the source it belongs to.
                             m_project->RunAsOneChange([&] {
                                 made = m_project->CreateAsset(QLatin1String(vex::type::Script), name);
                                 // The name is stored, not the key; ScriptByName relies on this
                                 // value later.
                                 made->SetProperty(QStringLiteral("Source"), Name());
                                 made->SetProperty(QStringLiteral("Type"), ScriptTypeName());
                                 made->Commit();
                             });
                         },
                         parent);
    // A set pointer alone is no proof of success: it is assigned before Commit, so an attempt that
    // throws after that point leaves it set. The dialog must have been accepted too.
    if (dialog.exec() != QDialog::Accepted || !made)
        return false;
    // Each output is optional, and none is touched when the answer is false.
    if (scriptName)
        *scriptName = made->Name();
    if (scriptKey)
        *scriptKey = made->Key();
    if (script)
        *script = made;
    return true;
}

void CVexScriptSource::Select(QWidget* parent, QString* scriptName, QString* second, vex::IVexAssetPtr* script)
{
    // Both strings are emptied first, so after a cancelled choice an empty name tells the caller
    // that nothing was picked.
    if (scriptName)
        scriptName->clear();
    if (second)
        second->clear();
    CVexAssetSelector picker;
    picker.SetCaption(QObject::tr("Select Test Script - %1").arg(Label()));
    picker.SetParent(parent);
    picker.SetAssetType(QLatin1String(vex::type::Script));
    picker.SetMultipleSelection(false);
    if (picker.Show(m_project) != 1 || picker.Count() < 1)
        return;
    const vex::IVexAssetPtr chosen = picker.Item(1);
    if (scriptName)
        *scriptName = chosen->Name();
    // The second string receives the key of the chosen script.
    if (second)
        *second = chosen->Key();
    if (script)
        *script = chosen;
}

vex::IVexAssetPtr CVexScriptSource::ScriptByName(const QString& scriptName) const
{
    const vex::IVexAssetPtr script = m_project->AssetByName(QLatin1String(vex::type::Script), scriptName);
    const QString source = script->Property(QStringLiteral("Source")).toString();
    // A script with no source recorded is accepted by any source. One that records "A" is returned
    // only by the source named "A"; for another source it counts as not found.
    if (!source.isEmpty() && source != Name())
        vex::ThrowError(vex::err::NotFound,
                        QObject::tr("The script %1 does not belong to the source %2.").arg(scriptName, Name()),
                        "IVexScriptSource");
    return script;
}

void CVexScriptSource::Open(const QString& scriptName, int line, QWidget* /*parent*/)
{
    // Checks run in a fixed order: the script and its source, then its file, then the viewer. A
    // missing file is therefore reported even where no viewer is installed.
    const vex::IVexAssetPtr script = ScriptByName(scriptName);
    // The datastore keeps a script's file inside the project's data folder.
    const QString path = script->Property(QStringLiteral("FilePath")).toString();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        vex::ThrowError(vex::err::NotFound, QObject::tr("The file of the script %1 is missing.").arg(scriptName),
                        "IVexScriptSource");
    if (!Opener())
        vex::ThrowError(vex::err::NotSupported, QObject::tr("No viewer for test scripts is available."),
                        "IVexScriptSource");
    Opener()(path, line);
}

CVexScriptSource::FileOpener CVexScriptSource::SetFileOpener(FileOpener opener)
{
    // The previous opener is moved out before being replaced and handed back, so a caller can
    // reinstall it later.
    FileOpener old = std::move(Opener());
    Opener() = std::move(opener);
    return old;
}
