#include "assets/dlganaselectperfreports.h"

#include "app/zandorapp.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportoutputstore.h"
#include "platform/analyzer/anareportoutput.h"
#include "platform/controls/assetbrowser.h"
#include "platform/controls/assetkinds.h"
#include "platform/vex/comerror.h"
#include "platform/win/messagebox.h"
#include "platform/win/winapp.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>

namespace {

void ShowComError(const vex::_com_error& e)
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->DisplayComError(e);
    else
        AfxMessageBox(e.Description(), MB_OK);
}

CReportOutputStore Store(const vex::IVexProjectPtr& project)
{
    return CReportOutputStore(std::make_shared<CLoadTestRepository>(project));
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgAnaSelectPerfReports, CDialog)
    ON_BN_CLICKED(IDC_SET_BASE, OnSetBase)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgAnaSelectPerfReports::CDlgAnaSelectPerfReports(const vex::IVexProjectPtr& project, int, CAnaReportOutput* record,
                                                   const vex::IVexAssetPtr& base, CWnd* pParent)
    : CDialog(IDD, pParent), m_project(project), m_pRecord(record), m_initialBase(base)
{
}

CAssetBrowser* CDlgAnaSelectPerfReports::Browser() const
{
    return qobject_cast<CAssetBrowser*>(GetDlgItemWidget(IDC_BROWSER));
}

void CDlgAnaSelectPerfReports::BuildControls(QDialog* pDialog)
{
    CDialog::BuildControls(pDialog);
    // The resource holds a placeholder where the browser goes.
    if (CAssetBrowser* browser = CAssetBrowser::ReplacePlaceholder(*this, IDC_BROWSER)) {
        QObject::connect(browser, &CAssetBrowser::selectionChanged, pDialog,
                         [this](short kind, const QString& name, const QString&) { OnBrowserSelection(kind, name); });
        QObject::connect(browser, &CAssetBrowser::activated, pDialog,
                         [this](short, const QString&, const QString&) { OnBrowserActivated(); });
    }
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_COMPARED))) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        QObject::connect(list, &QListWidget::itemSelectionChanged, pDialog, [this] { UpdateButtons(); });
    }
}

BOOL CDlgAnaSelectPerfReports::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CAssetBrowser* browser = Browser()) {
        try {
            browser->SetProject(m_project);
            browser->SetBuildListMode(0);
            browser->ShowAssetTypes(kBrowserMask, true);
            browser->SetSecondTypeMask(kBrowserMask, true);
            browser->Fill();
        } catch (const vex::_com_error& e) {
            ShowComError(e);
        }
        browser->update();
    }
    m_bBaseSet = false;
    m_bPerfSelected = false;
    if (m_initialBase) {
        try {
            m_strSelName = m_initialBase->Name();
            m_nSelType = assetkind::PerformanceRO;
            m_bPerfSelected = true;
            TakeOutput(m_initialBase, true);
        } catch (const vex::_com_error& e) {
            ShowComError(e);
        }
    }
    UpdateButtons();
    return TRUE;
}

void CDlgAnaSelectPerfReports::OnBrowserSelection(short kind, const QString& name)
{
    m_nSelType = kind;
    m_strSelName = name;
    m_bPerfSelected = kind == assetkind::PerformanceRO;
    UpdateButtons();
}

void CDlgAnaSelectPerfReports::OnBrowserActivated()
{
    if (m_nSelType == assetkind::PerformanceRO)
        OnAdd();
}

void CDlgAnaSelectPerfReports::OnSetBase()
{
    if (CAssetBrowser* browser = Browser())
        TakeOutput(browser->GetSelectedAsset(), true);
}

