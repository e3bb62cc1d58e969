// The full client: every document template, workspace tab and menu that
// the shipped edition leaves out. RegisterFullClient is the one place where
// they are named; a window built later is added there.
#pragma once

#include <QStringList>

class CMainFrame;

// Registers the templates, tabs and menus (once per process, before the
// application object's InitInstance).
void RegisterFullClient();

// Adds the top-level popups of the full client's menu resources to the main
// menu, before its Window menu.
void AddFullClientMenus(CMainFrame& frame);

// One line per registered document template ("template", its resource id
// and its seven document strings with each line break written as \n) and
// per workspace tab ("tab" and its name), fields separated by tabs.
QStringList FullClientListing();
