#include "platform/admin/veltrantools.h"

#include "platform/admin/veltranadminsettings.h"

#include <QProcess>
#include <QSettings>

CVeltranTools::CVeltranTools()
{
    QSettings settings(CVeltranAdminSettings::Path(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Tools"));
    m_requirementsProgram = settings.value(QStringLiteral("RequirementsProgram")).toString();
    m_modelProgram = settings.value(QStringLiteral("ModelProgram")).toString();
    // The defect tracker is our own program, always installed with the
    // client. The GUI recorder has no program here; the requirements and
    // modelling tools are there only when a program is named for them.
    m_defectTool = settings.value(QStringLiteral("DefectTracker"), true).toBool();
    m_requirementsTool = settings.value(QStringLiteral("RequirementsTool"), !m_requirementsProgram.isEmpty()).toBool();
    m_recorder = settings.value(QStringLiteral("GuiRecorder"), false).toBool();
    m_value12 = settings.value(QStringLiteral("Value12"), 1).toInt();
    m_modelTool = settings.value(QStringLiteral("ModelTool"), !m_modelProgram.isEmpty()).toBool();
}

bool CVeltranTools::StartRequirementsTool(const QString& requirementsValue, QString* error) const
{
    return Start(m_requirementsProgram, {requirementsValue}, error);
}

bool CVeltranTools::StartModelTool(QString* error) const
{
    return Start(m_modelProgram, {}, error);
}

bool CVeltranTools::Start(const QString& program, const QStringList& args, QString* error) const
{
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("The tool is not installed.");
        return false;
    }
    if (!QProcess::startDetached(program, args)) {
        if (error)
            *error = QStringLiteral("The tool could not be started.");
        return false;
    }
    return true;
}
