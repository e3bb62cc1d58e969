#include "suiteedit/itemdialogs.h"

#include "suite/suite.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"

#include <QComboBox>

QStringList SuiteEventList(const CScheduleView* view)
{
    if (!view || !view->GetDocument())
        return {};
    return view->GetDocument()->GetSuite().eventNames;
}

bool IsSuiteReadOnly(const CScheduleView* view)
{
    return view && view->GetDocument() && view->GetDocument()->IsReadOnly();
}

int AddSortedEntry(QComboBox* box, const QString& text)
{
    int at = 0;
    while (at < box->count() && box->itemText(at).compare(text, Qt::CaseInsensitive) <= 0)
        ++at;
    box->insertItem(at, text);
    return at;
}

QString FileDialogFilter(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i];
    return filters.join(QStringLiteral(";;"));
}
