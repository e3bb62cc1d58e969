// Property sheets: a tabbed dialog whose tabs are property pages. A page is
// a dialog (a DIALOG resource gives its caption, the tab's text, and its
// controls) built inside the sheet when its tab is first shown. OK reads
// every built page (a refused value shows the page and keeps the sheet
// open), then gives every built page OnApply; Cancel reads and writes
// nothing. Pages are owned by the caller and outlive the sheet's window.
#pragma once

#include "platform/win/dialog.h"

#include <QList>
#include <QString>

class QTabWidget;

constexpr int IDHELP = 9;
constexpr UINT ID_APPLY_NOW = 0x3021;
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
constexpr DWORD PSH_HASHELP = 0x0200;
// A wizard: the pages one after the other, with Back, Next and Finish.
constexpr DWORD PSH_WIZARD = 0x0020;
constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
// Finish shows, but cannot be pressed.
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;
constexpr int ID_WIZBACK = 12323;
constexpr int ID_WIZNEXT = 12324;
constexpr int ID_WIZFINISH = 12325;

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    // nIDCaption names a string for the tab when the page has no resource
    // caption.
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    QString GetCaption() const;
    BOOL IsCreated() const { return GetWidget() != nullptr; }
    void SetModified(BOOL bChanged = TRUE) { m_bModified = bChanged; }
    BOOL IsModified() const { return m_bModified; }
    CPropertySheet* GetSheet() const { return m_pSheet; }

    virtual BOOL OnSetActive() { return TRUE; }
    // Reads the controls; FALSE keeps the page showing.
    virtual BOOL OnKillActive() { return UpdateData(TRUE); }
    // Stores the page's values; the base clears the modified flag.
    virtual BOOL OnApply();
    virtual void OnHelpRequest() {}
    // A wizard's buttons: 0 goes to the page before (after), -1 stays.
    virtual LRESULT OnWizardBack() { return 0; }
    virtual LRESULT OnWizardNext() { return 0; }
    // TRUE ends the wizard with ID_WIZFINISH.
    virtual BOOL OnWizardFinish() { return TRUE; }

protected:
    // A page ends nothing itself: the sheet's buttons do; Escape in a page
    // cancels the sheet.
    void OnOK() override {}
    void OnCancel() override;

private:
    friend class CPropertySheet;
    BOOL CreatePage(CPropertySheet* pSheet, QWidget* pHost);

    UINT m_nIDCaption;
    BOOL m_bModified = FALSE;
    CPropertySheet* m_pSheet = nullptr;
};

class CPropertySheet : public CDialog {
public:
    CPropertySheet(const QString& caption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }
    // Shows the page (building it first); FALSE when the page showing
    // refuses to be left.
    BOOL SetActivePage(int nPage);
    QTabWidget* GetTabControl() const { return m_pTabs; }
    bool IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    // Which of Back, Next and Finish a wizard offers (Next and Finish share
    // their place: Finish shows when asked for).
    void SetWizardButtons(DWORD dwFlags);

    struct Header {
        DWORD dwFlags = 0;
    } m_psh;

protected:
    void BuildControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL ApplyPages();
    // A wizard page's Back or Next that answered 0: the page to show (the
    // one before or after it unless a sheet skips pages).
    virtual int WizardNeighbour(int nPage, bool bBack) { return nPage + (bBack ? -1 : 1); }
    // A page is about to be told it is active (its OnSetActive may then set
    // the wizard buttons its own way).
    virtual void OnActivatingPage(int /*nPage*/) {}

private:
    friend class CPropertyPage;
    void OnTabChanged(int nIndex);

    QString m_strCaption;
    UINT m_nStartPage;
    QList<CPropertyPage*> m_pages;
    QTabWidget* m_pTabs = nullptr;
    int m_nShown = -1;
    bool m_bSwitching = false;
};
