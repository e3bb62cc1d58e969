/*
 * Edits a private copy of the state groupings and publishes it in one go. OnInitDialog copies the
 * groupings into m_working, and the button handlers change that copy together with the lists,
 * m_pCurrent pointing at the grouping being edited. The pool of unassigned states is kept current
 * only in its list; OnOK writes the profile first and, once that succeeds, rebuilds "Other" from
 * the list and moves the copy to the monitor state. A polling thread enables and disables the
 * buttons by messages to the dialog. The swatch widget forwards its painting to the
 * CMonitorColorBtn attached to it.
 */
#include "monitor/monitorstatewizdlg.h"

#include "monitor/monitorstate.h"
#include "monitor/monitorstategroupdata.h"
#include "monitor/monitorstatemember.h"
#include "monitor/monitorstatenames.h"
#include "platform/win/colorref.h"
#include "platform/win/messagebox.h"
#include "platform/win/profile.h"
#include "platform/win/winapi.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {

using namespace groupingsdlg;

const QString kMonitor = QStringLiteral("Monitor");
// The grouping that holds the unassigned states. It can be in m_working but is never put in the
// combo, so the user cannot select, recolour or delete it.
const QString kOther = QStringLiteral("Other");
const QString kNone = QStringLiteral("<none>");
constexpr quint32 kWhite = 0xFFFFFF;


// The swatch control: a push button that its CMonitorColorBtn draws.
class CSwatchWidget : public QPushButton
{
public:
    using QPushButton::QPushButton;
    // Not owned. It is null until SubclassSwatch sets it and again after the owner's destructor,
    // and the widget then paints as an ordinary button.
    const CMonitorColorBtn* m_pOwner = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!m_pOwner) {
            QPushButton::paintEvent(event);
            return;
        }
        QPainter painter(this);
        m_pOwner->DrawItem(painter, rect(), isDown(), hasFocus(), text());
    }
};

// Reads back the code that AddState stored with the row; -1 stands for no item.
int CodeOf(const QListWidgetItem* item) { return item ? item->data(Qt::UserRole).toInt() : -1; }

// The selected rows, in ascending order.
std::vector<int> SelectedRows(const QListWidget* list)
{
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

} // namespace

// ---- CMonitorColorBtn

CMonitorColorBtn::~CMonitorColorBtn()
{
    // The control may outlive this object by a moment: it draws itself then.
    if (auto* swatch = dynamic_cast<CSwatchWidget*>(GetWidget()))
        swatch->m_pOwner = nullptr;
}

// Pure red 0x0000FF has r = 255, so red becomes 0 and green and blue 255, giving cyan 0xFFFF00.
// The sums wrap: 0x808080 gives 0x100 in each channel, which is cut to 0, so mid grey gets black
// text.
quint32 CMonitorColorBtn::TextColorOf(quint32 color)
{
    color &= 0xFFFFFF;
    if (color == 0)
        return kWhite;
    if (color == kWhite)
        return 0;
    const quint32 r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    return ((b + g) & 0xFF) | (((b + r) & 0xFF) << 8) | (((g + r) & 0xFF) << 16);
}

// Fails for any widget that is not a CSwatchWidget, so BuildControls must have replaced the
// template's button before this is called. The owner is set only after Attach succeeded.
BOOL CMonitorColorBtn::SubclassSwatch(QWidget* pSwatch)
{
    auto* swatch = dynamic_cast<CSwatchWidget*>(pSwatch);
    if (!swatch || !Attach(swatch, FALSE))
        return FALSE;
    swatch->m_pOwner = this;
    return TRUE;
}

// Keeps the text colour in step with the fill, and may be called with no widget attached: the
// colours are then just stored.
void CMonitorColorBtn::SetColor(quint32 color)
{
    m_color = color;
    m_textColor = TextColorOf(color);
    if (QWidget* w = GetWidget())
        w->update();
}

