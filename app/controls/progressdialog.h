// The modeless progress window of long loops over many assets (dialog
// 5002): an endless animation, two lines of text and a progress bar.
//
//   CProgressDialog dlg;
//   dlg.Create(view);  dlg.SetTitle(caption);  dlg.HideCancelButton(TRUE);
//   dlg.ShowProgressBar(TRUE);  dlg.SetRange(n);
//   for (...) { dlg.SetLine1(a); dlg.SetLine2(b); dlg.SetPos(i); }
//
// The setters keep the window painted by running the event loop. While the
// window is open every other window of the program is disabled, so no
// command of another window (or of the window that runs the loop) can start
// in the middle of the loop; only repaints, timers and posted notices run.
#pragma once

#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>

class QProgressBar;

class CProgressDialog : public CDialog {
public:
    static constexpr UINT IDD = 5002;
    static constexpr int IDC_ANIMATION = 1008;
    static constexpr int IDC_LINE1 = 1001;
    static constexpr int IDC_LINE2 = 1002;
    static constexpr int IDC_PROGRESS = 5041;
    static constexpr int IDC_CANCEL = 10065;
    // The clip the animation plays when it lies beside the program.
    static constexpr const char* kClipName = "filecopy.avi";

    CProgressDialog();
    ~CProgressDialog() override;

    BOOL Create(CWnd* pParent);
    void SetTitle(const QString& text);
    void SetLine1(const QString& text);
    void SetLine2(const QString& text);
    void HideCancelButton(BOOL bHide);
    void ShowProgressBar(BOOL bShow);
    // The bar's range is 0..upper with the whole value (any int).
    void SetRange(int upper);
    BOOL SetPos(int position);

    BOOL IsCancelled() const { return m_bCancelled; }
    void ResetCancelled() { m_bCancelled = FALSE; }
    BOOL IsAnimating() const { return m_bAnimation; }
    QProgressBar* ProgressBar() const;
    int Upper() const;

    // The program's folder, where the clip is looked for (tests move it).
    static void SetClipFolderForTesting(const QString& folder);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void BuildControls(QDialog* pDialog) override;

private:
    void Pump(bool always);
    void OnCancelButton() { OnCancel(); }
    // Every other window of the program is disabled while this one is
    // open, and enabled again when it goes.
    void HoldOthers();
    void ReleaseOthers();

    BOOL m_bAnimation = FALSE;
    BOOL m_bCancelled = FALSE;
    QElapsedTimer m_sincePump;
    QList<QPointer<QWidget>> m_held;

    DECLARE_MESSAGE_MAP()
};

// Runs the user-interface thread's pending events and returns when none is left.
void PumpMessages();
