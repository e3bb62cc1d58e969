#pragma once
// Handling of clear passwords: taken out of the command line and the
// environment the moment they are read (so /proc/PID/cmdline and
// /proc/PID/environ no longer show them), wiped in memory once used, and no
// core dump while one is held.
#include <QByteArray>
#include <QString>

#include <optional>

namespace secret {

// Overwrites the text in place, so that every copy sharing its buffer (Qt's
// implicit sharing) is wiped too, then empties the string.
void Wipe(QString& text);
void Wipe(QByteArray& bytes);

// The text of one argument of main's argv, which is then overwritten in
// place with zero bytes.
QString TakeArgument(char* argument);

// The value of an environment variable; its text in the environment block
// is overwritten in place and the variable removed. Nothing when unset.
std::optional<QString> TakeEnvironment(const char* name);

// While any of these lives the process may not dump core (and is not
// dumpable, so that other processes of the user cannot read its memory);
// the settings from before come back when the last one ends.
class NoCoreDumps {
public:
    NoCoreDumps();
    ~NoCoreDumps();
    NoCoreDumps(const NoCoreDumps&) = delete;
    NoCoreDumps& operator=(const NoCoreDumps&) = delete;
};

} // namespace secret
