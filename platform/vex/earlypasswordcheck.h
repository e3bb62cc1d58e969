#pragma once
// A password check begun before the program's own libraries are loaded.
//
// The shipped program's executable is a small launcher: with the whole
// login on the command line it reads the user's stored hash from a SQLite
// project and starts verifying the password on a thread of its own, then
// loads the program, which hands this record to the datastore
// (vex::AdoptEarlyPasswordCheck). The datastore's own check uses the answer
// only for the very hash and password that were checked; anything else is
// checked again as usual. Plain C, so that the launcher needs neither Qt
// nor the datastore library.
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { kCwEarlyPasswordCheckVersion = 1 };

struct CwEarlyPasswordCheck {
    unsigned version; // kCwEarlyPasswordCheckVersion
    // Called once, by the datastore's check of `hash` against `password`
    // (UTF-8, `length` bytes); the empty hash stands for an unknown user,
    // whose check is the work of one at the configured strength. Answers 1
    // or 0 (the password matches the hash or not) when these are what was
    // checked, waiting for the check to end; -1 when they are not, or when
    // the record was already used.
    int (*take)(struct CwEarlyPasswordCheck* self, const char* hash, const unsigned char* password,
                size_t length);
    void* state; // the launcher's
};

// The entry of the program library that the launcher loads: the program's
// main, with the check the launcher began (null when it began none).
typedef int (*CwProgramMain)(int argc, char** argv, struct CwEarlyPasswordCheck* early);
#define CW_PROGRAM_MAIN_SYMBOL "CasewrightProgramMain"

#ifdef __cplusplus
}
#endif
