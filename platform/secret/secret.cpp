/*
 * Clears secret text where it lies and holds off core dumps meanwhile. The Take functions copy a
 * value out before zeroing its source, leaving the caller a copy to pass to Wipe. NoCoreDumps
 * objects share a depth counter and saved settings under g_lock: the first saves and lowers, the
 * last restores.
 */
#include "platform/secret/secret.h"

#include <sodium.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/prctl.h>
#include <sys/resource.h>

extern char** environ;

namespace secret {

void Wipe(QString& text)
{
    // Static text (a literal) is read-only and holds nothing secret.
    if (text.data_ptr().isMutable() && !text.isEmpty())
        sodium_memzero(const_cast<char16_t*>(text.data_ptr().data()), size_t(text.size()) * sizeof(char16_t));
    text.clear();
}

void Wipe(QByteArray& bytes)
{
    if (bytes.data_ptr().isMutable() && !bytes.isEmpty())
        sodium_memzero(const_cast<char*>(bytes.data_ptr().data()), size_t(bytes.size()));
    bytes.clear();
}

QString TakeArgument(char* argument)
{
    if (!argument)
        return {};
    const size_t length = std::strlen(argument);
    QString text = QString::fromLocal8Bit(argument, qsizetype(length));
    sodium_memzero(argument, length);
    return text;
}

std::optional<QString> TakeEnvironment(const char* name)
{
    const size_t nameLength = std::strlen(name);
    std::optional<QString> value;
    for (char** e = environ; e && *e; ++e) {
        // The '=' test keeps longer names out: for PASS, the entry PASSWORD=x matches four
        // characters but has 'W' where '=' must stand.
        if (std::strncmp(*e, name, nameLength) != 0 || (*e)[nameLength] != '=')
            continue;
        char* text = *e + nameLength + 1;
        const size_t length = std::strlen(text);
        // If the name occurs twice, the first value is returned and both are zeroed.
        if (!value)
            value = QString::fromLocal8Bit(text, qsizetype(length));
        sodium_memzero(text, length);
    }
    ::unsetenv(name);
    return value;
}

namespace {
std::mutex g_lock;
int g_depth = 0;
int g_dumpable = 1;
rlimit g_core{};
} // namespace

NoCoreDumps::NoCoreDumps()
{
    std::lock_guard lock(g_lock);
    if (g_depth++ > 0)
        return;
    g_dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    ::getrlimit(RLIMIT_CORE, &g_core);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    // Only the soft limit drops to 0: an unprivileged process cannot raise a lowered hard limit
    // again, so the destructor could not restore it.
    rlimit none = g_core;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &none);
}

NoCoreDumps::~NoCoreDumps()
{
    std::lock_guard lock(g_lock);
    if (--g_depth > 0)
        return;
    ::setrlimit(RLIMIT_CORE, &g_core);
    if (g_dumpable >= 0)
        ::prctl(PR_SET_DUMPABLE, g_dumpable, 0, 0, 0);
}

} // namespace secret
