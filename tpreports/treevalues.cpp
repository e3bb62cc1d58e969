/*
 * Lets the user split a project's test plans or test-input sources between two trees and gives
 * back the keys of the selected ones in tree order. OnInitDialog fills the available tree from the
 * datastore, then FillSelected turns the keys chosen before into items and takes their namesakes
 * out of the first tree. The move handlers shift whole items, whose attached data carries the key,
 * until OnOKButton reads the keys back. OnFilter changes the filter array at once, so OnInitDialog
 * keeps a copy from which Cancel restores it.
 */
#include "tpreports/treevalues.h"

#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/sourcefilterdlg.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "resources/resourcestore.h"
#include "tpreports/testplanreportservices.h"

#include <QApplication>
#include <QBitmap>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kDataRole = Qt::UserRole + 1;

constexpr const char* kTestInput = "Test Input";
constexpr const char* kTestPlan = "Test Plan";

// One editor serves all dialogs of the process, so a replacement set through SetFilterEditor stays
// in force until it is set again. While it is empty, OnFilter opens the source's own window.
CTreeValues::FilterEditor& Editor()
{
    static CTreeValues::FilterEditor editor;
    return editor;
}

// The eight images of the image list, white taken as transparent in the
// bitmap; here the toolkit's icons in the same places.
QList<QIcon> StandardImages()
{
    // The position in this array is the image number used by the Image constants of the class, so
    // the order must match them: place 1 is ImageSource and place 7 is ImageTestPlan.
    const char* files[] = {"text-x-generic",   "x-office-document", "folder",          "document-properties",
                           "accessories-text-editor", "preferences-system", "folder", "x-office-presentation"};
    QList<QIcon> images;
    for (const char* f : files)
        images << QIcon(QStringLiteral(":/icons/16x16/%1.png").arg(QLatin1String(f)));
    return images;
}

// A source's icon file as a 16 by 16 image, silver as the transparent colour.
std::optional<QIcon> LoadSourceIcon(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    QImage image(path);
    if (image.isNull())
        return std::nullopt;
    // The image is scaled to exactly 16 by 16 without keeping its proportions. The default fast
    // scaling blends no colours, so silver pixels are still exactly silver when the mask is made
    // from them.
    QPixmap pixmap = QPixmap::fromImage(image.scaled(16, 16));
    pixmap.setMask(pixmap.createMaskFromColor(QColor(192, 192, 192)));
    return QIcon(pixmap);
}

TreeValueItem DataOf(const QTreeWidgetItem* item)
{
    TreeValueItem d;
    if (!item)
        return d;
    const QVariantList v = item->data(0, kDataRole).toList();
    // The list must have the four values in the order NewItem writes them. For a null item or any
    // other list the defaults remain, so KeyOf answers an empty key.
    if (v.size() == 4) {
        d.nImage = v[0].toInt();
        d.nIsSource = v[1].toInt();
        d.strKey = v[2].toString();
        d.strType = v[3].toString();
    }
    return d;
}

} // namespace

