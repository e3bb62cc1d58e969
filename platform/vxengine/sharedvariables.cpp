/*
 * Reads suite lines into names with starting values, and keeps a run's values in a fixed array of
 * atomics that several threads can read and change at once. The constructor fills the name list
 * and the array in the same order, so one index addresses both. After that a value changes only
 * through Apply, which works out the next value with ApplySharedVariableOp and publishes it by
 * compare-and-swap.
 */
#include "platform/vxengine/sharedvariables.h"

#include <limits>

namespace vxengine {

namespace {
// Two's-complement wrap of a 64-bit result into 32 bits, without the
// undefined behaviour of a signed overflow.
int32_t Wrap(int64_t v)
{
    return int32_t(uint32_t(uint64_t(v) & 0xFFFFFFFFu));
}
} // namespace

std::optional<SharedVariable> ParseSharedVariableLine(const QString& line)
{
    // The blanks belong to the separator: "a=5" does not hold it, so the whole line becomes the
    // name and the value is 0.
    const qsizetype eq = line.indexOf(QStringLiteral(" = "));
    QString name = (eq < 0 ? line : line.left(eq)).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    QString rest = eq < 0 ? QString() : line.mid(eq + 3);
    const qsizetype hash = rest.indexOf(QStringLiteral("# "));
    if (hash >= 0)
        rest = rest.left(hash);
    // Blanks inside the number go too: "x = 1 000 # start" loses its comment, then reads as 1000.
    rest.remove(QLatin1Char(' '));
    bool ok = false;
    const int value = rest.toInt(&ok);
    return SharedVariable{name, ok ? int32_t(value) : 0};
}

std::optional<int32_t> ApplySharedVariableOp(int32_t value, char op, int32_t operand)
{
    switch (op) {
    case '+':
        return Wrap(int64_t(value) + int64_t(operand));
    case '-':
        return Wrap(int64_t(value) - int64_t(operand));
    case '*':
        // The full product fits in 64 bits; its low 32 bits are the result.
        return Wrap(int64_t(value) * int64_t(operand));
    case '/':
        if (operand == 0)
            return std::nullopt;
        // The one quotient that does not fit: INT32_MIN / -1 wraps to itself.
        return Wrap(int64_t(value) / int64_t(operand));
    case '=':
        return operand;
    default:
        return std::nullopt;
    }
}

SharedVariables::SharedVariables(const std::vector<SharedVariable>& variables)
    : m_values(std::make_unique<std::atomic<int32_t>[]>(variables.size()))
{
    // Relaxed stores are enough here, as no other thread can know the object while it is being
    // constructed.
    for (size_t i = 0; i < variables.size(); ++i) {
        m_names << variables[i].name;
        m_values[i].store(variables[i].initial, std::memory_order_relaxed);
    }
}

int SharedVariables::IndexOf(const QString& name) const
{
    return int(m_names.indexOf(name));
}

int32_t SharedVariables::Value(int index) const
{
    if (index < 0 || index >= Count())
        return 0;
    return m_values[size_t(index)].load(std::memory_order_acquire);
}

bool SharedVariables::Apply(int index, char op, int32_t operand, int32_t* result)
{
    if (index < 0 || index >= Count()) {
        if (result)
            *result = 0;
        return false;
    }
    std::atomic<int32_t>& slot = m_values[size_t(index)];
    int32_t seen = slot.load(std::memory_order_acquire);
    // A failed exchange, which the weak form may also report without any change, reloads seen, so
    // each pass starts from the current value. Two threads adding 1 to 5 end at 7: the slower one
    // finds 6 and computes again.
    for (;;) {
        const std::optional<int32_t> next = ApplySharedVariableOp(seen, op, operand);
        if (!next) {
            if (result)
                *result = seen;
            return false;
        }
        // Another thread's change in between: apply to its result instead.
        if (slot.compare_exchange_weak(seen, *next, std::memory_order_acq_rel, std::memory_order_acquire)) {
            if (result)
                *result = *next;
            return true;
        }
    }
}

} // namespace vxengine
