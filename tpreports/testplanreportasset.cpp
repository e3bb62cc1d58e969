/*
 * Forwards a report definition's load, save, lock and run to the datastore backend and keeps its
 * kind, name, key and properties in memory between calls. The key ties the calls together: while
 * it is empty, the lock calls do nothing.
 */
#include "tpreports/testplanreportasset.h"

#include <utility>

CTestPlanReportAsset::CTestPlanReportAsset(std::shared_ptr<ITestPlanReportBackend> backend, int kind)
    : m_backend(std::move(backend)), m_kind(kind)
{
}

void CTestPlanReportAsset::LoadByKey(const QString& key)
{
    // Reading into locals first means that a backend call that throws leaves the asset as it was.
    int kind = m_kind;
    QString name;
    CReportRunProperties props;
    m_backend->LoadReport(key, kind, name, props);
    m_kind = kind;
    m_name = name;
    m_key = key;
    m_props = std::move(props);
}

void CTestPlanReportAsset::Save() { m_backend->SaveReport(m_key, m_kind, m_name, m_props); }

void CTestPlanReportAsset::SaveAsNew(const QString& name)
{
    // The asset keeps its old key and name if the store throws.
    QString key;
    m_backend->SaveReport(key, m_kind, name, m_props);
    m_key = key;
    m_name = name;
}

bool CTestPlanReportAsset::IsLockedByOther() const
{
    return !m_key.isEmpty() && m_backend->IsReportLockedByOther(m_key);
}

void CTestPlanReportAsset::Lock()
{
    if (!m_key.isEmpty())
        m_backend->LockReport(m_key);
}

void CTestPlanReportAsset::Unlock()
{
    if (!m_key.isEmpty())
        m_backend->UnlockReport(m_key);
}

VexReportResult CTestPlanReportAsset::Run(const std::optional<QStringList>& logKeys,
                                          const ITestPlanReportBackend::Progress& progress) const
{
    return m_backend->RunReport(m_kind, m_props, logKeys, progress);
}
