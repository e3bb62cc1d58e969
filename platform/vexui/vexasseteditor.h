#pragma once
// The datastore's asset editor: the dialogs that create, edit, find or show
// an asset. Each is modal, takes its owner window and the logged-in project,
// and answers 1 when confirmed, 0 when cancelled; datastore failures while
// it opens reach the caller as _com_error.
//
//   ShowProperties(owner, caption, asset, project)   properties of a log,
//       suite, test script, test case or configured test case (name and
//       description editable with the change right)
//   EditBuild(parent, build, project, result)        build editor on a build
//   NewBuild(parent, builds, project, result, &made) build editor on the
//       builds collection: a new build
//   EditLog / EditLogFolder(parent, asset, project, result)
//   NewLogFolder(parent, build, project, result, &made)
//   EditComputer(owner, caption, computer)           computer editor, also on
//       a new, unsaved computer (project->NewAsset("Computer")), which OK creates
//   EditComputerList(owner, caption, list, project)  computer list editor:
//       name, description and member computers
//   EditTestInputType / EditTestInputSource(owner, caption, asset, project)
//       a stored one or a new one (project->NewAsset(type)), which OK creates
//   EditQuery(owner, caption, assetClass, query, project)   saved query on an
//       asset class ("Case", "Script" ...): a new one (project->NewAsset
//       ("Query")), which OK creates, or a stored one of that class
//   NewAsset(parent, caption, asset, project, result)  a new, unsaved asset
//       (project->NewAsset(type)) named in the name dialog, which OK creates
//   EditConfiguration / EditConfigurationAttribute(parent, asset, project,
//       result)   a configuration (its value of each attribute) or an
//       attribute (the values it offers), stored or new
//       (project->NewAsset(type)), which OK creates
//   EditExecutionOptions(owner, caption, options, server, nameLimit,
//       valueLimit)   the option pairs of a test script; on 1 options holds
//       the edited pairs. The session is the caller's; nothing is stored.
//   FunctionalWizard()   the functional-testing wizard (CVexFunctionalWizard):
//       SetText, SetParent, Run(server); on 1 ScriptTypes, ScriptNames, TestCases
//   NewNamed(parent, caption, type, project, result, &made)  a new top-level
//       asset of the type (suite, test plan, iteration) through the name dialog
//   EditAsset(parent, caption, asset, project, result)  name and description
//       of a suite, test plan or iteration
//   NewComputer / NewComputerList(owner, caption, project, &made)  the
//       computer (list) editor on a new, unsaved one, which OK creates
//   RunFind(owner, caption, project, log)            "Search An Event": 1 when
//       the user chose Find; then CEventSearch::NextMatch walks the matches
//   Customize(parent, caption, project, type)   the custom properties of an
//       asset type (CCustomizeDlg), editable with its customise right
//   BuildTestAssets(parent, project, kind, reporter, &built)   the test asset
//       builder (CTestAssetBuilderDlg); kind 2 builds test cases, the only
//       kind there is (2 otherwise). reporter tells a refused build; the
//       dialog stays open.
// result is 1 when the user confirmed, 0 otherwise (the editor's out value).
// The event-properties object is CVexEventProperties.
#include "platform/vex/vexserver.h"
#include "platform/vex/vexvariantarray.h"
#include "platform/vexui/functionalwizard.h"
#include "platform/vexui/testassetbuilderdlg.h"

class QWidget;

class CVexAssetEditor
{
public:
    static long ShowProperties(QWidget* owner, const QString& caption, const vex::IVexAssetPtr& asset,
                               const vex::IVexProjectPtr& project);
    static long EditBuild(QWidget* parent, const vex::IVexAssetPtr& build, const vex::IVexProjectPtr& project,
                          long& result);
    static long NewBuild(QWidget* parent, const vex::IVexAssetCollectionPtr& builds,
                         const vex::IVexProjectPtr& project, long& result, vex::IVexAssetPtr* made = nullptr);
    static long EditLog(QWidget* parent, const vex::IVexAssetPtr& log, const vex::IVexProjectPtr& project,
                        long& result);
    static long EditLogFolder(QWidget* parent, const vex::IVexAssetPtr& folder,
                              const vex::IVexProjectPtr& project, long& result);
    static long NewLogFolder(QWidget* parent, const vex::IVexAssetPtr& build, const vex::IVexProjectPtr& project,
                             long& result, vex::IVexAssetPtr* made = nullptr);
    static long EditComputer(QWidget* owner, const QString& caption, const vex::IVexAssetPtr& computer);
    static long EditComputerList(QWidget* owner, const QString& caption, const vex::IVexAssetPtr& list,
                                 const vex::IVexProjectPtr& project);
    static long EditTestInputType(QWidget* owner, const QString& caption, const vex::IVexAssetPtr& type,
                                  const vex::IVexProjectPtr& project);
    static long EditTestInputSource(QWidget* owner, const QString& caption, const vex::IVexAssetPtr& source,
                                    const vex::IVexProjectPtr& project);
    static long NewAsset(QWidget* parent, const QString& caption, const vex::IVexAssetPtr& asset,
                         const vex::IVexProjectPtr& project, long& result);
    static long EditConfiguration(QWidget* parent, const vex::IVexAssetPtr& configuration,
                                  const vex::IVexProjectPtr& project, long& result);
    static long EditConfigurationAttribute(QWidget* parent, const vex::IVexAssetPtr& attribute,
                                           const vex::IVexProjectPtr& project, long& result);
    static long EditQuery(QWidget* owner, const QString& caption, const QString& assetClass,
                          const vex::IVexAssetPtr& query, const vex::IVexProjectPtr& project);
    static long EditExecutionOptions(QWidget* owner, const QString& caption, CVexVariantArray& options,
                                     const vex::IVexServerPtr& server, long nameLimit, long valueLimit);
    static long NewNamed(QWidget* parent, const QString& caption, const QString& type,
                         const vex::IVexProjectPtr& project, long& result, vex::IVexAssetPtr* made = nullptr);
    static long EditAsset(QWidget* parent, const QString& caption, const vex::IVexAssetPtr& asset,
                          const vex::IVexProjectPtr& project, long& result);
    static long NewComputer(QWidget* owner, const QString& caption, const vex::IVexProjectPtr& project,
                            vex::IVexAssetPtr* made = nullptr);
    static long NewComputerList(QWidget* owner, const QString& caption, const vex::IVexProjectPtr& project,
                                vex::IVexAssetPtr* made = nullptr);
    static long Customize(QWidget* parent, const QString& caption, const vex::IVexProjectPtr& project,
                          const QString& typeName);
    static constexpr long kBuildTestCases = 2;
    static long BuildTestAssets(QWidget* parent, const vex::IVexProjectPtr& project, long kind,
                                const CTestAssetBuilderDlg::ErrorReporter& reporter = {},
                                QList<vex::IVexAssetPtr>* built = nullptr);
    static CVexFunctionalWizard FunctionalWizard() { return {}; }
    static long RunFind(QWidget* owner, const QString& caption, const vex::IVexProjectPtr& project,
                        const vex::IVexLogPtr& log);
    // The test-case editor on a new test case (CNewTestCaseDlg): the folder
    // and the name; OK creates it and made gives it.
    static long NewTestCase(QWidget* owner, const QString& caption, const vex::IVexProjectPtr& project,
                            vex::IVexAssetPtr* made = nullptr);
};
