#pragma once
// The load-test report settings of the main window: the report of each of
// the report bar's six buttons, the reports run automatically at the end of
// a run, three options, and the six default report names. Everything lives
// in the application's profile ("ReportBarButtons", "ZeroClickReports",
// "ReportOutputOptions").
#include <QString>

#include <array>
#include <functional>
#include <vector>

// One report definition: its name, the identifier of its asset and the
// display name of its kind ("Performance" ...).
class CAnaReportName {
public:
    CAnaReportName() = default;
    CAnaReportName(QString name, QString uid, QString type)
        : m_strName(std::move(name)), m_strUID(std::move(uid)), m_strType(std::move(type))
    {
    }
    // The analyzer type of a kind's display name (exact, case included); -1
    // for an empty or unknown text.
    static int GetAnaType(const QString& type);
    int GetAnaType() const { return GetAnaType(m_strType); }
    bool operator==(const CAnaReportName&) const = default;

    QString m_strName;
    QString m_strUID;
    QString m_strType;
};

// The six button slots of the report bar, in their fixed order.
struct ReportBarSlot {
    unsigned defaultNameId;   // string of the default report's name
    const char* defaultName;
    const char* type;         // display name of the slot's kind
    unsigned buttonId;        // the bar's button
    unsigned wrongTypeId;     // message when the slot's report has another type
    int anaType;              // what the button runs
    int reportKind;
};
inline constexpr int kReportBarSlots = 6;
const std::array<ReportBarSlot, kReportBarSlots>& ReportBarSlots();
// The slot of a bar button id (4019-4024); -1 for any other id.
int ReportBarSlotOfButton(unsigned buttonId);
// "Default Compare Performance Report" (3078): only Restore Defaults writes it.
QString DefaultCompareReportName();

class CAnaReportOptions {
public:
    // Builds the defaults only; Load reads the profile.
    CAnaReportOptions();
    virtual ~CAnaReportOptions() = default;

    // Reads everything from the profile. A profile that never stored its
    // zero-click reports gets the two defaults, and stores them.
    void Load();
    void SaveZeroClickReports() const;
    void SaveReportBarButtons() const;

    std::array<CAnaReportName, kReportBarSlots> m_buttons;
    std::vector<CAnaReportName> m_zeroClick;
    std::array<CAnaReportName, kReportBarSlots> m_defaults;   // never stored
    int m_nAutoReportBarDisplay = 1;
    int m_nDisableSaveOnClose = 0;
    // The log-viewer state: when a finished run's test log opens by itself
    // (1 always, 2 on error, 3 never); the Run options page sets it.
    int m_nPerusaState = 1;
};

// The zero-click list's line: the type padded to 20 characters, a tab, the name.
QString ZeroClickLine(const CAnaReportName& report);

// What a graph output document calls at the end of a successful open: the
// main frame shows its report bar when the AutoReportBarDisplay option is
// on and the bar has a window but is hidden. The frame installs the action.
void ShowReportBarAfterOpen();
void SetShowReportBarAfterOpen(std::function<void()> action);