BEGIN_MESSAGE_MAP(CTreeValues, CDialog)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_ADD_ALL, OnAddAll)
    ON_BN_CLICKED(IDC_REMOVE_ALL, OnRemoveAll)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_FILTER, OnFilter)
    ON_BN_CLICKED(IDC_OK, OnOKButton)
    ON_BN_CLICKED(IDC_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CTreeValues::CTreeValues(CWnd* pParent) : CDialog(IDD, pParent) {}

CTreeValues::~CTreeValues() = default;

void CTreeValues::SetFilterEditor(FilterEditor editor) { Editor() = std::move(editor); }

QString CTreeValues::KeyOf(const QTreeWidgetItem* item) { return DataOf(item).strKey; }

int CTreeValues::ImageForType(const QString& assetType)
{
    static const std::pair<const char*, int> map[] = {
        {"TestInput", ImageTestInput}, {"TestInputSource", ImageSource}, {"TestInputFolder", ImageFolder},
        {"Case", ImageCase},           {"CCase", ImageConfiguredCase},   {"CaseF", ImageCaseFolder},
        {"TestPlan", ImageTestPlan}};
    for (const auto& [type, image] : map)
        if (assetType == QLatin1String(type))
            return image;
    // An unknown type gets 0, which is also the number of ImageTestInput, so the result does not
    // tell the two apart.
    return 0;
}

vex::IVexProjectPtr CTreeValues::Project() const
{
    // A project set by the caller goes before the application's. The result can be null, and
    // FillAvailable and FillSelected both allow for that.
    if (m_project)
        return m_project;
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

bool CTreeValues::IsTestInputMode() const { return m_strFieldName == QLatin1String(kTestInput); }

void CTreeValues::BuildControls(QDialog* pDialog)
{
    // The base class goes first, because the placeholders looked up below must already exist.
    CDialog::BuildControls(pDialog);
    // The resource holds the two trees as placeholders in their places.
    for (int id : {int(IDC_AVAILABLE), int(IDC_SELECTED)}) {
        QWidget* placeholder = GetDlgItemWidget(id);
        auto* tree = new QTreeWidget(pDialog);
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(false);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        if (placeholder) {
            // The geometry is read before the placeholder is deleted, and the tree then takes over
            // its control id.
            tree->setGeometry(placeholder->geometry());
            delete placeholder;
        }
        AddControl(id, tree);
        (id == IDC_AVAILABLE ? m_pAvailable : m_pSelected) = tree;
    }
}

BOOL CTreeValues::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The standard images must be in place before either tree is filled: NewItem looks icons up by
    // number and SourceImage appends after them.
    m_images = StandardImages();
    // Cancel needs to know whether the caller brought an array at all, because one made later by
    // OnFilter is dropped instead of restored.
    m_hadFilterArray = static_cast<bool>(m_pFilterArray);
    if (m_pFilterArray)
        m_filtersAtOpen = *m_pFilterArray;
    // The available tree has to be filled first, since FillSelected removes the items already
    // chosen from it.
    FillAvailable();
    m_pAvailable->setCurrentItem(nullptr);
    m_pAvailable->clearSelection();
    FillSelected();
    return TRUE;
}

QTreeWidgetItem* CTreeValues::NewItem(const QString& name, int image, const TreeValueItem& data) const
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    // A number outside the list leaves the item without an icon. The new item has no owner until
    // the caller adds it to a tree.
    if (image >= 0 && image < m_images.size())
        item->setIcon(0, m_images.at(image));
    item->setData(0, kDataRole, QVariantList{data.nImage, data.nIsSource, data.strKey, data.strType});
    return item;
}

int CTreeValues::SourceImage(const vex::IVexAssetPtr& source)
{
    try {
        const QString icon = source->Property(QStringLiteral("IconFile")).toString();
        if (const std::optional<QIcon> loaded = LoadSourceIcon(icon)) {
            // A source's own icon goes to the end of the list and its place becomes the image
            // number. After the eight standard images (0 to 7) the first loaded icon gets 8, the
            // next 9. If the property cannot be read or the file is no image, the general source
            // image is used.
            m_images << *loaded;
            return int(m_images.size()) - 1;
        }
    } catch (const _com_error&) {
    }
    return ImageSource;
}

void CTreeValues::FillAvailable()
{
    const bool input = IsTestInputMode();
    if (!input && m_strFieldName != QLatin1String(kTestPlan)) {
        m_nCount = int(m_strKeyList.size());
        return;
    }
    const QString type = QLatin1String(input ? vex::type::TestInputSource : vex::type::TestPlan);
    try {
        const vex::IVexProjectPtr project = Project();
        // Thrown only to reach the catch below, so a missing project ends the filling just as a
        // datastore error does.
        if (!project)
            throw _com_error(vex::HRESULT(0x80004003u), QStringLiteral("Invalid pointer"));
        const vex::IVexAssetCollectionPtr values = project->Assets(type);
        const long count = values->Count();
        // The collection counts from 1 up to and including count.
        for (long i = 1; i <= count; ++i) {
            const vex::IVexAssetPtr value = values->Item(i);
            if (!value || value->Type() != type)
                continue;
            const QString name = input ? value->Name() : value->Property(QStringLiteral("Name")).toString();
            const QString key = value->Key();
            // Keys are appended to whatever the list already holds; it is not cleared here.
            if (!m_bTree) {
                m_strKeyList << key;
                continue;
            }
            if (!m_pAvailable)
                continue;
            const int image = input ? SourceImage(value) : int(ImageTestPlan);
            m_pAvailable->addTopLevelItem(NewItem(name, image, {image, input ? 1 : 0, key, type}));
        }
    } catch (const _com_error&) {
        // The trees show what was filled.
    }
    // With trees this counts the keys the caller passed in, as the items added to the available
    // tree do not enter the key list.
    m_nCount = int(m_strKeyList.size());
}

