#pragma once
// One test-case result of a test log.
#include "platform/vex/vexcollection.h"
#include "platform/vex/vexlogrecords.h"

#include <memory>

namespace vex {

class IVexCaseResult;
using IVexCaseResultPtr = std::shared_ptr<IVexCaseResult>;
using IVexCaseResultCollection = IVexCollection<IVexCaseResult>;
using IVexCaseResultCollectionPtr = std::shared_ptr<IVexCaseResultCollection>;

class IVexCaseResult
{
public:
    virtual ~IVexCaseResult() = default;
    virtual QString Key() const = 0;
    virtual CaseResultRecord Record() const = 0;
    // Convenience reads of Record().
    virtual QString Name() const = 0;
    virtual qint64 EventId() const = 0;
    virtual int ActualResult() const = 0;
    virtual int InterpretedResult() const = 0;
    virtual bool IsPromoted() const = 0;

    // Stores a changed interpreted result, promotion and comments (right
    // "CaseResult" change needed; 5 otherwise).
    virtual void Save(int interpretedResult, bool promoted, const QString& comments) = 0;
};

} // namespace vex
