/*
 * Gives the edit dialogs one layout, one error line and one way of storing. StoreEdits ties the
 * checks together: name, then right, then rename, staging, and finally create or commit. A refusal
 * is written to the error line and returned as false, so the calling dialog can stay open.
 */
#include "platform/vexui/assetform.h"

#include "platform/controls/errortext.h"
#include "platform/vexui/assetnamedlg.h"
#include "platform/vexui/queryeditdlg.h"
#include "platform/vexui/propertynames.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace assetform {

QDialogButtonBox* LayOut(QDialog* dialog, QLayout* form, QLabel* error, bool editable)
{
    error->setWordWrap(true);
    error->hide();
    auto* buttons = new QDialogButtonBox(
        editable ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    // The Close button of a read-only dialog also arrives here, as it has the reject role.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(error);
    layout->addWidget(buttons);
    return buttons;
}

void ShowError(QLabel* error, const QString& text)
{
    error->setText(text);
    error->show();
}

bool CheckName(const QString& name, QLabel* error)
{
    if (CAssetNameDlg::IsValidName(name))
        return true;
    ShowError(error, QCoreApplication::translate(
                         "assetform", "The name is empty, too long or contains a character that a name may not hold."));
    return false;
}

bool CheckChangeRight(const vex::IVexProjectPtr& project, const vex::IVexAssetPtr& asset, QLabel* error)
{
    bool may = false;
    try {
        // A null project counts as no right, and so does a failed query: changes are refused
        // unless the right is confirmed.
        may = project && project->CurrentUser()->HasRight(asset->Type(), vex::right::Change) != 0;
    } catch (const vex::_com_error&) {
        may = false;
    }
    if (!may)
        ShowError(error, QCoreApplication::translate("assetform", "You do not have the right to change assets of type %1.")
                             .arg(CVexPropertyNames::AssetTypeLabel(asset->Type())));
    return may;
}

QString Caption(const QString& caption, const vex::IVexAssetPtr& asset)
{
    if (!caption.isEmpty())
        return caption;
    const QString label = CVexPropertyNames::AssetTypeLabel(asset->Type());
    return asset->IsCreated() ? QCoreApplication::translate("assetform", "%1 Properties").arg(label)
                              : QCoreApplication::translate("assetform", "New %1").arg(label);
}

bool MayChange(const vex::IVexProjectPtr& project, const vex::IVexAssetPtr& asset)
{
    try {
        return project && project->CurrentUser()->HasRight(asset->Type(), vex::right::Change) != 0;
    } catch (const vex::_com_error&) {
        return false;
    }
}

bool StoreEdits(const vex::IVexProjectPtr& project, const vex::IVexAssetPtr& asset, const QString& name,
                QLabel* error, const std::function<bool(bool created)>& stage)
{
    // The checks stop at the first failure, so the error line holds the reason that applies first.
    if (!CheckName(name, error) || !CheckChangeRight(project, asset, error))
        return false;
    try {
        // Read before anything is stored, because the answer also decides between Create and
        // Commit below.
        const bool created = asset->IsCreated();
        if (created && name != asset->Name())
            asset->Rename(name);
        const bool changed = stage(created);
        // A new asset is created even when stage reports no change, since its name alone is worth
        // storing. A stored asset is committed only for changed values; a rename by itself does
        // not get there.
        if (!created)
            asset->Create(name);
        else if (changed)
            asset->Commit();
    } catch (const vex::_com_error& e) {
        // stage may have set some values before the failure. They are dropped so that a later
        // commit on the same asset does not carry them along.
        DropStaged(asset);
        ShowError(error, ErrorText(e));
        return false;
    }
    return true;
}

} // namespace assetform