void CDlgAnaSelectPerfReports::OnAdd()
{
    if (m_compareTexts.size() >= kMaxCompared) {
        AfxMessageBox(IDS_TOO_MANY, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (CAssetBrowser* browser = Browser())
        TakeOutput(browser->GetSelectedAsset(), false);
}

bool CDlgAnaSelectPerfReports::TakeOutput(const vex::IVexAssetPtr& output, bool asBase)
{
    if (m_nSelType != assetkind::PerformanceRO || !output)
        return false;
    QString text;
    vex::IVexAssetPtr log;
    try {
        log = output->Parent();
        const vex::IVexAssetPtr folder = log ? log->Parent() : nullptr;
        const vex::IVexAssetPtr build = folder ? folder->Parent() : nullptr;
        if (!build)
            throw vex::_com_error(vex::MakeHResult(vex::err::NotFound),
                                  QStringLiteral("The report output has no test log."));
        text = QStringLiteral("%1/%2/%3/%4").arg(build->Name(), folder->Name(), log->Name(), m_strSelName);
    } catch (const vex::_com_error& e) {
        ShowComError(e);
        return false;
    }
    // The display text is kept whole: cut short, two outputs could read alike.
    if (asBase) {
        m_base = output;
        m_baseLog = log;
        m_strBase = text;
        SetDlgItemText(IDC_BASE, text);
        m_bBaseSet = true;
    } else {
        m_compared.push_back(output);
        m_compareTexts << text;
        if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_COMPARED)))
            list->addItem(text);
    }
    UpdateButtons();
    return true;
}

void CDlgAnaSelectPerfReports::OnRemove()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_COMPARED));
    if (!list)
        return;
    std::vector<int> rows;
    for (int r = 0; r < list->count() && int(rows.size()) < kMaxCompared; ++r)
        if (list->item(r)->isSelected())
            rows.push_back(r);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const QString line = list->item(*it)->text();
        const qsizetype at = m_compareTexts.indexOf(line);
        delete list->takeItem(*it);
        if (at < 0)
            continue;
        m_compareTexts.removeAt(at);
        m_compared.erase(m_compared.begin() + at);
    }
    UpdateButtons();
}

void CDlgAnaSelectPerfReports::UpdateButtons()
{
    auto enable = [this](int id, bool on) {
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(on);
    };
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_COMPARED));
    enable(IDOK, m_bBaseSet && !m_compareTexts.isEmpty());
    enable(IDC_SET_BASE, m_bPerfSelected);
    enable(IDC_ADD, m_bPerfSelected);
    enable(IDC_REMOVE, list && !list->selectedItems().isEmpty());
}

void CDlgAnaSelectPerfReports::OnHelp()
{
    // What the command-help message of a dialog asks for: the help topic of
    // its dialog resource.
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpBase + IDD, HELP_CONTEXT);
}

std::optional<QString> CDlgAnaSelectPerfReports::DataFile(const vex::IVexAssetPtr& output, const QString& text) const
{
    int number = 0;
    if (auto path = Store(m_project).GetOutputFilePath(output, number))
        return path;
    // A run without one of its files could only fail later, and less clearly.
    ShowDatastoreError(number ? number : vex::err::NotFound, QStringLiteral("report output"), text);
    return std::nullopt;
}

void CDlgAnaSelectPerfReports::OnOK()
{
    if (!m_pRecord || !m_bBaseSet || m_compareTexts.isEmpty())
        return;
    const std::optional<QString> basePath = DataFile(m_base, m_strBase);
    if (!basePath)
        return;
    StringList files;
    for (size_t i = 0; i < m_compared.size(); ++i) {
        const std::optional<QString> path = DataFile(m_compared[i], m_compareTexts[qsizetype(i)]);
        if (!path)
            return;
        files.push_back(path->toStdString());
    }
    CAnaReportOutput& r = *m_pRecord;
    r.szInputPath.reset();
    r.szReportOutput.reset();
    r.szBuildName.reset();
    r.szLogFolder.reset();
    r.szLogName.reset();
    try {
        Store(m_project).SetRunRecordLog(m_base, r);
    } catch (const vex::_com_error& e) {
        ShowComError(e);
        return;
    }
    r.szInputPath = basePath->toStdString();
    r.szReportOutput = m_strBase.toStdString();
    QString label = QStringLiteral("\"") + m_strBase;
    for (const QString& t : m_compareTexts)
        label += QLatin1Char(':') + t;
    label += QLatin1Char('"');
    r.szCompareLabel = label.toStdString();
    // Each path ends with its NUL and the list with one more: here the list
    // of paths itself.
    r.szCompareFiles = std::move(files);
    CDialog::OnOK();
}
