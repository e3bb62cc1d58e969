/*
 * Turns a suite into a flat list of styled, indented lines and renders that list as text or on
 * printer pages. Lines() resets the writer's state, runs the section writers in order and returns
 * the list; FileText and Print are static and work from the list alone, so they need no suite. The
 * item section walks the tree recursively while members hold the indent level, the kind of the
 * enclosing container and the open selector. The line writer changes that state as containers open
 * and close, so items must arrive in tree order and a selector must be followed by its end marker.
 */
#include "suiteedit/schedulereport.h"

#include "platform/win/stringtable.h"
#include "suite/groupresource.h"
#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/suiteitemkind.h"
#include "suite/suiteservices.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suite/useroption.h"
#include "suite/vuenvironmentvar.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

namespace
{
QString S(int id)
{
    return AfxLoadString(id);
}

QString F(int id, std::initializer_list<QVariant> args)
{
    return AfxFormatString(id, args);
}

// printf-style formats of the suite model ("%s: %d time(s)").
QString P(int id, std::initializer_list<QVariant> args)
{
    return AfxFormatPrintf(SuiteString(id), args);
}

bool IsScriptKind(int kind)
{
    return CSuiteServices::Instance().GetScriptTypeManager().IsScriptKind(kind);
}

constexpr int kUnset = CUserOption::kUnsetRead;

// Two cases count as unset: the mark left by reading and a value that IsSet turns down. The
// settings section then prints a fixed text instead of a number.
bool Unset(int value)
{
    return value == kUnset || !CUserOption::IsSet(value);
}
} // namespace

CScheduleReport::CScheduleReport(CSuite& suite) : m_suite(suite), m_tree(suite.Tree()) {}

// The call order below is the order of the sections on paper. Lines and tree state are reset
// first, so a second call does not append to the first one's result or inherit its indent.
std::vector<ReportLine> CScheduleReport::Lines()
{
    m_lines.clear();
    m_level = 0;
    m_containerKind = 0;
    m_selector = nullptr;
    WriteItemsSection();
    WriteGroupComputersSection();
    WriteComputersSection();
    WriteSettingsSection();
    WriteRuntimeSection();
    WriteCustomOrderSection();
    WriteTerminationSection();
    WriteSharedVariablesSection();
    return m_lines;
}

// Writes the item, then its children, then an end marker for a container. A selector holding two
// scripts gives its own line, two lines one level deeper, and marker 103, which brings the level
// back. Marker 109 is sent just for definitions right below the scenarios root; a scenario
// reference deeper in the tree opens no container and gets none.
void CScheduleReport::WriteBranch(CTreeNode* item)
{
    const int kind = m_tree.GetItemImage(item);
    WriteItemLine(item, kind);
    for (TreeItem c = m_tree.GetChild(item); c; c = m_tree.GetNextSibling(c))
        WriteBranch(c);
    if (IsSelectorKind(kind))
        WriteItemLine(item, 103);
    else if (IsGroupKind(kind))
        WriteItemLine(item, 108);
    else if (IsScenarioKind(kind) && m_tree.GetParent(item) == ScenariosRoot(m_tree))
        WriteItemLine(item, 109);
}

void CScheduleReport::WriteItemsSection()
{
    Heading(S(5146));
    if (TreeItem root = FirstRoot(m_tree))
        for (TreeItem c = m_tree.GetChild(root); c; c = m_tree.GetNextSibling(c))
            WriteBranch(c);
    Heading(S(5147));
    if (TreeItem root = ScenariosRoot(m_tree))
        for (TreeItem c = m_tree.GetChild(root); c; c = m_tree.GetNextSibling(c))
            WriteBranch(c);
}

// Both lines go one level below their item. Dependencies are written for method 2 alone, and the
// list wins over the single entry when both are filled.
void CScheduleReport::EventAndDependencies(const QString& event, int method, const QString& list,
                                           const QString& single)
{
    if (!event.isEmpty())
        Body(m_level + 1, F(5151, {event}));
    if (method == 2) {
        const QString deps = list.isEmpty() ? single : list;
        if (!deps.isEmpty())
            Body(m_level + 1, F(5154, {deps}));
    }
}

