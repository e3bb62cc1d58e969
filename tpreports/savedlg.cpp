/*
 * Keeps m_strSaveName in step with the name field as the user types and enables OK only for a
 * usable name. Start-up loads the stored names into a hidden list, which ExistingNames reads back
 * for the caller. Each edit runs OnChangeName, which pulls the text in through DoDataExchange and
 * sets OK again.
 */
#include "tpreports/savedlg.h"

#include "tpreports/testplanreportservices.h"

#include "platform/win/dataexchange.h"

#include <QLineEdit>
#include <QListWidget>

BEGIN_MESSAGE_MAP(CSaveDlg, CDialog)
    ON_EN_CHANGE(IDC_NAME, OnChangeName)
END_MESSAGE_MAP()

CSaveDlg::CSaveDlg(int reportKind, ITestPlanReportBackend* backend, CWnd* pParent)
    : CDialog(IDD, pParent), m_nReportKind(reportKind), m_backend(backend)
{
}

void CSaveDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strSaveName);
    DDV_MaxChars(pDX, m_strSaveName, kMaxName);
}

BOOL CSaveDlg::OnInitDialog()
{
    // Filling the field from m_strSaveName can raise the change notification; the flag keeps
    // OnChangeName out meanwhile.
    m_bUpdating = true;
    CDialog::OnInitDialog();
    m_bUpdating = false;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_NAME))) {
        edit->setMaxLength(kMaxName);
        edit->setFocus();
    }
    // The names of the stored definitions of the kind; the list stays
    // hidden. A datastore error leaves it as far as it got.
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_NAME_LIST))) {
        list->setSortingEnabled(true);
        list->hide();
        QStringList names;
        try {
            if (m_backend)
                CTestPlanReportServices::FindReportDefinition(*m_backend, 0, m_nReportKind, QString(), nullptr,
                                                              &names);
        } catch (const std::exception&) {
        }
        list->addItems(names);
    }
    // OK starts disabled even when m_strSaveName was preset; an edit is needed to enable it.
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(false);
    return TRUE;
}

QStringList CSaveDlg::ExistingNames() const
{
    QStringList names;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_NAME_LIST)))
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
    return names;
}

void CSaveDlg::OnChangeName()
{
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    UpdateData(TRUE);
    bool enable = !m_strSaveName.isEmpty();
    if (enable && m_strSaveName.front() == QLatin1Char(' ')) {
        // A name never begins with a blank: the field is emptied at once.
        m_strSaveName.clear();
        enable = false;
        // Writing the field raises its change notification again, which m_bUpdating absorbs.
        // Pasting " Plan" thus loses the whole text, not just the blank.
        UpdateData(FALSE);
    }
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(enable);
    m_bUpdating = false;
}

void CSaveDlg::OnOK()
{
    // A failed exchange, such as a name over kMaxName characters, keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    CDialog::OnOK();
}
