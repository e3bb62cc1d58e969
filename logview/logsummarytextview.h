// The left pane of a log window: six read-only facts of the log (suite,
// build, log folder, iteration, start and end date and time) that stretch
// with the pane, and a context menu that hides the pane.
#pragma once

#include "app/controls/dlgitemresizer.h"
#include "platform/win/messagemap.h"
#include "platform/win/view.h"

#include <QString>

#include <memory>

class CLogDoc;
class CMenu;
class QDateTime;

class CLogSummaryTextView : public CView {
public:
    static constexpr UINT IDD = 1143;
    static constexpr UINT IDR_CONTEXT_MENU = 1207;
    static constexpr int IDC_SUITE = 6036, IDC_BUILD = 6044, IDC_LOG_FOLDER = 6048, IDC_ITERATION = 6040,
                         IDC_START = 6039, IDC_END = 6041;

    CLogSummaryTextView();
    ~CLogSummaryTextView() override;

    CLogDoc* GetLogDoc() const;
    void OnInitialUpdate() override;

    // "%c" of the C library, in local time; empty for an invalid time.
    static QString FormatDateTime(const QDateTime& time);
    // The pane width at which the start and end fields show their dates
    // whole; 0 while they are empty.
    int RequiredWidth() const;

    QString m_strSuite;
    QString m_strBuild;
    QString m_strLogFolder;
    QString m_strIteration;
    QString m_strStart;
    QString m_strEnd;

    CDlgItemResizer& GetResizer() { return m_resizer; }
    CMenu* GetContextMenu() const { return m_pContextMenu.get(); }
    void ShowContextMenu(const QPoint& globalPos);

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void FillFields();
    // Moves the strings into the edit controls.
    void UpdateControls();
    void OnHide();

    CDlgItemResizer m_resizer;
    std::unique_ptr<CMenu> m_pContextMenu;

    DECLARE_MESSAGE_MAP()
};
