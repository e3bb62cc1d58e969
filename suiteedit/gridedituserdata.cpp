/*
 * Edits user options in a table that unfolds from one row for the whole suite to its groups, and
 * on to the single users of groups with a fixed user count. Fill takes a private copy of the
 * options, and each row finds its record through the text in COL_NAME, so FillRow and StoreRow can
 * move values between cells and copy without a row-to-record map. Number cells have their own
 * editing path: commitData may refuse a value, and closeEditor then keeps the editor open, with
 * member flags carrying the verdict between them.
 */
#include "suiteedit/gridedituserdata.h"

#include "app/controls/gxspinnumedit.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "suite/itemrecords.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suiteedit/settingslinks.h"
#include "suiteedit/vuenvironmentvariablesheet.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QEvent>

namespace
{
constexpr UINT IDS_INHERIT = 840, IDS_COLLAPSE = 841, IDS_EXPAND = 842;
constexpr UINT IDS_FLAGS_WITH_INHERIT = 481, IDS_FLAGS = 482;
constexpr UINT IDS_BLANK = 20491, IDS_RANGE_0 = 20492, IDS_RANGE_1 = 20493;
constexpr int kSpinEditId = 5002;

bool IsNumberColumn(int column)
{
    return column == CGridEditUserData::COL_START_SCRIPTS || column == CGridEditUserData::COL_SCRIPT_LIMIT ||
           column == CGridEditUserData::COL_SEED;
}

// Leaves out the editable flag, so the cell can be selected but not typed into.
QTableWidgetItem* ReadOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Anything other than a line edit yields an empty text, which ValidateCell then treats as blank.
QString EditorText(QWidget* editor)
{
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        return e->text();
    return {};
}
} // namespace

CGridEditUserData::CGridEditUserData(QWidget* parent)
    : CExtGrid(parent), m_strInherit(AfxLoadString(IDS_INHERIT)), m_strCollapse(AfxLoadString(IDS_COLLAPSE)),
      m_strExpand(AfxLoadString(IDS_EXPAND)), m_pOptions(std::make_unique<CUserOptionList>())
{
    SetCaption(QStringLiteral("EDITUSERDATA"));
    connect(this, &QTableWidget::cellDoubleClicked, this, &CGridEditUserData::OnDoubleClicked);
}

CGridEditUserData::~CGridEditUserData() = default;

// The texts come from one string resource, one per line. In the list without the inherit entry,
// position plus one is the stored seedFlags value, so the order of those lines matters.
QStringList CGridEditUserData::SeedFlagTexts(bool withInherit)
{
    return AfxLoadString(withInherit ? IDS_FLAGS_WITH_INHERIT : IDS_FLAGS).split(QLatin1Char('\n'));
}

void CGridEditUserData::InitializeGrid()
{
    CExtGrid::InitializeGrid();
    setColumnCount(COL_COUNT);
    // One header stands over each button column and its summary.
    for (int c : {COL_ENV_BUTTON, COL_VU_BUTTON}) {
        QTableWidgetItem* button = horizontalHeaderItem(c);
        // The text is copied before the header item is replaced, because the table deletes the old
        // item. The summary column has to sit directly to the right of its button column for c + 1
        // to be right.
        const QString text = button ? button->text() : QString();
        setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
        setHorizontalHeaderItem(c + 1, new QTableWidgetItem(text));
    }
    setColumnWidth(COL_MARK, 25);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    for (int c : {COL_START_SCRIPTS, COL_SCRIPT_LIMIT, COL_SEED})
        setItemDelegateForColumn(c, new CGXSpinNumEdit(this, kSpinEditId));
}

// Starts over with the given tree and a copy of the options, so edits do not touch the caller's
// list. The tree is kept by pointer and read again on each expand and collapse, so it must outlive
// its use here.
void CGridEditUserData::Fill(const CItemTree* tree, const CUserOptionList& options)
{
    if (!IsInitialized())
        Initialize();
    m_pTree = tree;
    m_pOptions->Copy(options);
    setRowCount(0);
    InsertRow(0, SuiteString(suitestr::All), m_strExpand);
    Expand(0);
}

