/*
 * Installs recording services for each suite test and flattens a whole suite into text, so that
 * two suites can be compared as strings. DumpSuite walks the tree in pre-order, asks Record for
 * the text of each item's data, then prints the side lists in a fixed order. The services are
 * shared through CSuiteEnvironment, so SetUp has to run before code that asks it and TearDown has
 * to clear it again.
 */
#include "suitetestsupport.h"

#include "suite/itemrecords.h"
#include "suite/suite.h"

#include <QFile>
#include <QTextStream>

void SuiteTestBase::SetUp()
{
    // A failed assertion returns from SetUp before the services are set; the test body is then
    // skipped, but TearDown still runs.
    ASSERT_TRUE(dir.isValid());
    CSuiteEnvironment::SetMessages(&messages);
    CSuiteEnvironment::SetProfile(&profile);
    CSuiteEnvironment::SetDatastore(&datastore);
}

void SuiteTestBase::TearDown()
{
    // The services are members of the fixture and die with it, so the environment must not keep
    // their addresses for the next test.
    CSuiteEnvironment::SetMessages(nullptr);
    CSuiteEnvironment::SetProfile(nullptr);
    CSuiteEnvironment::SetDatastore(nullptr);
}

namespace
{
QString Deps(const Dependencies& d)
{
    return QStringLiteral("deps{%1|%2|%3}").arg(d.count).arg(d.single, d.list);
}

// The first cast that matches decides the text, so a type derived from another one listed here
// would have to be tested before its base. No record gives "-", and a record type without a branch
// gives "?".
QString Record(const CTreeItemData* data)
{
    if (!data)
        return QStringLiteral("-");
    if (auto* g = dynamic_cast<const GroupItemData*>(data)) {
        QString r = QStringLiteral("group{%1 %2 %3 %4 %5}")
                        .arg(g->kind)
                        .arg(g->name)
                        .arg(g->fixedUsers)
                        .arg(g->percentage)
                        .arg(g->tailWord);
        for (int i = 0; i < g->resources.GetSize(); ++i) {
            const CGroupResource* res = g->resources.ElementAt(i);
            r += QStringLiteral(" [%1 %2 %3]").arg(res->name, res->kind).arg(res->count);
        }
        return r;
    }
    if (auto* s = dynamic_cast<const ScenarioItemData*>(data))
        return QStringLiteral("scenario{%1 %2 %3 %4 %5 %6}")
            .arg(s->isDefinition)
            .arg(s->flagWord)
            .arg(s->name, s->event)
            .arg(s->iterations)
            .arg(s->weight);
    if (auto* d = dynamic_cast<const DelayItemData*>(data))
        return QStringLiteral("delay{%1 %2 %3 %4}")
            .arg(d->delayKind)
            .arg(d->weight)
            .arg(d->seconds)
            .arg(d->event);
    if (auto* s = dynamic_cast<const SelectorItemData*>(data))
        return QStringLiteral("selector{%1 %2 %3 %4}")
            .arg(s->type)
            .arg(s->count)
            .arg(s->weight)
            .arg(s->event);
    if (auto* s = dynamic_cast<const ScriptItemData*>(data)) {
        // The brace stays open until the return, so event, dependencies and options all land
        // inside it; an option a with value 1 adds " (a=1)".
        QString r = QStringLiteral("script{%1 %2 %3 %4 %5 %6 %7 %8 %9")
                        .arg(s->name)
                        .arg(s->iterations)
                        .arg(s->weight)
                        .arg(s->delay)
                        .arg(s->method)
                        .arg(s->time)
                        .arg(s->flags)
                        .arg(s->location, s->source);
        r += QStringLiteral(" %1 %2").arg(s->event, Deps(s->deps));
        for (const auto& o : s->options)
            r += QStringLiteral(" (%1=%2)").arg(o.name, o.value);
        return r + QLatin1Char('}');
    }
    if (auto* e = dynamic_cast<const ExecutableItemData*>(data))
        return QStringLiteral("exe{%1 %2 %3 %4 %5 %6 %7 %8}")
            .arg(e->fileName, e->folder)
            .arg(e->wait)
            .arg(e->method)
            .arg(e->time)
            .arg(e->weight)
            .arg(e->event, Deps(e->deps));
    if (auto* t = dynamic_cast<const TransactorItemData*>(data))
        return QStringLiteral("tx{%1 %2 %3 %4 %5}")
            .arg(t->name)
            .arg(t->stopMode)
            .arg(t->iterations)
            .arg(t->weight)
            .arg(t->event);
    // Each half fills its own placeholders before the + joins them. Joined first, both %1 would
    // take the iterations.
    if (auto* s = dynamic_cast<const SuiteItemData*>(data))
        return QStringLiteral("nested{%1 %2 %3 %4 %5 %6 %7 %8 %9")
                   .arg(s->iterations)
                   .arg(s->weight)
                   .arg(s->delay)
                   .arg(s->method)
                   .arg(s->time)
                   .arg(s->flags)
                   .arg(s->word8)
                   .arg(s->word9)
                   .arg(s->suiteAssetName) +
               QStringLiteral(" %1 %2 %3}").arg(s->itemName, s->event, Deps(s->deps));
    // The order differs from the nested suite's: weight and method come before the iterations
    // here.
    if (auto* t = dynamic_cast<const TestCaseItemData*>(data))
        return QStringLiteral("testcase{%1 %2 %3 %4 %5 %6 %7 %8 %9")
                   .arg(t->weight)
                   .arg(t->method)
                   .arg(t->iterations)
                   .arg(t->delay)
                   .arg(t->time)
                   .arg(t->flags)
                   .arg(t->word8)
                   .arg(t->word9)
                   .arg(t->testCaseName) +
               QStringLiteral(" %1 %2 %3}").arg(t->itemName, t->event, Deps(t->deps));
    return QStringLiteral("?");
}

// Counts the parents up to the top: 0 for a root, 2 for a grandchild of one.
int Depth(const CItemTree& tree, TreeItem item)
{
    int d = 0;
    for (TreeItem p = tree.GetParent(item); p; p = tree.GetParent(p))
        ++d;
    return d;
}
} // namespace

