#pragma once
// What the three report definition forms (distribution, results
// distribution, trend) share about the report asset they edit: locking an
// opened definition or showing it read-only, the modified mark in the
// document title, Save and Save As through the Save dialog with the replace
// and permission checks, the close prompt, and the list of saved test-case
// queries with its New and Edit commands. The forms differ in a few points;
// ReportFormTraits holds those differences, one set per kind.
//
// How a form uses it:
//   class CDistReport : public CReportFormView, public IReportForm {
//       CReportFormProtocol m_protocol{ReportFormTraits::ForKind(1), *this};
//       CReportFormProtocol& Protocol() override { return m_protocol; }
//       CWnd& FormWnd() override { return *this; }             // controls by id
//       void WriteDefinition(CTestPlanReportAsset& a) override; // the writer
//       void RememberSavedValues() override;                    // the snapshot
//       bool RequiredChoiceEmpty() const override;              // Distribute Over
//   };
//   OnInitialUpdate: m_protocol.Start(GetDocument()) (opens the definition
//       the application handed over, or a new one), then read the asset's
//       properties into the controls (m_protocol.Asset()), FillQueryList(),
//       SelectStoredQuery(stored "TestCaseQuery"), RememberSavedValues().
//   Change handlers: m_protocol.SetModified(true) (the trend form sets
//       MarkModified() first, as its traits say).
//   Message map: the traits' Save, Save As and Close ids -> OnSave,
//       OnSaveAs, OnClose; query list selection change -> OnQueryChange;
//       New... and Edit... -> OnNewQuery, OnEditQuery. The window's close
//       box reaches the document's close question, which runs the same
//       steps as OnClose.
//   The writer stores QueryKeyForDefinition() as "TestCaseQuery". An error
//       the writer throws fails the save (reported, nothing changed); a
//       writer that reports its own errors and goes on catches them.
//   The form view registers itself for its kind's window:
//       SetReportFormViewClass(1, RUNTIME_CLASS(CDistReport))
//       (reportformtemplates.h; the full client registers the templates).
//   CReportFormView (reportformview.h) builds a form from its DIALOG
//       resource and sends the controls' notifications to its message map.
// The form's document (CReportDefinitionDoc) finds the protocol through
// IReportForm for File > Save, Save As and its close question.
//
// A save the datastore refuses is reported to the user and returns false;
// the form keeps its values, its modified mark and the asset it had.
//
// Strings used here and by the documents, the Save dialog and List Values
// are in resources/tpforms.cwrc (21, 28, 1400, 1423-1426, 1429-1431,
// 1433-1436, 1439, 1447, 1449, 35523, 50063, 50069, 50070, 50073,
// 50084-50086, 50156, 50158 and the chart-style button prompts).
#include "tpreports/testplanreportasset.h"

#include "platform/win/wintypes.h"

#include <QString>

#include <functional>
#include <memory>

class CDocument;
class CWnd;
class CReportFormProtocol;
class QComboBox;
class QWidget;

// The points in which the three forms' protocols differ.
struct ReportFormTraits {
    int kind = 1;               // 1 distribution, 2 trend, 3 results distribution
    const char* assetType = ""; // "TCDistReport", "TCTrendReport", "TCResDistReport"
    UINT titleFormatId = 0;     // 1423, 1425, 1424
    UINT saveId = 0, saveAsId = 10128, closeId = 0;
    UINT queryListId = 0, newQueryId = 0, editQueryId = 0;
    UINT formResourceId = 0;    // help context 0x20000 + this
    // The "<None>" query entry carries the null UID (distribution form).
    bool noneEntryHasNullKey = false;
    // How a stored "TestCaseQuery" is looked up when the form loads.
    enum class StoredQuery { TrimmedNoneWhenEmpty, Always, WhenNotEmpty } storedQuery = StoredQuery::Always;
    // An empty name in the Save dialog: the save ends, or the dialog shows again.
    bool emptyNameEndsSave = false;
    UINT emptyNameMessageId = 1435;
    // A new asset is made when a new form starts (else at the first save).
    bool assetAtStart = true;
    // SetModified enables Save by the right to change (else always) and
    // Save As by the right when stored (else leaves it alone).
    bool saveByRight = true;
    // SetModified(true) sets the modified flag (else the caller does).
    bool setModifiedSetsFlag = true;
    // Save As after the Save command.
    enum class SaveAsAfterSave { ByRightWhenStored, ByRightWhenSavedAndStored, WhenStored } saveAsAfterSave =
        SaveAsAfterSave::ByRightWhenStored;
    // SetModified(false) right after a save as a new definition took the lock.
    bool clearMarkAfterNewSave = true;
    // Errors in New and Edit query are shown (50070, 50069).
    bool queryErrorMessages = false;
    bool selectQueryInfoIcon = false;
    // The choice a stored form needs to close, its message and icon.
    UINT requiredMessageId = 1434;
    bool requiredInfoIcon = true;

