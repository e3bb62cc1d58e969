#include "platform/vex/vexpassword.h"

#include "platform/vex/earlypasswordcheck.h"
#include "platform/vex/vexerror.h"

#include <sodium.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

// Defined only by test programs.
extern "C" int cw_allow_weak_password_hash() __attribute__((weak));

namespace vex {

namespace {

std::atomic<long> g_work{0};
std::atomic<CwEarlyPasswordCheck*> g_early{nullptr};

void limits(unsigned long long& ops, size_t& mem)
{
    const char* env = std::getenv("CASEWRIGHT_PWHASH");
    const QByteArray level = env ? QByteArray(env) : QByteArray("interactive");
    if (level == "min") {
        if (!cw_allow_weak_password_hash || !cw_allow_weak_password_hash())
            ThrowError(err::InvalidArgument,
                       QStringLiteral("CASEWRIGHT_PWHASH=min is weaker than the least password hashing allowed "
                                      "(\"interactive\": %1 passes over %2 MiB). Use interactive, moderate or "
                                      "sensitive.")
                           .arg(crypto_pwhash_OPSLIMIT_INTERACTIVE)
                           .arg(crypto_pwhash_MEMLIMIT_INTERACTIVE / (1024 * 1024)));
        ops = crypto_pwhash_OPSLIMIT_MIN;
        mem = crypto_pwhash_MEMLIMIT_MIN;
    } else if (level == "moderate") {
        ops = crypto_pwhash_OPSLIMIT_MODERATE;
        mem = crypto_pwhash_MEMLIMIT_MODERATE;
    } else if (level == "sensitive") {
        ops = crypto_pwhash_OPSLIMIT_SENSITIVE;
        mem = crypto_pwhash_MEMLIMIT_SENSITIVE;
    } else {
        ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
        mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    }
}

void ensureSodium()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        ThrowError(err::General, QStringLiteral("The cryptography library failed to start."));
}

// The password as UTF-8 in a buffer that is wiped when it goes.
struct Utf8Secret {
    QByteArray bytes;
    explicit Utf8Secret(const QString& text) : bytes(text.toUtf8()) {}
    ~Utf8Secret()
    {
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), size_t(bytes.size()));
    }
};

} // namespace

QString HashPassword(const QString& password)
{
    ensureSodium();
    unsigned long long ops = 0;
    size_t mem = 0;
    limits(ops, mem);
    Utf8Secret pw(password);
    char out[crypto_pwhash_STRBYTES];
    ++g_work;
    const int rc = crypto_pwhash_str(out, pw.bytes.constData(), size_t(pw.bytes.size()), ops, mem);
    if (rc != 0)
        ThrowError(err::General, QStringLiteral("Hashing the password failed (out of memory)."));
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& hash, const QString& password)
{
    ensureSodium();
    const QByteArray h = hash.toLatin1();
    char buf[crypto_pwhash_STRBYTES] = {};
    bool wellFormed = !h.isEmpty() && h.size() < crypto_pwhash_STRBYTES;
    if (wellFormed) {
        std::memcpy(buf, h.constData(), size_t(h.size()));
        // -1: not a hash this library made; a check would fail at once.
        wellFormed = crypto_pwhash_str_needs_rehash(buf, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != -1;
    }
    Utf8Secret pw(password);
    ++g_work;
    // The launcher's check counts only for the very hash and password it
    // checked (the empty hash for no such user); it is offered once,
    // whatever it answers.
    if (CwEarlyPasswordCheck* early = g_early.exchange(nullptr)) {
        const int answer = early->take(early, wellFormed ? buf : "",
                                       reinterpret_cast<const unsigned char*>(pw.bytes.constData()),
                                       size_t(pw.bytes.size()));
        if (answer >= 0)
            return wellFormed && answer == 1;
    }
    if (wellFormed)
        return crypto_pwhash_str_verify(buf, pw.bytes.constData(), size_t(pw.bytes.size())) == 0;
    // No such user: the work of a check at the configured strength, then no.
    unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    try {
        limits(ops, mem);
    } catch (const _com_error&) {
    }
    char out[crypto_pwhash_STRBYTES];
    // Only the work counts: the answer is no whatever the hash.
    if (crypto_pwhash_str(out, pw.bytes.constData(), size_t(pw.bytes.size()), ops, mem) != 0)
        return false;
    sodium_memzero(out, sizeof out);
    return false;
}

void AdoptEarlyPasswordCheck(CwEarlyPasswordCheck* check)
{
    g_early.store(check && check->version == kCwEarlyPasswordCheckVersion && check->take ? check : nullptr);
}

namespace testing {
long PasswordHashWork() { return g_work.load(); }
} // namespace testing

} // namespace vex