// The kind is passed in because an end marker comes with the same item as its opening line. Where
// the data is not of the expected record type, the line falls back on the item's name and default
// counts. An item of a kind with no block here writes nothing.
void CScheduleReport::WriteItemLine(CTreeNode* item, int kind)
{
    const CTreeItemData* data = m_tree.GetItemData(item);
    const QString name = GetSuiteItemName(m_tree, item);
    // Taken before a selector below makes itself the container, so a selector's own line shows a
    // weight when its parent is random, not when it is random itself.
    const bool random = Random();
    // Closing a selector makes its parent the container again. With selector B inside selector A
    // inside a scenario, closing B sets m_selector back to A; closing A clears m_selector and
    // leaves the scenario's kind as the container kind, so the next sibling is again written by
    // the scenario's rules.
    if (kind == 103) {
        TreeItem parent = m_selector ? m_tree.GetParent(m_selector) : nullptr;
        m_selector = parent && IsSelectorKind(m_tree.GetItemImage(parent)) ? parent : nullptr;
        m_containerKind = parent ? m_tree.GetItemImage(parent) : 0;
        if (m_level > 0)
            --m_level;
        return;
    }
    // Groups and scenario definitions need no step back, since the next one sets the level to 0 by
    // itself.
    if (kind == 108 || kind == 109)
        return;
    // A group restarts the layout: its caption stands at indent 0, its children at 1, and no
    // selector is open.
    if (IsGroupKind(kind)) {
        const auto* g = dynamic_cast<const GroupItemData*>(data);
        const QString caption = g ? g->GetCaption(true) : name;
        m_level = 0;
        Body(0, (kind == KindComputerGroup ? S(5266) : S(5150)) + caption);
        m_level = 1;
        m_containerKind = kind;
        m_selector = nullptr;
        return;
    }
    if (IsScenarioKind(kind)) {
        const auto* s = dynamic_cast<const ScenarioItemData*>(data);
        // Right below the scenarios root the item is a definition and opens a container. Anywhere
        // else it is a reference, written as one line with its iterations and, in a random
        // container, its weight.
        if (m_tree.GetParent(item) == ScenariosRoot(m_tree)) {
            m_level = 0;
            Body(0, S(5150) + name);
            m_level = 1;
            m_containerKind = kind;
            m_selector = nullptr;
            return;
        }
        const int iterations = s ? s->iterations : 1;
        const int weight = s ? s->weight : 1;
        Body(m_level, random ? P(5093, {name, iterations, weight}) : P(5091, {name, iterations}));
        if (s && !s->event.isEmpty())
            Body(m_level + 1, F(5151, {s->event}));
        return;
    }
    if (kind == KindSyncPoint) {
        Body(m_level, S(5152) + name);
        return;
    }
    if (kind == KindDelay) {
        const auto* d = dynamic_cast<const DelayItemData*>(data);
        Body(m_level, d ? DelayText(d->delayKind, d->seconds) : name);
        if (d && !d->event.isEmpty())
            Body(m_level + 1, F(5151, {d->event}));
        return;
    }
    if (IsSelectorKind(kind)) {
        const auto* sel = dynamic_cast<const SelectorItemData*>(data);
        const int count = sel ? sel->count : 1;
        const int weight = sel ? sel->weight : 1;
        QString text;
        // Kind 6 is written without a count. Kinds 7 and 8 use another count format than the
        // remaining selectors. In each case the weight is added inside a random container.
        if (kind == 6)
            text = random ? P(5094, {name, weight}) : name;
        else if (kind == 7 || kind == 8)
            text = random ? P(5095, {name, count, weight}) : P(5092, {name, count});
        else
            text = random ? P(5093, {name, count, weight}) : P(5091, {name, count});
        Body(m_level, text);
        if (sel && !sel->event.isEmpty())
            Body(m_level + 1, F(5151, {sel->event}));
        // The level rises after the selector's line and event are written. A selector at level 1
        // has its line at indent 1, and both its event and its children at indent 2.
        m_selector = item;
        m_containerKind = kind;
        ++m_level;
        return;
    }
    if (kind == KindExecutable) {
        const auto* e = dynamic_cast<const ExecutableItemData*>(data);
        // Executables show no iteration count; in a random container the prefixed file name
        // becomes the name part of the weight format.
        QString text = S(5155) + (e ? e->fileName : name);
        if (random)
            text = P(5094, {text, e ? e->weight : 1});
        Body(m_level, text);
        if (e)
            EventAndDependencies(e->event, e->method, e->deps.list, e->deps.single);
        return;
    }
    if (kind == KindTransactor) {
        const auto* t = dynamic_cast<const TransactorItemData*>(data);
        const QString defName = t ? t->name : name;
        Body(m_level, FormatInserts(SuiteString(5307), {defName, QString::number(t ? t->iterations : 0)}));
        // The item holds just a name and a count; rate, unit and scenario come from the suite's
        // definition of that name. Without a definition the item's first line stands alone.
        if (const CTransactor* def = m_suite.FindTransactor(defName)) {
            const int unit = def->rateUnit;
            // Units 1 to 4 select strings 5317 to 5320; another value leaves the unit blank but
            // still prints the rate.
            const QString unitText = unit >= 1 && unit <= 4 ? S(5316 + unit) : QString();
            Body(m_level + 1, F(5321, {def->rate, unitText}));
            Body(m_level + 1, def->scenarioName);
        }
        return;
    }
    if (kind == KindNestedSuite) {
        const auto* s = dynamic_cast<const SuiteItemData*>(data);
        const QString n = S(5268) + (s ? s->suiteAssetName : name);
        Body(m_level, random ? P(5093, {n, s ? s->iterations : 1, s ? s->weight : 1})
                             : P(5091, {n, s ? s->iterations : 1}));
        if (s)
            EventAndDependencies(s->event, s->method, s->deps.list, s->deps.single);
        return;
    }
    if (IsTestCaseKind(kind)) {
        const auto* tc = dynamic_cast<const TestCaseItemData*>(data);
        const QString n = S(5271) + (tc ? tc->testCaseName : name);
        Body(m_level, random ? P(5093, {n, tc ? tc->iterations : 1, tc ? tc->weight : 1})
                             : P(5091, {n, tc ? tc->iterations : 1}));
        if (tc)
            EventAndDependencies(tc->event, tc->method, tc->deps.list, tc->deps.single);
        return;
    }
    if (IsScriptKind(kind)) {
        const auto* sc = dynamic_cast<const ScriptItemData*>(data);
        const QString n = S(5153) + (sc ? sc->name : name);
        Body(m_level, random ? P(5093, {n, sc ? sc->iterations : 1, sc ? sc->weight : 1})
                             : P(5091, {n, sc ? sc->iterations : 1}));
        if (sc)
            EventAndDependencies(sc->event, sc->method, sc->deps.list, sc->deps.single);
    }
}

