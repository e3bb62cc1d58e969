/*
 * Keeps the load-test report settings in step with the application's profile and holds the fixed
 * table behind the report bar's buttons. The constructor fills defaults from that table, and Load
 * then replaces them with what the profile holds; the two save methods write the same numbered
 * keys back, so key words and numbering must agree on both sides. Load can itself write, when no
 * zero-click count was ever stored. Separately, one process-wide action lets other code ask for
 * the report bar without knowing who shows it.
 */
#include "ltanalysis/anareportoptions.h"

#include "ltanalysis/loadtestrepository.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/vex/vexerror.h"
#include "platform/win/winapp.h"

#include <algorithm>

namespace {

const QString kButtons = QStringLiteral("ReportBarButtons");
const QString kZeroClick = QStringLiteral("ZeroClickReports");
const QString kOutputOptions = QStringLiteral("ReportOutputOptions");

// Profile entries are numbered from 1, so the third button's name is stored under
// "ReportBarName3".
QString Key(const char* word, int n) { return QString::asprintf("%s%d", word, n); }

// Without an application object the caller gets its own default, as it would for a key that was
// never stored.
int ProfileInt(const QString& section, const QString& key, int nDefault)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(section, key, nDefault) : nDefault;
}

QString ProfileString(const QString& section, const QString& key)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(section, key, QString()) : QString();
}

void WriteString(const QString& section, const QString& key, const QString& value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(section, key, value);
}

// The identifier of the definition asset of that name and kind; empty when
// there is none.
QString FindUid(const QString& name, int kind)
{
    const std::shared_ptr<CLoadTestRepository> repo = LoadTestRepository();
    if (!repo)
        return {};
    // A repository error counts as not found, so Load carries on with an empty identifier instead
    // of being cut short.
    try {
        if (vex::IVexAssetPtr asset = repo->FindReportAsset(name, kind))
            return asset->Key();
    } catch (const vex::_com_error&) {
    }
    return {};
}

} // namespace

int CAnaReportName::GetAnaType(const QString& type)
{
    // These texts must match the type column of the slot table letter for letter. "Compare
    // Performance" has a number here but no slot on the bar.
    static const struct {
        const char* text;
        int anaType;
    } kTypes[] = {{"Command Data", 5},     {"Performance", 0},   {"Command Status", 1},      {"Response Vs Time", 2},
                  {"Command Trace", 6},    {"Command Usage", 3}, {"Compare Performance", 4}};
    for (const auto& t : kTypes)
        if (type == QLatin1String(t.text))
            return t.anaType;
    return -1;
}

const std::array<ReportBarSlot, kReportBarSlots>& ReportBarSlots()
{
    // The position in this table is also the stored number less one: "Command Status" at index 3
    // uses the keys ending in 4. Reordering rows would attach stored reports to other buttons.
    static const std::array<ReportBarSlot, kReportBarSlots> kSlots = {{
        {3072, "Default Command Data Report", "Command Data", 4023, 552, 5, 6},
        {3073, "Default Performance Report", "Performance", 4021, 554, 0, 2},
        {3074, "Default Response Report", "Response Vs Time", 4019, 555, 2, 3},
        {3075, "Default Command Status Report", "Command Status", 4024, 553, 1, 4},
        {3076, "Default Command Trace Report", "Command Trace", 4022, 556, 6, 7},
        {3077, "Default Command Usage Report", "Command Usage", 4020, 557, 3, 5},
    }};
    return kSlots;
}

int ReportBarSlotOfButton(unsigned buttonId)
{
    // Button ids do not follow slot order, hence the search: 4023 gives slot 0, while 4019 gives
    // slot 2.
    for (int i = 0; i < kReportBarSlots; ++i)
        if (ReportBarSlots()[size_t(i)].buttonId == buttonId)
            return i;
    return -1;
}

QString DefaultCompareReportName() { return QStringLiteral("Default Compare Performance Report"); }

CAnaReportOptions::CAnaReportOptions()
{
    for (int i = 0; i < kReportBarSlots; ++i) {
        const ReportBarSlot& s = ReportBarSlots()[size_t(i)];
        // Defaults carry a name and a type but an empty identifier, which tells them apart from a
        // button read from the profile.
        m_defaults[size_t(i)] = CAnaReportName(QString::fromLatin1(s.defaultName), {}, QString::fromLatin1(s.type));
        m_buttons[size_t(i)] = m_defaults[size_t(i)];
    }
}

