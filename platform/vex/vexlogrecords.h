#pragma once
// Plain records written into and read from a test log.
#include "platform/vex/vextypes.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace vex {

// One named property of a log event; names are "_Vex" + a decimal number.
using LogEventProperty = QPair<QString, QVariant>;

struct LogEventRecord
{
    int typeCode = 0;          // 3, 4 script; 5 suite start; 20 verification point ...
    QString typeName;
    QString name;
    int result = result::None;
    QString failureReason;
    QString failureDescription;
    QDateTime startTime;
    QDateTime endTime;
    QList<LogEventProperty> properties;
};

struct CaseResultRecord
{
    QString name;              // test case name
    QString testCaseKey;       // key of the test case or configured test case, may be empty
    qint64 eventId = 0;        // the log event of this result, 0 for none
    int actualResult = result::None;
    int interpretedResult = result::None;
    bool promoted = false;
    QDateTime time;
    QString comments;
};

// A log filter ("LogFilter" asset): the results ("Results") and event type
// codes ("EventTypes") it keeps, each list empty for any. An event matches
// when it passes both lists; the tree shows the matching events and the
// events above them, so a kept event is seen where it happened.
struct LogEventFilter
{
    QList<int> results;
    QList<int> eventTypes;
    bool IsEmpty() const { return results.isEmpty() && eventTypes.isEmpty(); }
};

// What Find looks for in a log's events; an empty field matches any event.
struct LogEventSearch
{
    QString text;          // in the event's name or type name
    int typeCode = -1;     // -1: any type
    int result = -1;       // -1: any result
    bool matchCase = false;
    QString propertyName;  // the event has this property ...
    QString propertyValue; // ... and its value contains this text
};

// Sorting and filtering of a log's test-case results (the results grid).
struct CaseResultQuery
{
    // Time: results without a time first (last when descending).
    enum class Sort { Name = 1, Actual = 2, Interpreted = 3, Promotion = 4, Time = 5 };
    Sort sort = Sort::Name;
    bool descending = false;
    // Bit (1 << r) set shows results whose actual (interpreted) result is r.
    unsigned actualMask = 0x1F;
    unsigned interpretedMask = 0x1F;
    bool hideEquivalent = false;  // hide results whose actual == interpreted
    QString nameContains;         // plain text, matched literally
};

} // namespace vex
