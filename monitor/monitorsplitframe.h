// The two split monitor frames, each a static splitter of two rows:
//
// CMonitorSplitFrame: a grouping's histogram under the histogram of its
// class. It is opened with two pending keys, the grouping's first and the
// class name second; the class name is the frame key, shown in the top pane,
// the grouping in the bottom one. Reset (35442) opens the plain histogram of
// the class and closes the split window.
//
// CMonitorSplitComputerFrame: the computers grid above the resource graph.
// The top pane is as high as the computers need (20 a computer + 60), at
// most half the frame. It keeps the graph's series; the grid asks it which
// cells are graphed. Reset (35442) closes the split window.
//
// The top pane's view class is the context's. The histogram frame's bottom
// pane has the same class; the computers frame's is set with
// SetBottomViewClass (the resource graph unless another class is set).
#pragma once

#include "monitor/monitorchildframe.h"
#include "monitor/monitorresourcesplitter.h"
#include "monitor/monitorhistosplitter.h"
#include "monitor/resourcegraphentry.h"
#include "platform/win/splitterwnd.h"

#include <QString>

#include <list>

class CView;
class CCmdUI;
struct CRuntimeClass;

class CMonitorSplitFrame : public CMonitorChildFrame {
public:
    static constexpr UINT ID_MONITOR_RESET = 35442;

    CMonitorSplitFrame();
    ~CMonitorSplitFrame() override;

    const QString& GetFrameKey() const { return m_strFrameKey; }
    CSplitterWnd& GetSplitterWnd() { return m_wndSplitter; }
    // Reset: the plain histogram of the class replaces the split window.
    void Reset() { OnReset(); }

protected:
    BOOL OnCreateClient(CCreateContext* pContext) override;
    void OnReset();
    void OnUpdateReset(CCmdUI* pCmdUI);

    CMonitorHistoSplitter m_wndSplitter;
    QString m_strFrameKey;

    DECLARE_MESSAGE_MAP()
};

class CMonitorSplitComputerFrame : public CMonitorChildFrame {
public:
    static constexpr UINT ID_MONITOR_RESET = 35442;

    CMonitorSplitComputerFrame();
    ~CMonitorSplitComputerFrame() override;

    // The top pane's height for a frame of height cy and C computers.
    static int TopPaneHeight(int cyFrame, int nComputers);

    // The entry of a grid cell: computer number + 2 = row, resource number
    // + 4 = column.
    BOOL IsCellGraphed(int nRow, int nCol) const;
    // Flips the text flag of the cell's first entry: answers 0xFFFFFF when
    // it was set, 0 when it was clear, 0 without an entry.
    std::uint32_t ToggleEntryTextFlag(int nRow, int nCol);
    void SetEntryColor(int nRow, int nCol, std::uint32_t color);

    // The graph's series, in series order (the frame owns them).
    std::list<ResourceGraphEntry>& GetGraphEntries() { return m_graphEntries; }
    CSplitterWnd& GetSplitterWnd() { return m_wndSplitter; }

    // The view class of the bottom pane: the resource graph unless another
    // class is set (null goes back to the graph).
    static void SetBottomViewClass(const CRuntimeClass* pViewClass);
    static const CRuntimeClass* GetBottomViewClass();

    int m_nPickedSeries = 0;
    int m_nPickedPoint = 0;
    int m_nMenuPointX = 0;
    int m_nMenuPointY = 0;
    CView* m_pComputersView = nullptr;
    CView* m_pResourceView = nullptr;

protected:
    BOOL OnCreateClient(CCreateContext* pContext) override;
    void OnReset();
    void OnUpdateReset(CCmdUI* pCmdUI);

    CMonitorResourceSplitter m_wndSplitter;
    std::list<ResourceGraphEntry> m_graphEntries;

private:
    ResourceGraphEntry* FindEntry(int nRow, int nCol);
    const ResourceGraphEntry* FindEntry(int nRow, int nCol) const;

    DECLARE_MESSAGE_MAP()
};
