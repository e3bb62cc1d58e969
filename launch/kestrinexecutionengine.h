#pragma once
// The main window's bridge to the Java/.NET functional-testing tool: hands
// "record a new GUI script" and "create a new GUI script" to the tool's
// integration library, loaded on first use from the maker's executables
// folder only (PelkExecutablesDir, then the program's folder), never through
// the system's library search.

#include <QString>
#include <QtGlobal>

class CKestrinExecutionEngine
{
public:
    enum : qint32 { NoKind = 0, Java = 1, DotNet = 2 };

    // The library's base name: "libkesbintapi.so" on this system.
    static constexpr const char* kLibraryName = "kesbintapi";

    virtual ~CKestrinExecutionEngine() = default;

    // False with no kind chosen, without the library, or when it lacks any
    // of its three entry points ("LoadVOF", "RecordNewVOFScript",
    // "CreateNewVOFScript"); the next call looks again.
    bool RecordNewVOFScript(qint32 a, qint32 b);
    bool CreateNewVOFScript(qint32 a);

    // Lets go of the library (at exit; tests use it to start afresh).
    static void UnloadLibrary();

    // Set by the caller before each request: 1 Java, 2 .NET.
    qint32 m_nScriptKind = NoKind;

private:
    // Loads and resolves what is missing; false when something is.
    static bool Resolve();
};