// Creates the items and widgets of one row and then fills them. FillRow uses the items without a
// null check and looks up the combo as a cell widget, so it has to come last.
int CGridEditUserData::InsertRow(int at, const QString& name, const QString& mark)
{
    insertRow(at);
    setRowHeight(at, kRowHeight);
    setItem(at, COL_MARK, ReadOnlyItem(mark));
    setItem(at, COL_NAME, ReadOnlyItem(name));
    setItem(at, COL_ENV, ReadOnlyItem(QString()));
    setItem(at, COL_VU, ReadOnlyItem(QString()));
    for (int c : {COL_START_SCRIPTS, COL_SCRIPT_LIMIT, COL_SEED})
        setItem(at, c, new QTableWidgetItem(QString()));
    for (int c : {COL_ENV_BUTTON, COL_VU_BUTTON}) {
        setItem(at, c, ReadOnlyItem(QString()));
        auto* button = new QPushButton(QStringLiteral("..."));
        button->setObjectName(c == COL_ENV_BUTTON ? QStringLiteral("envButton") : QStringLiteral("vuButton"));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, button, c] {
            // The row is looked up at the time of the click, since expanding or collapsing rows
            // above may have moved the button since it was made.
            const int row = RowOfWidget(button, c);
            if (row < 0)
                return;
            if (c == COL_ENV_BUTTON)
                EditEnvironment(row);
            else
                EditVariables(row);
        });
        setCellWidget(at, c, button);
    }
    setItem(at, COL_SEED_FLAGS, ReadOnlyItem(QString()));
    auto* flags = new QComboBox;
    flags->setObjectName(QStringLiteral("seedFlags"));
    // Row 0 stands for the whole suite and has nothing above it, so its combo gets no inherit
    // entry.
    flags->addItems(SeedFlagTexts(at != 0));
    // The activated signal comes only from a user's choice, so FillRow can set the current index
    // without triggering a store.
    connect(flags, &QComboBox::activated, this, [this, flags] {
        if (const int row = RowOfWidget(flags, COL_SEED_FLAGS); row >= 0)
            StoreRow(row);
    });
    setCellWidget(at, COL_SEED_FLAGS, flags);
    FillRow(at);
    return at;
}

int CGridEditUserData::RowOfWidget(const QWidget* w, int column) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (cellWidget(r, column) == w)
            return r;
    return -1;
}

// Splits a row name into group and user number: "Buyers[3]" gives "Buyers" and 3, and "Buyers"
// gives 0, which marks a group or the suite row. The name ends at the first bracket while the
// number is read after the last one; text that is not a number also gives 0.
void CGridEditUserData::ParseRowName(const QString& rowName, QString* name, int* number)
{
    const qsizetype open = rowName.indexOf(QLatin1Char('['));
    *name = open < 0 ? rowName : rowName.left(open);
    *number = 0;
    if (open < 0)
        return;
    const qsizetype last = rowName.lastIndexOf(QLatin1Char('['));
    const qsizetype close = rowName.indexOf(QLatin1Char(']'), last);
    *number = rowName.mid(last + 1, close < 0 ? -1 : close - last - 1).toInt();
}

CUserOption* CGridEditUserData::RowOption(int row) const
{
    QString name;
    int number = 0;
    ParseRowName(item(row, COL_NAME)->text(), &name, &number);
    return FindUserOption(*m_pOptions, name, number);
}

