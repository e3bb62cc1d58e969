/*
 * Lists the members behind one report value and opens the properties of the chosen line.
 * OnInitDialog turns each member into a Row, and AddRow puts it in both the list box and m_rows,
 * so a line's number is also its index in m_rows. OnProperties relies on that match to find the
 * asset again. The owner sets the result, mode and limit before the dialog opens.
 */
#include "assets/testcaseslistdlg.h"

#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"

#include <QDialog>
#include <QListWidget>
#include <QPushButton>


BEGIN_MESSAGE_MAP(CTestCasesListDlg, CDialog)
    ON_BN_CLICKED(CTestCasesListDlg::IDC_PROPERTIES, OnProperties)
    ON_LBN_DBLCLK(CTestCasesListDlg::IDC_LIST, OnDblclkList)
END_MESSAGE_MAP()

CTestCasesListDlg::CTestCasesListDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CTestCasesListDlg::~CTestCasesListDlg() = default;

// May return null when neither the member nor the application supplies a project.
vex::IVexProjectPtr CTestCasesListDlg::Project() const
{
    if (m_pProject)
        return m_pProject;
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

// The text goes to the list before the row is moved from. Adding lines elsewhere would break the
// match between list and m_rows.
void CTestCasesListDlg::AddRow(Row row)
{
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_LIST)))
        list->addItem(row.text);
    m_rows.push_back(std::move(row));
}

BOOL CTestCasesListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_LIST));
    if (!m_pResult)
        return TRUE;
    const vex::IVexProjectPtr project = Project();
    try {
        // The groups are flattened into one list; a member is left out when its name equals any
        // entry.
        QStringList excluded;
        if (m_nMode == ModeExclude)
            for (const QStringList& group : m_pResult->ExcludedGroups())
                excluded << group;
        const long count = m_pResult->Count();
        for (long i = 1; i <= count; ++i) {
            // With a limit of 5, members 1 to 5 are read. The limit counts members read, so a row
            // left out further down is not made up for.
            if (m_nMode == ModeLimit && i > m_nLimit)
                break;
            const IVexListResult::Member m = m_pResult->Item(i);
            Row row;
            row.text = m.name;
            bool caseRow = false;
            if (m_nMode == ModeExclude) {
                if (excluded.contains(m.name))
                    continue;
                // In this mode the item type decides for all members alike; in the others each
                // member's own key decides.
                caseRow = m_strItemType != QLatin1String(vex::type::TestInput);
            } else {
                caseRow = !m.caseKey.isEmpty();
            }
            if (!caseRow) {
                row.inputId = m.inputId;
                row.inputSource = m.inputSource;
                row.rowType = QLatin1String(vex::type::TestInput);
                AddRow(std::move(row));
                continue;
            }
            row.caseKey = m.caseKey;
            row.rowType = QLatin1String(vex::type::Case);
            // The inner try costs one row when a lookup fails, while an error from the result
            // itself ends the whole filling.
            try {
                const vex::IVexAssetPtr asset = project->AssetByKey(m.caseKey);
                // A configured test case is listed under its own asset's name instead of the name
                // in the result.
                if (asset->Property(QStringLiteral("Configured")).toBool() ||
                    asset->Type() == QLatin1String(vex::type::ConfiguredCase))
                    row.text = project->AssetByKey(QLatin1String(vex::type::ConfiguredCase), m.caseKey)->Name();
            } catch (const _com_error&) {
                continue;   // this row is left out
            }
            AddRow(std::move(row));
        }
    } catch (const _com_error&) {
        // The filling ends with the rows so far: no title, no selection.
        return TRUE;
    }
    if (!list)
        return TRUE;
    if (!m_rows.empty()) {
        list->setCurrentRow(0);
        // The first row alone decides the title.
        SetWindowText(AfxLoadString(m_rows.front().rowType == QLatin1String(vex::type::Case) ? IDS_CASE_LIST
                                                                                              : IDS_INPUT_LIST));
        // The list scrolls sideways to its widest line by itself.
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        if (QWidget* button = GetDlgItemWidget(IDC_PROPERTIES))
            button->setEnabled(false);
        // This line has no entry in m_rows, so a double click on it ends at the empty check in
        // OnProperties.
        list->addItem(AfxLoadString(IDS_NO_DATA));
    }
    return TRUE;
}

void CTestCasesListDlg::OnDblclkList() { OnProperties(); }

void CTestCasesListDlg::OnProperties()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_LIST));
    if (!list || m_rows.empty())
        return;
    const int index = list->currentRow();
    if (index < 0 || index >= int(m_rows.size()))
        return;
    // A copy, so it stays valid even if m_rows is cleared while the properties are open.
    const Row row = m_rows[size_t(index)];
    const vex::IVexProjectPtr project = Project();
    if (!project)
        return;
    try {
        if (row.rowType == QLatin1String(vex::type::TestInput)) {
            CWaitCursor wait;
            // A test input has no key in its row; it is found by source name first, then by its
            // identifier within that source.
            const vex::IVexAssetPtr source = project->AssetByName(QLatin1String(vex::type::TestInputSource), row.inputSource);
            const vex::IVexAssetPtr input = source->ChildByName(QLatin1String(vex::type::TestInput), row.inputId);
            CVexAssetEditor::ShowProperties(GetDialog(), QString(), input, project);
            return;
        }
        const vex::IVexAssetPtr asset = project->AssetByKey(row.caseKey);
        // The same test as in OnInitDialog, so the asset opened is of the kind that was listed.
        const bool configured = asset->Property(QStringLiteral("Configured")).toBool() ||
                                asset->Type() == QLatin1String(vex::type::ConfiguredCase);
        const vex::IVexAssetPtr target =
            configured ? project->AssetByKey(QLatin1String(vex::type::ConfiguredCase), row.caseKey)
                       : project->AssetByKey(QLatin1String(vex::type::Case), row.caseKey);
        CVexAssetEditor::ShowProperties(GetDialog(), QString(), target, project);
    } catch (const _com_error&) {
        // The action ends without a message.
    }
}

void CTestCasesListDlg::OnDestroy()
{
    // Rows() is empty from here on, so a caller has to read it while the window exists.
    m_rows.clear();
    CDialog::OnDestroy();
}
