// Controls that a page's resource only marks: a CONTROL of class DATETIME
// becomes a time edit ("HH:mm:ss"), UPDOWN a spin button for the edit
// before it, TREE a sorted tree; an EDITTEXT marked DECIMAL becomes a
// decimal edit (three decimals, minus sign allowed), one marked ASSETNAME an
// asset-name edit (CVexAssetNameEditCtrl). Sorted list boxes
// (LBS_SORT) sort, LBS_EXTENDEDSEL ones take extended selections, and a
// list's selection changes also arrive as LBN_SELCHANGE.
#pragma once

#include "platform/win/dialog.h"

#include <QString>
#include <QStringList>

class CCustomSpin;
class QListWidget;

void MakeMarkedControls(CDialog* pPage, UINT nIDTemplate, QDialog* pDialog);

// The spin button with that id, given its range.
CCustomSpin* SetSpinRange(const CDialog* pPage, int nID, int nMin, int nMax);

// Moves list entries: the selected ones, or all; returns how many moved.
int MoveListEntries(QListWidget* pFrom, QListWidget* pTo, bool bAll);
// Moves one entry (a double click).
void MoveListEntry(QListWidget* pFrom, QListWidget* pTo, int nRow);
QStringList ListEntries(const QListWidget* pList);
bool HasSelectedEntries(const QListWidget* pList);