// Shows the record of a row, or the inherit text where nothing is set. It reads the option list
// only, so calling it after a store shows what was really kept.
void CGridEditUserData::FillRow(int row)
{
    const bool inherit = row != 0;
    const CUserOption* o = RowOption(row);
    auto* flags = qobject_cast<QComboBox*>(cellWidget(row, COL_SEED_FLAGS));
    // A row without a record inherits in every value column, and the button columns stay as they
    // are.
    if (!o) {
        for (int c : {COL_ENV, COL_VU, COL_START_SCRIPTS, COL_SCRIPT_LIMIT, COL_SEED})
            item(row, c)->setText(m_strInherit);
        if (flags)
            flags->setCurrentIndex(flags->findText(m_strInherit));
        return;
    }
    const QString none = inherit ? m_strInherit : QString();
    item(row, COL_ENV)->setText(JoinStringList(o->envVars, none));
    item(row, COL_VU)->setText(o->vuVars.IsEmpty() ? none : FormatVariableOverrides(o->vuVars));
    const int values[] = {o->startScripts, o->scriptLimit, o->seed};
    const int columns[] = {COL_START_SCRIPTS, COL_SCRIPT_LIMIT, COL_SEED};
    // Values are shown as unsigned 16-bit numbers, matching the mask in StoreRow. Below row 0 an
    // unset value shows the inherit text instead.
    for (int i = 0; i < 3; ++i)
        item(row, columns[i])
            ->setText(inherit && !CUserOption::IsSet(values[i]) ? m_strInherit
                                                                 : QString::number(unsigned(values[i]) & 0xFFFFu));
    if (flags) {
        const QStringList texts = SeedFlagTexts(false);
        // Stored flags 1 to 4 map to texts 0 to 3, so 2 selects the second text; any other value
        // selects the inherit entry. It is found by text because the combo may contain that extra
        // entry.
        flags->setCurrentIndex(o->seedFlags >= 1 && o->seedFlags <= 4 ? flags->findText(texts[o->seedFlags - 1])
                                                                      : flags->findText(m_strInherit));
    }
}

// Reads the cells and the flags combo of a row into its record, creating the record if needed. The
// environment and variable lists are not read from their cells, which hold only summaries. Callers
// that go on using the returned record pass false for dropDefault, so that it stays in the list.
CUserOption* CGridEditUserData::StoreRow(int row, bool dropDefault)
{
    QString name;
    int number = 0;
    ParseRowName(item(row, COL_NAME)->text(), &name, &number);
    CUserOption* o = FindUserOption(*m_pOptions, name, number);
    if (!o) {
        CUserOption made;
        made.name = name;
        made.userNumber = number;
        o = m_pOptions->Add(made);
    }
    if (auto* flags = qobject_cast<QComboBox*>(cellWidget(row, COL_SEED_FLAGS))) {
        const QString text = flags->currentText();
        // A text found at position 0 is stored as 1. A text that is neither a flag nor the inherit
        // entry leaves the old value alone.
        const int at = SeedFlagTexts(false).indexOf(text);
        if (at >= 0)
            o->seedFlags = at + 1;
        else if (text == m_strInherit)
            o->seedFlags = CUserOption::kSeedFlagsUnset;
    }
    // The inherit text becomes the unset marker and anything else is cut to 16 bits: 65535 is
    // kept, while 65536 would become 0. ValidateCell refuses such numbers before they get here
    // from an editor.
    const auto value = [this, row](int column) {
        const QString text = item(row, column)->text();
        return text == m_strInherit ? CUserOption::kUnsetRead : int(text.toLongLong() & 0xFFFF);
    };
    o->seed = value(COL_SEED);
    o->startScripts = value(COL_START_SCRIPTS);
    o->scriptLimit = value(COL_SCRIPT_LIMIT);
    FillRow(row);
    if (dropDefault)
        DropIfDefault(o);
    return o;
}

// Finds the record by address, not by name, and takes it out once it carries no setting of its
// own. The pointer must not be used after that.
void CGridEditUserData::DropIfDefault(CUserOption* option)
{
    if (!option || !option->IsDefault())
        return;
    for (int i = 0; i < m_pOptions->GetCount(); ++i)
        if (m_pOptions->At(i) == option) {
            m_pOptions->RemoveAt(i);
            return;
        }
}

// Returns how many user rows a group can unfold into. Groups sized by percentage, unknown groups
// and non-positive counts give 0. The first group whose name matches, ignoring case, decides.
int CGridEditUserData::FixedUserCount(const QString& groupName) const
{
    if (!m_pTree)
        return 0;
    const TreeItem root = FirstRoot(*m_pTree);
    for (TreeItem g = root ? m_pTree->GetChild(root) : nullptr; g; g = m_pTree->GetNextSibling(g)) {
        if (GetSuiteItemName(*m_pTree, g).compare(groupName, Qt::CaseInsensitive) != 0)
            continue;
        const auto* group = dynamic_cast<const GroupItemData*>(m_pTree->GetItemData(g));
        return group && group->percentage == -1 && group->fixedUsers > 0 ? group->fixedUsers : 0;
    }
    return 0;
}

