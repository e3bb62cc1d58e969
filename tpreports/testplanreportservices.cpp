#include "tpreports/testplanreportservices.h"

#include "tpreports/reporttcanaldoc.h"
#include "tpreports/reporttcanalmdichildwnd.h"
#include "tpreports/testplanreportbackend.h"

#include "platform/win/messagebox.h"

CTestPlanReportServices& CTestPlanReportServices::Instance()
{
    static CTestPlanReportServices services;
    return services;
}

CTestPlanReportServices::CTestPlanReportServices() { SetMessageSink({}); }

void CTestPlanReportServices::SetMessageSink(MessageSink sink)
{
    // By default the program's one message-box service, which tests script.
    m_messages = sink ? std::move(sink)
                      : [](int, const QString& text) { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); };
}

int CTestPlanReportServices::NextUntitledNumber(int kind)
{
    if (kind < 1 || kind > 3)
        return 0;
    return ++m_untitled[kind];
}

void CTestPlanReportServices::ShowMessage(int id, const QString& text) const
{
    if (m_messages)
        m_messages(id, text);
}

CReportTCAnalDoc* CTestPlanReportServices::OpenChartDocument(std::unique_ptr<CReportTCAnalDoc> doc) const
{
    if (!m_chartTemplate)
        return nullptr;
    return m_chartTemplate(std::move(doc));
}

bool CTestPlanReportServices::FindReportDefinition(ITestPlanReportBackend& backend, int findFlag, int kind,
                                                   const QString& name, QString* key, QStringList* names)
{
    for (const auto& [k, n] : backend.ReportsOfKind(kind)) {
        if (findFlag == 1) {
            if (n.compare(name, Qt::CaseInsensitive) == 0) {
                if (key)
                    *key = k;
                return true;
            }
        } else if (names) {
            names->append(n);
        }
    }
    return false;
}

void RegisterTestPlanReportTemplates()
{
    CTestPlanReportServices::Instance().SetChartTemplate(
        [](std::unique_ptr<CReportTCAnalDoc> doc) -> CReportTCAnalDoc* {
            CReportTCAnalDoc* raw = doc.get();
            // The frame takes the document over; without a frame it is freed.
            if (!CReportTCAnalMDIChildWnd::CreateForDocument(std::move(doc)))
                return nullptr;
            return raw;
        });
}

void UnregisterTestPlanReportTemplates() { CTestPlanReportServices::Instance().SetChartTemplate({}); }

vex::IVexAssetPtr VexProject_GetTestInput(const vex::IVexProjectPtr& project, const QString& key)
{
    if (!project)
        throw _com_error(vex::HRESULT(0x80004003u), QStringLiteral("Invalid pointer"));
    return project->AssetByKey(QString::fromLatin1(vex::type::TestInputSource), key);
}
