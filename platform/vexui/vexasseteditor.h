#pragma once
// The datastore's asset editor: the dialogs that create, edit, find or show
// an asset. Each is modal, takes its owner window and the logged-in project,
// and answers 1 when confirmed, 0 when cancelled; datastore failures while
// it opens reach the caller as _com_error.
//
//   ShowProperties(owner, caption, asset, project)   log and test case
//       properties (name and description editable with the change right)
//   EditBuild(parent, build, project, result)        build editor on a build
//   NewBuild(parent, builds, project, result, &made) build editor on the
//       builds collection: a new build
//   EditLog / EditLogFolder(parent, asset, project, result)
//   NewLogFolder(parent, build, project, result, &made)
//   EditComputer(owner, caption, computer)           computer editor, also on
//       a new, unsaved computer (project->NewAsset("Computer")), which OK creates
//   EditComputerList(owner, caption, list, project)  computer list editor:
//       name, description and member computers
//   RunFind(owner, caption, project, log)            "Search An Event": 1 when
//       the user chose Find; then CEventSearch::NextMatch walks the matches
// result is 1 when the user confirmed, 0 otherwise (the editor's out value).
// The event-properties object is CVexEventProperties.
#include "platform/vex/vexserver.h"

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
    static long RunFind(QWidget* owner, const QString& caption, const vex::IVexProjectPtr& project,
                        const vex::IVexLogPtr& log);
};
