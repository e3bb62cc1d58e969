#pragma once

#include "platform/vex/reportrunresult.h"
#include "platform/vex/vexserver.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CReportTCAnalDoc;
class CRepTreeDoc;
class ITestPlanReportBackend;
class QWidget;

// What the test-planning reports use of the application: the running counts
// of untitled reports per kind, the message display, the wait cursor and the
// output document templates. The output templates are registered only by
// builds that show report outputs (the test harness); without them a report
// run opens nothing.
class CTestPlanReportServices {
public:
    // A message of the reports (id, text); the default shows it through the
    // program's message-box service.
    using MessageSink = std::function<void(int id, const QString& text)>;
    // Opens a filled chart document in its frame; answers the document, or
    // null when no frame could be made (the document is then deleted).
    using ChartTemplate = std::function<CReportTCAnalDoc*(std::unique_ptr<CReportTCAnalDoc>)>;

    static CTestPlanReportServices& Instance();

    // The next number for an untitled report of kind 1, 2 or 3.
    int NextUntitledNumber(int kind);

    void ShowMessage(int id, const QString& text) const;
    // An empty sink restores the default.
    void SetMessageSink(MessageSink sink);

    void SetChartTemplate(ChartTemplate t) { m_chartTemplate = std::move(t); }
    bool HasChartTemplate() const { return static_cast<bool>(m_chartTemplate); }
    CReportTCAnalDoc* OpenChartDocument(std::unique_ptr<CReportTCAnalDoc> doc) const;

    // Opens a tree report document in its frame, which fills the tree;
    // answers the document, or null when no frame could be made (the
    // document is then deleted).
    using TreeTemplate = std::function<CRepTreeDoc*(std::unique_ptr<CRepTreeDoc>)>;
    void SetTreeTemplate(TreeTemplate t) { m_treeTemplate = std::move(t); }
    bool HasTreeTemplate() const { return static_cast<bool>(m_treeTemplate); }
    CRepTreeDoc* OpenTreeDocument(std::unique_ptr<CRepTreeDoc> doc) const;

    // The test-case list of a drill-down: the test cases behind one count,
    // at most limit of them (-1: all), shown modally. The default lists the
    // names; the full client shows the test-planning windows' list.
    using TestCaseList = std::function<void(const std::vector<VexReportLeaf>& leaves, int limit)>;
    void SetTestCaseList(TestCaseList list) { m_testCaseList = std::move(list); }
    void ShowTestCaseList(const std::vector<VexReportLeaf>& leaves, int limit) const;

    // Looks the definitions of a kind up: with findFlag 1 answers true and the
    // key as soon as a name equals name ignoring case; with 0 lists every name
    // and answers false.
    static bool FindReportDefinition(ITestPlanReportBackend& backend, int findFlag, int kind,
                                     const QString& name, QString* key, QStringList* names);

private:
    CTestPlanReportServices();
    int m_untitled[4] = {0, 0, 0, 0};
    MessageSink m_messages;
    ChartTemplate m_chartTemplate;
    TreeTemplate m_treeTemplate;
    TestCaseList m_testCaseList;
};

// The project's test-input source of that key. A missing project fails with
// the null-pointer error, a key the project does not know with its own error.
vex::IVexAssetPtr VexProject_GetTestInput(const vex::IVexProjectPtr& project, const QString& key);

// Registers the chart output template (frame, view and chart) of the
// test-planning reports.
void RegisterTestPlanReportTemplates();
void UnregisterTestPlanReportTemplates();
