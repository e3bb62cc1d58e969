/*
 * Shows the overrides of the sheet's variable list in combos, number edits and check boxes, and
 * writes them back on apply. The page constructors only fill binding tables; the loops in
 * CVUVarPage and CVUMaskVarPage do the loading, storing and resetting from them. Masks and the
 * line speed travel as decimal text through StoreVariable, so they share its range check and its
 * rule for dropping defaults. The text "-" takes the same road and removes an override. Restoring
 * defaults touches the controls alone; the list changes on apply.
 */
#include "suiteedit/vuvarpage.h"

#include "app/controls/customspin.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "suite/vuenvironmentvar.h"
#include "suite/vuenvironmentvarlist.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/vuenvironmentvariablesheet.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace
{
const QString kInherit = QStringLiteral("-");

// Formatted by the same FormatValue as a stored override, so that SelectText can find it among the
// entries.
QString DefaultChoiceText(int varId)
{
    CVUEnvironmentVar v(varId);
    v.choice = v.GetDefaultChoice();
    return v.FormatValue();
}

// Text that is not in the box leaves the current entry as it was.
void SelectText(QComboBox* box, const QString& text)
{
    const int at = box->findText(text);
    if (at >= 0)
        box->setCurrentIndex(at);
}

// The text read as a decimal integer, as far as it goes.
int ReadDecimal(const QString& text)
{
    return CCustomSpin::ParseBuddyText(text);
}
} // namespace

BEGIN_MESSAGE_MAP(CVUVarPage, CPropertyPage)
ON_COMMAND(ID_RESTORE_DEFAULTS, OnRestoreDefaults)
END_MESSAGE_MAP()

CVUVarPage::CVUVarPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}

// A page without a sheet counts as default mode.
bool CVUVarPage::IsInheritanceMode() const
{
    return m_pVarSheet && m_pVarSheet->m_bInheritance != 0;
}

// Needs m_pVarSheet to be set. The reference is to the sheet's own list, so what one page stores
// the others see.
CVUEnvironmentVarList& CVUVarPage::Variables() const
{
    return m_pVarSheet->m_vars;
}

// Null for mask variables and the line speed, which are not in m_intVars. The pointer goes into
// the vector and is good only until another AddIntVar.
const CVUVarPage::INT_VAR_INFO* CVUVarPage::FindIntVar(int varId) const
{
    for (const INT_VAR_INFO& info : m_intVars)
        if (info.varId == varId)
            return &info;
    return nullptr;
}

BOOL CVUVarPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const bool inherit = IsInheritanceMode();
    const CVUEnvironmentVarList& list = Variables();
    for (const STRING_VAR_INFO& info : m_stringVars) {
        auto* box = qobject_cast<QComboBox*>(GetDlgItemWidget(info.comboId));
        if (!box)
            continue;
        const CVUEnvironmentVar var(info.varId);
        // Entries are sorted, so an entry's position says nothing about the choice number;
        // selecting and storing both go by text.
        for (const QString& text : var.GetChoiceTexts())
            AddSortedEntry(box, text);
        if (inherit)
            AddSortedEntry(box, kInherit);
        if (const CVUEnvironmentVar* o = list.Find(info.varId))
            SelectText(box, o->FormatValue());
        else
            SelectText(box, inherit ? kInherit : DefaultChoiceText(info.varId));
    }
    QDialog* dlg = GetDialog();
    for (const INT_VAR_INFO& info : m_intVars) {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(info.editId));
        if (!edit)
            continue;
        // Digits only from the keyboard; "-" is put there by the page.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        const CVUEnvironmentVar var(info.varId);
        QWidget* placeholder = GetDlgItemWidget(info.spinId);
        // The placeholder is swapped once: when the page initialises again, the control is already
        // a CCustomSpin and is left alone.
        if (placeholder && !qobject_cast<CCustomSpin*>(placeholder) && dlg) {
            auto* spin = new CCustomSpin(dlg);
            spin->setGeometry(placeholder->geometry());
            // Its geometry has to be copied before this, and the id registered again after it, so
            // that lookups by spinId find the new control.
            delete placeholder;
            AddControl(info.spinId, spin);
            spin->SetBuddy(edit);
            spin->SetRange(var.GetMin(), var.GetMax());
            spin->show();
        }
        // An override is shown even when it equals the default; "-" or the default appears only
        // when the list has no entry.
        if (const CVUEnvironmentVar* o = list.Find(info.varId))
            edit->setText(QString::number(o->value));
        else
            edit->setText(inherit ? kInherit : QString::number(var.GetDefault()));
    }
    return TRUE;
}

