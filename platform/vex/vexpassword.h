#pragma once
// One-way password hashes (libsodium crypto_pwhash_str). Nothing reversible
// is ever stored.
//
// The work factor comes from the environment variable CASEWRIGHT_PWHASH:
// "interactive" (default), "moderate" or "sensitive". Anything weaker than
// libsodium's interactive limits is refused with an error; only test
// programs, which link a hook of their own (cw_allow_weak_password_hash),
// may ask for "min" to keep their runs short.
#include <QString>

struct CwEarlyPasswordCheck;

namespace vex {

QString HashPassword(const QString& password);
// False for a wrong password and for an empty or damaged hash (an unknown
// user); both cost the same hashing work, so that the time of the answer
// does not tell which user names exist.
bool VerifyPassword(const QString& hash, const QString& password);

// The answer of a check that the program's launcher began
// (earlypasswordcheck.h): the next VerifyPassword offers it its hash (empty
// for an empty or damaged one) and password, and takes its answer when they
// are what it checked. Null drops a check not yet offered.
void AdoptEarlyPasswordCheck(CwEarlyPasswordCheck* check);

namespace testing {
// How many password hash computations this process has made.
long PasswordHashWork();
} // namespace testing

} // namespace vex
