#pragma once
// Opening load-test report outputs in their windows, and keeping the output
// of a run when no window can show it.
#include <QByteArray>
#include <QString>

#include <optional>

// Opens a report output in its window: source is either the control file of
// a finished run (a path ending in "ctl") or the packed name list of a
// stored output (CReportOutputStore::PackedNameList). readOnly opens the
// output without taking its lock, as another user would see it. True when a
// window shows it (or an open window of the same stored output came to the
// front: that one is then the one shown).
bool OpenReportOutputWindow(const QByteArray& source, bool readOnly = false);

// Whether this program shows report output windows (the full client
// registers them; the edition does not).
bool ReportOutputWindowsRegistered();
void RegisterReportOutputWindows(bool registered = true);

// Keeps the output of a finished run that no window shows: it is stored as
// a report output asset of its test log under its automatic name. Answers
// the sentence that says where it is, or none when nothing could be kept
// (the run's files are then left to the caller).
std::optional<QString> KeepUnshownReportOutput(const QString& controlFile);
