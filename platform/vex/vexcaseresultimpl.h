/*
 * Pairs a result object, which answers its reads from a copied row, with a list that fetches such
 * rows page by page.
 */
#pragma once
// A test-case result read from the store, and the sorted, filtered list of
// a log's results.
#include "platform/vex/vexcaseresult.h"
#include "platform/vex/vexpagedlist.h"
#include "platform/vex/vexstore.h"

namespace vex {

// Reads never touch the store, so a change saved through another object is not seen here; Save
// updates the store and then this copy.
class VexCaseResultImpl : public IVexCaseResult
{
public:
    VexCaseResultImpl(VexStorePtr store, ResultRow row) : m_store(std::move(store)), m_row(std::move(row)) {}
    QString Key() const override { return QString::number(m_row.id); }
    CaseResultRecord Record() const override { return m_row.record; }
    QString Name() const override { return m_row.record.name; }
    qint64 EventId() const override { return m_row.record.eventId; }
    int ActualResult() const override { return m_row.record.actualResult; }
    int InterpretedResult() const override { return m_row.record.interpretedResult; }
    bool IsPromoted() const override { return m_row.record.promoted; }
    void Save(int interpretedResult, bool promoted, const QString& comments) override;

private:
    VexStorePtr m_store;
    ResultRow m_row;
};

// The base class asks Fetch for rows and Make for the objects handed out; this class supplies only
// those two and the count.
class VexResultList : public VexPagedList<IVexCaseResult, ResultRow>
{
public:
    VexResultList(VexStorePtr store, qint64 logId, CaseResultQuery query);

protected:
    QList<ResultRow> Fetch(qint64 first, qint64 n) const override;
    IVexCaseResultPtr Make(const ResultRow& row) const override;

private:
    VexStorePtr m_store;
    qint64 m_logId;
    // Held for the life of the list, so that each page is read with the query that was counted.
    CaseResultQuery m_query;
};

} // namespace vex