// The mark text is the state of a row: only a row showing the expand mark unfolds, so a second
// call does nothing. The suite row gets its groups, and a group row gets its users.
void CGridEditUserData::Expand(int row)
{
    if (row < 0 || row >= rowCount() || item(row, COL_MARK)->text() != m_strExpand)
        return;
    if (row == 0) {
        const TreeItem root = m_pTree ? FirstRoot(*m_pTree) : nullptr;
        int at = 1;
        for (TreeItem g = root ? m_pTree->GetChild(root) : nullptr; g; g = m_pTree->GetNextSibling(g)) {
            const QString name = GetSuiteItemName(*m_pTree, g);
            // Only groups with fixed users get an expand mark; the others stay leaf rows with an
            // empty one.
            InsertRow(at++, name, FixedUserCount(name) > 0 ? m_strExpand : QString());
        }
    } else {
        QString name;
        int number = 0;
        ParseRowName(item(row, COL_NAME)->text(), &name, &number);
        const int n = FixedUserCount(name);
        if (n == 0)
            return;
        // User numbers start at 1. A group in row 2 with three users gets rows 3 to 5, named with
        // [1] to [3], in the form ParseRowName takes apart.
        for (int i = 1; i <= n; ++i)
            InsertRow(row + i, AfxFormatPrintf(QStringLiteral("%s[%d]"), {name, i}), QString());
    }
    item(row, COL_MARK)->setText(m_strCollapse);
}

// Removes the rows below but leaves their records in the option list, so expanding again brings
// the values back through FillRow.
void CGridEditUserData::Collapse(int row)
{
    if (row < 0 || row >= rowCount() || item(row, COL_MARK)->text() != m_strCollapse)
        return;
    if (row == 0) {
        while (rowCount() > 1)
            removeRow(rowCount() - 1);
    } else {
        QString name;
        int number = 0;
        ParseRowName(item(row, COL_NAME)->text(), &name, &number);
        // The row directly below is removed each time, as the rest move up. A row with user number
        // 0 is the next group and ends the loop, even if the count promises more users.
        for (int n = FixedUserCount(name); n > 0 && row + 1 < rowCount(); --n) {
            QString below;
            int user = 0;
            ParseRowName(item(row + 1, COL_NAME)->text(), &below, &user);
            if (user == 0)
                break;
            removeRow(row + 1);
        }
    }
    item(row, COL_MARK)->setText(m_strExpand);
}

// A double click on the mark folds or unfolds; on a number cell below the suite row it discards
// the number and inherits again.
void CGridEditUserData::OnDoubleClicked(int row, int column)
{
    if (column == COL_MARK) {
        if (item(row, COL_MARK)->text() == m_strExpand)
            Expand(row);
        else if (item(row, COL_MARK)->text() == m_strCollapse)
            Collapse(row);
    } else if (IsNumberColumn(column) && row > 0) {
        ResetToInherited(row, column);
    }
}

void CGridEditUserData::ResetToInherited(int row, int column)
{
    if (row <= 0 || !IsNumberColumn(column))
        return;
    // StoreRow recognizes this text and stores the unset marker, and then drops the record if
    // nothing else is set in it.
    item(row, column)->setText(m_strInherit);
    StoreRow(row);
}

// Returns the message for a refused text, or an empty string if it is accepted. Seeds run from 1
// to 65535 and the two script columns from 0, so 0 is refused only as a seed; text that is no
// number gets the range message as well.
QString CGridEditUserData::ValidateCell(int column, const QString& text)
{
    if (column == COL_ENV_BUTTON || column == COL_VU_BUTTON)
        return {};
    if (text.trimmed().isEmpty())
        return AfxLoadString(IDS_BLANK);
    if (!IsNumberColumn(column))
        return {};
    const int minimum = column == COL_SEED ? 1 : 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minimum || value > 65535)
        return AfxLoadString(column == COL_SEED ? IDS_RANGE_1 : IDS_RANGE_0);
    return {};
}

