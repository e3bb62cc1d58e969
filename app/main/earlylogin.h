#pragma once
// The launcher's share of the login: with the whole login on the command
// line and a SQLite project, the user's password is verified on a thread of
// its own while the program's libraries load, and the program takes the
// answer through a CwEarlyPasswordCheck. No Qt here: the launcher loads it
// only with the program.
//
// Everything read here is a hint. The program reads its command line, its
// project and the user's hash again in full, and uses the answer only for
// the very hash and password that were verified (vex::VerifyPassword); a
// project, user or password read differently here only costs the time.
#include "platform/vex/earlypasswordcheck.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace earlylogin {

// The login as the program reads it: the values of the switches /user,
// /project and /password ("-" or "/", any case; "/a/b" is a path, not a
// switch), the password from CASEWRIGHT_PASSWORD when the command line has
// none. Nothing is taken out or wiped: the program does that.
struct Login {
    std::string user;
    std::string project;
    const char* password = nullptr; // in argv or the environment
    std::size_t length = 0;
};
// True when all three are given.
bool ReadLogin(int argc, char** argv, Login& login);

// The stored hash of `user` in the SQLite project that the project file
// names, read without changing anything: empty for an unknown user (or a
// stored text that is no hash), nothing for any other project or anything
// that cannot be read at once.
std::optional<std::string> StoredHash(const std::string& projectFile, const std::string& user);

// One verification of a password against a hash, on a thread of its own.
class Check {
public:
    // Null when the command line holds no whole login of a SQLite project.
    static std::unique_ptr<Check> Start(int argc, char** argv);
    // Null for a hash that is not one of libsodium's or an empty password.
    // With an empty hash (an unknown user) the check does the work of one
    // at the configured strength and answers no, as the datastore does.
    static std::unique_ptr<Check> Start(const std::string& hash, const char* password, std::size_t length);

    // Waits for the thread. The copy of the password is wiped by then.
    ~Check();
    Check(const Check&) = delete;
    Check& operator=(const Check&) = delete;

    // The record the program takes the answer from; it lives as long as
    // this object.
    CwEarlyPasswordCheck* Record();

private:
    struct State;
    Check();
    std::unique_ptr<State> m_state;
    CwEarlyPasswordCheck m_record{};
};

} // namespace earlylogin
