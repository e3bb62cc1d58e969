#pragma once
// The shared variables of a run: the suite's named 32-bit values, which
// every virtual tester of the run sees, and which the monitor may change
// while the run goes on. The table is made once, before the run starts, and
// its entries never move or go; each value is a single atomic word, so any
// thread reads or changes it without a lock.
//
// Arithmetic is 32-bit two's-complement and wraps on overflow (as the
// scripts' integers do): 2147483647 + 1 gives -2147483648, and
// -2147483648 / -1 gives -2147483648. A division by zero is refused and
// leaves the value as it was.

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vxengine {

// One shared variable of a suite: its name and the value a run starts with.
struct SharedVariable {
    QString name;
    int32_t initial = 0;
};

// A shared variable line of a suite ("name = value", optionally followed by
// " # comment"): the name and the value; nullopt for a line without a name.
// A value that is not a 32-bit number reads as 0, as the suite file stores it.
std::optional<SharedVariable> ParseSharedVariableLine(const QString& line);

// The result of applying op ('+', '-', '*', '/', '=') with operand to value,
// wrapping in 32 bits; nullopt for a division by zero or an unknown op.
std::optional<int32_t> ApplySharedVariableOp(int32_t value, char op, int32_t operand);

class SharedVariables
{
  public:
    explicit SharedVariables(const std::vector<SharedVariable>& variables);
    SharedVariables(const SharedVariables&) = delete;
    SharedVariables& operator=(const SharedVariables&) = delete;

    int Count() const { return int(m_names.size()); }
    const QStringList& Names() const { return m_names; }
    // The index of the first variable of that name (case-sensitive), -1 for none.
    int IndexOf(const QString& name) const;
    // The current value; 0 for an index out of range.
    int32_t Value(int index) const;
    // Applies the operation atomically and answers the new value in
    // *result; false (the value unchanged, *result the current value) for a
    // division by zero, an unknown op or an index out of range.
    bool Apply(int index, char op, int32_t operand, int32_t* result = nullptr);

  private:
    QStringList m_names;
    std::unique_ptr<std::atomic<int32_t>[]> m_values;
};

} // namespace vxengine
