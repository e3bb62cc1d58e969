#include "platform/vex/vexpassword.h"

#include "platform/vex/vexerror.h"

#include <sodium.h>

#include <cstdlib>
#include <cstring>

namespace vex {

namespace {

void limits(unsigned long long& ops, size_t& mem)
{
    const char* env = std::getenv("CASEWRIGHT_PWHASH");
    const QByteArray level = env ? QByteArray(env) : QByteArray("interactive");
    if (level == "min") {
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

} // namespace

QString HashPassword(const QString& password)
{
    ensureSodium();
    unsigned long long ops = 0;
    size_t mem = 0;
    limits(ops, mem);
    QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(out, pw.constData(), size_t(pw.size()), ops, mem);
    sodium_memzero(pw.data(), size_t(pw.size()));
    if (rc != 0)
        ThrowError(err::General, QStringLiteral("Hashing the password failed (out of memory)."));
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& hash, const QString& password)
{
    ensureSodium();
    const QByteArray h = hash.toLatin1();
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES)
        return false;
    char buf[crypto_pwhash_STRBYTES] = {};
    std::memcpy(buf, h.constData(), size_t(h.size()));
    QByteArray pw = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(buf, pw.constData(), size_t(pw.size())) == 0;
    sodium_memzero(pw.data(), size_t(pw.size()));
    return ok;
}

} // namespace vex
