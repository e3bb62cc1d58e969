/*
 * Holds the process-wide services the test-planning reports use: untitled counters, the message
 * sink, the output templates and the test-case list. Callers reach the one instance through
 * Instance and replace its callbacks with the setters. A document passed to an Open method moves
 * on to the registered template; with no template the method returns null and the document is
 * destroyed with its parameter.
 */
#include "tpreports/testplanreportservices.h"

#include "tpreports/reporttcanaldoc.h"
#include "tpreports/reporttcanalmdichildwnd.h"
#include "tpreports/reportleavesdlg.h"
#include "tpreports/reptreedoc.h"
#include "tpreports/reptreeframe.h"
#include "tpreports/testplanreportbackend.h"

#include "platform/win/messagebox.h"

#include <algorithm>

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

// The kind indexes m_untitled directly, so slot 0 stays unused. Each kind counts on its own from
// 1; a kind outside 1 to 3 gets 0 and advances nothing.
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

CRepTreeDoc* CTestPlanReportServices::OpenTreeDocument(std::unique_ptr<CRepTreeDoc> doc) const
{
    if (!m_treeTemplate)
        return nullptr;
    return m_treeTemplate(std::move(doc));
}

void CTestPlanReportServices::ShowTestCaseList(const std::vector<VexReportLeaf>& leaves, int limit) const
{
    if (m_testCaseList) {
        m_testCaseList(leaves, limit);
        return;
    }
    VexReportNode node;
    // A negative limit takes every leaf. Otherwise the smaller count wins: 5 leaves with limit 3
    // give 3, and limit 10 gives 5, so the end iterator stays within the vector.
    node.leaves.assign(leaves.begin(), leaves.begin() + (limit < 0 ? leaves.size()
                                                                     : std::min<size_t>(leaves.size(), size_t(limit))));
    CReportLeavesDlg dlg(node, CReportLeavesDlg::All, QStringLiteral("Case"));
    dlg.exec();
}

// With findFlag 1 the first match in the backend's order wins, and key is left untouched when
// nothing matches. Otherwise name is ignored and names is appended to, not cleared.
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
            // The pointer is read before the move, because doc is null afterwards.
            CReportTCAnalDoc* raw = doc.get();
            // The frame takes the document over; without a frame it is freed.
            if (!CReportTCAnalMDIChildWnd::CreateForDocument(std::move(doc)))
                return nullptr;
            return raw;
        });
    CTestPlanReportServices::Instance().SetTreeTemplate([](std::unique_ptr<CRepTreeDoc> doc) -> CRepTreeDoc* {
        CRepTreeDoc* raw = doc.get();
        if (!CRepTreeFrame::CreateForDocument(std::move(doc)))
            return nullptr;
        return raw;
    });
}

// Empty functions make the Has methods answer false and the Open methods return null.
void UnregisterTestPlanReportTemplates()
{
    CTestPlanReportServices::Instance().SetChartTemplate({});
    CTestPlanReportServices::Instance().SetTreeTemplate({});
}

vex::IVexAssetPtr VexProject_GetTestInput(const vex::IVexProjectPtr& project, const QString& key)
{
    if (!project)
        throw _com_error(vex::HRESULT(0x80004003u), QStringLiteral("Invalid pointer"));
    return project->AssetByKey(QString::fromLatin1(vex::type::TestInputSource), key);
}
