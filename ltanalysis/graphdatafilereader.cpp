/*
 * Checks that the graph data file exists, then reads it while a progress dialog reports the rows.
 * The dialog lives in an inner block, so it is gone before a read error is shown.
 */
#include "ltanalysis/graphdatafilereader.h"

#include "ltanalysis/dlgopenreportprogress.h"
#include "ltanalysis/reportrunhost.h"

#include <QFileInfo>

bool ReadGraphDataFile(const QString& path, CAnaReportOutputData& data, QWidget* parent)
{
    const QString prefix = QStringLiteral("Error opening report output: ");
    if (!QFileInfo(path).isFile()) {
        ReportRunHost()->ShowMessage(prefix + QStringLiteral("Does not exist."), ReportMessageIcon::None);
        return false;
    }
    bool ok = false;
    {
        CDlgOpenReportProgress progress(parent);
        progress.setWindowTitle(QStringLiteral("Opening report output"));
        progress.Create();
        // The bar follows the rows read, at most a few hundred updates.
        long long last = -1;
        // For 10,000 rows the step is 50, which makes about 200 updates; below 400 rows it is 1.
        // Position 0 and the end are passed on whatever the step.
        ok = data.ReadFile(path.toStdString(), [&](long long pos, long long range) {
            const long long step = std::max<long long>(range / 200, 1);
            if (pos == 0 || pos >= range || pos - last >= step) {
                last = pos;
                progress.SetProgress(pos, range);
            }
        });
        progress.showMinimized();
    }
    if (!ok)
        ReportRunHost()->ShowMessage(prefix + QString::fromStdString(data.error()), ReportMessageIcon::None);
    return ok;
}
