// Where an asset window's MDI child frame stands: restored from and saved to
// the profile ("Window Settings", one entry a kind of window) in the shared
// placement format, and the current user's rights asked afresh.
#pragma once

#include <QRect>
#include <QString>

class CView;

namespace childplacement {

// Moves the view's frame to the stored placement, or to fallback when none
// is stored (maximised when stored so).
void Restore(CView* view, const char* section, const char* entry, const QRect& fallback);
void Save(CView* view, const char* section, const char* entry);

} // namespace childplacement

// The current user's right (1 change, 2 delete, 4 customise) on assets of a
// type, asked afresh; no project or a datastore failure counts as refused.
bool UserHasRight(const QString& type, int code);
