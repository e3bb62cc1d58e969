#pragma once
// What the run-property dialogs of suite items share: the suite view they
// edit for (its event list and read-only state), the " (Read Only)" caption,
// the unique-event check, the up-down buttons of their number edits, and the
// HH:MM:SS time edits that stand in for a number of seconds.

#include "platform/win/dialog.h"

#include <QString>
#include <QTime>

class CScheduleView;
class CSuite;
class QLineEdit;
class QTimeEdit;

class CItemPropertiesDialog : public CDialog
{
  public:
    CItemPropertiesDialog(UINT nIDTemplate, CWnd* pParent);

    // The suite view (suite document: event list, read-only state).
    CScheduleView* m_pView = nullptr;

    // Ids shared by the dialogs' resources.
    enum : int {
        IDC_EVENT = 1010,
        IDC_WEIGHT_LABEL = 1052,
        IDC_WEIGHT = 1053,
        IDC_WEIGHT_SPIN = 1054,
        IDC_HELP = 9,
    };

    static constexpr int kMaxEvent = 40;
    static constexpr int kMaxWeight = 10000;

    // Seconds of a time of day, and the time of day shown for a number of
    // seconds (a day or more shows 23:59:59).
    static QTime SecondsToTime(int seconds);
    static int TimeToSeconds(const QTime& time);

  protected:
    void BuildControls(QDialog* pDialog) override;

    CSuite* Suite() const;
    bool IsSuiteReadOnly() const;
    // Whether the user holds the right to edit suites.
    static bool HasSuiteRight();
    // A read-only suite: " (Read Only)" after the caption and OK disabled.
    bool ApplyReadOnly();
    // Refuses (5035) an event that another item of the suite uses; the
    // comparison is exact, and keeping the item's own event is allowed.
    bool CheckUniqueEvent(const QString& event, const QString& oldEvent, int idcEvent = IDC_EVENT);
    // Shows the weight label, edit and up-down buttons.
    void ShowWeight(bool show);

    void ShowControl(int id, bool show);
    void EnableControl(int id, bool enable);
    void SetUpDownRange(int spinId, int minVal, int maxVal);
    QTimeEdit* TimeEdit(int id) const;
    void SetTimeFormat(int id, const QString& format);
    static int DelayFormat();
    static QString String(UINT id);
    void OnHelp() {}

    DECLARE_MESSAGE_MAP()
};