void CTreeValues::FillSelected()
{
    if (m_strKeyList.isEmpty())
        EnableFilter(false);
    const bool input = IsTestInputMode();
    const bool plan = m_strFieldName == QLatin1String(kTestPlan);
    const vex::IVexProjectPtr project = Project();
    for (const QString& key : m_strKeyList) {
        // Without a project, or with a field name that is neither of the two, no key can be looked
        // up and the selected tree stays empty.
        if (!project || (!input && !plan))
            break;
        vex::IVexAssetPtr value;
        try {
            value = input ? VexProject_GetTestInput(project, key)
                          : project->AssetByKey(QLatin1String(vex::type::TestPlan), key);
        } catch (const _com_error&) {
            // A value that no longer exists is dropped.
            continue;
        }
        if (!value)
            continue;
        QString name;
        int image = ImageTestPlan;
        try {
            name = input ? value->Name() : value->Property(QStringLiteral("Name")).toString();
            if (input)
                image = SourceImage(value);
        } catch (const _com_error&) {
            // A source whose name cannot be read is left out as well, so its key is missing from
            // the list after OK.
            continue;
        }
        const QString type = QLatin1String(input ? vex::type::TestInputSource : vex::type::TestPlan);
        m_pSelected->addTopLevelItem(NewItem(name, image, {image, input ? 1 : 0, value->Key(), type}));
        for (int i = 0; i < m_pAvailable->topLevelItemCount(); ++i) {
            // Items are matched by the shown name, not by key, and the search stops at the first
            // match because removing it shifts the places after it.
            if (m_pAvailable->topLevelItem(i)->text(0) == name) {
                delete m_pAvailable->takeTopLevelItem(i);
                break;
            }
        }
    }
    // Only test-input sources have filters, so the button stays off for test plans. For sources
    // the first item is made current, because OnFilter works on the current item.
    if (plan) {
        EnableFilter(false);
    } else if (input && m_pSelected->topLevelItemCount() > 0) {
        m_pSelected->setCurrentItem(m_pSelected->topLevelItem(0));
        EnableFilter(m_pSelected->currentItem() != nullptr);
    }
}

void CTreeValues::EnableFilter(bool enable)
{
    if (QWidget* w = GetDlgItemWidget(IDC_FILTER))
        w->setEnabled(enable);
}

void CTreeValues::SelectFirst(QTreeWidget* tree)
{
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
}

void CTreeValues::MoveItem(QTreeWidget* from, QTreeWidgetItem* item, QTreeWidget* to)
{
    // Taking the item out passes its ownership to this method and adding it passes it on to the
    // other tree, so icon and key travel along. An item that is not at the top level of the tree
    // gives null and nothing moves.
    QTreeWidgetItem* taken = from->takeTopLevelItem(from->indexOfTopLevelItem(item));
    if (taken)
        to->addTopLevelItem(taken);
}

void CTreeValues::OnAdd()
{
    QTreeWidgetItem* item = m_pAvailable->currentItem();
    // An item can be current without being selected, so both are checked before anything moves.
    if (!item || !item->isSelected()) {
        AfxMessageBox(AfxLoadString(1433), MB_OK);
        return;
    }
    bool shown = false;
    for (int i = 0; i < m_pSelected->topLevelItemCount(); ++i)
        shown = shown || m_pSelected->topLevelItem(i)->text(0) == item->text(0);
    // An item whose name is already among the selected ones stays where it is, without a message.
    if (shown)
        return;
    MoveItem(m_pAvailable, item, m_pSelected);
    SelectFirst(m_pAvailable);
    SelectFirst(m_pSelected);
    if (IsTestInputMode())
        EnableFilter(m_pSelected->topLevelItemCount() > 0);
}

