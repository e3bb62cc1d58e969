#pragma once
// Properties that refer to another asset by its key (a build's "Iteration"):
// what a person reads in place of the key.
#include "platform/vex/vexserver.h"

#include <QString>

// The name of the asset of type typeName whose key is value; the value itself
// when it is no such key (a name typed by hand, an asset since deleted).
QString AssetRefName(const vex::IVexProjectPtr& project, const QString& typeName, const QString& value);
// The readable text of an asset's property: asset references by name.
QString PropertyValueText(const vex::IVexProjectPtr& project, const QString& assetType, const QString& property,
                          const QVariant& value);
