#pragma once
// The help viewer behind WinHelp: one window that shows the program's
// manual, a folder of HTML pages (compiled in as Qt resources, or on disk).
//
// A manual is named by its contents page ("index.html"). Beside it,
// "contexts.txt" maps help context numbers to pages, one "number page" pair
// a line (the number decimal or 0x hexadecimal, the page a file name with an
// optional "#anchor"; lines starting with ';' are comments). A context the
// map does not name opens the contents page.

#include "platform/win/wintypes.h"

#include <QString>
#include <QUrl>

class QTextBrowser;
class QWidget;

class CHelpViewer
{
public:
    // Whether helpFile names a manual the viewer shows: an existing ".html"
    // page, on disk or as a resource (":/...").
    static bool CanShow(const QString& helpFile);

    // Shows the manual of helpFile for a help request: HELP_CONTEXT at the
    // page of the context (data), HELP_FINDER and HELP_INDEX (also
    // HELP_CONTENTS) at its contents page; HELP_QUIT closes the viewer.
    // Answers the viewer's window (null for HELP_QUIT or when the manual cannot be shown).
    static QWidget* Show(const QString& helpFile, DWORD data, UINT command);
    // Shows one page (a file or resource path) in the viewer.
    static QWidget* ShowPage(const QString& page);

    // The page a help context leads to in the manual of helpFile.
    static QUrl PageOfContext(const QString& helpFile, DWORD context);

    // The viewer's window while it is open, its browser, and the page shown.
    static QWidget* Window();
    static QTextBrowser* Browser();
    static QUrl CurrentPage();

    // Closes the viewer (its window goes at once).
    static void CloseAll();
};
