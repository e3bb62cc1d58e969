#include "platform/controls/assetref.h"

#include "platform/vex/vextypes.h"

QString AssetRefName(const vex::IVexProjectPtr& project, const QString& typeName, const QString& value)
{
    if (!project || value.isEmpty())
        return value;
    try {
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
    return value.toString();
}
