/*
 * Lists a project's assets of one type and runs the button actions on the selected one. Reload
 * fills m_list and m_assets in step, and Current relies on equal indexes to turn the selected row
 * into its asset. Successful actions end in Reload, which refreshes the buttons as well. A query
 * class narrows the list and sends New and Properties to the query editor instead of the plain
 * dialogs.
 */
#include "platform/vexui/assetmanagerdlg.h"
#include "platform/vexui/propertynames.h"
#include "platform/vexui/vexasseteditor.h"

#include "platform/controls/errortext.h"
#include "platform/win/messagebox.h"
#include "platform/vexui/assetnamedlg.h"
#include "platform/vexui/assetpropertiesdlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CAssetManagerDlg::CAssetManagerDlg(const QString& caption, vex::IVexProjectPtr project, QString typeName,
                                   QWidget* parent)
    : QDialog(parent), m_project(std::move(project)), m_type(std::move(typeName)), m_list(new QListWidget(this)),
      m_new(new QPushButton(tr("&New..."), this)), m_rename(new QPushButton(tr("&Rename..."), this)),
      m_delete(new QPushButton(tr("&Delete"), this)), m_properties(new QPushButton(tr("&Properties..."), this)),
      m_error(new QLabel(this))
{
    setWindowTitle(caption.isEmpty() ? tr("Manage %1").arg(CVexPropertyNames::AssetTypeLabel(m_type)) : caption);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {m_new, m_rename, m_delete, m_properties})
        side->addWidget(b);
    side->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addLayout(side);
    m_error->setWordWrap(true);
    m_error->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnProperties(); });
    connect(m_new, &QPushButton::clicked, this, &CAssetManagerDlg::OnNew);
    connect(m_rename, &QPushButton::clicked, this, &CAssetManagerDlg::OnRename);
    connect(m_delete, &QPushButton::clicked, this, &CAssetManagerDlg::OnDelete);
    connect(m_properties, &QPushButton::clicked, this, &CAssetManagerDlg::OnProperties);
    // Comes after the error label is set up and hidden, so a failure of this first load is still
    // visible when the dialog opens.
    Reload();
    resize(420, 360);
}

void CAssetManagerDlg::Reload()
{
    // Clearing the list loses the current row, so it is remembered here and restored at the end.
    const int row = m_list->currentRow();
    // Rows are cleared before assets, and below each asset is added before its row. Signals raised
    // in between therefore do not meet a row that lacks its asset.
    m_list->clear();
    m_assets.clear();
    try {
        const auto assets = m_project->Assets(m_type);
        // The collection counts from 1, while m_assets and the list rows count from 0.
        for (long i = 1; i <= assets->Count(); ++i) {
            const auto asset = assets->Item(i);
            if (!m_queryClass.isEmpty() && asset->Property(QStringLiteral("AssetType")).toString() != m_queryClass)
                continue;
            m_assets << asset;
            m_list->addItem(asset->Name());
        }
    } catch (const _com_error& e) {
        // Assets read before the failure stay listed and usable.
        Report(e);
    }
    // After the last of five rows is deleted, row is 4 and count is 4, so row 3 is selected. An
    // empty list gives -1, which selects nothing.
    m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    // Needed even after setCurrentRow, which raises no signal when the current row does not
    // change.
    UpdateButtons();
}

vex::IVexAssetPtr CAssetManagerDlg::Current() const
{
    const int row = m_list->currentRow();
    // With nothing selected the row is -1, and the callers get null.
    return row >= 0 && row < m_assets.size() ? m_assets[row] : nullptr;
}

bool CAssetManagerDlg::HasRight(int code) const
{
    try {
        return m_project->CurrentUser()->HasRight(m_type, code) != 0;
    } catch (const _com_error&) {
        // A failed query counts as no right, so the button stays disabled.
        return false;
    }
}

void CAssetManagerDlg::UpdateButtons()
{
    const bool selected = Current() != nullptr;
    m_new->setEnabled(HasRight(vex::right::Change));
    m_rename->setEnabled(selected && HasRight(vex::right::Change));
    m_delete->setEnabled(selected && HasRight(vex::right::Delete));
    // Needs no right: the properties dialog turns itself read-only for a user who may not change
    // the asset.
    m_properties->setEnabled(selected);
}

void CAssetManagerDlg::Report(const _com_error& e)
{
    m_error->setText(ErrorText(e));
    m_error->show();
}

void CAssetManagerDlg::SetQueryClass(const QString& assetClass)
{
    m_queryClass = assetClass;
    // The constructor has already listed the whole type, so the list must be filled again with the
    // filter in place.
    Reload();
}

void CAssetManagerDlg::OnNew()
{
    if (!m_queryClass.isEmpty()) {
        try {
            // Only a result of 1 reloads the list. NewAsset is called inside the try as well, so
            // its refusal is reported in the same way.
            if (CVexAssetEditor::EditQuery(this, QString(), m_queryClass, m_project->NewAsset(m_type), m_project) == 1)
                Reload();
        } catch (const _com_error& e) {
            Report(e);
        }
        return;
    }
    // The asset is created from within the name dialog's accept, so a refused name keeps that
    // dialog open. Once exec returns Accepted, the asset exists.
    CAssetNameDlg dialog(tr("New %1").arg(m_type), tr("&Name:"), QString(),
                         [this](const QString& name) { m_project->CreateAsset(m_type, name); }, this);
    if (dialog.exec() == QDialog::Accepted) {
        Reload();
        // Reload restores the selection by row number, which need not be the new asset's, so the
        // asset is looked up by name.
        const auto found = m_list->findItems(dialog.Name(), Qt::MatchExactly);
        if (!found.isEmpty())
            m_list->setCurrentItem(found.first());
    }
}

void CAssetManagerDlg::OnRename()
{
    const auto asset = Current();
    // The right is asked again, since it may have changed after the button was enabled.
    if (!asset || !HasRight(vex::right::Change))
        return;
    CAssetNameDlg dialog(tr("Rename %1").arg(asset->Name()), tr("&Name:"), asset->Name(),
                         [asset](const QString& name) { asset->Rename(name); }, this);
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void CAssetManagerDlg::OnDelete()
{
    const auto asset = Current();
    if (!asset || !HasRight(vex::right::Delete))
        return;
    if (AfxMessageBox(tr("Delete %1?").arg(asset->Name()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    try {
        asset->Delete();
        // Hidden only on success, which clears the message of an earlier failure.
        m_error->hide();
    } catch (const _com_error& e) {
        Report(e);
    }
    // Runs after a refusal too, so the list shows what the datastore holds now; the reported error
    // stays visible.
    Reload();
}

void CAssetManagerDlg::OnProperties()
{
    const auto asset = Current();
    // A double click also leads here, without the enabled state of the button as a guard.
    if (!asset)
        return;
    if (!m_queryClass.isEmpty()) {
        try {
            if (CVexAssetEditor::EditQuery(this, QString(), m_queryClass, asset, m_project) == 1)
                Reload();
        } catch (const _com_error& e) {
            Report(e);
        }
        return;
    }
    CAssetPropertiesDlg dialog(QString(), asset, m_project, this);
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}
