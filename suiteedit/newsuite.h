#pragma once
// Every way a new suite comes into being in a suite window: File > New
// Suite and its choice dialog, the two wizards, a copy of an existing suite,
// a suite built around one test script (another tool's request 201), a suite
// built from a recorded session and the two blank suites. Each opens a suite
// document through the suite template, fills its tree and leaves it untitled
// (or saved, where said). Only a build that registers the suite template
// reaches them.

#include "platform/vex/comerror.h"
#include "platform/vex/vexserver.h"
#include "platform/win/dialog.h"
#include "platform/win/itemtree.h"
#include "platform/win/messagemap.h"
#include "suiteedit/dlgopnsched.h"

#include <QString>
#include <QStringList>

class CSchedDoc;

class CNewSuitePaths
{
  public:
    // File > New Suite and request 203: by SchedOpts "NewType", else the
    // choice dialog.
    static void NewSuite();
    static void RunPerformanceWizard();
    static void RunFunctionalWizard();
    static void NewSuiteFromExistingSession();
    static CSchedDoc* NewSuiteFromSession(const QString& groupName, const QString& sessionName);
    static void NewSuiteFromExistingSuite();
    static CSchedDoc* NewSuiteFromScriptAsset(const QString& scriptName);
    // Request 201.
    static void NewSuiteFromTestScript(const QString& scriptName);
    static CSchedDoc* NewBlankPerformanceSuite(const QString& name, bool visible);
    static CSchedDoc* NewBlankFunctionalSuite(const QString& name, bool visible, bool saveAndClose);
    // The functional wizard's result as a computer-group suite.
    static CSchedDoc* BuildSuiteFromWizard(const QStringList& testCases, const QStringList& scriptTypes,
                                           const QStringList& scripts);

    // The common steps: a new untitled suite document in that group mode
    // with its roots remembered by the view; null when none opened.
    static CSchedDoc* OpenNewSuiteDocument(int groupMode, bool visible = true);
    // Expands the items, shows the numbers when asked, titles the window with
    // the next unique suite name and a "*", marks it modified and unnamed.
    static void FinishUnsavedSuite(CSchedDoc* doc, const QList<TreeItem>& expand);

    // The application's server connection, and its error display.
    static vex::IVexServerPtr Server();
    static void ShowComError(const vex::_com_error& e);
};

// The choice of File > New Suite.
class CDlgNewSched : public CDialog
{
  public:
    static constexpr UINT IDD = 20477;
    explicit CDlgNewSched(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}
    int m_nWay = 0;
    int m_bDontShow = 0;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHelp();
    DECLARE_MESSAGE_MAP()
};

// The question when a suite of a test script's name exists.
class CDlgNewSchedScript : public CDialog
{
  public:
    static constexpr UINT IDD = 20434;
    explicit CDlgNewSchedScript(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}
    QString m_strName;
    int m_nAnswer = 0; // 0 use the existing suite, 1 a new one over it

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHelp();
    DECLARE_MESSAGE_MAP()
};

// "New from Existing Suite": the Open Suite dialog's twin.
class CDlgOpnExistSched : public CDlgOpnSched
{
  public:
    static constexpr UINT IDD = 20424;
    static constexpr int IDC_EXIST_LIST = 8191;
    explicit CDlgOpnExistSched(CWnd* pParent = nullptr) : CDlgOpnSched(pParent)
    {
        m_strCaption = QStringLiteral("New from Existing Suite");
        m_strNameLabel = QStringLiteral("&Existing Suite:");
        m_nListId = IDC_EXIST_LIST;
    }
};
