/*
 * Lets the user pick assets in one of two ways: the constructor looks at the type name, builds
 * either a tree or a list, and leaves the other pointer null. The other methods test those
 * pointers to learn which one is in use. List rows and m_assets run in parallel, shifted by one
 * when a "(None)" row stands first, so SelectName and Selected both apply that shift. Selection
 * changes in either widget go through UpdateOk, which sets the OK button.
 */
#include "platform/vexui/assetselectdlg.h"

#include "platform/controls/assetbrowser.h"
#include "platform/vex/vextypes.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

CAssetSelectDlg::CAssetSelectDlg(const QString& caption, const vex::IVexProjectPtr& project,
                                 const QString& typeName, bool multiple, bool allowNone, QWidget* parent)
    : QDialog(parent), m_project(project), m_type(typeName), m_allowNone(allowNone)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    if (typeName == QLatin1String(vex::type::Log)) {
        m_tree = new CAssetBrowser(this);
        m_tree->SetProject(project);
        m_tree->ShowAssetTypes(assetmask::Builds | assetmask::LogFolders | assetmask::Logs, true);
        m_tree->Fill();
        m_tree->SetLoaded(true);
        if (!multiple)
            m_tree->View()->setSelectionMode(QAbstractItemView::SingleSelection);
        layout->addWidget(m_tree);
        // Connected only after the fill: UpdateOk uses m_ok, which stays null until the buttons
        // are made further down.
        connect(m_tree, &CAssetBrowser::selectionChanged, this, [this] { UpdateOk(); });
        connect(m_tree, &CAssetBrowser::activated, this, [this](short kind) {
            if (kind == assetkind::Log)
                accept();
        });
    } else {
        m_list = new QListWidget(this);
        m_list->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
        if (allowNone)
            m_list->addItem(tr("(None)"));
        try {
            // Assets that live under others (test inputs under their
            // sources) come from the whole project, each with its parent's name.
            const bool nested = !vex::ParentTypesOf(typeName).contains(QString());
            const auto assets = nested ? project->AllAssets(typeName) : project->Assets(typeName);
            // The collection counts from 1, m_assets and the list rows from 0.
            for (long i = 1; i <= assets->Count(); ++i) {
                m_assets << assets->Item(i);
                QString text = m_assets.last()->Name();
                if (nested)
                    if (const auto parent = m_assets.last()->Parent())
                        text += QStringLiteral(" (%1)").arg(parent->Name());
                m_list->addItem(text);
            }
        } catch (const _com_error&) {
            // An unreadable list shows empty; OK stays disabled.
        }
        layout->addWidget(m_list);
        connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateOk(); });
        connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // No selection signal has reached UpdateOk yet, so the button's first state is set by hand.
    UpdateOk();
    resize(360, 420);
}

void CAssetSelectDlg::SelectName(const QString& name)
{
    if (!m_list)
        return;
    // With "(None)" in row 0, m_assets[2] is in row 3. The loop does not stop at a match, so among
    // assets of equal name the last one ends up current.
    const int offset = m_allowNone ? 1 : 0;
    for (int i = 0; i < m_assets.size(); ++i)
        if (m_assets[i]->Name() == name)
            m_list->setCurrentRow(i + offset);
    if (name.isEmpty() && m_allowNone)
        m_list->setCurrentRow(0);
}

QList<vex::IVexAssetPtr> CAssetSelectDlg::Selected() const
{
    QList<vex::IVexAssetPtr> out;
    if (m_tree) {
        const auto asset = m_tree->GetSelectedAsset();
        if (asset && m_tree->GetSelectedKind() == assetkind::Log)
            out << asset;
        return out;
    }
    const int offset = m_allowNone ? 1 : 0;
    for (const QListWidgetItem* item : m_list->selectedItems()) {
        // "(None)" gives 0 - 1 = -1 and is skipped, which is why picking it returns an empty list;
        // row 3 gives m_assets[2].
        const int row = m_list->row(item) - offset;
        if (row >= 0)
            out << m_assets[row];
    }
    return out;
}

// In the list "(None)" counts as a selection, so OK is enabled for it although Selected then
// returns nothing.
void CAssetSelectDlg::UpdateOk()
{
    if (m_tree)
        m_ok->setEnabled(m_tree->GetSelectedKind() == assetkind::Log);
    else
        m_ok->setEnabled(!m_list->selectedItems().isEmpty());
}
