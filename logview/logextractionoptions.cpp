/*
 * Shows and stores the log extraction settings, which live in two places: the choices and warnings
 * in the user's profile, the property types in the server's log cache selection. OnInitDialog
 * reads both into members and list items before the base class fills the controls, and OnApply
 * writes them back. The checked types are compared with the selection last read or stored, so the
 * server is called only for a difference. If the types could not be loaded, the stored selection
 * is left as it is.
 */
#include "logview/logextractionoptions.h"

#include "app/zandorapp.h"
#include "platform/controls/logcache.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/win/dataexchange.h"

#include <QListWidget>

namespace {

const QString kSection = QStringLiteral("LogExtractionOptions");
constexpr int IDC_ALWAYS_EXTRACT = 6513;
constexpr int IDC_PROMPT = 6516;
constexpr int IDC_NO = 6515;
constexpr int IDC_YES = 6514;
constexpr int IDC_WARN_MANY = 6517;
constexpr int IDC_WARN_DELETE = 6518;
constexpr int IDC_WARN_UNSUCCESSFUL = 6519;
constexpr int IDC_WARN_SUCCESS = 6520;
constexpr int IDC_TYPES = 10046;
constexpr int IDC_SELECT_ALL = 10040;
constexpr int IDC_DESELECT_ALL = 10041;
constexpr int kHelpContext = 11;
// Each list item keeps the type's internal name under this role, since the text it shows is only
// the display name.
constexpr int kNameRole = Qt::UserRole + 1;

vex::IVexServerPtr Server()
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

// A value that was never written reads as 0, as it does without an application object. The
// defaults of the page follow from this.
int Profile(const QString& key)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(kSection, key, 0) : 0;
}

// Writes only a value that differs from what Profile would read. A 0 for a key that doesn't exist
// is therefore not written.
void WriteProfile(const QString& key, int value)
{
    if (CWinApp* app = AfxGetApp(); app && (app->GetProfileInt(kSection, key, 0) != value))
        app->WriteProfileInt(kSection, key, value);
}

} // namespace

CLogExtractionOptions::CLogExtractionOptions() : CPropertyPage(107) {}

BOOL CLogExtractionOptions::OnInitDialog()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_TYPES));
    if (list) {
        list->setSortingEnabled(true);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    const vex::IVexServerPtr server = Server();
    try {
        if (server && list) {
            const QList<LogCachePropertyType> types = LogCachePropertyTypes(server);
            m_storedSelection = LogCacheSelection(server);
            for (int i = 0; i < types.size(); ++i) {
                auto* item = new QListWidgetItem(types[i].displayName);
                item->setData(Qt::UserRole, i + 1);   // the type's position in the dictionary
                item->setData(kNameRole, types[i].name);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                // Matched by internal name, as the stored selection holds those and not the
                // display names.
                item->setCheckState(m_storedSelection.contains(types[i].name) ? Qt::Checked : Qt::Unchecked);
                list->addItem(item);
            }
            // Set only after every type has been added. OnApply tests it, so a list that failed
            // halfway can't replace the stored selection.
            m_bListLoaded = true;
        }
    } catch (const _com_error&) {
        // The list stays empty; the profile values still show.
        if (list)
            list->clear();
        m_bListLoaded = false;
    }
    // Keeps the index within the three radio buttons: a stored 7 becomes 2 and a stored -1 becomes
    // 0.
    m_nOverwrite = std::clamp(Profile(QStringLiteral("AlwaysOverwrite")), 0, 2);
    m_bAlwaysExtract = Profile(QStringLiteral("AlwaysExtract")) ? 1 : 0;
    // The warnings are stored the other way round, as "don't warn", so a missing value of 0 leaves
    // the box checked. The spelling of these keys must match the one in OnApply, or saved settings
    // would no longer be found.
    m_bWarnOnMany = Profile(QStringLiteral("NoWarnOnMany")) ? 0 : 1;
    m_bWarnOnUnsuccessful = Profile(QStringLiteral("NoWarnOnUnSuccesful")) ? 0 : 1;
    m_bWarnOnDelete = Profile(QStringLiteral("NoWarnOnDelete")) ? 0 : 1;
    m_bWarnOnSuccess = Profile(QStringLiteral("NoWarnOnSucces")) ? 0 : 1;
    // Called after the members are set, because the base class copies them into the controls
    // through DoDataExchange.
    CPropertyPage::OnInitDialog();

    // No server, and a feature query that fails, count as having no log cache, and the controls
    // are then disabled.
    bool cache = false;
    try {
        cache = server && server->HasFeature(vex::feature::LogCache);
    } catch (const _com_error&) {
        cache = false;
    }
    if (!cache)
        for (int id : {IDC_WARN_SUCCESS, IDC_WARN_MANY, IDC_WARN_UNSUCCESSFUL, IDC_WARN_DELETE, IDC_ALWAYS_EXTRACT,
                       IDC_PROMPT, IDC_NO, IDC_YES, IDC_TYPES, IDC_SELECT_ALL, IDC_DESELECT_ALL})
            if (QWidget* w = GetDlgItemWidget(id))
                w->setEnabled(false);
    return TRUE;
}

