#pragma once
// Helpers of the system library that the maker's tools share: where the
// tools live, how a program is started, small path helpers and the trace.

#include <QString>
#include <QStringList>

#include <functional>

// The folder of the maker's executables: VELT_VXHOME when set, else the
// folder of the running program.
QString PelkExecutablesDir();

// The private folder (owner-only) that holds the tools' channel sockets,
// inside the user's runtime folder. Empty when no safe folder exists.
QString PelkRuntimeDir();

// The socket path of a component's channel, or empty (see PelkRuntimeDir).
QString PelkComponentSocketPath(int componentId);

// The library's settings file (installed components, tool programs, web page).
// CASEWRIGHT_VXSYS_INI names it; else "casewright/vxsys.ini" in the user's
// configuration folder.
QString PelkSettingsPath();

// Starts program with args directly (no shell, no command-line parsing).
// show and mode are accepted for the callers' sake and have no effect.
// Answers true when the program started; else *error (when given) holds a
// non-zero cause (2: program not found or not executable, 1: start failed).
bool ExecApplication(const QString& program, const QStringList& args, int show, int mode, int* error);

// Replaces the extension of the file name in path (after the last dot of the
// last path component) with ext; an empty ext removes it. ext may be given
// with or without its dot.
void UTLChgExt(QString& path, const QString& ext);
void PelkFI_SetExt(QString& path, const QString& ext, int flag);

// True when path names an existing file (not a folder).
bool PelkFI_FileExists(const QString& path);

// Opens an existing document file in the desktop's default program for its
// kind (the shell's "open"). Anything but an existing regular file is
// refused (false) and nothing starts. Tests replace the desktop with
// SetShellOpenHandler (an empty handler restores it).
bool PelkShellOpen(const QString& path);
void SetShellOpenHandler(std::function<bool(const QString& path)> handler);

// Closes the help viewer's windows: the viewer registers how with
// SetKillWinHelpHandler (nothing happens while none is registered).
void PelkKillWinHelp();
void SetKillWinHelpHandler(std::function<void()> handler);

// Opens the maker's web page ("Web/Url" in the settings). False when no page
// is configured or it could not be opened.
bool VeltranOnTheWeb(int page);

// Writes one printf-style trace line to the "vxsys.trace" logging category.
void ftrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