void CScheduleReport::WriteGroupComputersSection()
{
    const TreeItem root = FirstRoot(m_tree);
    Heading(root && m_tree.GetItemImage(root) == KindComputerGroupsRoot ? S(5276) : S(5156));
    if (!root || !m_tree.GetChild(root)) {
        Heading(S(5143));
        return;
    }
    for (TreeItem g = m_tree.GetChild(root); g; g = m_tree.GetNextSibling(g)) {
        const int kind = m_tree.GetItemImage(g);
        if (!IsGroupKind(kind))
            continue;
        // Reuses the group line of the item section, which puts the caption at indent 0, so the
        // computers follow at indent 1.
        WriteItemLine(g, kind);
        if (auto* record = dynamic_cast<GroupItemData*>(m_tree.GetItemData(g)))
            for (int i = 0; i < record->resources.GetSize(); ++i) {
                CGroupResource* r = record->resources.ElementAt(i);
                Body(1, F(5157, {r->GetDisplayName(), r->count}));
            }
    }
}

void CScheduleReport::WriteComputersSection()
{
    Heading(S(5158));
    if (m_suite.computers.empty()) {
        Body(0, S(5143));
        return;
    }
    // Bits 0 to 3 select strings 5165 to 5168 in that order. A mask of 5 joins the first and the
    // third; a mask with none of the four bits gives the text for none.
    auto words = [](int mask) {
        QString text;
        const int ids[] = {5165, 5166, 5167, 5168};
        for (int bit = 0; bit < 4; ++bit)
            if (mask & (1 << bit))
                text += S(ids[bit]);
        return text.isEmpty() ? S(5143) : text;
    };
    // The blank line goes between two computers, not before the first or after the last.
    bool first = true;
    for (const auto& c : m_suite.computers) {
        if (!first)
            Body(0, QString());
        first = false;
        Body(0, F(5159, {c->displayName}));
        Body(0, S(5160) + (c->update > 0 ? S(5161) : S(5162)));
        Body(0, F(5163, {c->localDir}));
        Body(0, S(5164) + words(c->returnMask));
        Body(0, S(5169) + words(c->removeMask));
    }
}

