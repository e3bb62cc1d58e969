/*
 * Numbers the kinds of suite tree items and sorts them into families with small predicates.
 * Scenario and user-group kinds are not contiguous, so those tests list each value. Several
 * predicates compare with literal numbers, so renumbering an enumerator means changing them too.
 */
#pragma once
// A suite item's kind is the image index of its tree item.

enum SuiteItemKind : int {
    KindScript = 0,
    KindScenario = 1,
    KindUserGroup = 2,
    KindSyncPoint = 3,
    KindDelay = 4,
    KindSelectorSequential = 5,
    KindSelectorParallel = 6,
    KindSelectorRandom = 7,
    KindSelectorBalancing = 8,
    KindScript2 = 9,
    KindScript3 = 10,
    KindScenario2 = 11,
    KindScenario3 = 12,
    KindUserGroup2 = 13,
    KindUserGroup3 = 14,
    KindExecutable = 15,
    KindVirtualTester = 16,
    KindTransactor = 17,
    KindComputerGroupsRoot = 18,
    KindComputerGroup = 19,
    KindNestedSuite = 20,
    KindTestCaseFirst = 21,
    KindTestCaseLast = 28,
    KindFirstScriptType = 29,
};

inline bool IsScenarioKind(int k)
{
    return k == 1 || k == 11 || k == 12;
}
inline bool IsUserGroupKind(int k)
{
    return k == 2 || k == 13 || k == 14;
}
inline bool IsGroupKind(int k)
{
    return IsUserGroupKind(k) || k == KindComputerGroup;
}
inline bool IsSelectorKind(int k)
{
    return k >= 5 && k <= 8;
}
// Balancing (8) passes as well as random (7), so selector types 2 to 5 all qualify once
// SelectorKindForType has mapped them.
inline bool IsRandomSelectorKindValue(int k)
{
    return k == 7 || k == 8;
}
inline bool IsTestCaseKind(int k)
{
    return k >= KindTestCaseFirst && k <= KindTestCaseLast;
}

// The item kind of a selector type (index into the selector-name table).
inline int SelectorKindForType(int type)
{
    switch (type) {
    case 1:
    case 6:
    case 7:
        return KindSelectorParallel;
    case 2:
    case 3:
        return KindSelectorRandom;
    case 4:
    case 5:
        return KindSelectorBalancing;
    // Type 0 and unknown types become sequential. Several types share a kind, so a type cannot be
    // recovered from it.
    default:
        return KindSelectorSequential;
    }
}