bool CGridEditUserData::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool started = CExtGrid::edit(index, trigger, event);
    // Only the number cells have editors of their own; the other cells'
    // widgets stay in place.
    if (started && IsNumberColumn(index.column()) && !m_editIndex.isValid()) {
        m_editIndex = index;
        if (QWidget* editor = indexWidget(index))
            editor->installEventFilter(this);
    }
    return started;
}

// Decides whether the edited text goes into the model. A refusal does not close or discard
// anything itself; it sets m_bRefuseClose, which the following closeEditor call or EndEditing
// consumes. Accepted text is written to the cell first, because StoreRow reads it from there.
void CGridEditUserData::commitData(QWidget* editor)
{
    if (m_bValidating) {
        // The warning took the focus from the editor: it stays open.
        m_bRefuseClose = true;
        return;
    }
    const QModelIndex index = m_editIndex;
    const QString text = EditorText(editor);
    const QString refusal = ValidateCell(index.column(), text);
    if (!refusal.isEmpty()) {
        // The focus left the cell (for OK, which validates the cell again
        // and says why, or for Cancel): the cell stays in editing.
        if (m_bFocusLeaving && !m_bEnding) {
            m_bRefuseClose = true;
            return;
        }
        // The message box takes the focus from the editor, which can commit a second time while
        // the box is open. This flag sends that inner call back before it can show another
        // warning.
        m_bValidating = true;
        AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
        m_bValidating = false;
        // Set again after the box, because a close request made while it was open may already have
        // used up the flag.
        m_bRefuseClose = true;
        editor->setFocus();
        return;
    }
    m_bRefuseClose = false;
    CExtGrid::commitData(editor);
    if (index.isValid())
        StoreRow(index.row());
}

bool CGridEditUserData::eventFilter(QObject* watched, QEvent* event)
{
    // Runs before the delegate's own filter, which ends the editing.
    if (event->type() == QEvent::FocusOut && watched == indexWidget(m_editIndex))
        m_bFocusLeaving = true;
    return CExtGrid::eventFilter(watched, event);
}

// Closes the editor unless the last commit was refused. The refusal counts for one request only,
// so the flag is cleared here and the next attempt is judged anew.
void CGridEditUserData::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    m_bFocusLeaving = false;
    if (m_bRefuseClose) {
        m_bRefuseClose = false;
        editor->setFocus();
        return;
    }
    m_editIndex = QPersistentModelIndex();
    CExtGrid::closeEditor(editor, hint);
}

// Finishes a pending edit on demand, for instance before a button acts on the row. True means
// nothing is left in editing; false means the text was refused and the editor is still open.
bool CGridEditUserData::EndEditing()
{
    if (!m_editIndex.isValid())
        return true;
    QWidget* editor = indexWidget(m_editIndex);
    if (!editor)
        return true;
    // Lets commitData show its warning even if the focus has already left the cell, a case it
    // otherwise refuses silently.
    m_bEnding = true;
    commitData(editor);
    m_bEnding = false;
    if (m_bRefuseClose) {
        m_bRefuseClose = false;
        return false;
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void CGridEditUserData::EditEnvironment(int row)
{
    if (!EndEditing())
        return;
    // A pending edit must be finished first, as StoreRow reads cell texts. The record is kept even
    // if it is all defaults, because the dialog needs its envVars to write into.
    CUserOption* o = StoreRow(row, false);
    if (EditEnvironmentVariables(m_pOwner, m_pView, o->envVars)) {
        // The row is refilled while the record is still in the list; only afterwards may the
        // record be dropped, if the edit left it without settings.
        FillRow(row);
        DropIfDefault(o);
    }
}

void CGridEditUserData::EditVariables(int row)
{
    if (!EndEditing())
        return;
    CUserOption* o = StoreRow(row, false);
    CVUEnvironmentVariableSheet sheet(CVUEnvironmentVariableSheet::IDS_CAPTION, m_pOwner, 0);
    sheet.SetVariables(o->vuVars);
    // The suite row is the top level, so its sheet offers no inheritance; group and user rows do.
    sheet.m_bInheritance = row != 0 ? 1 : 0;
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (sheet.DoModal() == IDOK) {
        // The variables go back into the record only on OK; any other result leaves them as they
        // were.
        sheet.GetVariables(o->vuVars);
        FillRow(row);
        DropIfDefault(o);
    }
}
