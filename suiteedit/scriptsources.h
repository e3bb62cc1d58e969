#pragma once
// The test script sources as the test script dialogs use them: each script
// type registered in the datastore is a source, keyed by its name, with its
// type value (1, 2, 4 ...). A type whose connection options say "Default
// Datastore" keeps its scripts in the datastore, where a query list picks
// them (query mode); any other type picks a script file below the data
// folder of its test script source (browse mode).

#include "platform/vex/vexserver.h"
#include "suite/executionoptionarray.h"

#include <QList>
#include <QString>

class QWidget;
class ScriptItemData;

namespace scriptsources
{
struct Source {
    QString name;
    QString key;
};

// Every registered source, in the datastore's order.
QList<Source> List(const vex::IVexServerPtr& project);
vex::IVexAssetPtr Find(const vex::IVexServerPtr& project, const QString& key);
// The source's type value (0 when it has none).
long TypeValue(const vex::IVexServerPtr& project, const QString& key);
// Whether the source keeps its scripts in the datastore; false on a
// datastore error.
bool KeepsScriptsInDatastore(const vex::IVexServerPtr& project, const QString& key);
// Query mode: a datastore source of one of the script kinds that the
// datastore lists.
bool IsQueryMode(const vex::IVexServerPtr& project, const QString& key);

// The script of the project of that name, or null.
vex::IVexAssetPtr ScriptNamed(const vex::IVexServerPtr& project, const QString& name);
// The source (script type) the datastore gives for a script.
QString SourceOfScript(const vex::IVexAssetPtr& script);
// A new datastore script of the source's type.
vex::IVexAssetPtr CreateScript(const vex::IVexServerPtr& project, const QString& name,
                               const QString& sourceKey);

// Browse mode: the user picks a script file below the source's data
// folder; the location is its path, the name its base name. False when the
// user cancelled.
bool Browse(QWidget* owner, const vex::IVexServerPtr& project, const QString& key, QString* location,
            QString* scriptName, CExecutionOptionArray* options);

// Whether the item's script can be found: its source is registered, and a
// source with a file extension has the script's file in its data folder.
bool Resolves(const vex::IVexServerPtr& project, const ScriptItemData& record);
} // namespace scriptsources
