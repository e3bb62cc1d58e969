#pragma once
// One-way password hashes (libsodium crypto_pwhash_str). Nothing reversible
// is ever stored.
//
// The work factor comes from the environment variable CASEWRIGHT_PWHASH:
// "interactive" (default), "moderate" or "sensitive"; "min" exists for test
// runs only and is far too weak for real projects.
#include <QString>

namespace vex {

QString HashPassword(const QString& password);
bool VerifyPassword(const QString& hash, const QString& password);

} // namespace vex
