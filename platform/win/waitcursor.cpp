/*
 * Counts nested waits in one shared depth, so that only the outermost Push and Pop change Qt's
 * override cursor.
 */
#include "platform/win/waitcursor.h"

#include <QApplication>
#include <QCursor>

static int g_depth = 0;

void CWaitCursor::Push()
{
    if (g_depth++ == 0 && qApp)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void CWaitCursor::Pop()
{
    // An unmatched Pop is ignored, which keeps the depth from going negative.
    if (g_depth == 0)
        return;
    if (--g_depth == 0 && qApp)
        QApplication::restoreOverrideCursor();
}

int CWaitCursor::Depth() { return g_depth; }

void CWaitCursor::Restore()
{
    // Qt stacks override cursors: setting a second one while one is active would outlast the
    // single restore in Pop.
    if (g_depth > 0 && qApp && !QApplication::overrideCursor())
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}
