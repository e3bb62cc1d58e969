#pragma once
// Writes events and test-case results into one log in one transaction:
// nothing is visible to other sessions until Commit, and a writer destroyed
// without Commit leaves the log as it was. Meant for large logs (a million
// events): rows are written in batches with bound statements.
//
// This is also the entry point for logs produced elsewhere, such as the
// master log of a load-test run: open the log, take a writer, add events in
// tree order, commit.
#include "platform/vex/vexlogrecords.h"

#include <memory>

namespace vex {

class IVexLogWriter
{
public:
    virtual ~IVexLogWriter() = default;
    // Adds an event under parentId (0 = top level) after its last child and
    // returns its id. The parent must exist (written earlier).
    virtual qint64 AddEvent(qint64 parentId, const LogEventRecord& event) = 0;
    // Adds a test-case result; returns its key.
    virtual QString AddCaseResult(const CaseResultRecord& result) = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
};

using IVexLogWriterPtr = std::unique_ptr<IVexLogWriter>;

} // namespace vex
