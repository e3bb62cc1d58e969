/*
 * Builds an in-memory catalogue of what a test run needs: cases, configurations, suites,
 * computers, scripts and their sources and types. Load reads the assets with their properties in
 * one query and the links in two more, then fills one table per kind, in an order that lets later
 * rows refer to earlier ones; the Add methods fill the same tables by hand. The Find methods look
 * a row up by key or name and throw NotFound when there is none. Load copies what it reads, so
 * later changes in the project do not show in a catalogue already loaded.
 */
#include "platform/vex/vexrunprep.h"

#include "platform/vex/comerror.h"
#include "platform/vex/vexdb.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexserverimpl.h"
#include "platform/vex/vexstore.h"
#include "platform/vex/vexuser.h"
#include "platform/vex/vexvalue.h"

#include <QVariantList>
#include <QVariantMap>

#include <map>

namespace vex::runprep
{

namespace
{
const QString kIface = QStringLiteral("IRunPrepDatastore");

[[noreturn]] void Missing(const char* what, const QString& name)
{
    ThrowError(err::NotFound, QStringLiteral("There is no %1 \"%2\".").arg(QLatin1String(what), name), kIface);
}

QString Text(const QVariantMap& props, const char* name)
{
    return props.value(QLatin1String(name)).toString();
}

// The default stands in for a missing property and for one that is not a number: "7" gives 7,
// "abc" gives def.
int Int(const QVariantMap& props, const char* name, int def = 0)
{
    const QVariant v = props.value(QLatin1String(name));
    bool ok = false;
    const int n = v.toInt(&ok);
    return v.isValid() && ok ? n : def;
}
} // namespace

// Accepts two stored shapes. A map comes out sorted by key; a list of maps keeps its order and its
// duplicates, and entries without a "name" are dropped. A value of another type gives an empty
// result.
NamedValues NamedValuesOf(const QVariant& stored)
{
    NamedValues out;
    if (stored.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = stored.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out << NamedValue{it.key(), it.value().toString()};
    } else if (stored.typeId() == QMetaType::QVariantList) {
        for (const QVariant& entry : stored.toList()) {
            const QVariantMap m = entry.toMap();
            if (m.contains(QStringLiteral("name")))
                out << NamedValue{m.value(QStringLiteral("name")).toString(), m.value(QStringLiteral("value")).toString()};
        }
    }
    return out;
}

// Rows live in a list, and the two indexes hold positions in it, so rows must not be removed or
// reordered. Of several rows with the same name the first keeps the name; the others are found by
// key. The returned reference lasts until the next Add to this table, which may move the rows.
template <class T> T& CRunPrepCatalog::Table<T>::Add(T row)
{
    const qsizetype at = rows.size();
    byKey.insert(row.key, at);
    if (!byName.contains(row.name))
        byName.insert(row.name, at);
    rows.append(std::move(row));
    return rows.last();
}

// Keys go before names: if one row has key "42" and another is named "42", the first is returned.
// The pointer is into rows and has the same short life as the reference from Add.
template <class T> const T* CRunPrepCatalog::Table<T>::Find(const QString& keyOrName) const
{
    if (auto it = byKey.constFind(keyOrName); it != byKey.cend())
        return &rows.at(*it);
    if (auto it = byName.constFind(keyOrName); it != byName.cend())
        return &rows.at(*it);
    return nullptr;
}

// The leading "k" keeps these keys apart from loaded ones, which are plain decimal asset ids.
QString CRunPrepCatalog::FreshKey()
{
    return QStringLiteral("k%1").arg(m_nextKey++);
}

template <class T> T& CRunPrepCatalog::AddKeyed(Table<T>& table, T row)
{
    if (row.key.isEmpty())
        row.key = FreshKey();
    return table.Add(std::move(row));
}

template <class T> const T& CRunPrepCatalog::Get(const Table<T>& table, const char* what, const QString& keyOrName)
{
    if (const T* row = table.Find(keyOrName))
        return *row;
    // Missing is marked noreturn, which is why no return follows.
    Missing(what, keyOrName);
}

TestCase& CRunPrepCatalog::AddTestCase(TestCase testCase)
{
    testCase.configured = false;
    return AddKeyed(m_cases, std::move(testCase));
}

TestCase& CRunPrepCatalog::AddConfiguredTestCase(TestCase configured)
{
    configured.configured = true;
    TestCase& added = AddKeyed(m_configured, std::move(configured));
    // The parent is sought by key, not by name, and must have been added before; otherwise the
    // case is stored without being listed under a parent. added.key is used because AddKeyed may
    // just have made it up.
    if (auto it = m_cases.byKey.constFind(added.parentKey); it != m_cases.byKey.cend())
        m_cases.rows[*it].configuredCaseKeys << added.key;
    return added;
}

Configuration& CRunPrepCatalog::AddConfiguration(Configuration configuration)
{
    return AddKeyed(m_configurations, std::move(configuration));
}

Suite& CRunPrepCatalog::AddSuite(Suite suite)
{
    return AddKeyed(m_suites, std::move(suite));
}

Computer& CRunPrepCatalog::AddComputer(Computer computer)
{
    return AddKeyed(m_computers, std::move(computer));
}

ComputerList& CRunPrepCatalog::AddComputerList(ComputerList list)
{
    return AddKeyed(m_lists, std::move(list));
}

Source& CRunPrepCatalog::AddSource(Source source)
{
    return AddKeyed(m_sources, std::move(source));
}

ScriptType& CRunPrepCatalog::AddScriptType(ScriptType type)
{
    // A type without a kind name of its own goes by its name.
    if (type.kindName.isEmpty())
        type.kindName = type.name;
    return AddKeyed(m_types, std::move(type));
}

Script& CRunPrepCatalog::AddScript(Script script)
{
    // The size before the append is the position the new row will get, so this has to come before
    // AddKeyed, which also moves the script and its name away.
    m_scriptsByName[script.name] << m_scripts.rows.size();
    return AddKeyed(m_scripts, std::move(script));
}

const TestCase& CRunPrepCatalog::FindTestCase(const QString& identifier) const
{
    return Get(m_cases, "test case", identifier);
}

const TestCase& CRunPrepCatalog::FindConfiguredTestCase(const QString& identifier) const
{
    return Get(m_configured, "configured test case", identifier);
}

// Fails with NotFound in three cases: an unknown configured case, a case with no configuration,
// and a configuration key that is not in the catalogue.
const Configuration& CRunPrepCatalog::ConfigurationOf(const QString& configuredCaseIdentifier) const
{
    const TestCase& cc = FindConfiguredTestCase(configuredCaseIdentifier);
    if (cc.configurationKey.isEmpty())
        Missing("configuration of", cc.name);
    return Get(m_configurations, "configuration", cc.configurationKey);
}

const Suite& CRunPrepCatalog::FindSuite(const QString& nameOrKey) const
{
    return Get(m_suites, "suite", nameOrKey);
}

const Computer& CRunPrepCatalog::FindComputer(const QString& nameOrKey) const
{
    return Get(m_computers, "computer", nameOrKey);
}

const ComputerList& CRunPrepCatalog::FindComputerList(const QString& nameOrKey) const
{
    return Get(m_lists, "computer list", nameOrKey);
}

const Source& CRunPrepCatalog::FindSource(const QString& name) const
{
    return Get(m_sources, "test-script source", name);
}

const ScriptType& CRunPrepCatalog::FindScriptType(const QString& name) const
{
    return Get(m_types, "script type", name);
}

// A key decides at once, whatever the source. By name, the script from the wanted source is
// preferred: with "Login" in sources A and B, asking for B gives B's script, and asking for C
// gives the one added first.
const Script& CRunPrepCatalog::FindScript(const QString& sourceName, const QString& reference) const
{
    if (auto byKey = m_scripts.byKey.constFind(reference); byKey != m_scripts.byKey.cend())
        return m_scripts.rows.at(*byKey);
    const auto named = m_scriptsByName.constFind(reference);
    if (named == m_scriptsByName.cend() || named->isEmpty())
        Missing("script", reference);
    for (qsizetype i : *named)
        if (m_scripts.rows.at(i).source == sourceName)
            return m_scripts.rows.at(i);
    return m_scripts.rows.at(named->first());
}

QString CRunPrepCatalog::Setting(const QString& name) const
{
    // An unknown setting gives an empty string, unlike the Find methods, which throw.
    return m_settings.value(name);
}

// ---- loading

namespace
{
struct LoadedAsset {
    qint64 id = 0;
    // 0 stands for no parent; CaseOf turns it into an empty key.
    qint64 parentId = 0;
    QString name;
    QVariantMap props;
};

// Every asset of the types with all its properties, in key order: one query.
std::map<QString, QList<LoadedAsset>> LoadAssets(VexDb& db, const QStringList& types)
{
    std::map<QString, QList<LoadedAsset>> out;
    QString marks;
    for (qsizetype i = 0; i < types.size(); ++i)
        marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
    // The left join keeps an asset that has no properties: it comes back as one row whose property
    // columns are NULL. Three types make the marks "?, ?, ?", one bound value for each.
    VexQuery q(db, QStringLiteral("SELECT a.id, a.type, a.name, a.parent_id, p.name, p.vtype, p.value "
                                  "FROM vex_asset a LEFT JOIN vex_property p ON p.asset_id = a.id "
                                  "WHERE a.type IN (%1) ORDER BY a.id")
                       .arg(marks));
    for (const QString& t : types)
        q.Bind(t);
    qint64 last = 0;
    QList<LoadedAsset>* list = nullptr;
    while (q.Next()) {
        const qint64 id = q.Int64(0);
        // One asset spans as many rows as it has properties. ORDER BY a.id keeps these together,
        // so a change of id starts a new asset; without that order an asset would be split into
        // several.
        if (id != last) {
            list = &out[q.Text(1)];
            list->append(LoadedAsset{id, q.IsNull(3) ? 0 : q.Int64(3), q.Text(2), {}});
            last = id;
        }
        if (!q.IsNull(4))
            list->last().props.insert(q.Text(4), DecodeValue(int(q.Int64(5)), q.Text(6)));
    }
    return out;
}

// The links of a role from assets of a type, per asset id, in link order.
QHash<qint64, QList<qint64>> LoadLinks(VexDb& db, const QString& fromType, const QString& role)
{
    // The ordinal gives the order of an asset's links and the target id settles ties, so the
    // result is the same on every load.
    QHash<qint64, QList<qint64>> out;
    VexQuery q(db, QStringLiteral("SELECT l.from_id, l.to_id FROM vex_link l JOIN vex_asset a ON a.id = l.from_id "
                                  "WHERE a.type = ? AND l.role = ? ORDER BY l.from_id, l.ordinal, l.to_id"));
    q.BindAll(fromType, role);
    while (q.Next())
        out[q.Int64(0)] << q.Int64(1);
    return out;
}

// Keys of loaded rows are decimal ids, 42 becoming "42"; parent and link ids go through here too,
// so that they match.
QString KeyOf(qint64 id)
{
    return QString::number(id);
}

TestCase CaseOf(const LoadedAsset& a, bool configured)
{
    TestCase t;
    t.key = KeyOf(a.id);
    t.name = a.name;
    t.configured = configured;
    t.parentKey = a.parentId ? KeyOf(a.parentId) : QString();
    t.autoImplementation = Text(a.props, "AutoImplementation");
    t.autoSource = Text(a.props, "AutoImplementationSource");
    t.manualImplementation = Text(a.props, "ManualImplementation");
    t.manualSource = Text(a.props, "ManualImplementationSource");
    t.executionOptions = NamedValuesOf(a.props.value(QStringLiteral("ExecutionOptions")));
    return t;
}
} // namespace

std::shared_ptr<CRunPrepCatalog> CRunPrepCatalog::Load(const IVexServerPtr& server)
{
    // The cast also gives null for a null server, and the test of impl comes first, so server is
    // not dereferenced then.
    auto* impl = dynamic_cast<VexServerImpl*>(server.get());
    if (!impl || !server->IsLoggedIn())
        ThrowError(err::NotLoggedIn, QStringLiteral("Run preparation needs a logged-in project."), kIface);
    VexDb& db = impl->Store().Db();
    auto catalog = std::make_shared<CRunPrepCatalog>();

    // A type used with the helper below must be in this list; one left out would give an empty
    // list there, not an error.
    const QStringList types{QLatin1String(type::Case),         QLatin1String(type::ConfiguredCase),
                            QLatin1String(type::Configuration), QLatin1String(type::ConfigurationAttribute),
                            QLatin1String(type::Suite),         QLatin1String(type::Computer),
                            QLatin1String(type::ComputerList),  QLatin1String(type::TestScriptSource),
                            QLatin1String(type::TestScriptType), QLatin1String(type::Script)};
    auto assets = LoadAssets(db, types);
    const auto of = [&](const char* t) -> const QList<LoadedAsset>& { return assets[QLatin1String(t)]; };

    // Attributes first: a configuration's conditions follow their order.
    QStringList attributes;
    for (const LoadedAsset& a : of(type::ConfigurationAttribute))
        attributes << a.name;
    for (const LoadedAsset& a : of(type::Configuration)) {
        Configuration c{KeyOf(a.id), a.name, Text(a.props, "Description"), {}};
        const QVariantMap ops = a.props.value(QStringLiteral("AttributeOperators")).toMap();
        // Walks the attributes, not the properties, so other properties of the configuration make
        // no condition. An attribute without a stored operator gets 1.
        for (const QString& attr : attributes)
            if (a.props.contains(attr))
                c.conditions << Condition{attr, a.props.value(attr).toString(), ops.value(attr, 1).toInt()};
        catalog->m_configurations.Add(std::move(c));
    }
    for (const LoadedAsset& a : of(type::Case))
        catalog->m_cases.Add(CaseOf(a, false));
    const auto cfgLinks = LoadLinks(db, QLatin1String(type::ConfiguredCase), QStringLiteral("Configurations"));
    // Needs the plain cases in place already, since each configured case adds its key to its
    // parent here.
    for (const LoadedAsset& a : of(type::ConfiguredCase)) {
        TestCase t = CaseOf(a, true);
        // Several links may be stored; the first in link order becomes the configuration.
        if (const auto links = cfgLinks.value(a.id); !links.isEmpty())
            t.configurationKey = KeyOf(links.first());
        if (auto it = catalog->m_cases.byKey.constFind(t.parentKey); it != catalog->m_cases.byKey.cend())
            catalog->m_cases.rows[*it].configuredCaseKeys << t.key;
        catalog->m_configured.Add(std::move(t));
    }
    for (const LoadedAsset& a : of(type::Suite))
        catalog->m_suites.Add(Suite{KeyOf(a.id), a.name, Text(a.props, "FilePath"), Int(a.props, "Resourceful") != 0});
    // A computer stored without UsageFlags gets 7, while a stored 0 stays 0.
    for (const LoadedAsset& a : of(type::Computer))
        catalog->m_computers.Add(Computer{KeyOf(a.id), a.name, Text(a.props, "Description"),
                                          Text(a.props, "NetworkAddress"), Int(a.props, "UsageFlags", 7)});
    const auto members = LoadLinks(db, QLatin1String(type::ComputerList), QStringLiteral("Computers"));
    for (const LoadedAsset& a : of(type::ComputerList)) {
        ComputerList l{KeyOf(a.id), a.name, {}};
        // Keys are taken over without looking for the computers; a key with no match shows up when
        // FindComputer throws.
        for (qint64 m : members.value(a.id))
            l.memberKeys << KeyOf(m);
        catalog->m_lists.Add(std::move(l));
    }
    for (const LoadedAsset& a : of(type::TestScriptType)) {
        // A stored KindName is kept even if empty; the name stands in when the property is absent.
        ScriptType t{KeyOf(a.id),
                     a.name,
                     a.props.contains(QStringLiteral("KindName")) ? Text(a.props, "KindName") : a.name,
                     Int(a.props, "Type"),
                     Int(a.props, "ExecutionAdapterType"),
                     Text(a.props, "ExecutionAdapterName"),
                     Text(a.props, "ExecutionMethod"),
                     NamedValuesOf(a.props.value(QStringLiteral("ExecutionOptions")))};
        catalog->m_types.Add(std::move(t));
    }
    for (const LoadedAsset& a : of(type::TestScriptSource))
        catalog->m_sources.Add(Source{KeyOf(a.id), a.name, Text(a.props, "DataPath"), Text(a.props, "ScriptType"),
                                      Int(a.props, "CompileState"),
                                      NamedValuesOf(a.props.value(QStringLiteral("Options")))});
    // Goes through AddScript, not the table's own Add, because that also fills m_scriptsByName,
    // which FindScript and the source lookup below rely on.
    for (const LoadedAsset& a : of(type::Script))
        catalog->AddScript(Script{KeyOf(a.id), a.name, Text(a.props, "Source"), Text(a.props, "FilePath"),
                                  NamedValuesOf(a.props.value(QStringLiteral("Options"))),
                                  NamedValuesOf(a.props.value(QStringLiteral("TestToolOptions")))});

    // An implementation stored without its source takes the source of the
    // script it names.
    const auto fillSources = [&](TestCase& t) {
        // Looks by script name, not key, and takes the first script of that name; an unknown name
        // leaves the source empty.
        const auto sourceOf = [&](const QString& ref) {
            const auto it = catalog->m_scriptsByName.constFind(ref);
            return it == catalog->m_scriptsByName.cend() ? QString() : catalog->m_scripts.rows.at(it->first()).source;
        };
        if (t.autoSource.isEmpty() && !t.autoImplementation.isEmpty())
            t.autoSource = sourceOf(t.autoImplementation);
        if (t.manualSource.isEmpty() && !t.manualImplementation.isEmpty())
            t.manualSource = sourceOf(t.manualImplementation);
    };
    // Runs after the scripts are loaded, on plain and configured cases alike. Sources that were
    // stored are left as they are.
    for (TestCase& t : catalog->m_cases.rows)
        fillSources(t);
    for (TestCase& t : catalog->m_configured.rows)
        fillSources(t);

    // Copied now, so that Setting answers without the server. Another name has to be added here
    // before Setting can return it.
    for (const char* name : {"PelkBasicPath", "Win32Path", "LLSPath", "VPPath", "DATPath"})
        catalog->m_settings.insert(QLatin1String(name), server->ProjectProperty(QLatin1String(name)).toString());
    const IVexUserPtr user = server->CurrentUser();
    // With no current user the login name is empty and the load still succeeds.
    catalog->m_login = RunLogin{user ? user->Name() : QString(), server->ProjectPath(), server->ProjectName(),
                                server->DataFolder()};
    return catalog;
}

} // namespace vex::runprep
