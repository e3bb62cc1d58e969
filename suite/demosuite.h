#pragma once
// The suites of the demo project: one in user-group mode holding every
// item kind, one in computer-group mode and a small one, each written to
// its file so that a new user can open them.

#include <QString>

class CSuite;

namespace demosuite
{
// Fills an empty suite with the demo content of that name ("Load - browse
// and buy", "Nightly regression", "Smoke"; any other name gets the small
// one) and answers its group mode.
int Build(CSuite& suite, const QString& name);
// Builds the named demo suite and writes it to path; false when the file
// cannot be written.
bool WriteFile(const QString& name, const QString& path);
} // namespace demosuite
