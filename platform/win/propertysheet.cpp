/*
 * Runs a set of pages in one dialog, as tabs or as a wizard. BuildControls makes an empty host for
 * each page and the buttons; SetActivePage is the way to change pages and builds a page into its
 * host on first use. The page index, the tab index and m_nShown all count in the same order.
 * m_bSwitching marks tab changes made by the code itself, so that they do not come back through
 * OnTabChanged as if the user had clicked.
 */
#include "platform/win/propertysheet.h"

#include "platform/win/stringtable.h"
#include "platform/win/winapi.h"
#include "resources/resourcestore.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {}

CPropertyPage::~CPropertyPage()
{
    // A page often dies before its sheet (both members of one dialog
    // class): the sheet must not reach it afterwards.
    if (m_pSheet)
        m_pSheet->m_pages.removeAll(this);
    if (GetWidget())
        DestroyWindow();
}

QString CPropertyPage::GetCaption() const
{
    // A caption id other than 0 wins even when the template has a caption of its own. With neither
    // an id nor a known template the caption is empty.
    if (m_nIDCaption)
        return AfxLoadString(m_nIDCaption);
    const CDialogDef* def = m_nIDTemplate ? CResourceStore::Instance().FindDialog(m_nIDTemplate) : nullptr;
    return def ? def->caption : QString();
}

void CPropertyPage::OnCancel()
{
    // Escape inside a page closes the sheet.
    if (m_pSheet && m_pSheet->GetSafeHwnd())
        ::SendMessage(m_pSheet->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
}

BOOL CPropertyPage::OnApply()
{
    SetModified(FALSE);
    return TRUE;
}

BOOL CPropertyPage::CreatePage(CPropertySheet* pSheet, QWidget* pHost)
{
    m_pSheet = pSheet;
    return CreateEmbedded(pHost);
}

// Template id 0: the sheet has no dialog resource, and its controls come from BuildControls.
CPropertySheet::CPropertySheet(const QString& caption, CWnd* pParentWnd, UINT iSelectPage)
    : CDialog(0, pParentWnd), m_strCaption(caption), m_nStartPage(iSelectPage)
{
}

CPropertySheet::~CPropertySheet()
{
    // The pages' widgets live in the sheet's window: take them down first,
    // while the pages still exist.
    for (CPropertyPage* page : m_pages) {
        if (page->GetWidget())
            page->DestroyWindow();
        // A page that outlives the sheet must not reach back into it from its own destructor.
        page->m_pSheet = nullptr;
    }
}

// The sheet does not own the page. Add pages before the window is built: BuildControls makes the
// tabs from this list, and a page added later would have no host.
void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    pPage->m_pSheet = this;
    m_pages.append(pPage);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < m_pages.size() ? m_pages[nPage] : nullptr;
}

int CPropertySheet::GetActiveIndex() const { return m_nShown; }