void CAnaReportOptions::Load()
{
    // 1 always, 2 on error, 3 never: any other stored number is the nearest.
    m_nPerusaState = std::clamp(ProfileInt(kZeroClick, QStringLiteral("PerusaState"), 1), 1, 3);
    m_nAutoReportBarDisplay = ProfileInt(kZeroClick, QStringLiteral("AutoReportBarDisplay"), 1);
    for (int n = 1; n <= kReportBarSlots; ++n) {
        const QString name = ProfileString(kButtons, Key("ReportBarName", n));
        const QString uid = ProfileString(kButtons, Key("ReportBarUID", n));
        const QString type = ProfileString(kButtons, Key("ReportBarType", n));
        // All three parts must be present; a partly stored button falls back to its default as a
        // whole.
        if (!name.isEmpty() && !uid.isEmpty() && !type.isEmpty())
            m_buttons[size_t(n - 1)] = CAnaReportName(name, uid, type);
        else
            m_buttons[size_t(n - 1)] = m_defaults[size_t(n - 1)];
    }
    m_zeroClick.clear();
    // The default of -1 separates a count never stored from a stored 0, which means the user's
    // list is empty and stays so.
    const int number = ProfileInt(kZeroClick, QStringLiteral("Number"), -1);
    if (number > 0) {
        for (int n = 1; n <= number; ++n) {
            const QString name = ProfileString(kZeroClick, Key("ZeroClickName", n));
            const QString uid = ProfileString(kZeroClick, Key("ZeroClickUID", n));
            const QString type = ProfileString(kZeroClick, Key("ZeroClickType", n));
            // Incomplete entries are skipped, so the list can end up shorter than the stored
            // number.
            if (!name.isEmpty() && !uid.isEmpty() && !type.isEmpty())
                m_zeroClick.emplace_back(name, uid, type);
        }
    } else if (number == -1) {
        const QString perf = QStringLiteral("Default Performance Report");
        const QString status = QStringLiteral("Default Command Status Report");
        m_zeroClick.emplace_back(perf, FindUid(perf, RK_PERFORMANCE), QStringLiteral("Performance"));
        m_zeroClick.emplace_back(status, FindUid(status, RK_STATUS), QStringLiteral("Command Status"));
        // Must follow both additions, since it writes the list's size. With Number stored as 2,
        // the next Load reads the entries instead of building them again.
        SaveZeroClickReports();
    }
    m_nDisableSaveOnClose = ProfileInt(kOutputOptions, QStringLiteral("DisableSaveOnClose"), 0);
}

void CAnaReportOptions::SaveZeroClickReports() const
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // Keys left from a longer earlier list are not removed; Load ignores them because it stops at
    // this number.
    app->WriteProfileInt(kZeroClick, QStringLiteral("Number"), int(m_zeroClick.size()));
    int n = 1;
    for (const CAnaReportName& r : m_zeroClick) {
        WriteString(kZeroClick, Key("ZeroClickName", n), r.m_strName);
        WriteString(kZeroClick, Key("ZeroClickUID", n), r.m_strUID);
        WriteString(kZeroClick, Key("ZeroClickType", n), r.m_strType);
        ++n;
    }
}

void CAnaReportOptions::SaveReportBarButtons() const
{
    for (int n = 1; n <= kReportBarSlots; ++n) {
        const CAnaReportName& r = m_buttons[size_t(n - 1)];
        WriteString(kButtons, Key("ReportBarName", n), r.m_strName);
        WriteString(kButtons, Key("ReportBarUID", n), r.m_strUID);
        WriteString(kButtons, Key("ReportBarType", n), r.m_strType);
    }
}

QString ZeroClickLine(const CAnaReportName& report)
{
    // "%-20s %s", then the blank at index 20 becomes a tab.
    QString line = report.m_strType.leftJustified(20, QLatin1Char(' ')) + QLatin1Char(' ') + report.m_strName;
    // "Performance" has 11 characters and gets 9 blanks, so the tab lands at index 20 and the name
    // starts at 21. A type may have at most 20 characters: padding does not shorten it, and the
    // tab would overwrite one of its letters.
    line[20] = QLatin1Char('\t');
    return line;
}

namespace {
std::function<void()>& ShowBarAction()
{
    // Created on first use, so the action can be set or asked for even during static
    // initialisation.
    static std::function<void()> action;
    return action;
}
} // namespace

void ShowReportBarAfterOpen()
{
    // Until an action is installed the call does nothing; installing an empty one turns it off
    // again.
    if (ShowBarAction())
        ShowBarAction()();
}

void SetShowReportBarAfterOpen(std::function<void()> action) { ShowBarAction() = std::move(action); }
