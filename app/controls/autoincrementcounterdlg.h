// "Log Folder" (dialog 1248): edits a log folder's log name counter, a
// number from 0 to 32767, with an edit box and its up-down buttons.
//
//   CAutoIncrementCounterDlg dlg(counter, folderName, this);
//   if (dlg.DoModal() == IDOK) store(dlg.GetCounter());
#pragma once

#include "platform/win/dialog.h"

class CAutoIncrementCounterDlg : public CDialog {
public:
    static constexpr UINT IDD = 1248;
    static constexpr int IDC_COUNTER = 6525;
    static constexpr int IDC_SPIN = 6526;
    static constexpr int IDC_LABEL = 6527;
    static constexpr int kMaxCounter = 0x7FFF;

    // The counter is clamped to 0..32767.
    CAutoIncrementCounterDlg(int nCounter, const QString& caption, CWnd* pParent = nullptr);

    int GetCounter() const { return m_nCounter; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void BuildControls(QDialog* pDialog) override;

private:
    // The up-down buttons: one step within the range, written into the edit.
    void Step(int delta);

    int m_nCounter;
    QString m_strCaption;
};