QString DumpSuite(CSuite& suite)
{
    QString out;
    QTextStream s(&out);
    CItemTree& tree = suite.Tree();
    s << "mode " << suite.GetMode() << "\n";
    // Pre-order puts children right below their parent, two spaces deeper, so sibling order counts
    // in a comparison. A child "Gate" with image 5 and no record gives "  Gate #5 -".
    for (TreeItem i = tree.GetRootItem(); i; i = tree.GetNextItemPreOrder(i))
        s << QString(Depth(tree, i) * 2, QLatin1Char(' ')) << tree.GetItemText(i) << " #"
          << tree.GetItemImage(i) << " " << Record(tree.GetItemData(i)) << "\n";
    // Printed in list order with the use counts, so a reordered list or a miscounted reference
    // shows up as a difference.
    for (const auto& c : suite.computers)
        s << "computer " << c->displayName << "|" << c->assetName << " " << c->kind << " " << c->update << " "
          << c->returnMask << " " << c->removeMask << " " << c->localDir << " uses " << c->refCount << "\n";
    for (const auto& p : suite.syncPoints)
        s << "sync " << p->name << " " << p->releaseType << " " << p->restartOrMin << " " << p->maxTime << " "
          << p->timeout << " uses " << p->refCount << "\n";
    for (const auto& t : suite.transactors)
        s << "transactor " << t->name << " " << t->scenarioName << " " << t->coordinated << " " << t->rate
          << " " << t->rateUnit << " " << t->rateKind << " " << t->distribution << " " << t->range << "\n";
    s << "events " << suite.eventNames.join(QLatin1Char('|')) << "\n";
    s << "shared " << suite.sharedVariables.join(QLatin1Char('|')) << "\n";
    s << "order " << suite.customOrder.join(QLatin1Char('|')) << "\n";
    for (int i = 0; i < suite.userOptions.GetCount(); ++i) {
        const CUserOption* o = suite.userOptions.At(i);
        s << "option " << o->name << "[" << o->userNumber << "] " << o->startScripts << " " << o->scriptLimit
          << " " << o->seed << " " << o->seedFlags << " env " << o->envVars.join(QLatin1Char(',')) << " vu";
        for (int v = 0; v < o->vuVars.GetCount(); ++v)
            s << " " << o->vuVars.At(v)->id << "=" << o->vuVars.At(v)->value << "/"
              << o->vuVars.At(v)->choice;
        s << "\n";
    }
    // Raw bytes rather than fields, 240 hex digits: padding within them counts too, and the
    // structure must not shrink below 120 bytes.
    s << "runoptions " << QByteArray(reinterpret_cast<const char*>(&suite.runOptions), 120).toHex() << "\n";
    return out;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, just like an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces existing content. A failed assertion leaves only this function: the calling test is
// marked failed but carries on.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Copies in the machine's byte order, which works at unaligned offsets. With 10 bytes, offset 6 is
// the last that fits; 7 or a negative one gives 0, the same as a stored zero.
int32_t IntAt(const QByteArray& bytes, int offset)
{
    int32_t v = 0;
    if (offset >= 0 && offset + 4 <= bytes.size())
        std::memcpy(&v, bytes.constData() + offset, 4);
    return v;
}
