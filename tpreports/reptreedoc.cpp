#include "tpreports/reptreedoc.h"

#include "tpreports/testplanreportasset.h"
#include "tpreports/testplanreportdef.h"

CRepTreeDoc::CRepTreeDoc() = default;

CRepTreeDoc::~CRepTreeDoc()
{
    // The record first (it may hold the progress dialog), then the asset and
    // the result.
    m_pProgressDlg = nullptr;
    m_pRunRecord.reset();
    m_pReportAsset.reset();
    m_pResult.reset();
}

void CRepTreeDoc::SetTitle(const QString& title)
{
    m_strTitle = title;
    emit titleChanged(title);
}