// Paints from the outside in: rect is a by-value copy that shrinks after the frame and again after
// the focus border, so each later part lands inside the earlier ones.
void CMonitorColorBtn::DrawItem(QPainter& painter, QRect rect, bool bPressed, bool bFocus, const QString& text) const
{
    const QColor fill = ColorFromRef(m_color);
    painter.fillRect(rect, fill);
    // The frame, corners left out.
    painter.setPen(QPen(Qt::black, 1));
    // QRect's right() and bottom() are the last pixels inside it: a swatch 40 wide at 0 has r =
    // 39, and its top line runs from 1 to 38, leaving both corners open.
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    painter.drawLine(l + 1, t, r - 1, t);
    painter.drawLine(r, t + 1, r, b - 1);
    painter.drawLine(r - 1, b, l + 1, b);
    painter.drawLine(l, b - 1, l, t + 1);
    rect.adjust(1, 1, -1, -1);
    if (bFocus) {
        painter.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, hence the -1 on the right and bottom.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    const QPalette palette = QPalette();
    const QColor shadow = palette.color(QPalette::Dark);
    if (!bPressed) {
        // The light edge goes round all four sides first; the two dark lines at the bottom and
        // right are then drawn over it, so this order makes the raised look.
        painter.setPen(QPen(palette.color(QPalette::Light), 2));
        painter.setBrush(fill);
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
        painter.setPen(QPen(shadow, 1));
        painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        painter.drawLine(rect.right(), rect.bottom(), rect.right(), rect.top());
        painter.drawLine(rect.left() + 1, rect.bottom() - 1, rect.right() - 1, rect.bottom() - 1);
        painter.drawLine(rect.right() - 1, rect.bottom() - 1, rect.right() - 1, rect.top() + 1);
    } else {
        painter.setPen(QPen(shadow, 1));
        painter.drawLine(rect.left(), rect.bottom(), rect.left(), rect.top());
        painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    }
    QRect textRect = rect;
    if (bPressed)
        textRect.translate(1, 1);
    painter.setPen(ColorFromRef(m_textColor));
    painter.setBrush(Qt::NoBrush);
    QString shown = text;
    // QPainter gets the button's text as it stands, so the mnemonic marker is taken out or it
    // could show as a character.
    shown.remove(QLatin1Char('&'));
    const QRect bounds = painter.boundingRect(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    if (bFocus) {
        painter.setPen(QPen(ColorFromRef(m_textColor), 1, Qt::DotLine));
        // Starts one pixel up and left of the measured text; drawRect adds the extra pixel on the
        // right and bottom itself, so the dotted box surrounds the text evenly.
        painter.drawRect(bounds.adjusted(-1, -1, 0, 0));
    }
}

// ---- CMonitorStateWizDlg

BEGIN_MESSAGE_MAP(CMonitorStateWizDlg, CMonitorPolledDialog)
ON_BN_CLICKED(groupingsdlg::kAddGrouping, OnAddGrouping)
ON_BN_CLICKED(groupingsdlg::kAssign, OnAssign)
ON_BN_CLICKED(groupingsdlg::kAssignAll, OnAssignAll)
ON_BN_CLICKED(groupingsdlg::kUnassign, OnUnassign)
ON_BN_CLICKED(groupingsdlg::kUnassignAll, OnUnassignAll)
ON_CBN_SELCHANGE(groupingsdlg::kGroupingCombo, OnSelectGrouping)
ON_BN_CLICKED(groupingsdlg::kColorButton, OnColor)
ON_BN_CLICKED(groupingsdlg::kDeleteGrouping, OnDeleteGrouping)
ON_LBN_SELCHANGE(groupingsdlg::kUnassignedList, OnUnassignedSelChange)
ON_LBN_SELCHANGE(groupingsdlg::kMembersList, OnMembersSelChange)
END_MESSAGE_MAP()

CMonitorStateWizDlg::CMonitorStateWizDlg(CWnd* pParentWnd, CMonitorState* pState)
    : CMonitorPolledDialog(kStateWizDialog, pParentWnd), m_pState(pState ? pState : GetAppMonitorState())
{
}

// The list lambdas capture this, but their context object is the list, so Qt would cut them only
// when the list goes. They must be cut here, or a late selection change would call into a
// destroyed dialog.
CMonitorStateWizDlg::~CMonitorStateWizDlg()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
}

QString CMonitorStateWizDlg::GetStateName(int code) { return monitorstates::LongStateName(code); }

// Runs before OnInitDialog looks the controls up. Without a placeholder button nothing is
// replaced, and the dialog goes on without a swatch.
void CMonitorStateWizDlg::BuildControls(QDialog* pDialog)
{
    CMonitorPolledDialog::BuildControls(pDialog);
    QWidget* placeholder = GetDlgItemWidget(kColorButton);
    if (!placeholder)
        return;
    auto* swatch = new CSwatchWidget(placeholder->property("text").toString(), pDialog);
    swatch->setGeometry(placeholder->geometry());
    // Keeps the swatch from becoming the dialog's default button when it has the focus, which
    // would let Enter open the colour dialog.
    swatch->setAutoDefault(false);
    // The swatch takes the button's place in the tab order too.
    QWidget::setTabOrder(placeholder, swatch);
    // The placeholder gives up its control id and object name and is deleted before the swatch is
    // registered under the same id, so that a lookup of kColorButton cannot find the old button.
    // Its text, geometry and tab position have been taken over by then.
    placeholder->setProperty("cwCtrlId", QVariant());
    placeholder->setObjectName(QString());
    delete placeholder;
    AddControl(kColorButton, swatch);
}

// Inserts after the last entry that sorts at or before the name, ignoring case: "Emulate" added to
// "Bind", "Invoke" passes row 0, stops at "Invoke" and goes in at row 1. The list must already be
// in this order.
void CMonitorStateWizDlg::AddState(QListWidget* list, int code)
{
    const QString name = GetStateName(code);
    int row = 0;
    while (row < list->count() && list->item(row)->text().compare(name, Qt::CaseInsensitive) <= 0)
        ++row;
    auto* item = new QListWidgetItem(name);
    // The code travels with the row because the text cannot identify it: codes 18 and 20, for
    // example, both read "XXX".
    item->setData(Qt::UserRole, code);
    list->insertItem(row, item);
}

void CMonitorStateWizDlg::AddSorted(QComboBox* combo, const QString& text)
{
    int row = 0;
    while (row < combo->count() && combo->itemText(row).compare(text, Qt::CaseInsensitive) <= 0)
        ++row;
    combo->insertItem(row, text);
}

// The signals are blocked because itemSelectionChanged would run the selection handler, which
// clears the other list's selection. The caller starts the move itself.
void CMonitorStateWizDlg::SelectAll(QListWidget* list)
{
    const QSignalBlocker block(list);
    list->selectAll();
}

// Matches the exact name, case included. The pointer is borrowed from m_working: it survives
// growth of the vector, which moves only the unique_ptrs, but not the erasing of its grouping.
CMonitorStateGroupData* CMonitorStateWizDlg::FindGrouping(const QString& name) const
{
    for (const auto& grouping : m_working)
        if (grouping->GetName() == name)
            return grouping.get();
    return nullptr;
}

// Adds to what the list already shows, so a caller switching groupings must clear the list first.
void CMonitorStateWizDlg::FillMembers(const CMonitorStateGroupData& grouping)
{
    for (const CMonitorStateMember* member : grouping.GetMemberStates())
        AddState(m_pMembers, member->GetStateCode());
}

// Looks up the controls, connects the lists, copies the groupings, splits them between combo and
// pool, and last restores the grouping chosen when the dialog was last saved. The steps after the
// connections need the combo and both lists, so it stops early if one is missing.
BOOL CMonitorStateWizDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pCombo = qobject_cast<QComboBox*>(GetDlgItemWidget(kGroupingCombo));
    m_pMembers = qobject_cast<QListWidget*>(GetDlgItemWidget(kMembersList));
    m_pUnassigned = qobject_cast<QListWidget*>(GetDlgItemWidget(kUnassignedList));
    m_pAddGrouping = GetDlgItem(kAddGrouping);
    m_pAssign = GetDlgItem(kAssign);
    m_pAssignAll = GetDlgItem(kAssignAll);
    m_pUnassign = GetDlgItem(kUnassign);
    m_pUnassignAll = GetDlgItem(kUnassignAll);
    m_pDeleteGrouping = GetDlgItem(kDeleteGrouping);
    m_pShowUnassigned = GetDlgItem(kShowUnassigned);
    m_pOK = GetDlgItem(IDOK);
    m_swatch.SubclassSwatch(GetDlgItemWidget(kColorButton));
    m_swatch.SetColor(kWhite);
    m_pCurrent = nullptr;
    for (QListWidget* list : {m_pMembers, m_pUnassigned})
        if (list) {
            list->setSelectionMode(QAbstractItemView::MultiSelection);
            // Every change of the selection counts (a click on the current
            // row toggles it without making another row current).
            m_connections.push_back(QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, list] {
                if (list == m_pUnassigned)
                    OnUnassignedSelChange();
                else
                    OnMembersSelChange();
            }));
            // A double click moves the entry clicked (its second click must
            // not have taken it out of the selection) with the others chosen.
            m_connections.push_back(QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this, list](QListWidgetItem* item) {
                if (item) {
                    // Blocked so that reselecting the clicked row does not run the selection
                    // handler just before the move.
                    const QSignalBlocker block(list);
                    item->setSelected(true);
                }
                if (list == m_pUnassigned)
                    OnAssign();
                else
                    OnUnassign();
            }));
        }
    if (!m_pCombo || !m_pMembers || !m_pUnassigned)
        return TRUE;
    // The template's height includes the drop-down list.
    m_pCombo->resize(m_pCombo->width(), m_pCombo->sizeHint().height());

    const CProfile* profile = m_pState ? m_pState->GetMonitorProfile() : nullptr;
    // The box starts checked when the profile has no value or there is no profile.
    CheckDlgButton(kShowUnassigned, profile ? profile->GetInt(kMonitor, QStringLiteral("show_unassigned"), 1) : 1);
    StartPolling<CMonitorStateWizThread>();

    if (m_pState)
        m_working = m_pState->CopyStateGroupings();
    if (m_working.empty())
        return TRUE;
    const QString lastClass = profile ? profile->GetString(kMonitor, QStringLiteral("lastclass"), kNone) : kNone;
    // Holds until the function returns: filling the combo and setting its index must not run
    // OnSelectGrouping, so the restore below fills the list and swatch itself.
    const QSignalBlocker block(m_pCombo);
    for (const auto& grouping : m_working) {
        // The members of "Other" become the pool of unassigned states, and the grouping gets no
        // combo entry.
        if (grouping->GetName() == kOther) {
            for (const CMonitorStateMember* member : grouping->GetMemberStates())
                if (!GetStateName(member->GetStateCode()).isEmpty())
                    AddState(m_pUnassigned, member->GetStateCode());
            continue;
        }
        AddSorted(m_pCombo, grouping->GetName());
    }
    // Adding the first item to an empty combo box can make it current; the dialog must start with
    // nothing chosen unless the last class is found.
    m_pCombo->setCurrentIndex(-1);
    // A saved name that no longer exists leaves the combo without a choice and m_pCurrent null,
    // and so does "Other", which has no combo entry.
    if (lastClass != kNone)
        if (CMonitorStateGroupData* last = FindGrouping(lastClass); last && last->GetName() != kOther) {
            m_pCurrent = last;
            m_pCombo->setCurrentIndex(m_pCombo->findText(lastClass, Qt::MatchExactly | Qt::MatchCaseSensitive));
            FillMembers(*last);
            m_swatch.SetColor(last->GetColor());
        }
    return TRUE;
}

