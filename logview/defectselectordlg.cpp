#include "logview/defectselectordlg.h"

#include "platform/win/dataexchange.h"

#include <QComboBox>

CDefectSelectorDlg::CDefectSelectorDlg(vex::IVexProjectPtr project, vex::IVexLogPtr log, vex::IVexLogEventPtr event,
                                       CWnd* pParent)
    : CDialog(IDD, pParent), m_spLog(std::move(log)), m_spLogEvent(std::move(event)), m_spProject(std::move(project))
{
}

CDefectSelectorDlg::~CDefectSelectorDlg() = default;

QComboBox* CDefectSelectorDlg::List() const { return qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_DEFECT_LIST)); }

QStringList CDefectSelectorDlg::ListedDefects() const
{
    QStringList out;
    if (QComboBox* list = List()) {
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
    }
    return out;
}

void CDefectSelectorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_DEFECT_LIST, m_strSelectedDefect);
}

BOOL CDefectSelectorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillDefectList();
    return TRUE;
}

void CDefectSelectorDlg::FillDefectList()
{
    QComboBox* list = List();
    if (!list || !m_spLog || !m_spLogEvent)
        return;
    QString last;
    try {
        for (const QString& name : m_spLog->DefectLinks(m_spLogEvent)) {
            // A sorted list: case-insensitive, as people read names.
            int at = 0;
            while (at < list->count() && list->itemText(at).compare(name, Qt::CaseInsensitive) <= 0)
                ++at;
            list->insertItem(at, name);
            last = name;
        }
    } catch (const vex::_com_error&) {
        // The names read so far stay listed.
    }
    if (last.isEmpty())
        return;
    // The defect linked last, by its whole name: a search by the start of
    // the name would take "D10" for "D1".
    const int index = list->findText(last, Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(index);
    m_strSelectedDefect = last;
}