    static const ReportFormTraits& Distribution();
    static const ReportFormTraits& ResultsDistribution();
    static const ReportFormTraits& Trend();
    static const ReportFormTraits& ForKind(int kind);
};

// What a report definition form gives its protocol and its document.
class IReportForm {
public:
    virtual ~IReportForm() = default;
    virtual CReportFormProtocol& Protocol() = 0;
    // The form window: its controls are found by id; message boxes and the
    // query editor are owned by it.
    virtual CWnd& FormWnd() = 0;
    // Reads the controls into the form's members (before a save).
    virtual void ReadControls() {}
    // Writes the form into the asset without saving it; may throw a
    // datastore error.
    virtual void WriteDefinition(CTestPlanReportAsset& asset) = 0;
    // Copies the current values into the form's snapshot of saved values.
    virtual void RememberSavedValues() = 0;
    // The choice a stored definition must have (Distribute Over, Trend Over)
    // is empty.
    virtual bool RequiredChoiceEmpty() const = 0;
};

class CReportFormProtocol {
public:
    using BackendFactory = std::function<std::shared_ptr<ITestPlanReportBackend>()>;

    // The backend defaults to the application's datastore (SetBackendFactory
    // replaces it, e.g. in tests).
    CReportFormProtocol(const ReportFormTraits& traits, IReportForm& form,
                        std::shared_ptr<ITestPlanReportBackend> backend = nullptr);
    ~CReportFormProtocol();
    CReportFormProtocol(const CReportFormProtocol&) = delete;
    CReportFormProtocol& operator=(const CReportFormProtocol&) = delete;

    static void SetBackendFactory(BackendFactory factory);
    static std::shared_ptr<ITestPlanReportBackend> MakeBackend();

    const ReportFormTraits& Traits() const { return m_traits; }
    ITestPlanReportBackend& Backend() const { return *m_backend; }

    // The form's start: takes the document (its title is the base title)
    // and the right to change; opens the definition the application handed
    // over for the kind (locked, or read-only when another session holds
    // it) or starts a new one. False when the handed-over definition cannot
    // be read (the error is shown; the form starts as a new one).
    bool Start(CDocument* document);
    // The same with an explicit key (empty: a new definition).
    bool Start(CDocument* document, const QString& openKey);

    // The report asset the form edits; null for a new trend form before its
    // first save.
    CTestPlanReportAsset* Asset() const { return m_asset.get(); }
    bool IsModified() const { return m_bModified; }
    // The trend form sets the flag itself before SetModified(true).
    void MarkModified() { m_bModified = true; }
    bool IsStored() const { return m_bStored; }
    bool IsReadOnly() const { return m_bReadOnly; }
    bool IsLockHeld() const { return m_bLockHeld; }
    bool HasRightToChange() const { return m_bRightToChange; }
    const QString& BaseTitle() const { return m_strBaseTitle; }
    CDocument* Document() const { return m_pDocument; }

    // Refreshes the Save buttons and the document title.
    void SetModified(bool mark);
    // True unless the user cancelled, declined replacing, entered an empty
    // name (where that ends the save) or the datastore refused the save.
    bool SaveReport(bool direct);
    void OnSave();
    void OnSaveAs();
    // The close prompt; true when the document is to close (it closes once
    // the calling command has returned).
    bool OnClose();
    // The document's close question: false cancels the closing.
    bool SaveModifiedForDocument();

    void FillQueryList();
    // Selects the entry of the stored "TestCaseQuery" (as the traits say).
    void SelectStoredQuery(const QString& stored);
    void OnQueryChange();
    void OnNewQuery();
    void OnEditQuery();
    // What the writer stores as "TestCaseQuery": the selected query's key,
    // or " " for "<None>".
    QString QueryKeyForDefinition() const;
    const QString& SavedQueryText() const { return m_strSavedQuery; }
    void SetSavedQueryText(const QString& text) { m_strSavedQuery = text; }
    // Help command: the form's help context.
    void OnHelp();

    // "Test Case Distribution - Untitled1", "... Distribution  - Name".
    static QString TitleFor(int kind, const QString& name);

private:
    QComboBox* QueryList() const;
    void EnableControl(UINT id, bool enable);
    bool ControlEnabled(UINT id) const;
    void SetTitle(const QString& title);
    void ShowSaveFailure(const QString& detail);
    // Steps 3.1-3.7 of a save under a name; false ends the save with false.
    bool SaveUnderName(bool& failed);
    void TakeLock();
    void ReleaseLock();
    bool EditQuery(QString& key, QString& name);

    const ReportFormTraits& m_traits;
    IReportForm& m_form;
    std::shared_ptr<ITestPlanReportBackend> m_backend;
    std::unique_ptr<CTestPlanReportAsset> m_asset;
    CDocument* m_pDocument = nullptr;
    QString m_strBaseTitle;
    QString m_strSavedQuery;
    int m_nQueryPos = 0;
    bool m_bModified = false;
    bool m_bStored = false;
    bool m_bLockHeld = false;
    bool m_bReadOnly = false;
    bool m_bRightToChange = true;
};