void CPropertySheet::BuildControls(QDialog* dlg)
{
    dlg->setWindowTitle(m_strCaption);
    auto* layout = new QVBoxLayout(dlg);
    m_pTabs = new QTabWidget(dlg);
    m_pTabs->setObjectName(QStringLiteral("12320"));
    layout->addWidget(m_pTabs);
    // Every tab shows at once, and the sheet is as large as its largest
    // page (dialog units: a quarter of the average character width, an
    // eighth of the character height).
    m_pTabs->setUsesScrollButtons(false);
    const QFontMetrics fm(dlg->font());
    QSize largest;
    // A page of 200 by 100 dialog units, with an average character width of 6 and a height of 16,
    // needs 200 * 6 / 4 = 300 by 100 * 16 / 8 = 200 pixels. Width and height are maximised
    // separately.
    for (CPropertyPage* page : m_pages)
        if (const CDialogDef* def = page->GetTemplateId() ? CResourceStore::Instance().FindDialog(page->GetTemplateId()) : nullptr)
            largest = largest.expandedTo(QSize(def->rect.width() * fm.averageCharWidth() / 4, def->rect.height() * fm.height() / 8));
    // Every tab gets a placeholder; a page is built into it when first shown.
    for (CPropertyPage* page : m_pages) {
        auto* host = new QWidget(m_pTabs);
        host->setMinimumSize(largest);
        auto* hostLayout = new QVBoxLayout(host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        m_pTabs->addTab(host, page->GetCaption());
    }
    auto* buttons = new QDialogButtonBox(dlg);
    auto add = [&](int id, const QString& text, QDialogButtonBox::ButtonRole role) {
        auto* b = buttons->addButton(text, role);
        // Push buttons in a dialog are auto-default in Qt: one that gets the focus would take
        // Enter away from the button chosen as default.
        b->setAutoDefault(false);
        AddControl(id, b);
        return b;
    };
    // A wizard returns before the tab signal is connected, so its pages change only through
    // SetActivePage. Finish starts hidden in favour of Next until SetWizardButtons asks for it.
    if (IsWizard()) {
        m_pTabs->tabBar()->hide();
        m_pTabs->setDocumentMode(true);
        add(ID_WIZBACK, QStringLiteral("< &Back"), QDialogButtonBox::ActionRole);
        add(ID_WIZNEXT, QStringLiteral("&Next >"), QDialogButtonBox::ActionRole)->setDefault(true);
        add(ID_WIZFINISH, QStringLiteral("Finish"), QDialogButtonBox::ActionRole)->hide();
        add(IDCANCEL, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        if (m_psh.dwFlags & PSH_HASHELP)
            add(IDHELP, QStringLiteral("Help"), QDialogButtonBox::HelpRole);
        layout->addWidget(buttons);
        return;
    }
    add(IDOK, QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    add(IDCANCEL, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
        add(int(ID_APPLY_NOW), QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    if (m_psh.dwFlags & PSH_HASHELP)
        add(IDHELP, QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    // Connected last, because adding the first tab already changes the current index and would
    // build a page too early.
    QObject::connect(m_pTabs, &QTabWidget::currentChanged, m_pTabs, [this](int i) { OnTabChanged(i); });
}

BOOL CPropertySheet::OnInitDialog()
{
    if (m_pages.isEmpty())
        return TRUE;
    // A start page past the end falls back to the first: 5 in a sheet of three pages gives 0.
    const int start = int(m_nStartPage) < m_pages.size() ? int(m_nStartPage) : 0;
    m_bSwitching = true;
    m_pTabs->setCurrentIndex(start);
    m_bSwitching = false;
    // With no page counted as shown, SetActivePage asks none for leave and does not return early,
    // so the start page really is built and activated.
    m_nShown = -1;
    SetActivePage(start);
    // The sheet is as large as its largest page.
    if (QDialog* dlg = GetDialog())
        dlg->adjustSize();
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    CPropertyPage* page = GetPage(nPage);
    if (!page || !m_pTabs)
        return FALSE;
    if (nPage == m_nShown)
        return TRUE;
    // The page being left is asked first. If it refuses, the tab is set back, since a click has
    // already moved it by the time this runs.
    if (CPropertyPage* old = GetPage(m_nShown); old && old->IsCreated() && !old->OnKillActive()) {
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(m_nShown);
        m_bSwitching = false;
        return FALSE;
    }
    QWidget* host = m_pTabs->widget(nPage);
    if (!page->IsCreated()) {
        page->CreatePage(this, host);
        host->layout()->addWidget(page->GetWidget());
        const QSize size = page->GetWidget()->size();
        // Keeps the layout from squeezing the page below the size it was created with.
        page->GetWidget()->setMinimumSize(size);
        // A page larger than the ones before grows the sheet at once.
        if (QDialog* dlg = GetDialog(); dlg && dlg->layout()) {
            host->layout()->activate();
            dlg->layout()->activate();
            dlg->resize(dlg->size().expandedTo(dlg->minimumSizeHint()));
        }
    }
    // Set before the page is told, so that GetActivePage already gives the new page inside
    // OnActivatingPage and OnSetActive.
    m_nShown = nPage;
    if (m_pTabs->currentIndex() != nPage) {
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(nPage);
        m_bSwitching = false;
    }
    page->GetWidget()->show();
    OnActivatingPage(nPage);
    page->OnSetActive();
    return TRUE;
}

void CPropertySheet::OnTabChanged(int nIndex)
{
    if (!m_bSwitching)
        SetActivePage(nIndex);
}

BOOL CPropertySheet::ApplyPages()
{
    // Read every built page first: nothing is stored while one of them
    // still holds a value it refuses.
    if (CPropertyPage* active = GetActivePage(); active && active->IsCreated() && !active->OnKillActive())
        return FALSE;
    for (int i = 0; i < m_pages.size(); ++i) {
        CPropertyPage* page = m_pages[i];
        // The active page was read above through OnKillActive. A page never built has no controls
        // to read and is passed over.
        if (i == m_nShown || !page->IsCreated())
            continue;
        if (!page->UpdateData(TRUE)) {
            SetActivePage(i);
            return FALSE;
        }
    }
    // Pages store in tab order. The first to refuse is shown and stops the rest, while those
    // before it have already stored their values.
    for (int i = 0; i < m_pages.size(); ++i) {
        CPropertyPage* page = m_pages[i];
        if (page->IsCreated() && !page->OnApply()) {
            SetActivePage(i);
            return FALSE;
        }
    }
    return TRUE;
}

void CPropertySheet::OnOK()
{
    if (ApplyPages())
        EndDialog(IDOK);
}

void CPropertySheet::OnCancel() { EndDialog(IDCANCEL); }

void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    QWidget* back = GetDlgItemWidget(ID_WIZBACK);
    QWidget* next = GetDlgItemWidget(ID_WIZNEXT);
    QWidget* finish = GetDlgItemWidget(ID_WIZFINISH);
    // A sheet that is no wizard lacks these buttons, and the call then does nothing.
    if (!back || !next || !finish)
        return;
    back->setEnabled((dwFlags & PSWIZB_BACK) != 0);
    // For example PSWIZB_BACK | PSWIZB_DISABLEDFINISH (0x9) enables Back, hides Next and shows
    // Finish greyed out.
    const bool showFinish = (dwFlags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    finish->setVisible(showFinish);
    finish->setEnabled((dwFlags & PSWIZB_FINISH) != 0);
    next->setVisible(!showFinish);
    next->setEnabled((dwFlags & PSWIZB_NEXT) != 0);
    if (auto* b = qobject_cast<QPushButton*>(showFinish ? finish : next))
        b->setDefault(true);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // A non-zero lParam means that the command comes from a control.
    if (IsWizard() && lParam && (id == UINT(ID_WIZBACK) || id == UINT(ID_WIZNEXT) || id == UINT(ID_WIZFINISH))) {
        CPropertyPage* page = GetActivePage();
        if (!page)
            return TRUE;
        if (id == UINT(ID_WIZFINISH)) {
            if (page->OnWizardFinish())
                EndDialog(ID_WIZFINISH);
            return TRUE;
        }
        const LRESULT go = id == UINT(ID_WIZBACK) ? page->OnWizardBack() : page->OnWizardNext();
        // Back on the first page asks for page -1, which GetPage answers with null, so
        // SetActivePage changes nothing; Next on the last page ends the same way.
        if (go == 0)
            SetActivePage(WizardNeighbour(m_nShown, id == UINT(ID_WIZBACK)));
        return TRUE;
    }
    if (id == ID_APPLY_NOW && lParam) {
        // The sheet stays open whatever the result; a page that refuses has been brought to the
        // front by then.
        ApplyPages();
        return TRUE;
    }
    if (id == UINT(IDHELP) && lParam) {
        if (CPropertyPage* page = GetActivePage())
            page->OnHelpRequest();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
