#pragma once
// Datastore error numbers (failure code = 0x80040200 + number) and the one
// place that throws them.
#include "platform/vex/comerror.h"

namespace vex {

namespace err {
inline constexpr int General = 1;            // storage failure; description says what
inline constexpr int InvalidArgument = 2;    // empty name, unknown type, bad value
inline constexpr int NotLoggedIn = 3;        // call before Login or after Logout
inline constexpr int AccessDenied = 5;       // the user lacks the right for this change
inline constexpr int BadIndex = 8;           // collection item outside 1..Count
inline constexpr int NotFound = 9;           // object deleted or no such object
inline constexpr int NoSuchTestCase = 84;    // test case does not exist
inline constexpr int TooLong = 87;           // path or name too long
inline constexpr int CreateFailed = 111;     // creating or loading failed
inline constexpr int SameName = 156;         // a sibling of that type has that name
inline constexpr int InUse = 157;            // locked by another session
inline constexpr int LoginFailed = 172;      // login refused or cancelled
inline constexpr int NoConfiguration = 191;  // no defect configuration for the project
inline constexpr int NotSupported = 203;     // operation not offered by this store
inline constexpr int NoMasterDatabase = 13224;
} // namespace err

// Throws _com_error(MakeHResult(number), description, interfaceId).
[[noreturn]] void ThrowError(int number, const QString& description = {},
                             const QString& interfaceId = {});

} // namespace vex
