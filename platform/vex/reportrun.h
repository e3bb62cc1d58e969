#pragma once
// The datastore's report run of test-planning reports: the counts of a
// distribution, a results distribution or a trend, computed in SQL on either
// backend with every value bound. docs/test-planning-reports.md says what
// each measure counts.
#include "platform/vex/reportrunproperties.h"
#include "platform/vex/reportrunresult.h"
#include "platform/vex/vexdb.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace vex {

class CReportRunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CVexReportRun {
public:
    struct Options {
        // Fill the leaves (the test cases behind each count) of every node.
        bool leaves = true;
        std::function<void(int)> progress;
    };

    explicit CVexReportRun(VexDb& db) : m_db(db) {}

    // kind 1 distribution, 2 trend, 3 results distribution. logKeys are the
    // logs whose results count (null for a distribution); keys that name no
    // log are ignored.
    VexReportResult Run(int kind, const CReportRunProperties& props, const std::optional<QStringList>& logKeys,
                        const Options& options);
    VexReportResult Run(int kind, const CReportRunProperties& props, const std::optional<QStringList>& logKeys)
    {
        return Run(kind, props, logKeys, Options{});
    }

    // One condition of a saved test-case query or a test-input filter:
    // "<field> <op> <value>" with op =, <>, contains or begins; field Name is
    // the asset's name, any other field one of its properties. Conditions
    // are joined by ";" and all must hold.
    struct Condition {
        QString field;
        QString op;
        QString value;
    };
    static std::vector<Condition> ParseConditions(const QString& text);

private:
    VexDb& m_db;
};

} // namespace vex
