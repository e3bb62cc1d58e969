// The document of one open test log. It binds the log that the opener left
// in the application's hand-off slot, keeps the build, log folder and log
// names by which other windows find an open log, decides whether the user
// may change test-case results, and saves them through the results view.
// The results and events stay in the datastore; the two views show them.
#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/document.h"
#include "platform/win/messagemap.h"

namespace defects {
class DefectSession;
class DefectRecordWrapper;
} // namespace defects

class CLogDetailView;
class CLogSummaryView;
class CCmdUI;

class CLogDoc : public CDocument {
public:
    static constexpr UINT ID_FILE_SAVE = 57603;
    static constexpr UINT ID_FILE_SAVE_AS = 57604;

    CLogDoc();
    ~CLogDoc() override;

    BOOL OnNewDocument() override;
    void OnCloseDocument() override;
    BOOL OnSaveDocument(const QString& path) override;
    // Never asks: the results are saved when the log closes.
    BOOL SaveModified() override { return TRUE; }

    void OnFileSave();
    void OnUpdateFileSave(CCmdUI* pCmdUI);
    void OnUpdateSubmitDefect(CCmdUI* pCmdUI);

    // The files of a verification point event: actual, baseline and current
    // baseline (empty when the event names none).
    void FindVerificationPointFiles(const vex::IVexLogEventPtr& event, QString& actual, QString& baseline,
                                    QString& currentBaseline);
    QString GetTestCaseName(const QString& testCaseId) const;
    vex::IVexAssetCollectionPtr GetTestCaseInputs(const QString& testCaseId) const;
    // "dir/name.grd" or "dir/name.x.grd" -> "dir/name.vpm" when that file
    // exists, else empty.
    static QString FindBaselineFiles(const QString& path);

    // ---- defects (logdocdefects.cpp)
    // The plain-text report of one event that a new defect's note receives:
    // header, General, Results and Recorded Configuration; never fails.
    QString BuildDefectDescription(const vex::IVexLogEventPtr& event);
    // The value of the event's first property with exactly this key; empty
    // when there is none or it cannot be read.
    static QString GetEventProperty(const vex::IVexLogEventPtr& event, const QString& key);
    // "\t" + label + ":  " + value + "\r\n", the label from the string table
    // or given.
    static QString FormatPropertyLine(UINT labelId, const QString& value);
    static QString FormatSectionLine(const QString& label, const QString& value);
    // Submits a new defect from the event, or opens one linked to it for
    // editing. TRUE once the record was saved by the user; FALSE when the
    // user cancelled, left the record unsaved, or the flow failed (after
    // its message).
    BOOL SubmitDefect(const vex::IVexLogEventPtr& event);
    // Copies the event's verification point files into the project's
    // defect attachment folder as "<defect>.<file name>".
    void CollectDefectAttachments(const vex::IVexLogEventPtr& event, const QString& defectName);
    // Shows the log again in both views after a defect was submitted.
    void RefreshViews();
    // The defects linked to the event, joined for the event tree's column.
    QString DefectLinksText(const vex::IVexLogEventPtr& event) const;

    const QString& GetBuildName() const { return m_strBuildName; }
    const QString& GetLogFolderName() const { return m_strLogFolderName; }
    const QString& GetLogName() const { return m_strLogName; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    BOOL HasDefectTracking() const { return m_bDefectTracking; }
    // The log's source-control query: whether it may be added to source
    // control (not added yet, and the user may change logs); a failing
    // query answers FALSE.
    BOOL CanAddToSourceControl() const;
    BOOL IsLogBound() const { return m_bLogBound; }
    const vex::IVexProjectPtr& GetProject() const { return m_spProject; }
    const vex::IVexLogPtr& GetLog() const { return m_spLog; }
    // True when this document shows the log with exactly these names.
    bool IsLog(const QString& build, const QString& folder, const QString& log) const;

    BOOL m_bDefectTracking = FALSE;
    BOOL m_bReadOnly = TRUE;
    QString m_strTitleBase;
    QString m_strBuildName;
    QString m_strLogFolderName;
    QString m_strLogName;
    BYTE m_bLogBound = 0;
    CLogDetailView* m_pDetailView = nullptr;
    CLogSummaryView* m_pSummaryView = nullptr;

private:
    // The test inputs of the test case, added to a new defect's list; FALSE
    // when a new test input record was refused (the flow then ends).
    BOOL AddTestInputs(defects::DefectSession& session, defects::DefectRecordWrapper& record, const QString& testCaseId);

    // The test case (or configured test case) with this key.
    vex::IVexAssetPtr LookUpTestCase(const QString& testCaseId) const;

    vex::IVexProjectPtr m_spProject;
    vex::IVexLogPtr m_spLog;

    DECLARE_MESSAGE_MAP()
};
