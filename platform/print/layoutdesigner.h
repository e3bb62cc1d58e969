#pragma once
// The layout designer: a small editor window for listing layout files. Save
// checks the layout's syntax first (an error names its line and the text is
// kept) and writes through the durable writer.
#include <QString>

class QWidget;

namespace print {

// Whether the designer can be started (always, in this build; callers show
// their "cannot edit layouts" message when it answers false).
bool LayoutDesignerAvailable();
// Opens path in a designer window (a window already open on the same file
// comes to the front). false when the file is not a regular file that can
// be read; error says why.
bool OpenLayoutDesigner(const QString& path, QWidget* parent = nullptr, QString* error = nullptr);

} // namespace print
