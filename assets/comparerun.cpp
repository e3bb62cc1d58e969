#include "assets/comparerun.h"

#include "assets/dlganaselectperfreports.h"
#include "ltanalysis/analyzerrun.h"
#include "ltanalysis/loadtestrepository.h"
#include "platform/analyzer/anareportoutput.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/vex/comerror.h"
#include "platform/win/messagebox.h"
#include "platform/win/winapp.h"

namespace {

constexpr int kCompareKind = 1;
constexpr UINT IDS_CANNOT_OPEN_REPORT = 733;

CompareRunStarter& Starter()
{
    static CompareRunStarter starter;
    return starter;
}

} // namespace

CompareRunStarter SetCompareRunStarter(CompareRunStarter starter)
{
    CompareRunStarter old = std::move(Starter());
    Starter() = std::move(starter);
    return old;
}

bool RunComparePerformance(const vex::IVexProjectPtr& project, const QString& reportName,
                           const vex::IVexAssetPtr& baseOutput)
{
    if (!project)
        return false;
    const int anaType = AnaTypeFromReportKind(kCompareKind);
    auto record = std::make_unique<CAnaReportOutput>();
    // The repository checks that the file lies inside the project (3356 when
    // the report is gone).
    const std::optional<QString> path = CLoadTestRepository(project).GetAssetFilePath(reportName, kCompareKind);
    if (!path) {
        AfxMessageBox(IDS_CANNOT_OPEN_REPORT, MB_OK);
        return false;
    }
    // A file that does not read as a Compare definition cannot run.
    CLoadTestReportDef definition(anaType);
    if (!definition.Read(path->toStdString()) || definition.nType != anaType) {
        AfxMessageBox(IDS_CANNOT_OPEN_REPORT, MB_OK);
        return false;
    }
    definition.szReportName = reportName.toStdString();
    try {
        CDlgAnaSelectPerfReports dlg(project, kCompareKind, record.get(), baseOutput, AfxGetMainWnd());
        if (dlg.DoModal() != IDOK)
            return false;
    } catch (const vex::_com_error&) {
        return false;
    }
    record->nType = definition.nType;
    if (Starter())
        Starter()(definition, std::move(record));
    else
        StartAnalyzerRun(definition, std::move(record), false);
    return true;
}
