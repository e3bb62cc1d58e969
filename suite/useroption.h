#pragma once
// Settings of the virtual testers of one user group ("All" for every group),
// or of one tester of a fixed group.

#include "suite/vuenvironmentvarlist.h"

#include <QStringList>

class CUserOption
{
  public:
    static constexpr int kUnset = -1;          // what the constructor stores
    static constexpr int kUnsetRead = 0x10000; // what the reader and dialogs store
    static constexpr int kSeedFlagsUnset = 5;

    QString name;
    int userNumber = 0;
    QStringList envVars;
    CVUEnvironmentVarList vuVars;
    int startScripts = kUnset;
    int scriptLimit = kUnset;
    int seed = kUnset;
    int seedFlags = kSeedFlagsUnset;

    // Set when the upper 16 bits are clear.
    static bool IsSet(int value) { return (unsigned(value) & 0xFFFF0000u) == 0; }

    void Copy(const CUserOption& other)
    {
        if (&other != this)
            *this = other;
    }
    bool IsDefault() const;
    bool operator==(const CUserOption&) const = default;

    // The "All" option of a new suite.
    static CUserOption MakeDefaultAll();
};
