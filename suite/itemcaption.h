#pragma once
// Captions of suite tree items: the name, and while numbers are shown, the
// numbers that steer the run after a colon.

#include "platform/win/itemtree.h"

#include <QString>

// Computes the caption of an item from the name and its record and sets it.
void FormatScheduleItemLabel(CItemTree& tree, TreeItem item, const QString& name, bool showNumbers);
inline void FormatMonitorItemLabel(CItemTree& tree, TreeItem item, const QString& name, bool showNumbers)
{
    FormatScheduleItemLabel(tree, item, name, showNumbers);
}
// The caption alone, for an item of the given kind, record and parent kind.
QString ItemCaption(int kind, const CTreeItemData* record, const QString& name, bool showNumbers,
                    int parentKind, bool isPlacedScenario);
// "Delay ..." text of a delay record under the current "Delay Format".
QString DelayText(int delayKind, int seconds);
// "HH:MM:SS" of a number of seconds (a day or more shows 23:59:59).
QString FormatSpan(int seconds);
