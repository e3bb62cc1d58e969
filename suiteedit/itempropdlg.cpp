/*
 * Completes the controls that a run-property dialog's resource only describes, and gives derived
 * dialogs access to them by id. BuildControls lets CDialog make the controls first, then swaps the
 * date-time and up-down placeholders for real widgets under the same ids, so that the later typed
 * lookups find them. The suite is reached through m_pView, which has to be set before the
 * read-only and event checks can refuse anything. Showing, enabling or setting up an id the dialog
 * does not have does nothing.
 */
#include "suiteedit/itempropdlg.h"

#include "app/controls/customspin.h"
#include "app/zandorapp.h"
#include "platform/analyzer/suiteservices.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "resources/resourcestore.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"

#include <QDialog>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimeEdit>

namespace
{
constexpr int kReadOnlySuffix = 628;
constexpr int kEventInUse = 5035;
} // namespace

BEGIN_MESSAGE_MAP(CItemPropertiesDialog, CDialog)
ON_COMMAND(IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CItemPropertiesDialog::CItemPropertiesDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent)
{
}

void CItemPropertiesDialog::BuildControls(QDialog* pDialog)
{
    CDialog::BuildControls(pDialog);
    // The resource marks the date-time edits and the up-down controls by
    // their class; both are made here in the places the resource gives.
    const CDialogDef* def = CResourceStore::Instance().FindDialog(m_nIDTemplate);
    if (!def)
        return;
    // An up-down control is tied to the last edit before it, so the order of controls in the
    // resource decides the pairing. An EDITTEXT that has no line edit behind it clears this, and a
    // spin that follows keeps its placeholder.
    QLineEdit* lastEdit = nullptr;
    for (const CDialogControlDef& c : def->controls) {
        QWidget* placeholder = c.id > 0 ? GetDlgItemWidget(c.id) : nullptr;
        if (c.kind == "EDITTEXT") {
            lastEdit = qobject_cast<QLineEdit*>(placeholder);
            // The edit may be empty and stops at ten digits; the value itself is not checked
            // against a range here.
            if (lastEdit && c.styles.contains("ES_NUMBER"))
                lastEdit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]{0,10}")), lastEdit));
            continue;
        }
        if (!placeholder || c.kind != "CONTROL")
            continue;
        if (c.styles.contains("DATETIME")) {
            auto* edit = new QTimeEdit(pDialog);
            edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            edit->setGeometry(placeholder->geometry());
            edit->setEnabled(placeholder->isEnabled());
            // Geometry and enabled state are read before this point because the placeholder is
            // gone after it. Its id then passes to the new edit.
            delete placeholder;
            AddControl(c.id, edit);
        } else if (c.styles.contains("UPDOWN") && lastEdit) {
            auto* spin = new CCustomSpin(pDialog);
            spin->setGeometry(placeholder->geometry());
            spin->SetBuddy(lastEdit);
            // A starting range only; a dialog sets its own with SetUpDownRange, as ShowWeight
            // does.
            spin->SetRange(0, 32767);
            delete placeholder;
            AddControl(c.id, spin);
        }
    }
}

QTime CItemPropertiesDialog::SecondsToTime(int seconds)
{
    // Clamped at both ends, as a QTime holds only one day: -5 gives 00:00:00, 86400 gives
    // 23:59:59, and 3725 gives 01:02:05.
    if (seconds < 0)
        seconds = 0;
    if (seconds >= 24 * 3600)
        return QTime(23, 59, 59);
    return QTime(seconds / 3600, seconds / 60 % 60, seconds % 60);
}

int CItemPropertiesDialog::TimeToSeconds(const QTime& time)
{
    return TimeOfDayToSeconds(time);
}

CSuite* CItemPropertiesDialog::Suite() const
{
    CSchedDoc* doc = m_pView ? m_pView->GetDocument() : nullptr;
    return doc ? &doc->GetSuite() : nullptr;
}

bool CItemPropertiesDialog::IsSuiteReadOnly() const
{
    return ::IsSuiteReadOnly(m_pView);
}

bool CItemPropertiesDialog::HasSuiteRight()
{
    // The :: is needed: without it this function would call itself without end.
    return ::HasSuiteRight();
}

bool CItemPropertiesDialog::ApplyReadOnly()
{
    if (!IsSuiteReadOnly())
        return false;
    // The suffix is added to the caption as it stands, so call this once per showing and after the
    // caption has been set.
    SetWindowText(GetWindowText() + String(kReadOnlySuffix));
    EnableControl(IDOK, false);
    return true;
}

bool CItemPropertiesDialog::CheckUniqueEvent(const QString& event, const QString& oldEvent, int idcEvent)
{
    // An unchanged event is let through before the list is searched, since the list can hold the
    // item's own event. Case counts: with "Ready" in the list, "ready" passes.
    if (event == oldEvent || !SuiteEventList(m_pView).contains(event, Qt::CaseSensitive))
        return true;
    AfxMessageBox(String(kEventInUse), MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* edit = GetDlgItem(idcEvent))
        edit->SetFocus();
    return false;
}

void CItemPropertiesDialog::ShowWeight(bool show)
{
    for (int id : {IDC_WEIGHT_LABEL, IDC_WEIGHT, IDC_WEIGHT_SPIN})
        ShowControl(id, show);
    // A hidden weight keeps the range that BuildControls gave its spin.
    if (show)
        SetUpDownRange(IDC_WEIGHT_SPIN, 1, kMaxWeight);
}

void CItemPropertiesDialog::ShowControl(int id, bool show)
{
    if (QWidget* w = GetDlgItemWidget(id))
        w->setVisible(show);
}

void CItemPropertiesDialog::EnableControl(int id, bool enable)
{
    if (QWidget* w = GetDlgItemWidget(id))
        w->setEnabled(enable);
}

void CItemPropertiesDialog::SetUpDownRange(int spinId, int minVal, int maxVal)
{
    if (auto* spin = qobject_cast<CCustomSpin*>(GetDlgItemWidget(spinId)))
        spin->SetRange(minVal, maxVal);
}

QTimeEdit* CItemPropertiesDialog::TimeEdit(int id) const
{
    return qobject_cast<QTimeEdit*>(GetDlgItemWidget(id));
}

void CItemPropertiesDialog::SetTimeFormat(int id, const QString& format)
{
    if (QTimeEdit* t = TimeEdit(id))
        t->setDisplayFormat(format);
}

int CItemPropertiesDialog::DelayFormat()
{
    return CSuiteEnvironment::DelayFormat();
}

QString CItemPropertiesDialog::String(UINT id)
{
    return AfxLoadString(id);
}
