// The Change Filters wizard over the demo project's load-test log: its run
// map lies beside the log's agent logs, so the virtual testers page offers
// the run's user groups.
#include "harnessfixture.h"

#include "ltanalysis/anaoptionsheets.h"
#include "ltanalysis/anapropertypages.h"
#include "ltanalysis/anawizarddata.h"
#include "ltanalysis/pageanalog.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/analyzer/masterlog.h"
#include "tests/common/modaldialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The base SetUp calls DemoOptions before it fills the project and starts the program, so the
// load-test log already exists when a test body opens the wizard.
class DemoFilterWizard : public HarnessTest {
protected:
    void DemoOptions(vex::VexDemoOptions& demo) override
    {
        demo.writeMasterLog = [](const QString& master, const QString& runMap) {
            DemoMasterLogOptions o;
            o.records = 2000;
            o.runMapPath = runMap.toStdString();
            return WriteDemoMasterLog(master.toStdString(), o);
        };
    }
};

TEST_F(DemoFilterWizard, TheDemosLoadTestLogOffersItsVirtualTesters)
{
    CLoadTestReportDef def(ANA_PERFORMANCE);
    CSheetAnaFilter sheet(QStringLiteral("Change Filters"), &def, m_frame);
    // DoFilters blocks until the sheet closes, so the second lambda drives the pages while it is
    // open, and the result arrives only afterwards.
    const bool finished = WhileModal<bool>(sheet, [&] { return sheet.DoFilters(ANA_PERFORMANCE); }, [&] {
        CPropertyPage* logPage = sheet.GetPage(0);
        // Picked from the outside in, as a folder belongs to a build and a log to a folder.
        PickWithKeys(qobject_cast<QComboBox*>(logPage->GetDlgItemWidget(CPageAnaLog::IDC_BUILD)), "Load tests");
        PickWithKeys(qobject_cast<QComboBox*>(logPage->GetDlgItemWidget(CPageAnaLog::IDC_FOLDER)), "Performance");
        PickWithKeys(qobject_cast<QComboBox*>(logPage->GetDlgItemWidget(CPageAnaLog::IDC_LOG)),
                     "Browse and buy 20 users");
        auto* next = qobject_cast<QPushButton*>(sheet.GetDlgItemWidget(ID_WIZNEXT));
        ASSERT_TRUE(next && next->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
        // Page indexes start at 0, so 1 is the virtual testers page after the log page.
        ASSERT_TRUE(PumpUntil([&] { return sheet.GetActiveIndex() == 1; }));
        const CAnaWizardData* data = sheet.GetWizardData();
        ASSERT_TRUE(data && data->IsLoaded());
        // Without this check an empty map and an empty tree would agree below, 0 to 0.
        ASSERT_FALSE(data->Map()->groups.empty());
        EXPECT_FALSE(data->Map()->scripts.empty());
        auto* available = qobject_cast<QTreeWidget*>(sheet.GetPage(1)->GetDlgItemWidget(CPageAnaUser::IDC_AVAILABLE));
        ASSERT_NE(available, nullptr);
        // Only roots are counted: two groups need two roots, however many items are nested under
        // them.
        EXPECT_EQ(available->topLevelItemCount(), int(data->Map()->groups.size())) << "one root per user group";
        // Escape cancels the sheet, which ends the modal call with false.
        QTest::keyClick(sheet.GetDialog(), Qt::Key_Escape);
    });
    EXPECT_FALSE(finished);
}

} // namespace