// Choices cannot be refused, numbers can: the first bad one ends the apply with FALSE, and the
// edits after it are not read.
BOOL CVUVarPage::OnApply()
{
    for (const STRING_VAR_INFO& info : m_stringVars)
        StoreChoice(CVUEnvironmentVar(info.varId).GetKey(), GetDlgItemText(info.comboId));
    for (const INT_VAR_INFO& info : m_intVars)
        if (!StoreVariable(CVUEnvironmentVar(info.varId).GetKey(), GetDlgItemText(info.editId)))
            return FALSE;
    return CPropertyPage::OnApply();
}

void CVUVarPage::StoreChoice(const QString& key, const QString& text)
{
    CVUEnvironmentVar probe;
    probe.SetIdFromKey(key);
    // A key the table does not know leaves id at 0 and is skipped without a message.
    if (probe.id == 0)
        return;
    CVUEnvironmentVarList& list = Variables();
    const bool inherit = IsInheritanceMode();
    CVUEnvironmentVar* existing = list.Find(probe.id);
    if (text == kInherit) {
        if (existing)
            list.RemoveVar(existing);
        return;
    }
    // Edited in place. In default mode, picking the default text deletes the entry, so existing
    // must not be used after RemoveVar; in inheritance mode the entry stays as an explicit
    // override.
    if (existing) {
        existing->SetChoiceFromText(text);
        if (!inherit && existing->IsDefault())
            list.RemoveVar(existing);
        return;
    }
    CVUEnvironmentVar added(probe.id);
    added.SetChoiceFromText(text);
    if (!inherit && added.IsDefault())
        return;
    list.Set(added);
}

// Follows the steps of StoreChoice, but with a number that must pass CheckVariableRange. True
// means handled, which includes an unknown key and a removed override.
bool CVUVarPage::StoreVariable(const QString& key, const QString& text)
{
    CVUEnvironmentVar probe;
    probe.SetIdFromKey(key);
    if (probe.id == 0)
        return true;
    CVUEnvironmentVarList& list = Variables();
    const bool inherit = IsInheritanceMode();
    CVUEnvironmentVar* existing = list.Find(probe.id);
    if (text == kInherit) {
        if (existing)
            list.RemoveVar(existing);
        return true;
    }
    // The raw text goes on to the range check beside the number, because the number alone does not
    // show whether the whole text was valid.
    const int value = ReadDecimal(text);
    if (existing) {
        existing->value = value;
        if (!CheckVariableRange(this, *existing, text))
            return false;
        if (!inherit && existing->IsDefault())
            list.RemoveVar(existing);
        return true;
    }
    const CVUEnvironmentVar added(probe.id, value);
    if (!CheckVariableRange(this, added, text))
        return false;
    // Not stored in default mode, where a missing entry already means the default.
    if (!inherit && added.IsDefault())
        return true;
    list.Set(added);
    return true;
}

// Nothing is stored here; the list follows at the next OnApply.
void CVUVarPage::RestoreDefaults()
{
    const bool inherit = IsInheritanceMode();
    for (const STRING_VAR_INFO& info : m_stringVars)
        if (auto* box = qobject_cast<QComboBox*>(GetDlgItemWidget(info.comboId)))
            SelectText(box, inherit ? kInherit : DefaultChoiceText(info.varId));
    for (const INT_VAR_INFO& info : m_intVars)
        SetDlgItemText(info.editId, inherit ? kInherit : QString::number(CVUEnvironmentVar(info.varId).GetDefault()));
}

