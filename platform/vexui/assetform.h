#pragma once
// What the datastore's edit dialogs share: the form above a hidden error
// line and the buttons, the name check and the change-right check, each of
// which says in the error line why the dialog stays open.
#include "platform/vex/vexserver.h"

#include <functional>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QLayout;

namespace assetform {

// Lays out form, the error line (word-wrapped, hidden) and OK and Cancel
// (Close alone when not editable) in dialog, wired to its accept and reject.
QDialogButtonBox* LayOut(QDialog* dialog, QLayout* form, QLabel* error, bool editable = true);
// Shows text in the error line.
void ShowError(QLabel* error, const QString& text);
// Whether name may name an asset.
bool CheckName(const QString& name, QLabel* error);
// Whether the project's user may change assets of the asset's type (the
// right may have been taken away while the dialog was open).
bool CheckChangeRight(const vex::IVexProjectPtr& project, const vex::IVexAssetPtr& asset, QLabel* error);

// An edit dialog's title: the caller's caption, else "<Type> Properties" for
// a stored asset and "New <Type>" for a new one.
QString Caption(const QString& caption, const vex::IVexAssetPtr& asset);
// Whether the user may change assets of the asset's type (a datastore
// failure counts as no).
bool MayChange(const vex::IVexProjectPtr& project, const vex::IVexAssetPtr& asset);

// Stores what an edit dialog changed: with a valid name and the change
// right, a stored asset is renamed first (a refused name leaves nothing
// staged behind), then stage(created) stages the values and answers whether
// any changed; a new asset is created under the name with them, a stored one
// commits them. A refusal drops what was staged and says why in the error
// line. True when stored.
bool StoreEdits(const vex::IVexProjectPtr& project, const vex::IVexAssetPtr& asset, const QString& name,
                QLabel* error, const std::function<bool(bool created)>& stage);

} // namespace assetform
