#pragma once
// "Computer Settings": per computer (or computer list) of the suite, whether
// test scripts are updated before the run, which result files come back and
// which are removed afterwards, and the local directory. One grid row per
// entry; OK writes the rows back into the entries.

#include "app/controls/extgrid.h"
#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"

#include <QPointer>

struct CComputer;
class CScheduleView;
class QToolButton;

class CGridEditComputers : public CExtGrid
{
    Q_OBJECT
  public:
    enum Column { COL_COMPUTER = 0, COL_UPDATE, COL_RETURN, COL_REMOVE, COL_DIRECTORY, COL_COUNT };

    explicit CGridEditComputers(QWidget* parent = nullptr);

    void SetRow(int row, const CComputer& entry);
    // A cell's value as the entry stores it: "1" or "0", a mask in decimal,
    // the directory.
    QString CellValue(int row, int column) const;
    QToolButton* CheckList(int row, int column) const;
    // Ends the editing of the directory being typed.
    void EndEditing();
    // The summary line of a check-list value ("None", "Output", ...,
    // "Multiple").
    static QString SummaryLine(int mask);
    static QStringList CheckListItems();

  protected:
    void InitializeGrid() override;

  private:
    void SetMask(QToolButton* cell, int mask);
};

class CDlgEditComputers : public CDialog
{
  public:
    static constexpr UINT IDD = 20436;
    static constexpr int IDC_GRID = 1010, IDC_HELP = 9;

    explicit CDlgEditComputers(CWnd* pParent = nullptr);

    CScheduleView* m_pView = nullptr;
    CGridEditComputers* Grid() const { return m_pGrid; }

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

  private:
    void OnHelp();

    QPointer<CGridEditComputers> m_pGrid;

    DECLARE_MESSAGE_MAP()
};
