#pragma once
// Virtual-user scripts: text files of timed commands (docs/vu-script-format.md)
// and their compiled form, which the execution engine runs. The compiler and
// checker (casewright-vuc) are thin programs over this.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vuscript {

enum class Op { Think, Request, TransactionBegin, TransactionEnd, Sync, Verify, Call };

struct Command {
    Op op = Op::Think;
    int line = 0;
    qint64 milliseconds = 0; // think time or request duration
    QString name;            // request, transaction, sync or verification point; function of a call
    QString library;         // library of a call
    QString outcome;         // request: pass, fail or error; verification: pass or fail
};

struct Problem {
    int line = 0; // 0: no line (the file as a whole)
    bool error = true;
    QString text;
};

struct Program {
    QString sourceName;
    QList<Command> commands;
    QList<Problem> problems;
    bool HasErrors() const;
};

struct Options {
    QHash<QString, QString> defines; // NAME -> value ("1" for a bare -D NAME)
    QStringList libraries;           // external libraries a script may call
};

// Longest script and longest line accepted.
inline constexpr qint64 kMaxScriptBytes = 16 * 1024 * 1024;
inline constexpr int kMaxLineLength = 4096;
// Longest think time or request duration: one day.
inline constexpr qint64 kMaxMilliseconds = 86400000;

Program Parse(const QByteArray& text, const QString& sourceName, const Options& options = {});

// The compiled form and the outline (docs/vu-script-format.md).
QByteArray CompiledForm(const Program& program);
QByteArray Outline(const Program& program);
// Reads a compiled form back; false (and nothing in program) when it is damaged.
bool ReadCompiledForm(const QByteArray& bytes, Program& program);

} // namespace vuscript
