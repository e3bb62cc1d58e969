#pragma once

#include "platform/vex/reporttree.h"

#include <QObject>
#include <QString>

#include <memory>

class CRepTreeView;
class CReportProgress;
class CTestPlanReportAsset;
class CTestPlanReportDef;

// The tree report's document: the result of its run, the report definition,
// the progress dialog of the fill under way and the run record, which it
// owns from the run on.
class CRepTreeDoc : public QObject {
    Q_OBJECT
public:
    CRepTreeDoc();
    ~CRepTreeDoc() override;

    CRepTreeView* m_pView = nullptr;
    vex::CVexTreeResultPtr m_pResult;
    std::shared_ptr<CTestPlanReportAsset> m_pReportAsset;
    // Valid only while a fill runs; owned by the run record.
    CReportProgress* m_pProgressDlg = nullptr;
    std::unique_ptr<CTestPlanReportDef> m_pRunRecord;

    const QString& Title() const { return m_strTitle; }
    void SetTitle(const QString& title);

signals:
    void titleChanged(const QString& title);

private:
    QString m_strTitle;
};
