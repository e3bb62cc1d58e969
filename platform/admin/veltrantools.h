#pragma once
// The administration server's tools object: which of the maker's tools are
// available, and the start of the requirements and modelling tools.
//
// Values come from the administration settings file (see
// CVeltranAdminSettings), section "Tools". Without a value: the defect
// tracker is available, the GUI recorder is not (nothing stands in for it),
// and the requirements and modelling tools are available when their program
// is configured.

#include <QString>
#include <QStringList>

class CVeltranTools
{
public:
    // Reads the settings file once, at construction.
    CVeltranTools();

    // The five values start-up reads, in its order of calls.
    bool IsDefectToolAvailable() const { return m_defectTool; }
    bool IsRequirementsToolAvailable() const { return m_requirementsTool; }
    bool IsRecorderAvailable() const { return m_recorder; }
    int GetValue12() const { return m_value12; } // read, never used by the program
    bool IsModelToolAvailable() const { return m_modelTool; }

    // Start the tools whose programs the settings name ("Tools/RequirementsProgram",
    // "Tools/ModelProgram"). The requirements tool gets the project's
    // requirements value as its only argument. False with *error set when no
    // program is configured or it could not be started.
    bool StartRequirementsTool(const QString& requirementsValue, QString* error) const;
    bool StartModelTool(QString* error) const;

private:
    bool Start(const QString& program, const QStringList& args, QString* error) const;

    bool m_defectTool = true;
    bool m_requirementsTool = true;
    bool m_recorder = true;
    int m_value12 = 1;
    bool m_modelTool = true;
    QString m_requirementsProgram;
    QString m_modelProgram;
};
