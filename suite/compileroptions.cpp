/*
 * Runs the options page for defines and external libraries, and the small dialog that asks for a
 * new define. The page loads both lists from the profile, offers the DLLs of a folder named by a
 * server setting, and edits m_defines and m_libraries in step with the list widgets. Nothing is
 * stored until OnApply writes both lists back. The add dialog hands its text over in m_strName.
 */
#include "suite/compileroptions.h"

#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/suitedatastore.h"
#include "suite/suiteenvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>

namespace {
const QString kSection = QStringLiteral("CompilerOptions");
// The ids must agree with the dialog templates: IDC_DEFINE_NAME is looked up in the add dialog,
// the other controls in the page. A list that is not found makes the handlers return early.
constexpr int IDC_DEFINES = 1120;
constexpr int IDC_ADD_DEFINE = 1121;
constexpr int IDC_REMOVE_DEFINE = 1122;
constexpr int IDC_SELECTED = 6008;
constexpr int IDC_AVAILABLE = 6009;
constexpr int IDC_ADD = 6010;
constexpr int IDC_ADD_ALL = 6011;
constexpr int IDC_REMOVE = 6012;
constexpr int IDC_REMOVE_ALL = 6013;
constexpr int IDC_DEFINE_NAME = 1126;
constexpr UINT IDS_DATASTORE_ERROR = 5004;

// Ignores case, so a library already selected as "foo" is not offered again as "Foo", and DEBUG is
// refused when debug is listed.
bool HasText(const QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

BEGIN_MESSAGE_MAP(CCompilerOptions, CPropertyPage)
ON_BN_CLICKED(IDC_ADD_DEFINE, OnAddDefine)
ON_BN_CLICKED(IDC_REMOVE_DEFINE, OnRemoveDefine)
ON_BN_CLICKED(IDC_ADD, OnAddLibraries)
ON_BN_CLICKED(IDC_ADD_ALL, OnAddAllLibraries)
ON_BN_CLICKED(IDC_REMOVE, OnRemoveLibraries)
ON_BN_CLICKED(IDC_REMOVE_ALL, OnRemoveAllLibraries)
ON_LBN_DBLCLK(IDC_AVAILABLE, OnAddLibraries)
ON_LBN_DBLCLK(IDC_SELECTED, OnRemoveLibraries)
ON_LBN_SELCHANGE(IDC_DEFINES, OnDefineSelChange)
END_MESSAGE_MAP()

CCompilerOptions::CCompilerOptions() : CPropertyPage(1136) {}

// Reverses the join in OnApply. Splitting an empty text would give one empty entry, hence the
// early return. A final line break is tolerated: "A\nB\n" gives A and B.
QStringList CCompilerOptions::SplitList(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    QStringList list = stored.split(QLatin1Char('\n'));
    if (list.last().isEmpty())
        list.removeLast();
    return list;
}

// Null when the control is missing or is not a list.
QListWidget* CCompilerOptions::List(int id) const { return qobject_cast<QListWidget*>(GetDlgItemWidget(id)); }

BOOL CCompilerOptions::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    QListWidget* defines = List(IDC_DEFINES);
    QListWidget* selected = List(IDC_SELECTED);
    QListWidget* available = List(IDC_AVAILABLE);
    if (!defines || !selected || !available)
        return TRUE;
    for (QListWidget* l : {selected, available}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Sorting concerns the display only. m_libraries keeps its own order, so a row in the list
        // is not an index into it.
        l->setSortingEnabled(true);
    }
    for (QListWidget* l : {defines, selected, available})
        QObject::connect(l, &QListWidget::itemSelectionChanged, l, [this] { UpdateButtons(); });
    QString storedDefines, storedLibraries;
    if (CWinApp* app = AfxGetApp()) {
        storedDefines = app->GetProfileString(kSection, QStringLiteral("Defines"), QString());
        storedLibraries = app->GetProfileString(kSection, QStringLiteral("Libraries"), QString());
    }
    m_defines = SplitList(storedDefines);
    m_libraries = SplitList(storedLibraries);
    defines->addItems(m_defines);
    selected->addItems(m_libraries);

    const DsResult<QString> folder = CSuiteEnvironment::Datastore().ServerSetting(QStringLiteral("ExternCPath"));
    QString path;
    if (folder.ok()) {
        path = folder.value;
    } else {
        // Without a description the message shows the low 16 bits of the error code; 0x12345 would
        // appear as 9029. The page then opens with no libraries on offer.
        const QString text = !folder.description.isEmpty()
                                 ? folder.description
                                 : AfxFormatString(IDS_DATASTORE_ERROR, {quint16(folder.error & 0xFFFF)});
        AfxMessageBox(text, MB_OK);
    }
    // An empty path must not reach QDir, which would take it as the current directory.
    if (!path.isEmpty()) {
        const QDir dir(path);
        const QFileInfoList files =
            dir.entryInfoList({QStringLiteral("*.dll")}, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo& f : files) {
            // Strips only the last suffix: math.v2.dll is listed as math.v2.
            const QString title = f.completeBaseName();
            if (!HasText(selected, title))
                available->addItem(title);
        }
    }
    UpdateButtons();
    return TRUE;
}

// Buttons for single entries follow the selection, the two "all" buttons the number of entries.
// Call it after each change to a list, since adding an item need not change the selection.
void CCompilerOptions::UpdateButtons()
{
    QListWidget* defines = List(IDC_DEFINES);
    QListWidget* selected = List(IDC_SELECTED);
    QListWidget* available = List(IDC_AVAILABLE);
    if (!defines || !selected || !available)
        return;
    auto enable = [this](int id, bool on) {
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(on);
    };
    enable(IDC_REMOVE_DEFINE, !defines->selectedItems().isEmpty());
    enable(IDC_REMOVE, !selected->selectedItems().isEmpty());
    enable(IDC_REMOVE_ALL, selected->count() > 0);
    enable(IDC_ADD, !available->selectedItems().isEmpty());
    enable(IDC_ADD_ALL, available->count() > 0);
}

// Moves the selected entries between the two lists and updates m_libraries: forward means they
// become selected libraries, otherwise they are removed from it.
void CCompilerOptions::MoveSelected(QListWidget* from, QListWidget* to, bool forward)
{
    if (!from || !to)
        return;
    QList<int> rows;
    for (QListWidgetItem* item : from->selectedItems())
        rows << from->row(item);
    std::sort(rows.begin(), rows.end());
    for (int row : rows) {
        const QString text = from->item(row)->text();
        // Removal goes by text because m_libraries is not in display order.
        if (forward)
            m_libraries << text;
        else
            m_libraries.removeOne(text);
        to->addItem(text);
    }
    // Rows are taken from the highest down so that the remaining numbers stay valid: with rows 1
    // and 3, taking 1 first would turn 3 into 2. takeItem passes ownership to the caller, hence
    // the delete.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        delete from->takeItem(*it);
    UpdateButtons();
}

void CCompilerOptions::OnAddLibraries() { MoveSelected(List(IDC_AVAILABLE), List(IDC_SELECTED), true); }

// Selects everything and reuses the normal move; this relies on the extended selection mode set in
// OnInitDialog.
void CCompilerOptions::OnAddAllLibraries()
{
    if (QListWidget* l = List(IDC_AVAILABLE))
        l->selectAll();
    OnAddLibraries();
}

void CCompilerOptions::OnRemoveLibraries() { MoveSelected(List(IDC_SELECTED), List(IDC_AVAILABLE), false); }

void CCompilerOptions::OnRemoveAllLibraries()
{
    if (QListWidget* l = List(IDC_SELECTED))
        l->selectAll();
    OnRemoveLibraries();
}

void CCompilerOptions::OnAddDefine()
{
    CAddDefineDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    QListWidget* defines = List(IDC_DEFINES);
    // A name already listed is dropped without a message.
    if (!defines || HasText(defines, dlg.m_strName))
        return;
    m_defines << dlg.m_strName;
    defines->addItem(dlg.m_strName);
    UpdateButtons();
}

void CCompilerOptions::OnRemoveDefine()
{
    QListWidget* defines = List(IDC_DEFINES);
    if (!defines || defines->selectedItems().isEmpty())
        return;
    QListWidgetItem* item = defines->selectedItems().first();
    // The text has to be read before the item is deleted below.
    m_defines.removeOne(item->text());
    delete defines->takeItem(defines->row(item));
    UpdateButtons();
}

void CCompilerOptions::OnHelpRequest()
{
    // The same number as the page's template in the constructor.
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(1136);
}

// Writes both lists whole, one entry per line. An empty list is stored as an empty text, which
// SplitList reads back as no entries.
BOOL CCompilerOptions::OnApply()
{
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileString(kSection, QStringLiteral("Defines"), m_defines.join(QLatin1Char('\n')));
        app->WriteProfileString(kSection, QStringLiteral("Libraries"), m_libraries.join(QLatin1Char('\n')));
    }
    return CPropertyPage::OnApply();
}

BEGIN_MESSAGE_MAP(CAddDefineDlg, CDialog)
ON_EN_CHANGE(IDC_DEFINE_NAME, OnNameChange)
END_MESSAGE_MAP()

CAddDefineDlg::CAddDefineDlg(CWnd* pParent) : CDialog(1129, pParent) {}

void CAddDefineDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_DEFINE_NAME, m_strName); }

BOOL CAddDefineDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(false);
    // Sets OK from whatever text the field holds at the start, by the same rule as later edits.
    OnNameChange();
    return TRUE;
}

void CAddDefineDlg::OnNameChange()
{
    const QString text = GetDlgItemText(IDC_DEFINE_NAME);
    int first = 0;
    // OK needs at least one character that is not a blank: for three blanks first reaches 3, the
    // size, and the button is disabled; for two blanks and an X it stops at 2 and the button is
    // enabled.
    while (first < text.size() && text.at(first).isSpace())
        ++first;
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(first < text.size());
}

void CAddDefineDlg::OnOK()
{
    // Copies the field into m_strName through DoDataExchange before the dialog ends, as
    // OnAddDefine reads it after DoModal. If the exchange fails, the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}
