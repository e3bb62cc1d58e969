#pragma once
// What an asset name may be: not empty, at most the datastore's longest
// name, and none of the characters \ / : * ? " < > | . ; nor control
// characters (the same rule as the program's asset-name edit).
#include <QString>

bool IsValidAssetName(const QString& name);
// The refused characters, for messages.
QString RefusedNameCharacters();
