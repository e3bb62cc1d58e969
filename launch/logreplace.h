#pragma once
// Putting a fresh test log in place of a stored one of the same name.
//
// The new log is made first, under a passing name, and takes the name only
// once the old log is gone, so that a failure at any step leaves the old log
// as it was (and no half-made new one behind). A log that another session
// holds open (157) is never removed: the 157 reaches the caller.

#include "platform/vex/vexasset.h"

#include <QString>

#include <functional>

// Replaces existing (a log of folder) by a new, empty log named name and
// returns it. prepare, when given, is applied to the new log before it is
// stored (the run dialogs set the log's suite there). Throws the server's
// _com_error; then nothing has changed.
vex::IVexAssetPtr ReplaceLog(const vex::IVexAssetPtr& folder, const vex::IVexAssetPtr& existing, const QString& name,
                             const std::function<void(vex::IVexAsset&)>& prepare = {});

// A new log named name in folder, with prepare applied before it is stored.
vex::IVexAssetPtr CreateLog(const vex::IVexAssetPtr& folder, const QString& name,
                            const std::function<void(vex::IVexAsset&)>& prepare = {});
