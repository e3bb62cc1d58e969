/*
 * Checks a proposed asset name on its trimmed text, so outer spaces neither count toward the
 * length limit nor make a blank name pass.
 */
#include "platform/controls/assetname.h"

#include "platform/vex/vextypes.h"

QString RefusedNameCharacters()
{
    return QStringLiteral("\\/:*?\"<>|.;");
}

bool IsValidAssetName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > vex::kMaxNameLength)
        return false;
    const QString refused = RefusedNameCharacters();
    for (const QChar c : trimmed)
        if (refused.contains(c) || c.category() == QChar::Other_Control)
            return false;
    return true;
}
