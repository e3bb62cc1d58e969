/*
 * Opens the modal dialogs for creating, editing and searching assets, and turns their outcome into
 * 1 or 0. The arguments are checked first, so a refused call throws before a window appears.
 * Answers travel in two ways: methods with a result parameter put the answer there and return 0,
 * while the others return the answer itself. Methods that name a new asset go through Create,
 * plain property editing goes through Edit, and both test-input editors share EditTestInput. Out
 * parameters such as made, built and options are filled after the dialog has closed.
 */
#include "platform/vexui/vexasseteditor.h"

#include "platform/vexui/newtestcasedlg.h"

#include "platform/vexui/customizedlg.h"

#include "platform/vexui/assetnamedlg.h"
#include "platform/vexui/assetpropertiesdlg.h"
#include "platform/vexui/computereditdlg.h"
#include "platform/vexui/configurationeditdlg.h"
#include "platform/vexui/computerlisteditdlg.h"
#include "platform/vexui/eventfinddlg.h"
#include "platform/vexui/execoptionsdlg.h"
#include "platform/vexui/queryeditdlg.h"
#include "platform/vexui/testinputeditdlg.h"
#include "platform/vexui/propertynames.h"

namespace {
// 0x80004003 is the COM code E_POINTER. Because the function is marked as not returning, callers
// can use the pointer right after their check without an else branch.
[[noreturn]] void NoObject()
{
    throw _com_error(vex::HRESULT(0x80004003u), QObject::tr("Invalid pointer"), QStringLiteral("IVexAssetEditor"));
}

// Reads the asset without testing it, so callers must rule out null first. The comparison is
// exact: an asset of a related type is refused as well.
void RequireType(const vex::IVexAssetPtr& asset, const char* type)
{
    if (asset->Type() != QLatin1String(type))
        vex::ThrowError(vex::err::InvalidArgument,
                        QObject::tr("The editor of %1 was given an asset of type %2").arg(QLatin1String(type), asset->Type()),
                        QStringLiteral("IVexAssetEditor"));
}

// The dialog picks its form from the asset's own type, not from an argument. The type check
// therefore makes sure that the form shown is the one the caller asked for, for instance that a
// source does not open in the editor for types.
long EditTestInput(QWidget* owner, const QString& caption, const vex::IVexAssetPtr& asset,
                   const vex::IVexProjectPtr& project, const char* type)
{
    if (!asset || !project)
        NoObject();
    RequireType(asset, type);
    CTestInputEditDlg dialog(caption, asset, project, owner);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

// The return value is 0 for both OK and Cancel; only result tells them apart. If the dialog's
// constructor throws, result keeps the value the caller gave it.
long Edit(QWidget* parent, const QString& caption, const vex::IVexAssetPtr& asset,
          const vex::IVexProjectPtr& project, long& result)
{
    CAssetPropertiesDlg dialog(caption, asset, project, parent);
    result = dialog.exec() == QDialog::Accepted ? 1 : 0;
    return 0;
}

// A new asset through the name dialog; made is the created asset.
long Create(QWidget* parent, const QString& caption, const QString& base,
            const std::function<vex::IVexAssetPtr(const QString&)>& create, long& result,
            vex::IVexAssetPtr* made)
{
    // Filled by the callback below, and null until create has returned an asset. The callback
    // captures by reference, which works because exec() blocks and the dialog is gone before this
    // function returns.
    vex::IVexAssetPtr created;
    CAssetNameDlg dialog(caption, QObject::tr("&Name:"), base,
                         [&](const QString& name) { created = create(name); }, parent);
    // The conditional applies to the whole && expression, so 1 needs both an accepted dialog and a
    // created asset.
    result = dialog.exec() == QDialog::Accepted && created ? 1 : 0;
    // Written on Cancel too: the caller's pointer is then overwritten with whatever created holds,
    // which is null if nothing was made. NewComputer and NewComputerList differ here, as they
    // leave made alone unless the answer is 1.
    if (made)
        *made = created;
    return 0;
}
} // namespace

// A null asset is reported as an invalid argument here, not with the pointer error that NoObject
// raises, so callers that look at the code see a different one.
long CVexAssetEditor::ShowProperties(QWidget* owner, const QString& caption, const vex::IVexAssetPtr& asset,
                                     const vex::IVexProjectPtr& project)
{
    if (!asset)
        vex::ThrowError(vex::err::InvalidArgument, QObject::tr("No asset to show"), "IVexAssetEditor");
    CAssetPropertiesDlg dialog(caption, asset, project, owner);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

long CVexAssetEditor::EditBuild(QWidget* parent, const vex::IVexAssetPtr& build,
                                const vex::IVexProjectPtr& project, long& result)
{
    return Edit(parent, QObject::tr("Build Properties"), build, project, result);
}

long CVexAssetEditor::NewBuild(QWidget* parent, const vex::IVexAssetCollectionPtr& builds,
                               const vex::IVexProjectPtr& project, long& result, vex::IVexAssetPtr* made)
{
    Q_UNUSED(builds);   // new builds always go to the project's collection
    // The first text is the window title, the second the base name handed to the name dialog.
    return Create(parent, QObject::tr("New Build"), QObject::tr("New Build"),
                  [&](const QString& name) { return project->CreateAsset(vex::type::Build, name); }, result,
                  made);
}

long CVexAssetEditor::EditLog(QWidget* parent, const vex::IVexAssetPtr& log, const vex::IVexProjectPtr& project,
                              long& result)
{
    return Edit(parent, QObject::tr("Test Log Properties"), log, project, result);
}

long CVexAssetEditor::EditLogFolder(QWidget* parent, const vex::IVexAssetPtr& folder,
                                    const vex::IVexProjectPtr& project, long& result)
{
    return Edit(parent, QObject::tr("Log Folder Properties"), folder, project, result);
}

long CVexAssetEditor::NewLogFolder(QWidget* parent, const vex::IVexAssetPtr& build,
                                   const vex::IVexProjectPtr& project, long& result, vex::IVexAssetPtr* made)
{
    Q_UNUSED(project);
    // The folder is created as a child of the build, not through the project, which is why project
    // goes unused.
    return Create(parent, QObject::tr("New Log Folder"), QObject::tr("New Log Folder"),
                  [&](const QString& name) { return build->CreateChild(vex::type::LogFolder, name); }, result,
                  made);
}

long CVexAssetEditor::NewNamed(QWidget* parent, const QString& caption, const QString& type,
                               const vex::IVexProjectPtr& project, long& result, vex::IVexAssetPtr* made)
{
    if (!project)
        NoObject();
    // The caption serves twice, as window title and as base name, so a caller's wording for the
    // title also ends up in the name dialog.
    return Create(parent, caption, caption,
                  [&](const QString& name) { return project->CreateAsset(type, name); }, result, made);
}

long CVexAssetEditor::EditAsset(QWidget* parent, const QString& caption, const vex::IVexAssetPtr& asset,
                                const vex::IVexProjectPtr& project, long& result)
{
    if (!asset)
        NoObject();
    return Edit(parent, caption, asset, project, result);
}

long CVexAssetEditor::NewComputer(QWidget* owner, const QString& caption, const vex::IVexProjectPtr& project,
                                  vex::IVexAssetPtr* made)
{
    if (!project)
        NoObject();
    // This object is not yet in the datastore. The editor works on it directly and creates it on
    // OK; after Cancel the local pointer is simply dropped.
    const vex::IVexAssetPtr computer = project->NewAsset(vex::type::Computer);
    const long answer = EditComputer(owner, caption, computer);
    if (made && answer == 1)
        *made = computer;
    return answer;
}

long CVexAssetEditor::NewComputerList(QWidget* owner, const QString& caption, const vex::IVexProjectPtr& project,
                                      vex::IVexAssetPtr* made)
{
    if (!project)
        NoObject();
    const vex::IVexAssetPtr list = project->NewAsset(vex::type::ComputerList);
    // Goes through the public editor, so a new list and a stored one get the same checks and the
    // same dialog.
    const long answer = EditComputerList(owner, caption, list, project);
    if (made && answer == 1)
        *made = list;
    return answer;
}

long CVexAssetEditor::RunFind(QWidget* owner, const QString& caption, const vex::IVexProjectPtr& project,
                              const vex::IVexLogPtr& log)
{
    // The dialog starts from the criteria held for this log, so a repeated search opens with the
    // previous entries. The project is used only for the property names.
    CEventFindDlg dialog(CEventSearch::Criteria(log), owner, CVexPropertyNames(project));
    dialog.setWindowTitle(caption);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Written back only after Find; Cancel leaves the log's earlier criteria in force. It has to
    // happen before returning 1, because the caller then goes on to walk the matches.
    CEventSearch::SetCriteria(log, dialog.Criteria());
    return 1;
}

// Takes no project, unlike the list editor, so the computer is the only pointer to check.
// NewComputer also comes through here with its unsaved object.
long CVexAssetEditor::EditComputer(QWidget* owner, const QString& caption, const vex::IVexAssetPtr& computer)
{
    if (!computer)
        throw _com_error(vex::HRESULT(0x80004003u), QObject::tr("Invalid pointer"), QStringLiteral("IVexAssetEditor"));
    CComputerEditDlg dialog(caption, computer, owner);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

long CVexAssetEditor::EditComputerList(QWidget* owner, const QString& caption, const vex::IVexAssetPtr& list,
                                       const vex::IVexProjectPtr& project)
{
    if (!list || !project)
        throw _com_error(vex::HRESULT(0x80004003u), QObject::tr("Invalid pointer"), QStringLiteral("IVexAssetEditor"));
    CComputerListEditDlg dialog(caption, list, project, owner);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

long CVexAssetEditor::EditTestInputType(QWidget* owner, const QString& caption, const vex::IVexAssetPtr& type,
                                        const vex::IVexProjectPtr& project)
{
    return EditTestInput(owner, caption, type, project, vex::type::TestInputType);
}

long CVexAssetEditor::EditTestInputSource(QWidget* owner, const QString& caption, const vex::IVexAssetPtr& source,
                                          const vex::IVexProjectPtr& project)
{
    return EditTestInput(owner, caption, source, project, vex::type::TestInputSource);
}

// Unlike the other creating methods, this one receives the unsaved asset from the caller and
// creates that very object, so there is no made parameter: the caller already holds the result.
long CVexAssetEditor::NewAsset(QWidget* parent, const QString& caption, const vex::IVexAssetPtr& asset,
                               const vex::IVexProjectPtr& project, long& result)
{
    if (!asset || !project)
        NoObject();
    const QString label = CVexPropertyNames::AssetTypeLabel(asset->Type());
    // An empty caption falls back to the type's label: with the label Build the title becomes "New
    // Build". The base name is built from the label in either case, even when a caption is given.
    return Create(parent, caption.isEmpty() ? QObject::tr("New %1").arg(label) : caption, QObject::tr("New %1").arg(label),
                  [&](const QString& name) {
                      // Create stores the asset under the typed name; handing the same pointer
                      // back makes created non-null, which Create above needs in order to answer
                      // 1.
                      asset->Create(name);
                      return asset;
                  },
                  result, nullptr);
}

long CVexAssetEditor::Customize(QWidget* parent, const QString& caption, const vex::IVexProjectPtr& project,
                                const QString& typeName)
{
    if (!project)
        NoObject();
    // An unknown type name is refused here, before the dialog is built on it.
    if (!vex::IsKnownAssetType(typeName))
        vex::ThrowError(vex::err::InvalidArgument, QObject::tr("Unknown asset type \"%1\".").arg(typeName),
                        QStringLiteral("IVexAssetEditor"));
    CCustomizeDlg dialog(caption, typeName, project, parent);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

long CVexAssetEditor::BuildTestAssets(QWidget* parent, const vex::IVexProjectPtr& project, long kind,
                                      const CTestAssetBuilderDlg::ErrorReporter& reporter,
                                      QList<vex::IVexAssetPtr>* built)
{
    if (!project)
        NoObject();
    // Only 2 passes; a kind of 1 or 3, say, throws before any window opens.
    if (kind != kBuildTestCases)
        vex::ThrowError(vex::err::InvalidArgument, QObject::tr("The builder builds test cases only."),
                        QStringLiteral("IVexAssetEditor"));
    CTestAssetBuilderDlg dialog(QString(), project, parent);
    // An empty std::function means the caller gave no reporter, and the dialog keeps its own way
    // of reporting.
    if (reporter)
        dialog.SetErrorReporter(reporter);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Replaces the caller's list and does not append to it. On Cancel the list is left as it was.
    if (built)
        *built = dialog.Built();
    return 1;
}

long CVexAssetEditor::EditConfiguration(QWidget* parent, const vex::IVexAssetPtr& configuration,
                                        const vex::IVexProjectPtr& project, long& result)
{
    if (!configuration || !project)
        NoObject();
    // The same dialog class serves configurations and attributes, so this check is what keeps an
    // attribute from being opened through the configuration entry point.
    RequireType(configuration, vex::type::Configuration);
    CConfigurationEditDlg dialog(QString(), configuration, project, parent);
    result = dialog.exec() == QDialog::Accepted ? 1 : 0;
    return 0;
}

long CVexAssetEditor::EditConfigurationAttribute(QWidget* parent, const vex::IVexAssetPtr& attribute,
                                                 const vex::IVexProjectPtr& project, long& result)
{
    if (!attribute || !project)
        NoObject();
    // Must follow the null check above, since RequireType reads the attribute's type.
    RequireType(attribute, vex::type::ConfigurationAttribute);
    CConfigurationEditDlg dialog(QString(), attribute, project, parent);
    result = dialog.exec() == QDialog::Accepted ? 1 : 0;
    return 0;
}

long CVexAssetEditor::EditQuery(QWidget* owner, const QString& caption, const QString& assetClass,
                                const vex::IVexAssetPtr& query, const vex::IVexProjectPtr& project)
{
    if (!query || !project)
        NoObject();
    RequireType(query, vex::type::Query);
    if (!vex::IsKnownAssetType(assetClass))
        vex::ThrowError(vex::err::InvalidArgument, QObject::tr("There is no asset class %1").arg(assetClass),
                        QStringLiteral("IVexAssetEditor"));
    // A stored query keeps the class it selects from.
    const QString stored = query->IsCreated() ? query->Property(QStringLiteral("AssetType")).toString() : QString();
    // An empty stored class, as with a new query, accepts the class asked for. A stored query on
    // "Case" opened with "Script" is refused, so its class cannot be switched by way of this
    // editor.
    if (!stored.isEmpty() && stored != assetClass)
        vex::ThrowError(vex::err::InvalidArgument,
                        QObject::tr("The query %1 selects %2, not %3").arg(query->Name(), stored, assetClass),
                        QStringLiteral("IVexAssetEditor"));
    CQueryEditDlg dialog(caption, assetClass, query, project, owner);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

long CVexAssetEditor::EditExecutionOptions(QWidget* owner, const QString& caption, CVexVariantArray& options,
                                           const vex::IVexServerPtr& server, long nameLimit, long valueLimit)
{
    // The server is required but not used any further; the dialog works on the options and the two
    // limits alone.
    if (!server)
        NoObject();
    CExecOptionsDlg dialog(caption, options, nameLimit, valueLimit, owner);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // The caller's options are replaced only after OK, so Cancel keeps the original pairs.
    options = dialog.Options();
    return 1;
}

long CVexAssetEditor::NewTestCase(QWidget* owner, const QString& caption, const vex::IVexProjectPtr& project,
                                  vex::IVexAssetPtr* made)
{
    if (!project)
        NoObject();
    CNewTestCaseDlg dialog(caption, project, owner);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Reached only after OK; on Cancel made keeps its former value.
    if (made)
        *made = dialog.Created();
    return 1;
}