bool CheckVariableRange(CVUVarPage* page, const CVUEnvironmentVar& var, const QString& text)
{
    const int value = ReadDecimal(text);
    // Writing the number back and comparing catches what parsing lets by: "007" differs from "7"
    // and is refused, as is empty text. Only the limits, label and id of var are used, not its
    // value.
    if (!text.isEmpty() && text == QString::number(value) && value >= var.GetMin() && value <= var.GetMax())
        return true;
    // A variable with no bound number edit gets the message without a change of focus.
    if (page)
        if (const CVUVarPage::INT_VAR_INFO* info = page->FindIntVar(var.id))
            if (QWidget* edit = page->GetDlgItemWidget(info->editId))
                edit->setFocus();
    AfxMessageBox(AfxFormatString(CVUVarPage::IDS_OUT_OF_RANGE, {var.GetLabel(), var.GetMin(), var.GetMax()}),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Pages with bit masks.

BOOL CVUMaskVarPage::OnInitDialog()
{
    CVUVarPage::OnInitDialog();
    const bool inherit = IsInheritanceMode();
    for (const Mask& m : m_masks) {
        // The box can be used only in inheritance mode; in default mode it stays unticked and
        // disabled.
        if (QWidget* useDefault = GetDlgItemWidget(m.useDefaultId))
            useDefault->setEnabled(inherit);
        if (const CVUEnvironmentVar* o = Variables().Find(m.varId)) {
            CheckDlgButton(m.useDefaultId, 0);
            ShowMask(m, o->value);
        } else if (inherit) {
            // Ticked first, since ApplyUseDefault reads the state of the box.
            CheckDlgButton(m.useDefaultId, 1);
            ApplyUseDefault(m);
        } else {
            CheckDlgButton(m.useDefaultId, 0);
            ShowMask(m, m.shownDefault);
        }
    }
    return TRUE;
}

// A box that stands for several bits is ticked when any of them is set.
void CVUMaskVarPage::ShowMask(const Mask& mask, int value)
{
    for (const Box& b : mask.boxes)
        CheckDlgButton(b.ctrlId, (value & b.bits) != 0 ? 1 : 0);
}

// Ticking shows the default and locks the boxes. Unticking unlocks them but leaves their ticks, so
// the user starts from the default.
void CVUMaskVarPage::ApplyUseDefault(const Mask& mask)
{
    const bool useDefault = IsDlgButtonChecked(mask.useDefaultId) != 0;
    if (useDefault)
        ShowMask(mask, mask.shownDefault);
    for (const Box& b : mask.boxes)
        if (QWidget* w = GetDlgItemWidget(b.ctrlId))
            w->setEnabled(!useDefault);
}

// Built up from zero, so the result holds only bits that have a box, and a ticked box adds all of
// its bits.
int CVUMaskVarPage::MaskFromBoxes(const Mask& mask) const
{
    int value = 0;
    for (const Box& b : mask.boxes)
        if (IsDlgButtonChecked(b.ctrlId))
            value |= b.bits;
    return value;
}

bool CVUMaskVarPage::StoreMasks()
{
    for (const Mask& m : m_masks) {
        // Boxes 0x1 and 0x4 ticked give the text "5"; a ticked default box gives "-", which
        // removes the override.
        const QString text =
            IsDlgButtonChecked(m.useDefaultId) ? kInherit : QString::number(MaskFromBoxes(m));
        if (!StoreVariable(CVUEnvironmentVar(m.varId).GetKey(), text))
            return false;
    }
    return true;
}

// Masks go first; if one is refused, the page's combos and number edits are not stored.
BOOL CVUMaskVarPage::OnApply()
{
    if (!StoreMasks())
        return FALSE;
    return CVUVarPage::OnApply();
}

void CVUMaskVarPage::RestoreDefaults()
{
    CVUVarPage::RestoreDefaults();
    const bool inherit = IsInheritanceMode();
    for (const Mask& m : m_masks) {
        if (inherit) {
            CheckDlgButton(m.useDefaultId, 1);
            ApplyUseDefault(m);
        } else {
            // No ApplyUseDefault here: in default mode the boxes are never locked, so setting the
            // ticks is enough.
            ShowMask(m, m.shownDefault);
        }
    }
}

// Matches on the control id alone. Commands from other controls go on to the base class, which
// also serves the restore button.
BOOL CVUMaskVarPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = int(LOWORD(wParam));
    for (const Mask& m : m_masks)
        if (m.useDefaultId == id) {
            ApplyUseDefault(m);
            return TRUE;
        }
    return CVUVarPage::OnCommand(wParam, lParam);
}

// The pages.

// Each mask: variable, its "Use default values" box, the value shown for
// the default, and the boxes with their bits.
CLoggingVuVarPage::CLoggingVuVarPage() : CVUMaskVarPage(IDD)
{
    // clang-format off
    m_masks.push_back({65, 8211, 196863,
        {{8212, 0x1}, {8213, 0x2}, {8214, 0x4}, {8215, 0x8}, {8216, 0x10}, {8217, 0x20}, {8234, 0x40}, {8218, 0x80},
         {8219, 0x10000}, {8220, 0x20000}, {8221, 0x40000}, {8222, 0x80000}, {8223, 0x100000}, {8224, 0x200000}}});
    // The default 255 is 0xFF and ticks all eight boxes. In the mask above, 196863 is 0x300FF,
    // which ticks the first ten boxes and leaves the last four clear.
    m_masks.push_back({66, 8225, 255,
        {{8226, 0x1}, {8227, 0x2}, {8228, 0x4}, {8229, 0x8}, {8230, 0x10}, {8231, 0x20}, {8232, 0x40}, {8233, 0x80}}});
    // clang-format on
}

CThinkTimeVUVarPage::CThinkTimeVUVarPage() : CVUVarPage(IDD)
{
    // Combos are given as control, variable; number edits as edit, spin, variable. A swapped pair
    // still compiles, as all are plain ints.
    AddStringVar(8111, 41);
    AddStringVar(8121, 40);
    AddIntVar(8105, 8107, 26);
    AddIntVar(8106, 8108, 1);
    AddIntVar(8109, 8110, 33);
    AddIntVar(8113, 8114, 34);
    AddIntVar(8122, 8123, 23);
    AddIntVar(8115, 8116, 13);
    AddIntVar(8117, 8118, 2);
}

CHarlinVUVarPage::CHarlinVUVarPage() : CVUMaskVarPage(IDD)
{
    // Bit 0x10 has no box.
    // clang-format off
    m_masks.push_back({67, 8234, 0,
        {{8235, 0x1}, {8236, 0x2}, {8237, 0x4}, {8238, 0x8}, {8239, 0x20}, {8243, 0x40}, {8244, 0x80}, {8240, 0x100},
         {8241, 0x200}, {8242, 0x400}}});
    // clang-format on
}

CClientServerVUVarPage::CClientServerVUVarPage() : CVUVarPage(IDD)
{
    AddStringVar(8125, 55);
    AddStringVar(8131, 56);
    AddIntVar(8129, 8130, 37);
}

CConnectVUVarPage::CConnectVUVarPage() : CVUVarPage(IDD)
{
    AddIntVar(8121, 8122, 35);
    AddIntVar(8123, 8124, 36);
}

CHttpVUVarPage::CHttpVUVarPage() : CVUMaskVarPage(IDD)
{
    // "Allow redirects" stands for both of its bits.
    m_masks.push_back({39, 8132, 0, {{8129, 0x1}, {8130, 0x2}, {8131, 0xC}}});
}

// The line speed is a number shown in a combo, so it fits neither binding table and this page
// loads, stores and resets it by hand.
BOOL CHttpVUVarPage::OnInitDialog()
{
    CVUMaskVarPage::OnInitDialog();
    auto* box = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_LINE_SPEED));
    if (!box)
        return TRUE;
    // Emptied first, so that initialising again does not double the entries.
    box->clear();
    for (const char* item : {"0", "9600", "14400", "28800", "33600", "56600", "64000", "128000"})
        box->addItem(QString::fromLatin1(item));
    const bool inherit = IsInheritanceMode();
    if (inherit)
        box->addItem(kInherit);
    if (const CVUEnvironmentVar* o = Variables().Find(62)) {
        const QString text = QString::number(o->value);
        // A stored speed outside the list, such as 19200, is shown as typed text rather than lost.
        const int at = box->findText(text);
        if (at >= 0)
            box->setCurrentIndex(at);
        else
            box->setEditText(text);
    } else {
        SelectText(box, inherit ? kInherit : QStringLiteral("0"));
    }
    return TRUE;
}

// The speed is stored ahead of the masks; a refusal stops the apply before they are read.
BOOL CHttpVUVarPage::OnApply()
{
    if (!StoreVariable(CVUEnvironmentVar(62).GetKey(), GetDlgItemText(IDC_LINE_SPEED)))
        return FALSE;
    return CVUMaskVarPage::OnApply();
}

void CHttpVUVarPage::RestoreDefaults()
{
    CVUMaskVarPage::RestoreDefaults();
    if (auto* box = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_LINE_SPEED)))
        SelectText(box, IsInheritanceMode() ? kInherit : QStringLiteral("0"));
}

CReportingVUVarPage::CReportingVUVarPage() : CVUVarPage(IDD)
{
    AddStringVar(8117, 52);
    AddIntVar(8118, 8119, 31);
}

CResponseTimeoutVUVarPage::CResponseTimeoutVUVarPage() : CVUVarPage(IDD)
{
    // Controls 8113 to 8116 are bound to other variables on the think-time page. Ids are looked up
    // through the page itself, so they need to be unique only within one page.
    AddStringVar(8112, 43);
    AddIntVar(8113, 8114, 27);
    AddIntVar(8115, 8116, 8);
}
