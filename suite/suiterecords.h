#pragma once
// The use-counted records a suite keeps in side lists, shared by name between
// the items that use them.

#include <QString>

struct CSyncPoint {
    QString name;
    int releaseType = 0; // 0 together, 1 staggered
    int restartOrMin = 0;
    int maxTime = 0;
    int timeout = 0;
    int refCount = 0;
    bool operator==(const CSyncPoint&) const = default;
};

struct CTransactor {
    QString name;
    QString scenarioName;
    bool coordinated = false;
    int rate = 1;
    int rateUnit = 1;
    int rateKind = 1;
    int distribution = 1;
    int range = 0;
    int refCount = 0;
    bool operator==(const CTransactor&) const = default;
};

struct CComputer {
    QString displayName;
    QString assetName;
    int zeroWord = 0;
    int update = 1;
    QString localDir;
    int returnMask = 15;
    int removeMask = 15;
    int refCount = 0;
    int kind = 1; // 1 computer, 2 computer list

    // The datastore's "Description" of a computer; empty for a list.
    QString GetDescription() const;
    bool operator==(const CComputer&) const = default;
};
