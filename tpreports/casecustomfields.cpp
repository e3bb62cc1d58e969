/*
 * Looks up one custom field of the project's test cases by its built name, for example 2 gives
 * "Custom2", and pairs its label with its definition.
 */
#include "tpreports/casecustomfields.h"

#include "platform/vex/vextypes.h"
#include "platform/vexui/propertynames.h"

CCaseCustomField CaseCustomField(const vex::IVexProjectPtr& project, int n)
{
    CCaseCustomField field;
    field.name = QStringLiteral("Custom%1").arg(n);
    field.displayName = CVexPropertyNames::AssetPropertyLabel(field.name);
    if (!project)
        throw _com_error(vex::HRESULT(0x80004003u), QStringLiteral("Invalid pointer"));
    // Without a match the definition stays empty, which is not an error.
    for (const vex::PropertyDefinition& d : project->PropertyDefinitions(QLatin1String(vex::type::Case)))
        if (d.name == field.name)
            field.definition = d;
    return field;
}
