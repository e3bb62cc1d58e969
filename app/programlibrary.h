// Optional libraries of the maker (the report print engine, the help
// library): looked up only in the program's own folder, never by bare name
// through the loader's search path and never from a settings value, so that
// nobody can slip another library in.
#pragma once

#include <QString>

#include <memory>

class QLibrary;

class CProgramLibrary {
public:
    // The folders searched (the program's own folder).
    static QString ProgramFolder();
    // Loads baseName ("vxarpt") from the program's folder; null when it is
    // not present there or does not load.
    static std::unique_ptr<QLibrary> Load(const QString& baseName);
};
