/*
 * Turns stored property values into readable text: PropertyValueText sends a build's iteration key
 * through AssetRefName, shows flags as Yes or No and leaves other values as plain text.
 */
#include "platform/controls/assetref.h"

#include "platform/vex/vextypes.h"

#include <QCoreApplication>

QString AssetRefName(const vex::IVexProjectPtr& project, const QString& typeName, const QString& value)
{
    if (!project || value.isEmpty())
        return value;
    try {
        // A key the project cannot resolve makes the lookup throw; the catch then returns the text
        // unchanged.
        return project->AssetByKey(typeName, value)->Name();
    } catch (const _com_error&) {
        return value;
    }
}

QString PropertyValueText(const vex::IVexProjectPtr& project, const QString& assetType, const QString& property,
                          const QVariant& value)
{
    if (assetType == QLatin1String(vex::type::Build) && property == QLatin1String("Iteration"))
        return AssetRefName(project, QLatin1String(vex::type::Iteration), value.toString());
    // A yes-or-no value reads as one, however the store typed it.
    const bool flag = property == QLatin1String("Cached") && assetType == QLatin1String(vex::type::Log);
    // A log's "Cached" value stored as the integer 1 reads Yes here, not 1.
    if (value.metaType().id() == QMetaType::Bool || (flag && value.canConvert<int>()))
        return value.toBool() ? QCoreApplication::translate("PropertyValueText", "Yes")
                              : QCoreApplication::translate("PropertyValueText", "No");
    return value.toString();
}
