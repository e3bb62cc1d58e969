#pragma once
// The state groupings of the Custom histogram class, edited by the user:
// the "State Groupings" dialog works on a copy of the application's Custom
// groupings (add, delete, move states between a grouping and the pool of
// unassigned states, pick a colour, display the unassigned states or not)
// and, on OK, writes them to the profile and hands the copy over; Cancel
// changes nothing. "Add New State Grouping" asks for a new grouping's name.
// Both dialogs keep their buttons enabled by polling threads.
//
// Names: a grouping may be named with any text of one line; commas,
// backslashes, slashes and percent signs are kept through the profile (the
// profile writer encodes them). Only "<none>" cannot be held (the profile
// means no grouping by it): the name dialog says so and keeps the name for
// correcting. An empty name, "Other" and a name that an existing grouping's
// name begins with (regardless of case) are ignored, as the user expects
// of a duplicate.

#include "monitor/monitordialogs.h"
#include "monitor/monitorpollingthread.h"
#include "platform/win/wnd.h"

#include <QMetaObject>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class CMonitorStateGroupData;
class QComboBox;
class QListWidget;
class QPainter;
class QPushButton;

namespace groupingsdlg {
inline constexpr UINT kStateWizDialog = 2034;
inline constexpr UINT kNewStateDialog = 2035;
inline constexpr int kAddGrouping = 2011;
inline constexpr int kMembersList = 2012;
inline constexpr int kGroupingCombo = 2013;
inline constexpr int kUnassignedList = 2014;
inline constexpr int kAssign = 2015;
inline constexpr int kUnassignAll = 2016;
inline constexpr int kColorButton = 2017;
inline constexpr int kDeleteGrouping = 2018;
inline constexpr int kAssignAll = 2019;
inline constexpr int kNameEdit = 2020;
inline constexpr int kShowUnassigned = 2021;
inline constexpr int kUnassign = 2022;
} // namespace groupingsdlg

// The owner-drawn colour swatch: filled with its colour, framed, raised
// (sunken while pressed), its text in a contrast colour.
class CMonitorColorBtn : public CWnd
{
public:
    CMonitorColorBtn() = default;
    ~CMonitorColorBtn() override;

    // The contrast colour of a swatch colour (0x00BBGGRR): white on black,
    // black on white, else red (b + g), green (b + r), blue (g + r), each
    // modulo 256.
    static quint32 TextColorOf(quint32 color);

    // Wraps the dialog's swatch control (not owned).
    BOOL SubclassSwatch(QWidget* pSwatch);
    void SetColor(quint32 color);
    quint32 GetColor() const { return m_color; }
    quint32 GetTextColor() const { return m_textColor; }

    // Draws the swatch into rect with the button's text.
    void DrawItem(QPainter& painter, QRect rect, bool bPressed, bool bFocus, const QString& text) const;

    quint32 m_color = 0xFFFFFF;
    quint32 m_textColor = 0;
};

// "State Groupings".
class CMonitorStateWizDlg : public CMonitorPolledDialog
{
public:
    using Groupings = std::vector<std::unique_ptr<CMonitorStateGroupData>>;

    // pState: whose groupings are edited (null: the application's).
    explicit CMonitorStateWizDlg(CWnd* pParentWnd = nullptr, CMonitorState* pState = nullptr);
    ~CMonitorStateWizDlg() override;

    // The long name of a state code.
    static QString GetStateName(int code);

    CMonitorColorBtn& GetSwatch() { return m_swatch; }
    CMonitorStateGroupData* GetCurrentGrouping() const { return m_pCurrent; }
    const Groupings& GetWorkingCopy() const { return m_working; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Puts the owner-drawn swatch in the place of the template's button.
    void BuildControls(QDialog* pDialog) override;

    void OnAddGrouping();
    void OnAssign();
    void OnAssignAll();
    void OnUnassign();
    void OnUnassignAll();
    void OnSelectGrouping();
    void OnColor();
    void OnDeleteGrouping();
    void OnUnassignedSelChange();
    void OnMembersSelChange();

    // The name of a new grouping (empty: cancelled).
    virtual QString AskGroupingName();
    // A colour from the colour dialog; FALSE when cancelled.
    virtual BOOL AskColor(quint32& color);

    CMonitorStateGroupData* FindGrouping(const QString& name) const;
    void FillMembers(const CMonitorStateGroupData& grouping);
    // Moves the selected entries of one list into the other.
    void MoveSelected(QListWidget* from, QListWidget* to, bool toGrouping);
    static void AddState(QListWidget* list, int code);
    static void AddSorted(QComboBox* combo, const QString& text);
    static void SelectAll(QListWidget* list);

    CMonitorState* m_pState = nullptr;
    QComboBox* m_pCombo = nullptr;
    QListWidget* m_pMembers = nullptr;
    QListWidget* m_pUnassigned = nullptr;
    CWnd* m_pAddGrouping = nullptr;
    CWnd* m_pAssign = nullptr;
    CWnd* m_pAssignAll = nullptr;
    CWnd* m_pUnassign = nullptr;
    CWnd* m_pUnassignAll = nullptr;
    CWnd* m_pDeleteGrouping = nullptr;
    CWnd* m_pShowUnassigned = nullptr;
    CMonitorColorBtn m_swatch;
    CMonitorStateGroupData* m_pCurrent = nullptr;
    Groupings m_working;
    CWnd* m_pOK = nullptr;
    // The lists' signals to this dialog, cut when it goes (its controls may
    // be deleted a moment after it).
    std::vector<QMetaObject::Connection> m_connections;

    DECLARE_MESSAGE_MAP()
};

// "Add New State Grouping": the name of a new grouping.
class CMonitorNewStateDlg : public CMonitorPolledDialog
{
public:
    explicit CMonitorNewStateDlg(CWnd* pParentWnd = nullptr);

    // Why the profile cannot hold a grouping of that name; empty when it can.
    static QString NameProblem(const QString& name);
    QString GetName() const { return m_strName; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    QString m_strName;
    CWnd* m_pEdit = nullptr;
    CWnd* m_pOK = nullptr;
};

// The State Groupings dialog's buttons, every 100 ms: OK always; with a
// grouping chosen the swatch, Delete Grouping and both lists, and the move
// buttons by the lists' entries and selections; without one all of those
// disabled.
class CMonitorStateWizThread : public CMonitorPollingThread
{
protected:
    int GetWatchedControl() const override { return groupingsdlg::kGroupingCombo; }
    CMonitorPollReading::Kind GetReadingKind() const override { return CMonitorPollReading::ComboSelection; }
    bool IsUsable(const CMonitorPollReading&) const override { return true; }
    void Poll() override;

private:
    CMonitorPollReading Read(int nID, CMonitorPollReading::Kind kind);
    void Enable(int nID, bool bEnable);
};
