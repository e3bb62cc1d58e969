/*
 * Computes the text of a suite tree item from its kind, record, name and place in the tree.
 * FormatScheduleItemLabel gathers these from the tree, ItemCaption chooses a string resource and
 * its numbers, and the small formatters fill them in. The finished text is stored in the item, so
 * the label has to be formatted again after a change of record, parent or number display.
 */
#include "suite/itemcaption.h"

#include "suite/itemrecords.h"
#include "suite/suiteenvironment.h"
#include "suite/suiteitemkind.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"

#include <QLocale>
#include <QTime>

namespace
{
// The caption formats hold "%s" then one or two "%d": filled in directly,
// as a file of ten thousand items formats ten thousand captions.
QString Fmt(int id, const QString& name, int a, int b = 0)
{
    // For example, the format "%s:%d,%d" with name "Pay", a 2 and b 3 gives "Pay:2,3". The first
    // %d takes a and each later one b. An inserted name is not scanned, so a percent sign in it
    // stays, and %% is not reduced to one sign.
    const QString format = SuiteString(id);
    QString out;
    out.reserve(format.size() + name.size() + 16);
    int numbers = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar c = format[i + 1];
            if (c == QLatin1Char('s')) {
                out += name;
                ++i;
                continue;
            }
            if (c == QLatin1Char('d')) {
                out += QString::number(numbers++ == 0 ? a : b);
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

bool IsScriptLikeKind(int kind)
{
    // The last test is open-ended: each value from KindFirstScriptType up counts as a script.
    return kind == KindScript || kind == KindScript2 || kind == KindScript3 || kind >= KindFirstScriptType;
}
} // namespace

QString FormatSpan(int seconds)
{
    // For example, 3725 seconds gives 01:02:05.
    int h, m, s;
    SplitSeconds(seconds, &h, &m, &s);
    return QString::asprintf("%02d:%02d:%02d", h, m, s);
}

QString DelayText(int delayKind, int seconds)
{
    if (delayKind < 0 || delayKind > 2)
        delayKind = 0;
    static const int kFormat0[] = {858, 859, 860};
    static const int kFormat1[] = {861, 862, 860};
    // In this format all three strings receive a text argument; in the other one 858 and 859
    // receive an int and 860 a text. The placeholders in the strings must match, as asprintf
    // cannot check them at run time.
    if (CSuiteEnvironment::DelayFormat() == 1)
        return QString::asprintf(SuiteString(kFormat1[delayKind]).toUtf8().constData(),
                                 FormatSpan(seconds).toUtf8().constData());
    if (delayKind == 2) {
        int h, m, s;
        SplitSeconds(seconds, &h, &m, &s);
        // The locale's own time text; the zero date it carries is left out.
        QString format = QLocale::system().timeFormat(QLocale::LongFormat);
        // The t stands for the time zone, which a plain QTime lacks; removing it can leave a
        // double or trailing space.
        format.remove(QLatin1Char('t')).replace(QStringLiteral("  "), QStringLiteral(" "));
        const QString time = QLocale::system().toString(QTime(h, m, s), format.trimmed());
        return QString::asprintf(SuiteString(860).toUtf8().constData(), time.toUtf8().constData());
    }
    return QString::asprintf(SuiteString(kFormat0[delayKind]).toUtf8().constData(), seconds);
}

QString GroupItemData::GetCaption(bool showNumbers) const
{
    if (!showNumbers)
        return name;
    if (IsComputerGroup()) {
        if (resources.GetSize() == 0)
            return FormatInserts(SuiteString(5328), {name});
        return FormatInserts(SuiteString(5327), {name, QString::number(resources.GetSize())});
    }
    if (percentage == -1)
        return Fmt(5096, name, fixedUsers);
    // The field holds thousandths of a percent: 12500 is passed as 12.5.
    return QString::asprintf(SuiteString(5097).toUtf8().constData(), name.toUtf8().constData(),
                             percentage * 0.001);
}

QString ItemCaption(int kind, const CTreeItemData* record, const QString& name, bool showNumbers,
                    int parentKind, bool isPlacedScenario)
{
    const bool random = IsRandomSelectorKindValue(parentKind);
    // Comes before the showNumbers test because a delay's text is built from its record even while
    // numbers are hidden; only the weight is left out then.
    if (kind == KindDelay) {
        auto* d = dynamic_cast<const DelayItemData*>(record);
        if (!d)
            return name;
        const QString text = DelayText(d->delayKind, d->seconds);
        return (showNumbers && random) ? Fmt(5094, text, d->weight) : text;
    }
    if (!showNumbers)
        return name;
    if (IsScenarioKind(kind)) {
        auto* s = dynamic_cast<const ScenarioItemData*>(record);
        if (!isPlacedScenario || !s)
            return name;
        return random ? Fmt(5093, name, s->iterations, s->weight) : Fmt(5091, name, s->iterations);
    }
    if (IsGroupKind(kind)) {
        auto* g = dynamic_cast<const GroupItemData*>(record);
        return g ? g->GetCaption(true) : name;
    }
    if (IsSelectorKind(kind)) {
        auto* s = dynamic_cast<const SelectorItemData*>(record);
        if (!s)
            return name;
        // A parallel selector shows no count, so only its weight can appear.
        if (kind == KindSelectorParallel)
            return random ? Fmt(5094, name, s->weight) : name;
        if (kind == KindSelectorSequential)
            return random ? Fmt(5093, name, s->count, s->weight) : Fmt(5091, name, s->count);
        return random ? Fmt(5095, name, s->count, s->weight) : Fmt(5092, name, s->count);
    }
    if (kind == KindExecutable) {
        auto* e = dynamic_cast<const ExecutableItemData*>(record);
        if (!e)
            return name;
        return random ? Fmt(5094, e->fileName, e->weight) : e->fileName;
    }
    if (kind == KindTransactor) {
        auto* t = dynamic_cast<const TransactorItemData*>(record);
        if (!t)
            return name;
        // Mode 2 reads iterations as a count, other modes as seconds: 90 gives 00:01:30. The
        // weight is not shown, even under a random selector.
        if (t->stopMode == 2)
            return FormatInserts(SuiteString(5307), {name, QString::number(t->iterations)});
        return FormatInserts(SuiteString(5308), {name, FormatSpan(t->iterations)});
    }
    if (kind == KindNestedSuite) {
        auto* s = dynamic_cast<const SuiteItemData*>(record);
        if (!s)
            return name;
        return random ? Fmt(5093, name, s->iterations, s->weight) : Fmt(5091, name, s->iterations);
    }
    if (IsTestCaseKind(kind)) {
        auto* t = dynamic_cast<const TestCaseItemData*>(record);
        if (!t)
            return name;
        return random ? Fmt(5093, name, t->iterations, t->weight) : Fmt(5091, name, t->iterations);
    }
    if (IsScriptLikeKind(kind)) {
        auto* s = dynamic_cast<const ScriptItemData*>(record);
        if (!s)
            return name;
        return random ? Fmt(5093, name, s->iterations, s->weight) : Fmt(5091, name, s->iterations);
    }
    return name;
}

void FormatScheduleItemLabel(CItemTree& tree, TreeItem item, const QString& name, bool showNumbers)
{
    const TreeItem parent = tree.GetParent(item);
    // The item image doubles as the kind. A scenario counts as placed only when its parent has a
    // parent too, so one directly below a top-level item shows no numbers. A missing parent is
    // passed on as kind -1.
    const bool placed = IsScenarioKind(tree.GetItemImage(item)) && parent && tree.GetParent(parent) &&
                        IsReusedItem(tree, item);
    tree.SetItemText(item, ItemCaption(tree.GetItemImage(item), tree.GetItemData(item), name, showNumbers,
                                       parent ? tree.GetItemImage(parent) : -1, placed));
}