QString CMonitorStateWizDlg::AskGroupingName()
{
    CMonitorNewStateDlg dlg(this);
    return dlg.DoModal() == IDOK ? dlg.GetName() : QString();
}

// Leaves color untouched on cancel. The colour dialog opens on black, whatever the swatch shows.
BOOL CMonitorStateWizDlg::AskColor(quint32& color)
{
    const QColor chosen = QColorDialog::getColor(QColor(0, 0, 0), nullptr);
    if (!chosen.isValid())
        return FALSE;
    color = ColorRefFromColor(chosen);
    return TRUE;
}

void CMonitorStateWizDlg::OnAddGrouping()
{
    if (!m_pCombo)
        return;
    const QString name = AskGroupingName();
    if (name.isEmpty() || name == kOther)
        return;
    // The test is on prefixes and goes one way: with "Think Time" present, "think" is ignored, but
    // "Think Time 2" is accepted.
    for (int i = 0; i < m_pCombo->count(); ++i)
        if (m_pCombo->itemText(i).startsWith(name, Qt::CaseInsensitive))
            return;
    auto grouping = std::make_unique<CMonitorStateGroupData>(name);
    grouping->SetColor(kWhite);
    // Taken before the move into m_working. The grouping itself stays at the same address, so the
    // pointer remains good afterwards.
    m_pCurrent = grouping.get();
    m_working.push_back(std::move(grouping));
    {
        // The new grouping is made current by hand here, so the combo's own change signal is not
        // wanted.
        const QSignalBlocker block(m_pCombo);
        AddSorted(m_pCombo, name);
        m_pCombo->setCurrentIndex(m_pCombo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    m_pMembers->clear();
    m_swatch.SetColor(kWhite);
}

// Reloads the members list and swatch from the working copy. Nothing has to be saved for the
// grouping left behind, as each edit went into it at once.
void CMonitorStateWizDlg::OnSelectGrouping()
{
    if (!m_pCombo || m_pCombo->currentIndex() < 0)
        return;
    m_pMembers->clear();
    m_pCurrent = FindGrouping(m_pCombo->currentText());
    if (m_pCurrent)
        FillMembers(*m_pCurrent);
    m_swatch.SetColor(m_pCurrent ? m_pCurrent->GetColor() : kWhite);
}

// Works in two passes. The first reads the codes, updates the current grouping and adds the rows
// to the other list while the source rows still have their numbers; the second deletes them.
// Without a current grouping nothing moves, since a state would have nowhere to go to or come
// from.
void CMonitorStateWizDlg::MoveSelected(QListWidget* from, QListWidget* to, bool toGrouping)
{
    if (!from || !to || !m_pCurrent)
        return;
    const std::vector<int> rows = SelectedRows(from);
    for (int row : rows) {
        const int code = CodeOf(from->item(row));
        if (toGrouping)
            m_pCurrent->AddMemberState(new CMonitorStateMember(code));
        else
            m_pCurrent->RemoveMemberState(code);
        AddState(to, code);
    }
    const QSignalBlocker block(from);
    // From the bottom up, so that the remaining numbers stay right: for rows 1 and 3, deleting 1
    // first would turn 3 into the old row 4. takeItem hands the item over, so it must be deleted
    // here.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        delete from->takeItem(*it);
}

void CMonitorStateWizDlg::OnAssign() { MoveSelected(m_pUnassigned, m_pMembers, true); }

void CMonitorStateWizDlg::OnAssignAll()
{
    if (m_pUnassigned)
        SelectAll(m_pUnassigned);
    OnAssign();
}

void CMonitorStateWizDlg::OnUnassign() { MoveSelected(m_pMembers, m_pUnassigned, false); }

void CMonitorStateWizDlg::OnUnassignAll()
{
    if (m_pMembers)
        SelectAll(m_pMembers);
    OnUnassign();
}

// The two selection handlers mirror each other, and MoveSelected relies on neither: it reads only
// its source list.
void CMonitorStateWizDlg::OnUnassignedSelChange()
{
    // Only one list has a selection at a time (clearing it is no change the
    // user made, so the other list does not hear of it).
    if (m_pMembers && !m_pMembers->selectedItems().isEmpty()) {
        const QSignalBlocker block(m_pMembers);
        m_pMembers->clearSelection();
        m_pMembers->viewport()->update();
    }
}

void CMonitorStateWizDlg::OnMembersSelChange()
{
    if (m_pUnassigned && !m_pUnassigned->selectedItems().isEmpty()) {
        const QSignalBlocker block(m_pUnassigned);
        m_pUnassigned->clearSelection();
        m_pUnassigned->viewport()->update();
    }
}

// The swatch changes even with no grouping chosen, but the colour is stored only in a current
// grouping.
void CMonitorStateWizDlg::OnColor()
{
    quint32 color = 0;
    if (!AskColor(color))
        return;
    m_swatch.SetColor(color);
    if (m_pCurrent)
        m_pCurrent->SetColor(color);
}

void CMonitorStateWizDlg::OnDeleteGrouping()
{
    if (!m_pCombo || m_pCombo->currentIndex() < 0)
        return;
    // Read before the entry is removed, because afterwards currentText() would no longer be this
    // name.
    const QString name = m_pCombo->currentText();
    {
        const QSignalBlocker block(m_pCombo);
        m_pCombo->removeItem(m_pCombo->currentIndex());
        // Removing the current item lets the combo choose a neighbour; the dialog wants no choice
        // after a deletion, in line with the null m_pCurrent.
        m_pCombo->setCurrentIndex(-1);
    }
    m_pMembers->clear();
    m_swatch.SetColor(kWhite);
    // Must be cleared before the erase below frees the grouping it points to.
    m_pCurrent = nullptr;
    const auto it = std::find_if(m_working.begin(), m_working.end(), [&](const auto& g) { return g->GetName() == name; });
    if (it == m_working.end())
        return;
    // The states go back to the pool while the grouping still exists; the erase comes last because
    // the members are read from it.
    for (const CMonitorStateMember* member : (*it)->GetMemberStates())
        if (!GetStateName(member->GetStateCode()).isEmpty())
            AddState(m_pUnassigned, member->GetStateCode());
    m_working.erase(it);
}

// Runs in three stages: collect what to write without touching m_working, write the profile, and
// only then tidy the copy and hand it over. Without the combo or the pool list it just closes,
// writing nothing.
void CMonitorStateWizDlg::OnOK()
{
    if (!m_pCombo || !m_pUnassigned) {
        EndWithOK();
        return;
    }
    // What is written, before anything changes: a save that fails leaves
    // the dialog as it was.
    CHistogramDefinitions written;
    bool otherExists = false;
    bool lastWrittenHasNext = false;
    for (size_t i = 0; i < m_working.size(); ++i) {
        const CMonitorStateGroupData& grouping = *m_working[i];
        if (grouping.GetName() == kOther) {
            otherExists = true;
            continue;
        }
        // Groupings without states are not written, and the clean-up further down drops them from
        // the copy as well.
        if (grouping.GetMemberStates().empty())
            continue;
        QVector<int> codes;
        for (const CMonitorStateMember* member : grouping.GetMemberStates())
            codes.append(member->GetStateCode());
        written.append(CHistogramMonitorGroupViewDefinition(grouping.GetColor(), grouping.GetName(), codes));
        // Changed only by groupings that are written, so it ends up describing the last of them.
        // With A filled and B empty, A sets it at i = 0 (1 < 2) and it stays true; with both
        // filled, B sets it to false at i = 1 (2 < 2 fails).
        lastWrittenHasNext = i + 1 < m_working.size();
    }
    const bool showUnassigned = IsDlgButtonChecked(kShowUnassigned) != 0;
    const QString lastClass = m_pCombo->currentIndex() >= 0 ? m_pCombo->currentText() : kNone;
    CProfile* profile = m_pState ? m_pState->GetMonitorProfile() : nullptr;
    // A missing profile makes saved false, and the && chain then skips every later write, so
    // profile is not dereferenced. The first write that fails ends the chain in the same way.
    bool saved = profile && m_pState->WriteCustomStateGroupings(written);
    if (saved && lastWrittenHasNext) {
        // The list ends with a separator when more groupings followed the
        // last one listed.
        const QString names = profile->GetString(kMonitor, QStringLiteral("classnames"));
        saved = profile->WriteString(kMonitor, QStringLiteral("classnames"), names + QLatin1Char(','));
    }
    saved = saved && profile->WriteString(kMonitor, QStringLiteral("lastclass"), lastClass);
    saved = saved && profile->WriteInt(kMonitor, QStringLiteral("show_unassigned"), showUnassigned ? 1 : 0);
    if (!saved) {
        AfxMessageBox(QStringLiteral("The state groupings could not be saved: %1")
                          .arg(profile && !profile->LastError().isEmpty() ? profile->LastError()
                                                                          : QStringLiteral("no profile")),
                      MB_OK | MB_ICONEXCLAMATION);
        // The dialog stays open with m_working and the lists unchanged, so the user can press OK
        // again or cancel.
        return;
    }

    // Reads the pool from the list because moves and deletions during editing do not update
    // "Other" in m_working.
    auto unassigned = [&] {
        std::vector<int> codes;
        for (int row = 0; row < m_pUnassigned->count(); ++row)
            codes.push_back(CodeOf(m_pUnassigned->item(row)));
        return codes;
    };
    for (auto it = m_working.begin(); it != m_working.end();) {
        CMonitorStateGroupData& grouping = **it;
        if (grouping.GetName() == kOther) {
            // The grouping holds plain pointers, so the old members are deleted by hand before the
            // list is cleared and refilled with new ones.
            for (CMonitorStateMember* member : grouping.GetMemberStates())
                delete member;
            grouping.GetMemberStates().clear();
            for (int code : unassigned())
                grouping.AddMemberState(new CMonitorStateMember(code));
            ++it;
        } else if (grouping.GetMemberStates().empty()) {
            if (m_pCurrent == &grouping)
                m_pCurrent = nullptr;
            // Erasing frees the grouping and returns the next position, so the iterator is
            // advanced here and not in the loop header.
            it = m_working.erase(it);
        } else {
            ++it;
        }
    }
    // "Other" is created only when the unassigned states are to be shown, with black as its
    // colour, and even when the pool is empty. One that exists already is kept whatever the check
    // box says.
    if (showUnassigned && !otherExists) {
        auto other = std::make_unique<CMonitorStateGroupData>(kOther);
        other->SetColor(0);
        for (int code : unassigned())
            other->AddMemberState(new CMonitorStateMember(code));
        m_working.push_back(std::move(other));
    }
    // The groupings are about to change owner, so the borrowed pointer is dropped first.
    m_pCurrent = nullptr;
    if (m_pState) {
        m_pState->SetShowUnassigned(showUnassigned);
        m_pState->ReplaceStateGroupings(std::move(m_working));
    }
    m_working.clear();
    EndWithOK();
}

// Only the copy is thrown away; the monitor state's groupings and the profile have not been
// touched by the editing.
void CMonitorStateWizDlg::OnCancel()
{
    m_pCurrent = nullptr;
    m_working.clear();
    CMonitorPolledDialog::OnCancel();
}

// ---- CMonitorNewStateDlg

CMonitorNewStateDlg::CMonitorNewStateDlg(CWnd* pParentWnd) : CMonitorPolledDialog(kNewStateDialog, pParentWnd) {}

QString CMonitorNewStateDlg::NameProblem(const QString& name)
{
    if (name == kNone)
        return QStringLiteral("A state grouping cannot be named %1: the profile uses that name for no grouping. "
                              "Choose another name.")
            .arg(kNone);
    for (const QChar c : name)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return QStringLiteral("A state grouping's name must be one line. Choose another name.");
    return QString();
}

BOOL CMonitorNewStateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pEdit = GetDlgItem(kNameEdit);
    m_pOK = GetDlgItem(IDOK);
    StartPolling<CMonitorNewStateThread>();
    return TRUE;
}

void CMonitorNewStateDlg::OnOK()
{
    const QString name = GetDlgItemText(kNameEdit);
    // The thread may not have disabled OK yet.
    if (name.isEmpty())
        return;
    if (const QString problem = NameProblem(name); !problem.isEmpty()) {
        // The name stays in the box for correcting.
        AfxMessageBox(problem, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Set only once the name has passed, just before closing; AskGroupingName reads it only after
    // IDOK.
    m_strName = name;
    EndWithOK();
}

// ---- CMonitorStateWizThread

CMonitorPollReading CMonitorStateWizThread::Read(int nID, CMonitorPollReading::Kind kind)
{
    // A local can be passed by address because SendMessage returns only after the dialog has
    // handled the message and filled it in.
    CMonitorPollReading reading;
    reading.kind = kind;
    ::SendMessage(m_hDialog, kMonitorPollRead, WPARAM(nID), LPARAM(&reading));
    return reading;
}

void CMonitorStateWizThread::Enable(int nID, bool bEnable)
{
    ::SendMessage(m_hDialog, kMonitorPollEnable, WPARAM(nID), bEnable ? TRUE : FALSE);
}

// Each reading is a separate message, so the user may act between two of them; the next poll then
// corrects the buttons.
void CMonitorStateWizThread::Poll()
{
    Enable(IDOK, true);
    const bool chosen = Read(kGroupingCombo, CMonitorPollReading::ComboSelection).selection >= 0;
    if (!chosen) {
        // Add Grouping is not in this list: without a choice it keeps the state it had, and only
        // the code further down sets it.
        for (int id : {kAssignAll, kUnassignAll, kColorButton, kDeleteGrouping, kMembersList, kUnassignedList,
                       kUnassign, kAssign})
            Enable(id, false);
        return;
    }
    for (int id : {kColorButton, kDeleteGrouping, kMembersList, kUnassignedList})
        Enable(id, true);
    const CMonitorPollReading members = Read(kMembersList, CMonitorPollReading::ListSelectionCount);
    Enable(kUnassignAll, members.items > 0);
    Enable(kUnassign, members.items > 0 && members.count > 0);
    // With 5 unassigned states and none selected, Assign All and Add Grouping are enabled and
    // Assign is not; selecting one enables Assign too. With an empty pool all three are disabled.
    const CMonitorPollReading unassigned = Read(kUnassignedList, CMonitorPollReading::ListSelectionCount);
    Enable(kAssignAll, unassigned.items > 0);
    Enable(kAddGrouping, unassigned.items > 0);
    Enable(kAssign, unassigned.items > 0 && unassigned.count > 0);
}
