/*
 * Hands the run record to the chart document, freeing any record it held before.
 */
#include "tpreports/reporttcanaldoc.h"

#include "tpreports/testplanreportdef.h"

CReportTCAnalDoc::CReportTCAnalDoc() = default;
CReportTCAnalDoc::~CReportTCAnalDoc() = default;

void CReportTCAnalDoc::TakeRunRecord(std::unique_ptr<CTestPlanReportDef> record)
{
    m_pRunRecord = std::move(record);
}
