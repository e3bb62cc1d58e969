#include "platform/vexui/propertynames.h"

#include "platform/vex/comerror.h"

namespace {
const QString kDisplayName = QStringLiteral("DisplayName");
} // namespace

CVexPropertyNames::CVexPropertyNames(const vex::IVexProjectPtr& project)
{
    if (!project)
        return;
    try {
        const vex::IVexAssetCollectionPtr types = project->Assets(vex::type::LogEventPropertyType);
        for (long i = 1; types && i <= types->Count(); ++i) {
            const vex::IVexAssetPtr type = types->Item(i);
            const QString name = type->Property(kDisplayName).toString();
            if (!name.isEmpty())
                m_names.insert(type->Name(), name);
        }
    } catch (const vex::_com_error&) {
        // Names read so far stay; the other keys show as they are.
    }
}

QString CVexPropertyNames::DisplayName(const QString& key) const { return m_names.value(key); }

QString CVexPropertyNames::Label(const QString& key) const
{
    const QString name = DisplayName(key);
    return name.isEmpty() ? key : name;
}