void CTreeValues::OnRemove()
{
    QTreeWidgetItem* item = m_pSelected->currentItem();
    if (!item || !item->isSelected()) {
        AfxMessageBox(AfxLoadString(1433), MB_OK);
        return;
    }
    MoveItem(m_pSelected, item, m_pAvailable);
    // The removed source's entry stays in the filter array, so adding the source again in this
    // dialog finds its filter.
    if (IsTestInputMode() && m_pSelected->topLevelItemCount() == 0)
        EnableFilter(false);
    SelectFirst(m_pAvailable);
    SelectFirst(m_pSelected);
}

void CTreeValues::OnAddAll()
{
    // Taking the first item each time keeps the order: with A and B available and C selected, the
    // result is C, A, B. Names are not compared here as they are in OnAdd.
    while (m_pAvailable->topLevelItemCount() > 0)
        m_pSelected->addTopLevelItem(m_pAvailable->takeTopLevelItem(0));
    SelectFirst(m_pSelected);
    if (IsTestInputMode())
        EnableFilter(true);
}

void CTreeValues::OnRemoveAll()
{
    while (m_pSelected->topLevelItemCount() > 0)
        m_pAvailable->addTopLevelItem(m_pSelected->takeTopLevelItem(0));
    SelectFirst(m_pAvailable);
    if (IsTestInputMode())
        EnableFilter(false);
}

void CTreeValues::OnFilter()
{
    QTreeWidgetItem* item = m_pSelected->currentItem();
    if (!item) {
        AfxMessageBox(AfxLoadString(50077), MB_OK);
        return;
    }
    const QString key = KeyOf(item);
    vex::IVexAssetPtr source;
    try {
        // The source is fetched before the filter array is touched, so a failed lookup leaves the
        // stored filter as it was.
        source = VexProject_GetTestInput(Project(), key);
    } catch (const _com_error&) {
        return;
    }
    QString current;
    if (m_pFilterArray) {
        // Places in the array start at 1, and 0 is taken as not found. The old entry is removed
        // before the edited filter is added under the same key, which keeps one entry per source.
        if (const int at = m_pFilterArray->IndexOf(key)) {
            current = m_pFilterArray->Item(at).toString();
            m_pFilterArray->Remove(at);
        }
    } else {
        m_pFilterArray = std::make_shared<CVexVariantArray>();
    }
    CWnd* main = AfxGetMainWnd();
    QWidget* over = main ? main->GetWidget() : GetWidget();
    const QString edited =
        Editor() ? Editor()(over, source, current) : vexui::EditSourceFilter(over, source->Name(), current);
    m_pFilterArray->Add(edited, key);
}

void CTreeValues::OnOKButton()
{
    // The keys are read after this call, which relies on the trees still being there: OnDestroy is
    // what sets their pointers to null.
    EndDialog(IDOK);
    m_strKeyList.clear();
    for (int i = 0; i < m_pSelected->topLevelItemCount(); ++i)
        m_strKeyList << KeyOf(m_pSelected->topLevelItem(i));
    m_nCount = int(m_strKeyList.size());
}

void CTreeValues::OnOK() { OnOKButton(); }

// The old filters are assigned into the existing array, so everyone sharing the pointer sees them
// again. With no array at the start the pointer is simply let go.
void CTreeValues::OnCancelButton()
{
    // Cancel takes back the filters made in this dialog and keeps the ones
    // the report had before.
    if (m_hadFilterArray && m_pFilterArray && m_filtersAtOpen)
        *m_pFilterArray = *m_filtersAtOpen;
    else if (!m_hadFilterArray)
        m_pFilterArray.reset();
    EndDialog(IDCANCEL);
}

void CTreeValues::OnCancel() { OnCancelButton(); }

void CTreeValues::OnDestroy()
{
    // The tree pointers are cleared before the base class tears the window down, so AvailableTree
    // and SelectedTree answer null from then on.
    m_images.clear();
    m_pAvailable = nullptr;
    m_pSelected = nullptr;
    CDialog::OnDestroy();
}
