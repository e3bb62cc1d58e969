#pragma once
// Where the administration server stand-in keeps its values: an INI file
// named by CASEWRIGHT_ADMIN_INI, else "casewright/admin.ini" in the user's
// configuration folder.
//
//   [Tools]      DefectTracker (default true), RequirementsTool, ModelTool
//                (default: their program is set), GuiRecorder (default
//                false), Value12 (default 1), RequirementsProgram,
//                ModelProgram
//   [Projects]   an array (size, 1\Path, 1\DefectDatabase, 1\Requirements, ...)

#include <QString>

class CVeltranAdminSettings
{
public:
    static QString Path();
};
