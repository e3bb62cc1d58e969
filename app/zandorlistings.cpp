// The application's listing report commands: Reports > New, Open and Run
// of the listing of each listed asset type, and the Extended Log Data
// listing of the logs. New and Open open the definition form, Run opens the
// chosen report's layout as a listing report; where the full client's
// templates are absent the commands open nothing.
#include "app/zandorapp.h"

#include "platform/vex/comerror.h"
#include "platform/vexui/listingreportchooser.h"
#include "platform/win/cmdui.h"
#include "platform/win/framewnd.h"
#include "platform/win/messagebox.h"
#include "tpreports/listinglayouts.h"
#include "tpreports/listreportframe.h"

#include <QFileInfo>

namespace {

struct ListingCommand {
    const char* type;
    UINT newId, openId, runId;
    bool extended;
};
// By listed asset type; "Case" has no New command, and the Extended Log Data
// listing of the logs comes last.
constexpr ListingCommand kListings[] = {
    {"Build", 35234, 35242, 35204, false},         {"Computer", 35235, 35243, 35205, false},
    {"ComputerList", 35414, 35425, 35428, false},  {"Configuration", 35236, 35244, 35206, false},
    {"Iteration", 35237, 35245, 35207, false},     {"Session", 35415, 35423, 35429, false},
    {"Suite", 35233, 35241, 35203, false},         {"Log", 35416, 35422, 35427, false},
    {"TestPlan", 35417, 35420, 35426, false},      {"Script", 35418, 35421, 35430, false},
    {"TestUser", 35419, 35424, 35431, false},      {"Case", 0, 35240, 35202, false},
    {"Log", 35727, 35728, 35729, true},
};
constexpr UINT IDS_NO_PRINT_ENGINE = 6510;

} // namespace

vex::CListingTypePtr CZandorApp::GetAssetTypeSource(const QString& typeName)
{
    vex::CListingTypePtr type = vex::ListingTypeOf(m_spServer, typeName);
    if (!type || !m_spServer)
        return nullptr;
    m_strListingDataLocation = m_spServer->DataFolder();
    const QString standard = StandardListingLayout(typeName, false);
    if (!standard.isEmpty())
        m_strListingTemplateFolder = QFileInfo(standard).path();
    return type;
}

BOOL CZandorApp::OnListingReportCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    for (const ListingCommand& c : kListings) {
        const bool isNew = c.newId != 0 && nID == c.newId;
        const bool isOpen = nID == c.openId;
        const bool isRun = nID == c.runId;
        if (!isNew && !isOpen && !isRun)
            continue;
        if (pHandlerInfo)
            return TRUE;
        if (nCode == CN_UPDATE_COMMAND_UI) {
            BOOL enable = TRUE;
            if (c.extended) {
                enable = m_spServer && m_spServer->HasFeature(1) != 0;
            } else if (isNew) {
                // The right is asked each time.
                enable = FALSE;
                try {
                    enable = m_spServer && m_spServer->CurrentUser() &&
                             m_spServer->CurrentUser()->HasRight(QString::fromLatin1(vex::type::ListingReport), 1) != 0;
                } catch (const vex::_com_error&) {
                }
            }
            static_cast<CCmdUI*>(pExtra)->Enable(enable);
            return TRUE;
        }
        const QString type = QString::fromLatin1(c.type);
        if (isRun && !m_bCrystalEngineBound) {
            AfxMessageBox(IDS_NO_PRINT_ENGINE, MB_ICONEXCLAMATION);
            return TRUE;
        }
        m_extLogData.extended = c.extended ? 1 : 0;
        if (isNew) {
            m_extLogData.reportAsset.reset();
            m_extLogData.listingType = GetAssetTypeSource(type);
            OpenListReportsForm();
            return TRUE;
        }
        // Open and Run: the chooser over the type's stored reports. A
        // datastore error ends the command without a message.
        try {
            if (isRun)
                m_extLogData.reportAsset.reset();
            vex::CListingTypePtr listing = GetAssetTypeSource(type);
            if (!listing)
                return TRUE;
            const QList<vex::IVexAssetPtr> reports = listing->Reports(c.extended);
            CListingReportChooser chooser(*listing, reports, c.extended,
                                          m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr);
            if (chooser.DoModal() != QDialog::Accepted || chooser.ChosenName().isEmpty())
                return TRUE;
            vex::IVexAssetPtr report = listing->OpenReport(chooser.ChosenName(), c.extended);
            if (isOpen) {
                m_extLogData.listingType = listing;
                m_extLogData.reportAsset = report;
                OpenListReportsForm();
                return TRUE;
            }
            const QString layout = listing->LayoutFile(report->Property(QStringLiteral("LayoutFilePath")).toString());
            m_extLogData.listingType.reset();
            m_extLogData.reportAsset.reset();
            if (!layout.isEmpty())
                OpenListingLayout(layout);
        } catch (const vex::_com_error&) {
        }
        return TRUE;
    }
    return FALSE;
}
