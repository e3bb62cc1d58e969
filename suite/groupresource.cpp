/*
 * Turns a group resource into display text and sets it from a display name or a key, looking
 * computers and lists up in the datastore. The key in name is the stored identity; display names
 * are only looked up, and GetDisplayName may itself rewrite the key.
 */
#include "suite/groupresource.h"

#include "suite/suite.h"
#include "suite/suitedatastore.h"
#include "suite/suiteenvironment.h"
#include "suite/suitestrings.h"

namespace
{
QString KnownDisplayName(const QString& key)
{
    return GetComputerDisplayNameInActiveSuite(key);
}

QString Deleted(const QString& displayName)
{
    return FormatInserts(SuiteString(suitestr::DeletedSuffix), {displayName});
}
} // namespace

QString CGroupResource::GetDisplayName(bool* exists)
{
    // Tested before the kind, because the default master also has kind Computer and would
    // otherwise be looked up as a key.
    if (IsMaster())
        return SuiteString(suitestr::LocalComputer);
    ISuiteDatastore& ds = CSuiteEnvironment::Datastore();
    if (IsComputer()) {
        const auto c = ds.ComputerByKey(name);
        if (c.ok())
            return c.value.displayName;
        const QString known = KnownDisplayName(name);
        const auto byName = ds.ComputerByDisplayName(known);
        if (!known.isEmpty() && byName.ok()) {
            // The computer's key changed: follow it.
            name = byName.value.key;
            return known;
        }
        // Only false is ever written, so the caller sets the flag to true before the call.
        if (exists)
            *exists = false;
        return Deleted(known);
    }
    if (IsComputerList()) {
        const auto l = ds.ComputerListByKey(name);
        if (l.ok())
            return l.value.displayName;
        if (exists)
            *exists = false;
        return Deleted(KnownDisplayName(name));
    }
    return {};
}

int CGroupResource::Resolve(const QString& displayName, int newCount)
{
    if (displayName == SuiteString(suitestr::LocalComputer)) {
        count = newCount;
        return 0;
    }
    const auto c = CSuiteEnvironment::Datastore().ComputerByDisplayName(displayName);
    if (!c.ok())
        return 0;
    name = c.value.key;
    kind = kComputer;
    count = newCount;
    return 1;
}

int CGroupResource::ResolveComputer(const QString& key)
{
    if (key == kMaster) {
        SetDefault();
        return 1;
    }
    const auto c = CSuiteEnvironment::Datastore().ComputerByKey(key);
    if (c.ok()) {
        name = c.value.key;
        kind = kComputer;
        return 1;
    }
    // Only a definite not-found stores the unknown key, still with a return of 0; another failure
    // leaves the resource as it was.
    if (c.notFound()) {
        name = key;
        kind = kComputer;
    }
    return 0;
}

int CGroupResource::ResolveComputerList(const QString& key)
{
    const auto l = CSuiteEnvironment::Datastore().ComputerListByKey(key);
    // The key is kept even when the lookup fails; only the return value tells.
    name = l.ok() ? l.value.key : key;
    kind = kComputerList;
    return l.ok() ? 1 : 0;
}
