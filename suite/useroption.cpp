/*
 * Tells whether an option holds any setting, and builds the filled-in option a new suite starts
 * with.
 */
#include "suite/useroption.h"

#include "suite/suitestrings.h"

// Name and user number are ignored; -1 and 0x10000 both count as unset.
bool CUserOption::IsDefault() const
{
    return envVars.isEmpty() && vuVars.IsEmpty() && seedFlags == kSeedFlagsUnset && !IsSet(startScripts) &&
           !IsSet(scriptLimit) && !IsSet(seed);
}

CUserOption CUserOption::MakeDefaultAll()
{
    CUserOption o;
    o.name = SuiteString(suitestr::All);
    o.userNumber = 0;
    o.vuVars.Set(CVUEnvironmentVar(66, 255));
    o.startScripts = 0;
    o.scriptLimit = 60000;
    o.seed = 1;
    o.seedFlags = 1;
    return o;
}
