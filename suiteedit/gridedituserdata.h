#pragma once
// The grid of the Settings dialog: one row per user-group option level
// ("All", each user group, each virtual tester of a fixed group) with the
// system environment variables, the virtual-user variable overrides, the
// start scripts, script limit, seed and seed flags. It edits a working copy
// of the suite's option list; "-" means the level inherits.

#include "app/controls/extgrid.h"
#include "suite/useroptionlist.h"

#include <QPersistentModelIndex>
#include <QString>

#include <memory>

class CItemTree;
class CScheduleView;
class CWnd;

class CGridEditUserData : public CExtGrid
{
    Q_OBJECT
  public:
    enum Column {
        COL_MARK = 0,
        COL_NAME,
        COL_ENV_BUTTON,
        COL_ENV,
        COL_VU_BUTTON,
        COL_VU,
        COL_START_SCRIPTS,
        COL_SCRIPT_LIMIT,
        COL_SEED,
        COL_SEED_FLAGS,
        COL_COUNT
    };
    static constexpr int kRowHeight = 22;

    explicit CGridEditUserData(QWidget* parent = nullptr);
    ~CGridEditUserData() override;

    // Fills the grid from the suite tree and a copy of the options, and
    // lists the groups.
    void Fill(const CItemTree* tree, const CUserOptionList& options);
    // The dialog that opens the button cells' dialogs, and the suite view
    // they are for.
    void SetOwner(CWnd* owner, CScheduleView* view)
    {
        m_pOwner = owner;
        m_pView = view;
    }

    const CUserOptionList& Options() const { return *m_pOptions; }
    void Expand(int row);
    void Collapse(int row);
    // Ends the editing of the current cell; false (the cell stays in
    // editing) when its text is refused.
    bool EndEditing();
    bool IsEditing() const { return state() == EditingState; }
    void ResetToInherited(int row, int column);
    void EditEnvironment(int row);
    void EditVariables(int row);

    // "name[n]": the name part and the number part (0 without "[").
    static void ParseRowName(const QString& rowName, QString* name, int* number);
    // The refusal of a cell's text, empty when it passes.
    static QString ValidateCell(int column, const QString& text);
    static QStringList SeedFlagTexts(bool withInherit);

  protected:
    void InitializeGrid() override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int InsertRow(int at, const QString& name, const QString& mark);
    void FillRow(int row);
    // Stores the row's cells into its option (made when there is none);
    // dropDefault removes an option that is left at the defaults.
    CUserOption* StoreRow(int row, bool dropDefault = true);
    void DropIfDefault(CUserOption* option);
    CUserOption* RowOption(int row) const;
    int FixedUserCount(const QString& groupName) const;
    int RowOfWidget(const QWidget* w, int column) const;
    void OnDoubleClicked(int row, int column);

    const QString m_strInherit;
    const QString m_strCollapse;
    const QString m_strExpand;
    const CItemTree* m_pTree = nullptr;
    std::unique_ptr<CUserOptionList> m_pOptions;
    CWnd* m_pOwner = nullptr;
    CScheduleView* m_pView = nullptr;
    QPersistentModelIndex m_editIndex;
    bool m_bRefuseClose = false;
    bool m_bValidating = false;
    bool m_bEnding = false;
    bool m_bFocusLeaving = false;
};
