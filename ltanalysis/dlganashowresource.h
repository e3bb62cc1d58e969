#pragma once
// "Show Resource": chooses the computers' resource counters that the
// Response vs Time chart overlays. Each computer offers its 12 system
// counters and, but for the first (where the run is driven from), the 2
// network counters; a counter that was not measured cannot be chosen. The
// choices are worked on in a copy and reach the resource graph on OK.
#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"

#include "ltanalysis/anaresourcegraph.h"

#include <array>
#include <vector>

class QComboBox;
class QListWidget;
class QListWidgetItem;

class CDlgAnaShowResource : public CDialog {
public:
    static constexpr UINT IDD = 4113;
    static constexpr int IDC_COMPUTER = 9029, IDC_COUNTERS = 9030, IDC_CLEAR_ALL = 9031;

    explicit CDlgAnaShowResource(CWnd* pParent = nullptr);

    // Set by the caller before the dialog is shown.
    CAnaResourceGraph* m_pGraph = nullptr;

    QComboBox* ComputerCombo() const { return m_pCombo; }
    QListWidget* CounterList() const { return m_pList; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeComputer();
    void OnCounterChanged(QListWidgetItem* item);
    void OnClearAll();

private:
    struct Working {
        std::array<int, CAnaResourceGraph::kCounters> selected{};
        std::array<int, CAnaResourceGraph::kCounters> position{};
    };
    std::vector<Working> m_working;
    int m_nComputer = -1;
    bool m_bFilling = false;
    QComboBox* m_pCombo = nullptr;
    QListWidget* m_pList = nullptr;

    DECLARE_MESSAGE_MAP()
};

// Show Resource over the output's resource graph (Ctrl+H of the Response vs
// Time chart): without computers message 3119; on OK the overlay follows the
// choice and true is answered, so that the caller redraws keeping its axes.
bool ShowResourceDialog(CWnd* parent, CAnaResourceGraph& graph, ResourceOverlay& overlay);