void CLogExtractionOptions::DoDataExchange(CDataExchange* pDX)
{
    // The order of the ids defines the number that is saved: prompt 0, no 1, yes 2. Changing it
    // would give a different meaning to settings already in the profiles.
    DDX_RadioGroup(pDX, {IDC_PROMPT, IDC_NO, IDC_YES}, m_nOverwrite);
    DDX_Check(pDX, IDC_ALWAYS_EXTRACT, m_bAlwaysExtract);
    DDX_Check(pDX, IDC_WARN_DELETE, m_bWarnOnDelete);
    DDX_Check(pDX, IDC_WARN_UNSUCCESSFUL, m_bWarnOnUnsuccessful);
    DDX_Check(pDX, IDC_WARN_MANY, m_bWarnOnMany);
    DDX_Check(pDX, IDC_WARN_SUCCESS, m_bWarnOnSuccess);
}

QStringList CLogExtractionOptions::CheckedTypes() const
{
    QStringList names;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_TYPES)))
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                names.append(list->item(i)->data(kNameRole).toString());
    return names;
}

BOOL CLogExtractionOptions::OnApply()
{
    // With no button chosen the index is -1, which is saved as 0, the prompt.
    WriteProfile(QStringLiteral("AlwaysOverwrite"), std::max(0, m_nOverwrite));
    WriteProfile(QStringLiteral("AlwaysExtract"), m_bAlwaysExtract ? 1 : 0);
    WriteProfile(QStringLiteral("NoWarnOnMany"), m_bWarnOnMany ? 0 : 1);
    WriteProfile(QStringLiteral("NoWarnOnUnSuccesful"), m_bWarnOnUnsuccessful ? 0 : 1);
    WriteProfile(QStringLiteral("NoWarnOnDelete"), m_bWarnOnDelete ? 0 : 1);
    WriteProfile(QStringLiteral("NoWarnOnSucces"), m_bWarnOnSuccess ? 0 : 1);

    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_TYPES));
    if (m_bListLoaded && list && list->count() > 0) {
        const QStringList names = CheckedTypes();
        // Only a changed choice goes to the server: it needs the customise
        // right, which a user who changed only the settings above may lack.
        if (names != m_storedSelection) {
            try {
                SetLogCacheSelection(Server(), names);
                // Updated only once the server has accepted the names, so after an error the next
                // Apply sends them again.
                m_storedSelection = names;
            } catch (const _com_error& e) {
                // The choice was not stored: say so rather than close as if it were.
                if (CZandorApp* app = AfxGetZandorApp())
                    app->DisplayComError(e);
            }
        }
    }
    return CPropertyPage::OnApply();
}

// Changes only the check marks; nothing is stored until OnApply.
void CLogExtractionOptions::CheckAll(bool bCheck)
{
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_TYPES)))
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(bCheck ? Qt::Checked : Qt::Unchecked);
}

BOOL CLogExtractionOptions::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // A high word of 0 together with a control handle marks a button click, as opposed to a menu
    // command or another kind of notification.
    if (HIWORD(wParam) == 0 && lParam) {
        if (id == UINT(IDC_SELECT_ALL) || id == UINT(IDC_DESELECT_ALL)) {
            CheckAll(id == UINT(IDC_SELECT_ALL));
            return TRUE;
        }
        if (id == UINT(IDC_ALWAYS_EXTRACT)) {
            // Brings the members up to date with all the controls at once, not just with this
            // check box.
            UpdateData(TRUE);
            return TRUE;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CLogExtractionOptions::OnHelpRequest()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpContext, 0);
}