void CScheduleReport::WriteSettingsSection()
{
    Heading(S(5170));
    const TreeItem root = FirstRoot(m_tree);
    // User options are reported when their name is the one for all groups or that of an item right
    // below the first root, ignoring case. Options under other names are skipped.
    auto isGroupName = [&](const QString& name) {
        if (name.compare(SuiteString(suitestr::AllGroups), Qt::CaseInsensitive) == 0)
            return true;
        for (TreeItem g = root ? m_tree.GetChild(root) : nullptr; g; g = m_tree.GetNextSibling(g))
            if (GetSuiteItemName(m_tree, g).compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    bool first = true;
    for (int i = 0; i < m_suite.userOptions.GetCount(); ++i) {
        const CUserOption* o = m_suite.userOptions.At(i);
        if (!isGroupName(o->name))
            continue;
        if (!first)
            Body(0, QString());
        first = false;
        Body(0, o->userNumber ? F(5171, {o->name, o->userNumber}) : o->name);
        Body(0, S(5172) + (Unset(o->startScripts) ? S(5173) : QString::number(o->startScripts)));
        Body(0, S(5174) + (Unset(o->scriptLimit) ? S(5173) : QString::number(o->scriptLimit)));
        QString seed;
        // An unset number or unset flags are enough to report the seed as unset, so the flag
        // values are looked at only when both are present.
        if (Unset(o->seed) || o->seedFlags == CUserOption::kSeedFlagsUnset)
            seed = S(5173);
        else if (o->seedFlags == 1)
            seed = S(5176);
        else if (o->seedFlags == 2)
            seed = S(5177);
        else if (o->seedFlags == 3)
            seed = S(5178);
        else
            seed = S(5179);
        Body(0, S(5175) + seed);
        // Variables 45 and 44 get lines of their own here and, when set, appear again in the full
        // variable list below.
        const CVUEnvironmentVar* log = o->vuVars.Find(45);
        Body(0, S(5180) + (log ? log->FormatValue() : S(5173)));
        const CVUEnvironmentVar* record = o->vuVars.Find(44);
        Body(0, S(5181) + (record ? record->FormatValue() : S(5173)));
        // An empty list is answered on the label's own line; otherwise the entries follow one per
        // line at indent 1. The variables below are laid out the same way.
        if (o->envVars.isEmpty()) {
            Body(0, S(5182) + S(5143));
        } else {
            Body(0, S(5182));
            for (const QString& e : o->envVars)
                Body(1, e);
        }
        if (o->vuVars.IsEmpty()) {
            Body(0, S(5289) + S(5143));
        } else {
            Body(0, S(5289));
            for (int v = 0; v < o->vuVars.GetCount(); ++v)
                Body(1, F(5290, {o->vuVars.At(v)->GetLabel(), o->vuVars.At(v)->FormatValue()}));
        }
    }
}

void CScheduleReport::WriteRuntimeSection()
{
    const SuiteRunOptions& r = m_suite.runOptions;
    Heading(S(5183));
    Body(0, S(5184) + (r.startGroupSize ? F(5186, {r.startGroupSize}) : S(5185)));
    QString order = S(5187) + (r.executionOrder == 0 ? S(5188) : r.executionOrder == 1 ? S(5189) : S(5190));
    if (r.fixedUsersFirst)
        order += S(5191);
    Body(0, order);
    Body(0, F(5192, {r.seed}));
    Body(0, S(5193));
    // Remembers whether a pass condition was printed, so that a run without one says so instead of
    // leaving the label bare.
    bool any = false;
    if (r.passRanToCompletion) {
        Body(1, S(5194));
        any = true;
    }
    if (r.passAllItems) {
        Body(1, S(5195));
        any = true;
    }
    if (r.passAllScripts) {
        Body(1, S(5196));
        any = true;
    }
    if (!any)
        Body(1, S(5143));
    Body(0, S(5197));
    Body(1, F(5198, {r.duration}));
    Body(1, F(5199, {r.initTime}));
    if (r.initTimestamps)
        Body(1, S(5200));
    if (r.suppressDelays)
        Body(1, S(5201));
    Body(0, r.ipAliasing ? S(5294) : S(5295));
}

void CScheduleReport::WriteCustomOrderSection()
{
    // Without order 2 the section is left out altogether, heading included, unlike the other
    // sections, which keep theirs when empty.
    if (m_suite.runOptions.executionOrder != 2)
        return;
    Heading(S(5202));
    for (const QString& entry : m_suite.customOrder)
        Body(0, entry);
}

void CScheduleReport::WriteTerminationSection()
{
    const SuiteRunOptions& r = m_suite.runOptions;
    Heading(S(5203));
    Body(0, S(5204) + (r.termination == 1 ? S(5206) : S(5205)));
    Body(0, F(5207, {r.cleanupTime}));
    Body(0, S(5208));
    // A count of 0 is printed as a text of its own, not as a digit.
    auto count = [](int n) { return n == 0 ? S(5210) : QString::number(n); };
    Body(1, S(5209) + count(r.totalComplete));
    Body(1, S(5211) + count(r.normalComplete));
    Body(1, S(5212) + count(r.abnormalComplete));
    Body(1, F(5213, {r.scriptsComplete}));
}

void CScheduleReport::WriteSharedVariablesSection()
{
    Heading(S(5214));
    if (m_suite.sharedVariables.isEmpty()) {
        Body(0, S(5143));
        return;
    }
    for (const QString& v : m_suite.sharedVariables)
        Body(0, v);
}

// A heading has an empty line before it and no tab. A body line has one tab more than its indent,
// so indent 2 gives three tabs, and an empty body line still carries its tabs.
QByteArray CScheduleReport::FileText(const std::vector<ReportLine>& lines)
{
    QByteArray out;
    for (const ReportLine& l : lines) {
        if (l.style == 2) {
            out += "\r\n";
            out += l.text.toUtf8();
        } else {
            out += QByteArray(1 + l.indent, '\t');
            out += l.text.toUtf8();
        }
        out += "\r\n";
    }
    return out;
}

// Returns 0 when the printer cannot be opened. A y of 0 means that the next line must start a
// page; pages are thus opened by a line that needs one, and the last line never leaves an empty
// page behind it.
int CScheduleReport::Print(QPrinter& printer, const std::vector<ReportLine>& lines, const QString& suiteName)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    QFont body = painter.font();
    body.setPointSize(12);
    QFont heading = body;
    heading.setPointSize(14);
    heading.setWeight(QFont::Bold);
    // The metrics are taken for the printer, since screen metrics would not match the units the
    // painter draws in.
    const QFontMetrics bodyMetrics(body, &printer);
    const QFontMetrics headingMetrics(heading, &printer);
    const int pageHeight = painter.viewport().height();
    const int tab = bodyMetrics.horizontalAdvance(QStringLiteral("        "));
    const QDateTime now = QDateTime::currentDateTime();
    int y = 0;
    int page = 0;
    int previousStyle = 0;
    int lastHeading = 0;
    int lastHeight = bodyMetrics.height();
    for (const ReportLine& l : lines) {
        if (y == 0) {
            // The painter's begin already opened the first page, so newPage is called from the
            // second on.
            if (page > 0)
                printer.newPage();
            lastHeading = 0;
            previousStyle = 0;
            ++page;
            painter.setFont(body);
            y = 2 * bodyMetrics.height();
            const QLocale locale;
            painter.drawText(tab, y,
                             F(5142, {suiteName, locale.toString(now.date(), QLocale::ShortFormat),
                                      locale.toString(now.time(), QStringLiteral("hh:mm")), page}));
            y += 2 * bodyMetrics.height();
            // From the second page on a heading counts as having something above it and gets the
            // gap of 20; on the first page the first heading goes straight below the page header.
            if (page > 1) {
                lastHeading = y;
                y += 5;
            }
        }
        // Headings start one tab in, body lines at least two: a body line with indent 1 starts at
        // three tabs.
        const int x = tab * (1 + (l.style == 2 ? 0 : 1) + l.indent);
        if (l.style == 2 && lastHeading != 0) {
            if (previousStyle == 2) {
                // The section before had no lines: say so on paper.
                painter.setFont(body);
                painter.drawText(x + tab, y, S(5143));
                y += bodyMetrics.height();
            }
            y += 20;
        }
        const QFontMetrics& m = l.style == 2 ? headingMetrics : bodyMetrics;
        painter.setFont(l.style == 2 ? heading : body);
        // A blank line that would come first on a page is dropped, because a separator has nothing
        // to separate there.
        if (!(l.text.isEmpty() && previousStyle == 0)) {
            // Here y is the top of the line while drawText expects the baseline, hence the ascent.
            painter.drawText(x, y + m.ascent(), l.text);
            y += m.height();
        }
        lastHeight = m.height();
        if (l.style == 2) {
            lastHeading = y;
            y += 5;
        }
        previousStyle = l.style;
        // Four line heights are kept free at the bottom. With a page height of 1000 and lines of
        // 20, a y of 920 still takes another line, and anything above it breaks the page.
        if (y + 4 * lastHeight > pageHeight)
            y = 0;
    }
    painter.end();
    return page;
}
