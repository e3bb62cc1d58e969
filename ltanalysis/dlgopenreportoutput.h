// "Open Report Output" (dialog 4103): an asset browser of builds, log
// folders, logs and their report outputs; OK (or a double click) opens the
// chosen output through the report output store.
#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/dialog.h"

class CAssetBrowser;

class CDlgOpenReportOutput : public CDialog {
public:
    static constexpr UINT IDD = 4103;
    static constexpr int IDC_BROWSER = 9032;
    static constexpr int IDC_HELP = 9;
    static constexpr UINT IDS_NOT_AN_OUTPUT = 671;
    static constexpr quint32 kShowMask = 0x7F300000;
    static constexpr quint32 kSecondMask = 0x7C300000;

    explicit CDlgOpenReportOutput(CWnd* pParent = nullptr, vex::IVexServerPtr project = nullptr);

    CAssetBrowser* Browser() const;
    // True for the seven report output asset types.
    static bool IsOutputType(short type);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void BuildControls(QDialog* pDialog) override;
    void OnHelp();

private:
    void OnBrowserSelection(short type, const QString& name);

    vex::IVexServerPtr m_project;
    short m_nSelType = 0;
    QString m_strSelName;

    DECLARE_MESSAGE_MAP()
};
