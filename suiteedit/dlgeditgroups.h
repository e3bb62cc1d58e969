#pragma once
// "User Groups": every top-level group of the suite in one of two grids,
// fixed groups (a number of users) and scalable groups (a percentage of a
// run's users), with their computers. OK writes the numbers, percentages
// and computers back into the group records, the suite's computer list and
// the captions.

#include "app/controls/extgrid.h"
#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"
#include "platform/win/itemtree.h"
#include "suite/groupresourcearray.h"

#include <QList>

#include <vector>

class CDlgEditGroups;
class CScheduleView;
class QLineEdit;

// A grid of groups: per row its resources, in row order.
class CGridGroupCommon : public CExtGrid
{
    Q_OBJECT
  public:
    static constexpr int kNameColumn = 0, kButtonColumn = 1, kComputersColumn = 2, kValueColumn = 3;
    static constexpr int kRowHeight = 22;

    CGridGroupCommon(CDlgEditGroups* owner, bool fixed, QWidget* parent);

    bool IsFixed() const { return m_bFixed; }
    // Appends a row for a group.
    void AddGroupRow(const QString& name, const CGroupResourceArray& resources, const QString& value);
    const CGroupResourceArray& RowResources(int row) const { return m_rows.at(size_t(row)); }
    // The column's values summed (integers in the fixed grid).
    double SumValues() const;
    // The computers text of a resource array; an empty one gets the local
    // computer.
    static QString ComputersText(CGroupResourceArray& resources);
    // After a cell's button is clicked: the Multiple Computers dialog on a
    // copy of the row's resources.
    void OnClickedButtonRowCol(int row, int column);
    void OnEndEditing(int row, int column);
    void ClearRows() { m_rows.clear(); }

  private:
    CDlgEditGroups* m_pOwner;
    bool m_bFixed;
    std::vector<CGroupResourceArray> m_rows;
};

class CGridEditFixed : public CGridGroupCommon
{
  public:
    static constexpr int kSpinEditId = 5001;
    static constexpr int kMaxUsers = 65535;
    explicit CGridEditFixed(CDlgEditGroups* owner, QWidget* parent);
    void Initialize() override;
};

class CGridEditScale : public CGridGroupCommon
{
  public:
    explicit CGridEditScale(CDlgEditGroups* owner, QWidget* parent) : CGridGroupCommon(owner, false, parent) {}
};

class CDlgEditGroups : public CDialog
{
  public:
    static constexpr UINT IDD = 20423;
    static constexpr int IDC_FIXED_GRID = 1011, IDC_SCALE_GRID = 1022, IDC_FIXED_TOTAL = 1023,
                         IDC_PERCENT_TOTAL = 1024, IDC_HELP = 9;

    explicit CDlgEditGroups(CWnd* pParent = nullptr);

    CScheduleView* m_pView = nullptr;
    BOOL m_bReadOnly = FALSE;
    int m_nFixedTotal = 0;
    double m_dPercentTotal = 0.0;

    CGridEditFixed* FixedGrid() const { return m_pFixed; }
    CGridEditScale* ScaleGrid() const { return m_pScale; }
    // Shows a grid's new total at once.
    void SetTotal(bool fixed, double total);
    // The percentage a cell holds, as thousandths of a percent.
    static int ToThousandths(const QString& text);

  protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnHelp();

  private:
    bool ValidateGrid(CGridGroupCommon* grid);
    void WriteBack(CGridGroupCommon* grid);

    CGridEditFixed* m_pFixed = nullptr;
    CGridEditScale* m_pScale = nullptr;
    QList<TreeItem> m_fixedItems;
    QList<TreeItem> m_scaleItems;

    DECLARE_MESSAGE_MAP()
};
