/*
 * Fills a project that holds no builds yet with a made-up web shop: computers, scripts, test
 * inputs, plans, suites, logs, reports and the files they name. VexDemo::Fill runs the steps of a
 * Demo object in a fixed order, because each step leaves its assets in shared lists that later
 * steps read by index, or looks earlier assets up by name. Nearly all assets go through make,
 * files through writeFile and log events through ev. Times count from one fixed instant and
 * failures follow a formula, so a second project gets the same content. WriteLargeLog stands apart
 * and writes one log of a chosen size, which Fill uses only on request.
 */
#include "platform/vex/vexdemo.h"

#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"
#include "platform/srcctl/sourcecontrol.h"
#include "platform/vex/reportrunproperties.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexlistingtype.h"
#include "platform/vex/vextestinputs.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace vex {

namespace {

// The zero point of the log times and of the iterations' start dates. It is given in UTC, so the
// data does not depend on the time zone of the machine that fills the project.
const QDateTime kStart(QDate(2024, 3, 4), QTime(9, 0), Qt::UTC);

// Builds an asset in three steps: a new object under parent, or at project level when parent is
// null, then its properties, then Create. The properties come before Create so that they are
// stored together with the asset; set afterwards they would need a Commit of their own. The asset
// returned is already stored, so its key can be used for links at once.
IVexAssetPtr make(const IVexServerPtr& s, const IVexAssetPtr& parent, const char* type, const QString& name,
                  const QVariantMap& props = {})
{
    IVexAssetPtr a = parent ? parent->NewChild(QLatin1String(type)) : s->NewAsset(QLatin1String(type));
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        a->SetProperty(it.key(), it.value());
    a->Create(name);
    return a;
}

// The manual steps of a demo test case, as the manual test-step grid keeps
// them: a JSON list of steps with their text, note and kind (1 step, 2
// verification point).
QString ManualStepsOf(const QString& caseName)
{
    // Each step is an object with text, note and kind. The middle step is the name of the test
    // case with a full stop, so "Log out" reads "Log out."; the last one has kind 2 and a line
    // break within its text, which JSON keeps as an escape.
    QJsonArray steps;
    steps.append(QJsonObject{{"text", QStringLiteral("Open the shop in the browser.")}, {"note", QString()}, {"kind", 1}});
    steps.append(QJsonObject{{"text", caseName + u'.'},
                             {"note", QStringLiteral("Use the tester account.")},
                             {"kind", 1}});
    steps.append(QJsonObject{{"text", QStringLiteral("Check the result:\nthe page shows no error.")},
                             {"note", QString()},
                             {"kind", 2}});
    return QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact));
}

void writeFile(const QString& path, const QByteArray& text)
{
    // The folder is made first, with any missing parents, so callers can name a file in a folder
    // that does not exist yet, such as a tester's folder in a new log.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString why;
    // A file that cannot be written ends the whole fill with the reason in the message, since
    // assets made later would name a file that is not there.
    if (!durable::WriteFile(path, text, &why))
        ThrowError(err::CreateFailed, QStringLiteral("Cannot write %1. %2").arg(path, why), QStringLiteral("VexDemo"));
}

// Builds a log event without writing it. The start is given in seconds after kStart but the length
// in milliseconds: atSec 600 and lenMs 900000 make an event that starts ten minutes after kStart
// and lasts fifteen. The caller may still add to the record, as the failing verification points
// do, before passing it to AddEvent.
LogEventRecord ev(int type, const char* typeName, const QString& name, int result, qint64 atSec, qint64 lenMs,
                  QList<LogEventProperty> props = {})
{
    LogEventRecord e;
    e.typeCode = type;
    e.typeName = QLatin1String(typeName);
    e.name = name;
    e.result = result;
    e.startTime = kStart.addSecs(atSec);
    e.endTime = e.startTime.addMSecs(lenMs);
    e.properties = std::move(props);
    return e;
}

// Deterministic pseudo-random numbers for the large log.
struct Lcg
{
    // The fixed seed makes each large log with the same number of events and results draw the same
    // values.
    quint64 state = 0x5DEECE66Dull;
    quint32 next()
    {
        // The 64-bit product wraps around, which is well defined for unsigned numbers and part of
        // the method.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Drops the low 33 bits, which vary least in such a generator, and leaves 31, so the value
        // is always below 2147483648.
        return quint32(state >> 33);
    }
};

// Holds what the fill steps share: the server, the options and the lists of assets made so far.
// The steps find assets in these lists by position, so the order in which a step appends is part
// of its contract; a new script or computer put in the middle would shift the test cases and logs
// to other ones.
struct Demo
{
    IVexServerPtr s;
    // A reference, so the options must outlive this object; Fill keeps both within one call.
    const VexDemoOptions& opt;
    // Each list is filled by one step, except that playableCase appends a last test case:
    // computers by machines, scripts and inputs by scriptsAndInputs, iterations, configurations
    // and cases by planning, builds by logs. Assets a step makes without appending them can be
    // reached only by name.
    QList<IVexAssetPtr> computers, cases, configurations, iterations, inputs, scripts, builds;

    void say(const QString& line) const
    {
        // The progress callback is optional; without one the fill runs silently.
        if (opt.progress)
            opt.progress(line);
    }

    void machines()
    {
        say(QStringLiteral("Computers and computer lists"));
        const char* names[] = {"lab-linux-01", "lab-linux-02", "lab-win-01", "lab-win-02", "perf-agent-01"};
        int n = 0;
        for (const char* name : names) {
            // Counted up before use, so the machines are numbered 1 to 5. The rack is (n + 1) / 2
            // in whole numbers, which puts two machines in each: 1 and 2 in rack 1, 3 and 4 in
            // rack 2, 5 in rack 3.
            ++n;
            computers << make(s, nullptr, "Computer", QLatin1String(name),
                              {{"NetworkAddress", QStringLiteral("10.20.0.%1").arg(10 + n)},
                               {"UsageFlags", 7},
                               {"Description", QStringLiteral("Rack %1, slot %2").arg((n + 1) / 2).arg(n)}});
        }
        auto lab = make(s, nullptr, "ComputerList", QStringLiteral("Functional lab"));
        // Takes the first four machines; runPreparation later adds two more to this list that are
        // not in computers.
        for (int i = 0; i < 4; ++i)
            lab->AddLink(QStringLiteral("Computers"), computers[i]);
        auto perf = make(s, nullptr, "ComputerList", QStringLiteral("Performance rig"));
        // The agent at index 4 is linked first and the first lab machine second, which makes that
        // machine a member of both lists. The load test passes the same two names in the same
        // order to the resource counters.
        perf->AddLink(QStringLiteral("Computers"), computers[4]);
        perf->AddLink(QStringLiteral("Computers"), computers[0]);
    }

    void scriptsAndInputs()
    {
        say(QStringLiteral("Script types, sources, scripts and test inputs"));
        // The root of the script files. The sources below point at it or at folders beneath it,
        // and writeLog reads it back from the "Default" source to place the current baselines.
        const QString scriptDir = s->DataFolder() + QStringLiteral("/scripts");
        // GUI scripts are kept in the datastore: the test script dialogs pick
        // them from a query list.
        make(s, nullptr, "TestScriptType", QStringLiteral("GUI"),
             {{"Type", 1}, {"ExecutionMethod", 1},
              {"ConnectionOptions", QVariantMap{{QStringLiteral("Default Datastore"), true}}}});
        // Sources and scripts refer to a script type by its name as text, not by key or link, so
        // the names given here have to match the "ScriptType" and "Type" values used further down.
        make(s, nullptr, "TestScriptType", QStringLiteral("VU"), {{"Type", 2}, {"ExecutionMethod", 2}});
        make(s, nullptr, "TestScriptType", QStringLiteral("Command line"),
             {{"Type", 4}, {"ExecutionAdapterType", 2}, {"ExecutionAdapterName", QStringLiteral("shell")},
              {"DisplayFormat", QStringLiteral("%1 (command line)")}});
        make(s, nullptr, "TestScriptSource", QStringLiteral("Default"),
             {{"DataPath", scriptDir}, {"DataPathSpecificity", 0}, {"ScriptType", QStringLiteral("GUI")},
              {"Label", QStringLiteral("GUI - (Veltran Test Datastore)")},
              {"ConnectionOptions", QVariantMap{{QStringLiteral("Type"), QStringLiteral("Datastore")}}}});
        // Its folder is the one the load scripts are written to below, and scripts belong to it by
        // carrying the name "Load scripts" in their "Source" property.
        make(s, nullptr, "TestScriptSource", QStringLiteral("Load scripts"),
             {{"DataPath", scriptDir + QStringLiteral("/vu")}, {"ScriptType", QStringLiteral("VU")},
              {"Label", QStringLiteral("VU  - (Veltran Test Datastore)")}});
        // What the test script menus offer besides the datastore's own: a
        // command line source (never under New), a functional-tester source
        // (under New and Open only with its tools), and one whose adapter
        // runs scripts but cannot create them.
        make(s, nullptr, "TestScriptSource", QStringLiteral("Command line"),
             {{"DataPath", scriptDir}, {"ScriptType", QStringLiteral("Command line")},
              {"Label", QStringLiteral("Command Line")}});
        make(s, nullptr, "TestScriptSource", QStringLiteral("Functional Java"),
             {{"DataPath", scriptDir + QStringLiteral("/java")}, {"ScriptType", QStringLiteral("Kelvy Tester GUI Script")},
              {"Label", QStringLiteral("Functional - Java")},
              {"ConnectionOptions", QVariantMap{{QStringLiteral("Type"), QStringLiteral("Kelvy Tester")}}}});
        make(s, nullptr, "TestScriptSource", QStringLiteral("Shared scripts"),
             {{"DataPath", scriptDir + QStringLiteral("/shared")}, {"DataPathSpecificity", 1},
              {"ScriptType", QStringLiteral("GUI")}, {"Label", QStringLiteral("Shared scripts")},
              {"AdapterOperations", QVariantList{3, 4}}});
        // The order matters: planning, logs and the source control step pick scripts by index. The
        // four GUI scripts stand at 0 to 3, the virtual-user script at 4 and the command line
        // script at 5.
        const std::pair<const char*, const char*> list[] = {
            {"Login", "GUI"}, {"Logout", "GUI"}, {"Search catalogue", "GUI"}, {"Checkout", "GUI"},
            {"Browse and buy", "VU"}, {"Nightly smoke", "Command line"}};
        for (const auto& [name, type] : list) {
            // The file name is the script name in lower case with underscores for spaces, with the
            // ending chosen by type: "Search catalogue" becomes search_catalogue.rec and "Browse
            // and buy" becomes browse_and_buy.s.
            const QString file = scriptDir + u'/' + QString::fromLatin1(name).toLower().replace(u' ', u'_') +
                                 (QLatin1String(type) == QLatin1String("VU") ? QStringLiteral(".s") : QStringLiteral(".rec"));
            // The first line names the script and the rest is the same for all six, so the files
            // differ even though their steps do not.
            writeFile(file, QByteArray("// ") + name + "\nStartApplication \"shop\"\nWindow SetContext, \"Caption=Shop\"\n"
                            "InputKeys \"tester{TAB}{ENTER}\"\nResult = LabelVP (CompareProperties, \"Text=Welcome\")\n");
            // All six name the "Default" source, whatever their type; the load scripts made below
            // name "Load scripts" instead.
            scripts << make(s, nullptr, "Script", QLatin1String(name),
                            {{"Type", QLatin1String(type)}, {"FilePath", file}, {"Source", QStringLiteral("Default")}});
        }
        // A virtual-user script of the load-script source, in our script format
        // (docs/vu-script-format.md), for the compiler and the checker.
        writeFile(scriptDir + QStringLiteral("/vu/browse_and_buy.s"),
                  "# Browse the shop and buy one item\n"
                  "think 2\n"
                  "transaction begin browse\n"
                  "request GET_/catalogue duration 180 outcome pass\n"
                  "request GET_/item/42 duration 95 outcome pass\n"
                  "transaction end browse\n"
                  "sync checkout_gate\n"
                  "transaction begin buy\n"
                  "request POST_/cart duration 140 outcome pass\n"
                  "request POST_/pay duration 420 outcome pass\n"
                  "verify order_total expect pass\n"
                  "transaction end buy\n"
                  "think 1.5\n");
        // The scripts of the demo's small load test ("Load - shop demo"):
        // think times, requests with their durations, a transaction and a
        // sync point, for a run that ends in a few seconds.
        const std::pair<const char*, const char*> shopScripts[] = {
            {"shop_browse", "# Browse the catalogue\n"
                            "think 0.3\n"
                            "transaction begin browse\n"
                            "request GET_/catalogue duration 200 outcome pass\n"
                            "request GET_/item/7 duration 100 outcome pass\n"
                            "transaction end browse\n"
                            "think 0.2\n"},
            {"shop_search", "# Search for an item\n"
                            "think 0.2\n"
                            "request GET_/search duration 150 outcome pass\n"},
            {"shop_buy", "# Buy what was found, all buyers at once\n"
                         "sync pay_gate\n"
                         "transaction begin buy\n"
                         "request POST_/cart duration 120 outcome pass\n"
                         "request POST_/pay duration 300 outcome pass\n"
                         "transaction end buy\n"
                         "think 0.1\n"}};
        // These three are stored as assets but not appended to scripts, so the positions other
        // steps rely on stay as they are. playableCase finds "shop_browse" by its name.
        for (const auto& [name, text] : shopScripts) {
            const QString file = scriptDir + QStringLiteral("/vu/") + QLatin1String(name) + QStringLiteral(".s");
            writeFile(file, QByteArray(text));
            make(s, nullptr, "Script", QLatin1String(name),
                 {{"Type", QStringLiteral("VU")}, {"FilePath", file}, {"Source", QStringLiteral("Load scripts")}});
        }
        // Source control: one script kept with two versions, one checked out.
        {
            // Opened on the project's data folder. The block around it limits the life of this
            // object and its helpers to the source control step.
            srcctl::CSourceControl store = srcctl::CSourceControl::OfProject(s->DataFolder());
            const QString user = s->CurrentUser()->Name();
            // Reads the file a script asset names, up to the largest content source control takes,
            // so that the bytes added are those on disk.
            auto fileOf = [](const IVexAssetPtr& script) {
                QByteArray bytes;
                durable::ReadBoundedFile(script->Property(QStringLiteral("FilePath")).toString(),
                                         srcctl::CSourceControl::kMaxContent, bytes);
                return bytes;
            };
            // Index 2 is "Search catalogue", which ends with two versions; index 5 is "Nightly
            // smoke", which stays checked out.
            const IVexAssetPtr kept = scripts[2], out = scripts[5];
            // Worked out before the file is rewritten. The Add below reads the file again and
            // still finds the old text, because WriteFile comes later in the chain.
            const QByteArray reviewed = fileOf(kept) + "// reviewed\n";
            // Each step runs only when the one before it succeeded: add the first version, check
            // it out, write the changed text to the file, check that text in as the second. The
            // state property is set only after all four, so it does not claim a version that was
            // not stored; a failed step is passed over and the fill goes on.
            if (store.Add(kept->Key(), fileOf(kept), user, nullptr) && store.CheckOut(kept->Key(), user, nullptr) &&
                durable::WriteFile(kept->Property(QStringLiteral("FilePath")).toString(), reviewed) &&
                store.CheckIn(kept->Key(), reviewed, user, QStringLiteral("Reviewed"), nullptr)) {
                kept->SetProperty(QStringLiteral("SourceControlState"), 1);
                kept->Commit();
            }
            // The same pattern without a check-in: the asset shows the state and the user only
            // when the check-out itself worked.
            if (store.Add(out->Key(), fileOf(out), user, nullptr) && store.CheckOut(out->Key(), user, nullptr)) {
                out->SetProperty(QStringLiteral("SourceControlState"), 3);
                out->SetProperty(QStringLiteral("CheckedOutBy"), user);
                out->Commit();
            }
        }
        // A recorded session with the two scripts generated from it, from
        // which File > New Suite builds a suite.
        {
            // The session is stored before its scripts because a link needs an asset on both ends
            // that already has a key.
            const auto session = make(s, nullptr, "Session", QStringLiteral("Shop session"),
                                      {{"Description", QStringLiteral("Recorded: log in, then buy")}});
            for (const char* name : {"Recorded login", "Recorded purchase"}) {
                const QString file = scriptDir + QStringLiteral("/vu/") +
                                     QString::fromLatin1(name).toLower().replace(u' ', u'_') + QStringLiteral(".s");
                // Holds a single line that names the script as generated; unlike the shop scripts
                // above, it has no steps.
                writeFile(file, QByteArray("// ") + name + " (generated from a recorded session)\n");
                // The script is made inside the call and linked at once under the role "Script".
                // It is not kept in the scripts list.
                session->AddLink(QStringLiteral("Script"),
                                 make(s, nullptr, "Script", QLatin1String(name),
                                      {{"Type", QStringLiteral("VU")}, {"FilePath", file},
                                       {"Source", QStringLiteral("Load scripts")}}));
            }
        }
        make(s, nullptr, "TestInputType", QStringLiteral("Requirements"), {{"Description", QStringLiteral("Product requirements")}});
        // The source names its type as text, and the requirements are made as its children, not at
        // project level.
        auto reqs = make(s, nullptr, "TestInputSource", QStringLiteral("Shop requirements"),
                         {{"Type", QStringLiteral("Requirements")}, {"DataPath", s->DataFolder() + QStringLiteral("/inputs")}});
        const char* texts[] = {"Users log in with name and password", "Sessions end after 30 minutes",
                               "Search finds products by name", "The basket keeps items across sessions",
                               "Card payments are confirmed", "Invoices are sent by mail",
                               "Orders can be cancelled within a day", "Prices show tax"};
        int n = 0;
        // The number is raised first and padded to three digits, so the names run from REQ-001 to
        // REQ-008 while the list counts from 0: inputs[4] is REQ-005, the card payment. No test
        // case links inputs[7], so the project also has a requirement without a test.
        for (const char* t : texts)
            inputs << make(s, reqs, "TestInput", QStringLiteral("REQ-%1").arg(++n, 3, 10, QLatin1Char('0')),
                           {{"Description", QLatin1String(t)}});
    }

    // The built-in test-input types, a spreadsheet source whose rows sit in
    // folders (one identifier holds a quote, which a spreadsheet source
    // cannot link to test cases) and a model source; a configured test case
    // links a spreadsheet row, and one link of a test case is suspect.
    void testInputSources()
    {
        say(QStringLiteral("Test-input sources"));
        // Only the names are given; the list of built-in types is kept with the test-input code
        // and not repeated here.
        for (const char* t : testinputs::kBuiltInTypes)
            make(s, nullptr, "TestInputType", QLatin1String(t));
        auto sheet = make(s, nullptr, "TestInputSource", QStringLiteral("Shop spreadsheet"),
                          {{"Type", QLatin1String(testinputs::kSpreadsheetType)}});
        // Captures the sheet source, so each call adds one row beneath it. The last argument
        // becomes "NeedsValidation", which is 1 for the payment page alone.
        const auto row = [&](const char* name, const char* id, const char* folder, int check) {
            return make(s, sheet, "TestInput", QLatin1String(name),
                        {{"ID", QLatin1String(id)}, {"Folder", QLatin1String(folder)}, {"NeedsValidation", check}});
        };
        const IVexAssetPtr login = row("Login form", "Sheet1!A2", "Sheet1", 0);
        row("Payment page", "Sheet1!A3", "Sheet1", 1);
        row("Refund rules", "Sheet2!A4 \"draft\"", "Sheet2/Drafts", 0);
        auto model = make(s, nullptr, "TestInputSource", QStringLiteral("Shop model"),
                          {{"Type", QStringLiteral("Veltran Quintara")}});
        const IVexAssetPtr flow = make(s, model, "TestInput", QStringLiteral("Checkout flow"),
                                       {{"ID", QStringLiteral("Model::Checkout \"v2\"")}, {"Folder", QStringLiteral("Flows")}});
        make(s, model, "TestInput", QStringLiteral("Basket state"),
             {{"ID", QStringLiteral("Flows/../Basket $(state)")}, {"Folder", QStringLiteral("States")}});
        // Guards the index 6 below. planning has made twelve test cases by now, so the links are
        // set in a normal fill; run before planning, this step would make the sources and skip the
        // links.
        if (cases.size() > 6) {
            // The first test case has a script and therefore configured children. Item counts from
            // 1, so Item(1) is the first of them, and the count is checked because Item throws for
            // an index outside the range.
            const auto configured = cases[0]->Children(QStringLiteral("CCase"));
            if (configured->Count() > 0)
                configured->Item(1)->AddLink(QLatin1String(testinputs::kLinkRole), login);
            cases[6]->AddLink(QLatin1String(testinputs::kLinkRole), flow);
            // The link to the flow has to exist before this call, which marks it by the key of its
            // target.
            testinputs::SetSuspect(cases[6], flow->Key(), true);
        }
    }

    // Needs scripts and inputs filled, since the table of test cases names both by index. It
    // leaves iterations, configurations and cases behind for the logs and reports.
    void planning()
    {
        say(QStringLiteral("Iterations, configurations and test plans"));
        // The first two are called "Iteration 1" and "Iteration 2", the third "Release 1". They
        // start fourteen days apart: 0, 14 and 28 days after kStart.
        for (int i = 1; i <= 3; ++i)
            iterations << make(s, nullptr, "Iteration", i < 3 ? QStringLiteral("Iteration %1").arg(i) : QStringLiteral("Release 1"),
                               {{"StartDate", kStart.addDays(14 * (i - 1))}});
        make(s, nullptr, "ConfigurationAttribute", QStringLiteral("Operating system"),
             {{"Values", QStringList{QStringLiteral("Linux"), QStringLiteral("Windows")}}});
        make(s, nullptr, "ConfigurationAttribute", QStringLiteral("Browser"),
             {{"Values", QStringList{QStringLiteral("Firefox"), QStringLiteral("Chromium"), QStringLiteral("Edge")}}});
        // The property names of a configuration are the names of the two attributes made above,
        // and each value is one that its attribute lists.
        configurations << make(s, nullptr, "Configuration", QStringLiteral("Linux with Firefox"),
                               {{"Operating system", QStringLiteral("Linux")}, {"Browser", QStringLiteral("Firefox")}});
        configurations << make(s, nullptr, "Configuration", QStringLiteral("Windows with Edge"),
                               {{"Operating system", QStringLiteral("Windows")}, {"Browser", QStringLiteral("Edge")}});

        struct CaseDef
        {
            const char* folder;
            const char* name;
            int script;    // index into scripts, -1 manual only
            int input;     // index into inputs
            const char* priority;
        };
        // Ten test cases, seven with a script and three that are manual only (script -1). Scripts
        // and inputs are positions in the shared lists, so "Pay by card" runs scripts[3],
        // "Checkout", and covers inputs[4], REQ-005.
        const CaseDef defs[] = {
            {"Accounts", "Log in with a valid password", 0, 0, "High"},
            {"Accounts", "Log in with a wrong password", 0, 0, "High"},
            {"Accounts", "Session times out", -1, 1, "Medium"},
            {"Accounts", "Log out", 1, 1, "Low"},
            {"Catalogue", "Search by product name", 2, 2, "High"},
            {"Catalogue", "Search finds nothing", 2, 2, "Low"},
            {"Orders/Checkout", "Pay by card", 3, 4, "High"},
            {"Orders/Checkout", "Pay by invoice", 3, 5, "Medium"},
            {"Orders", "Basket survives a new session", -1, 3, "Medium"},
            {"Orders", "Cancel an order", -1, 6, "Low"},
        };
        auto plan = make(s, nullptr, "TestPlan", QStringLiteral("Web shop"),
                         {{"Description", QStringLiteral("Functional tests of the web shop")}});
        plan->AddLink(QStringLiteral("Iterations"), iterations[0]);
        plan->AddLink(QStringLiteral("Iterations"), iterations[1]);
        plan->AddLink(QStringLiteral("Configurations"), configurations[0]);
        plan->AddLink(QStringLiteral("Configurations"), configurations[1]);
        QMap<QString, IVexAssetPtr> folders;
        // Walks a path part by part from the plan and makes the folders that are missing. The map
        // is keyed by the path so far, not by the bare name: "Orders/Checkout" stores "/Orders"
        // and "/Orders/Checkout", and the later rows in "Orders" then find their folder instead of
        // making it a second time, which the store refuses for a taken name.
        auto folderOf = [&](const QString& path) {
            IVexAssetPtr parent = plan;
            QString sofar;
            for (const QString& part : path.split(u'/')) {
                sofar += u'/' + part;
                if (!folders.contains(sofar))
                    folders.insert(sofar, make(s, parent, "CaseF", part));
                parent = folders.value(sofar);
            }
            return parent;
        };
        int n = 0;
        for (const CaseDef& d : defs) {
            // Counts the test cases from 1 and drives the variety below. Odd ones are "Regression"
            // and even ones "Acceptance", and every third one has a failed point: numbers 3, 6 and
            // 9 get 2 passed and 1 failed of 3, the others 3 and 0. Passed and failed points add
            // up to the points attempted in each case.
            ++n;
            QVariantMap props{{"Custom1", QLatin1String(d.priority)},
                              {"Custom2", n % 2 ? QStringLiteral("Regression") : QStringLiteral("Acceptance")},
                              {"Custom3", QString()},
                              {"ManualImplementation", QStringLiteral("1. Open the shop.\n2. %1.\n3. Check the result.").arg(QLatin1String(d.name))},
                              {"ManualSteps", ManualStepsOf(QLatin1String(d.name))},
                              {"PointsAttempted", 3},
                              {"PointsPass", n % 3 == 0 ? 2 : 3},
                              {"PointsFail", n % 3 == 0 ? 1 : 0}};
            // A manual test case gets no such property at all instead of an empty one, and index
            // -1 is never used on the list. The script is stored by name, not by key.
            if (d.script >= 0)
                props.insert(QStringLiteral("AutoImplementation"), scripts[d.script]->Name());
            auto tc = make(s, folderOf(QLatin1String(d.folder)), "Case", QLatin1String(d.name), props);
            tc->AddLink(QStringLiteral("TestInputs"), inputs[d.input]);
            // Odd numbers go to iterations[1], "Iteration 2", and even ones to iterations[0],
            // "Iteration 1". Both are iterations the plan itself links.
            tc->AddLink(QStringLiteral("Iterations"), iterations[n % 2]);
            // Only scripted test cases get configured ones, one for each configuration, so the
            // seven of them bring fourteen. The name joins both parts, as in "Log out [Linux with
            // Firefox]", and the configuration is linked to the configured test case and to the
            // test case above it.
            if (d.script >= 0) {
                for (const auto& cfg : configurations) {
                    auto cc = make(s, tc, "CCase", tc->Name() + QStringLiteral(" [") + cfg->Name() + u']',
                                   {{"Custom1", QLatin1String(d.priority)}});
                    cc->AddLink(QStringLiteral("Configurations"), cfg);
                    tc->AddLink(QStringLiteral("Configurations"), cfg);
                }
            }
            // Appended in table order, so cases[0] is the valid login and cases[6] the card
            // payment that testInputSources uses.
            cases << tc;
        }
        auto mobile = make(s, nullptr, "TestPlan", QStringLiteral("Mobile app"),
                           {{"Description", QStringLiteral("Smoke tests of the mobile client")}});
        auto smoke = make(s, mobile, "CaseF", QStringLiteral("Smoke"));
        // These two have neither scripts nor inputs. They bring the list to twelve, the size by
        // which writeLog wraps its index.
        cases << make(s, smoke, "Case", QStringLiteral("App starts"), {{"Custom1", QStringLiteral("High")}});
        cases << make(s, smoke, "Case", QStringLiteral("Push notice arrives"), {{"Custom1", QStringLiteral("Medium")}});
        mobile->AddLink(QStringLiteral("Iterations"), iterations[2]);
    }

    void suites()
    {
        say(QStringLiteral("Suites"));
        // Only "Nightly regression" is placed in this folder; the other suites stand at project
        // level.
        auto folder = make(s, nullptr, "Vex_SuiteFolder", QStringLiteral("Regression"));
        make(s, folder, "Suite", QStringLiteral("Nightly regression"),
             {{"Description", QStringLiteral("All GUI scripts on the functional lab")}, {"Resourceful", 1}, {"Developed", 1}});
        make(s, nullptr, "Suite", QStringLiteral("Load - browse and buy"),
             {{"Description", QStringLiteral("200 virtual testers on the performance rig")}, {"Resourceful", 1}, {"Developed", 1}});
        make(s, nullptr, "Suite", QStringLiteral("Smoke"), {{"Description", QStringLiteral("Five-minute check")}, {"Resourceful", 0}});
        make(s, nullptr, "Suite", QStringLiteral("Load - shop demo"),
             {{"Description", QStringLiteral("Five virtual testers browse, search and buy")}, {"Resourceful", 1},
              {"Developed", 1}});
        // Suite files are written only when the caller supplies a writer. All suites are in the
        // store by then, so one loop covers the one in the folder and those at project level.
        if (opt.writeSuiteFile) {
            const auto all = s->AllAssets(QStringLiteral("Suite"));
            for (long i = 1; all && i <= all->Count(); ++i) {
                const auto suite = all->Item(i);
                // None of the suites was given this property above, so the path is the one the
                // store answers with for a suite.
                const QString path = suite->Property(QStringLiteral("FilePath")).toString();
                // A writer that returns false ends the fill, with the path in the message.
                if (!opt.writeSuiteFile(suite->Name(), path))
                    ThrowError(err::CreateFailed, QStringLiteral("Cannot write the suite file %1.").arg(path),
                               QStringLiteral("VexDemo"));
            }
        }
        // A saved query of the suite lists.
        make(s, nullptr, "Query", QStringLiteral("Developed suites"),
             {{"AssetType", QStringLiteral("Suite")},
              {"Conditions", QVariantList{QVariantMap{{QStringLiteral("field"), QStringLiteral("Developed")},
                                                      {QStringLiteral("op"), QStringLiteral("=")},
                                                      {QStringLiteral("value"), QStringLiteral("1")}}}}});
    }

    // Has to run before logs: the property types chosen for extraction at its end apply to the
    // extraction that writeLog starts.
    void filtersAndTypes()
    {
        say(QStringLiteral("Log filters and event property types"));
        make(s, nullptr, "LogFilter", QStringLiteral("Failures only"),
             {{"Results", QVariantList{result::Fail}}, {"EventTypes", QVariantList{}}});
        // The numbers are the event types that writeLog passes to ev: 20 for a verification point
        // and 37 for a test case result.
        make(s, nullptr, "LogFilter", QStringLiteral("Verification points"),
             {{"Results", QVariantList{}}, {"EventTypes", QVariantList{20, 37}}});
        // Here 3 is a script start, 4 a script end and 5 a suite start.
        make(s, nullptr, "LogFilter", QStringLiteral("Scripts and suites"),
             {{"Results", QVariantList{}}, {"EventTypes", QVariantList{3, 4, 5}}});
        // Saved queries for the query editor and the query lists.
        auto condition = [](const char* field, const char* op, const char* value) {
            // One condition of a query, held as a map of three texts: the field, the operator and
            // the value to compare with.
            return QVariantMap{{QStringLiteral("field"), QLatin1String(field)}, {QStringLiteral("op"), QLatin1String(op)},
                               {QStringLiteral("value"), QLatin1String(value)}};
        };
        make(s, nullptr, "Query", QStringLiteral("High priority test cases"),
             {{"AssetType", QStringLiteral("Case")}, {"Conditions", QVariantList{condition("Custom1", "=", "High")}}});
        make(s, nullptr, "Query", QStringLiteral("GUI scripts"),
             {{"AssetType", QStringLiteral("Script")}, {"Conditions", QVariantList{condition("Type", "=", "GUI")}}});
        // Pairs the number in a property name with the text to show for it: 19 and "User" become
        // the type "_Vex19" displayed as "User". The events in the logs carry their properties
        // under these names, so a number changed here has to change there as well.
        const std::pair<int, const char*> types[] = {
            {7, "Suite name"}, {8, "Test case id"}, {13, "Additional information"}, {15, "Script id"},
            {16, "Script source"}, {17, "Script name"}, {18, "Line"}, {19, "User"}, {22, "Computer"},
            {24, "Timer"}, {36, "Verification point"}, {37, "Verification point type"}, {64, "Actual file"},
            {65, "Baseline file"}, {66, "Current baseline"}, {67, "Tool result files"}, {81, "Suite log"},
            {82, "Error file"}, {83, "Output file"}, {84, "Attachment folder"}, {91, "Expected result"},
            {92, "Expected result file"}, {93, "Result details"}, {94, "Result details file"}};
        for (const auto& [n, display] : types)
            make(s, nullptr, "LogEventPropertyType", QStringLiteral("_Vex%1").arg(n), {{"DisplayName", QLatin1String(display)}});
        // Extraction takes the tester and the computer of each event.
        s->SetExtractedPropertyTypes({QStringLiteral("_Vex19"), QStringLiteral("_Vex22")});
    }

    // Makes three builds with three logs each: two in "Default" and one in "Nightly". The last
    // argument of writeLog is the run, 0 to 2, which shifts the times and the choice of failures
    // so that the nine logs differ.
    void logs()
    {
        const char* buildNames[] = {"Build 1", "Build 2", "Build 3"};
        int b = 0;
        for (const char* bn : buildNames) {
            ++b;
            say(QStringLiteral("Logs of %1").arg(QLatin1String(bn)));
            // The iteration is stored as a key in a property, not as a link. Build 1 takes the
            // first iteration, build 2 the second and build 3 the third; the min keeps the index
            // in range if a build name is added.
            auto build = make(s, nullptr, "Build", QLatin1String(bn),
                              {{"Description", QStringLiteral("Shop %1.%2").arg(1).arg(b)}, {"Iteration", iterations[std::min(b - 1, 2)]->Key()}});
            // These three builds alone enter the list, and the trend report takes its keys from
            // it.
            builds << build;
            // The count equals the number of logs made in the folder just below: 2 here and 1 for
            // the nightly folder.
            auto def = make(s, build, "LogFolder", QStringLiteral("Default"), {{"AutoNameCount", 2}});
            auto nightly = make(s, build, "LogFolder", QStringLiteral("Nightly"), {{"AutoNameCount", 1}});
            writeLog(s->AsLog(make(s, def, "Log", QStringLiteral("Log 1"))), b, 0);
            writeLog(s->AsLog(make(s, def, "Log", QStringLiteral("Log 2"))), b, 1);
            writeLog(s->AsLog(make(s, nightly, "Log", QStringLiteral("Nightly %1").arg(b))), b, 2);
        }
    }

    // One run of the nightly suite: every event type the viewer handles,
    // with the files they name on disk.
    void writeLog(const IVexLogPtr& log, int build, int run)
    {
        // The folders are read from the log's own properties. make set none of them, so the log
        // has to be created before its files can be placed.
        const QString vp = log->Property(QStringLiteral("VPPath")).toString();
        const QString attach = log->Property(QStringLiteral("AttachedLogFilesPath")).toString();
        const QString uaw = log->Property(QStringLiteral("UAWPath")).toString();
        // Events and case results go through this one writer and are committed together at the
        // end.
        auto w = log->OpenWriter();
        // Builds lie one day apart and runs ten minutes: build 2, run 1 starts at 86400 + 600 =
        // 87000 seconds after kStart.
        qint64 t = 3600 * 24 * (build - 1) + 600 * run;
        // Gives neighbouring runs different failures by shifting one pattern of every fourth
        // script. Build 1, run 0 has seed 3, so scripts 1 and 5 fail; run 1 has seed 4, so 0 and 4
        // fail; run 2 has seed 5 and only script 3 fails.
        const int seed = build * 3 + run;
        auto failing = [&](int k) { return (k + seed) % 4 == 0; };

        const QString agents = log->Property(QStringLiteral("AgentLogFilesPath")).toString();
        // The current baselines belong with the scripts, not with the log, so their folder comes
        // from the script source.
        const QString scriptDir = s->AssetByName(QStringLiteral("TestScriptSource"), QStringLiteral("Default"))
                                      ->Property(QStringLiteral("DataPath"))
                                      .toString();
        writeFile(agents + QStringLiteral("/suite.log"), "Suite Nightly regression started\nSuite ended\n");
        // Parent 0 puts the event at the top level. The id returned is the parent of the tester
        // events and, further down, the event of the extra case results. The log file is given
        // relative to the agents' folder, into which it was just written.
        const qint64 suite = w->AddEvent(0, ev(5, "Suite Start", QStringLiteral("Nightly regression"), result::Pass, t, 900000,
                                              {{QStringLiteral("_Vex7"), QStringLiteral("Nightly regression")},
                                               {QStringLiteral("_Vex81"), QStringLiteral("suite.log")}}));
        // Declared outside the tester loop, so that the second tester carries on with the next
        // test cases instead of repeating the first three.
        int caseIndex = 0;
        for (int vt = 1; vt <= 2; ++vt) {
            // Pads the number to three digits: "VT001" and "VT002". The same text serves as folder
            // name on disk and as the start of the relative paths in the events.
            const QString sub = QStringLiteral("VT%1").arg(vt, 3, 10, QLatin1Char('0'));
            const QString computer = computers[vt - 1]->Name();
            // The virtual testers' files are kept with the agents' log files.
            writeFile(agents + u'/' + sub + QStringLiteral("/vt.err"), "no errors\n");
            writeFile(agents + u'/' + sub + QStringLiteral("/vt.out"), "virtual tester output\nall steps run\n");
            const qint64 group = w->AddEvent(suite, ev(12, "Virtual Tester Start", QStringLiteral("Tester %1").arg(vt), result::Pass,
                                                       t + vt, 400000,
                                                       {{QStringLiteral("_Vex19"), QStringLiteral("tester%1").arg(vt)},
                                                        {QStringLiteral("_Vex22"), computer},
                                                        {QStringLiteral("_Vex84"), sub},
                                                        {QStringLiteral("_Vex82"), sub + QStringLiteral("/vt.err")},
                                                        {QStringLiteral("_Vex83"), sub + QStringLiteral("/vt.out")}}));
            // k starts again at 0 for each tester while caseIndex runs from 0 to 5 over both, so
            // each log covers the first six test cases.
            for (int k = 0; k < 3; ++k, ++caseIndex) {
                const auto& tc = cases[caseIndex % cases.size()];
                // The remainder of 4 keeps to the GUI scripts at the front of the list; over one
                // log the scripts are 0, 1, 2, 3, 0, 1.
                const auto& script = scripts[caseIndex % 4];
                const bool fails = failing(caseIndex);
                // Each script starts 20 seconds after the last and lasts 15, so they do not
                // overlap. t is not set back for the second tester, whose scripts follow in time.
                t += 20;
                const qint64 sc = w->AddEvent(group, ev(3, "Script Start", script->Name(), fails ? result::Fail : result::Pass, t, 15000,
                                                        {{QStringLiteral("_Vex15"), script->Key()},
                                                         {QStringLiteral("_Vex16"), QStringLiteral("Default")},
                                                         {QStringLiteral("_Vex17"), script->Name()},
                                                         {QStringLiteral("_Vex18"), 1},
                                                         {QStringLiteral("_Vex8"), tc->Key()}}));
                // A verification point with baseline, actual and metadata files.
                const QString vpName = script->Name().toLower().replace(u' ', u'_') + QStringLiteral("_%1").arg(k);
                // The name is the script name with k behind it, such as "login_0". Within one log
                // the six names differ, so the files written without a tester folder, like those
                // of the unexpected windows, do not overwrite each other.
                writeFile(vp + u'/' + sub + u'/' + vpName + QStringLiteral(".base.grd"), "Caption,Text\nWelcome,Hello tester\n");
                writeFile(vp + u'/' + sub + u'/' + vpName + QStringLiteral(".base.vpm"), "type=object data\n");
                // The actual file exists only for a failure; a passing verification point has
                // nothing that differs and leaves the property for it out too.
                if (fails)
                    writeFile(vp + u'/' + sub + u'/' + vpName + QStringLiteral(".act.grd"), "Caption,Text\nWelcome,Hello stranger\n");
                // The current baseline is kept with the scripts of its source.
                writeFile(scriptDir + QStringLiteral("/vp/") + vpName + QStringLiteral(".grd"), "Caption,Text\nWelcome,Hello tester\n");
                // Two kinds of path meet here: the baseline is relative to the log's verification
                // point folder and starts with the tester's folder, while the current baseline
                // starts with "vp/" and is relative to the script source's data path. The kind
                // runs through 1, 2 and 3 with k.
                LogEventRecord vpe = ev(20, "Verification Point", QStringLiteral("VP %1").arg(vpName), fails ? result::Fail : result::Pass,
                                        t + 2, 300,
                                        {{QStringLiteral("_Vex36"), vpName}, {QStringLiteral("_Vex37"), 1 + k % 3},
                                         {QStringLiteral("_Vex16"), QStringLiteral("Default")},
                                         {QStringLiteral("_Vex65"), sub + u'/' + vpName + QStringLiteral(".base.grd")},
                                         {QStringLiteral("_Vex66"), QStringLiteral("vp/") + vpName + QStringLiteral(".grd")},
                                         {QStringLiteral("_Vex18"), 5}});
                // Completes the record before it is added, because AddEvent below writes it as it
                // stands.
                if (fails) {
                    vpe.properties << LogEventProperty(QStringLiteral("_Vex64"), sub + u'/' + vpName + QStringLiteral(".act.grd"));
                    vpe.failureReason = QStringLiteral("Verification point failed");
                    vpe.failureDescription = QStringLiteral("Text differs: expected \"Hello tester\", found \"Hello stranger\"");
                }
                w->AddEvent(sc, vpe);
                if (fails) {
                    writeFile(uaw + u'/' + vpName + QStringLiteral(".uaw.txt"), "Window: Security warning\nButton: OK\n");
                    // A warning beside the failed verification point, under the same script event
                    // and two seconds later.
                    w->AddEvent(sc, ev(31, "Unexpected Active Window", QStringLiteral("Security warning"), result::Warning, t + 4, 50,
                                       {{QStringLiteral("_Vex64"), vpName + QStringLiteral(".uaw.txt")}}));
                }
                writeFile(vp + u'/' + sub + u'/' + vpName + QStringLiteral(".expected.txt"), "The welcome page greets the tester.\n");
                writeFile(vp + u'/' + sub + u'/' + vpName + QStringLiteral(".details.txt"), "Checked caption and text.\n");
                // Carries the expected result and the details both as text and as files named
                // relative to the verification point folder. Its time, t + 6, lies within the 15
                // seconds of the script.
                w->AddEvent(sc, ev(37, "Test Case Result", tc->Name(), fails ? result::Fail : result::Pass, t + 6, 10,
                                   {{QStringLiteral("_Vex8"), tc->Key()},
                                    {QStringLiteral("_Vex91"), QStringLiteral("The welcome page greets the tester.")},
                                    {QStringLiteral("_Vex92"), sub + u'/' + vpName + QStringLiteral(".expected.txt")},
                                    {QStringLiteral("_Vex93"), fails ? QStringLiteral("Greeting differs") : QStringLiteral("As expected")},
                                    {QStringLiteral("_Vex94"), sub + u'/' + vpName + QStringLiteral(".details.txt")}}));
                // A child of the tester event, like the script start it closes, and not of that
                // start; t + 15 is the moment at which the 15000 ms of the script are over.
                w->AddEvent(group, ev(4, "Script End", script->Name(), fails ? result::Fail : result::Pass, t + 15, 0,
                                      {{QStringLiteral("_Vex17"), script->Name()}}));
                CaseResultRecord r;
                r.name = tc->Name();
                r.testCaseKey = tc->Key();
                // Points to the script start event, so that the result leads to all that happened
                // under it. A result recorded by hand through RecordResult points to its own
                // result event instead.
                r.eventId = sc;
                r.actualResult = fails ? result::Fail : result::Pass;
                // Both results start out equal; the rows after the tester loop show the case where
                // they differ.
                r.interpretedResult = r.actualResult;
                r.time = kStart.addSecs(t);
                w->AddCaseResult(r);
            }
            // Memory, profiling and coverage results of the maker's tools.
            const char* tools[] = {"Memory errors", "Memory leaks", "Profile", "Function timing", "Code coverage", "Line coverage"};
            // Their result files are named by full path: one file for 24 to 26
            // (a text summary, a profile, a coverage bank saved as ".GMT"),
            // two files for 27 to 29.
            const auto& toolScript = scripts[0];
            // The event type also picks the label: tools[type - 24] gives "Memory errors" for 24
            // and "Line coverage" for 29. The files differ by type because each kind of result
            // names its files in its own way.
            for (int type = 24; type <= 29; ++type) {
                const QString base = attach + u'/' + sub + QStringLiteral("/tool%1").arg(type);
                QString named;
                if (type == 24) {
                    named = base + QStringLiteral(".txt");
                    writeFile(named, QByteArray(tools[0]) + ": none found\n");
                } else if (type == 25) {
                    named = base + QStringLiteral(".pfy");
                    writeFile(named, QByteArray(tools[1]) + ": 12 functions, 3 ms\n");
                } else if (type == 26) {
                    named = base + QStringLiteral(".bnk");
                    writeFile(base + QStringLiteral(".GMT"), QByteArray(tools[2]) + ": 81% of lines\n");
                } else {
                    writeFile(base + QStringLiteral("-a.txt"), QByteArray(tools[type - 24]) + ": part one\n");
                    writeFile(base + QStringLiteral("-b.txt"), QByteArray(tools[type - 24]) + ": part two\n");
                    // Two full paths in one property, separated by a comma and a blank.
                    named = base + QStringLiteral("-a.txt, ") + base + QStringLiteral("-b.txt");
                }
                // All six pass except type 25 of the second tester, which is a warning. Adding the
                // type to the time spreads them a second apart, from t + 54 to t + 59, just before
                // the tester's end at t + 60.
                w->AddEvent(group, ev(type, tools[type - 24], QLatin1String(tools[type - 24]),
                                      type == 25 && vt == 2 ? result::Warning : result::Pass, t + 30 + type, 100,
                                      {{QStringLiteral("_Vex16"), QStringLiteral("Default")},
                                       {QStringLiteral("_Vex17"), toolScript->Name()},
                                       {QStringLiteral("_Vex18"), 3},
                                       {QStringLiteral("_Vex67"), named}}));
            }
            // Once per log is enough, so only the first tester gets the gallery of kinds.
            if (vt == 1)
                verificationPointKinds(w, group, vp, sub, t + 40);
            // Sits under the suite, beside the tester's start event, and repeats its user,
            // computer and folder.
            w->AddEvent(suite, ev(14, "Virtual Tester End", QStringLiteral("Tester %1").arg(vt), result::Pass, t + 60, 0,
                                  {{QStringLiteral("_Vex19"), QStringLiteral("tester%1").arg(vt)}, {QStringLiteral("_Vex22"), computer},
                                   {QStringLiteral("_Vex84"), sub}}));
        }
        // Results of every kind, some interpreted differently and promoted.
        const int kinds[][3] = {{result::Warning, result::Pass, 1}, {result::Other, result::Other, 0},
                                {result::None, result::None, 0},    {result::Fail, result::Warning, 1}};
        int k = 0;
        for (const auto& kind : kinds) {
            // Carries on after the six test cases already used: with caseIndex at 6 these are
            // cases[6] to cases[9]. The remainder keeps the index valid should the list become
            // shorter.
            const auto& tc = cases[(caseIndex + k++) % cases.size()];
            CaseResultRecord r;
            r.name = tc->Name();
            r.testCaseKey = tc->Key();
            r.eventId = suite;
            // Each row of kinds holds the actual result, the interpreted result and the promotion.
            // The two promoted rows, a warning read as a pass and a failure read as a warning,
            // also get a comment.
            r.actualResult = kind[0];
            r.interpretedResult = kind[1];
            r.promoted = kind[2] != 0;
            // k has been raised already, so the four results are dated t + 101 to t + 104, after
            // the testers have ended.
            r.time = kStart.addSecs(t + 100 + k);
            r.comments = r.promoted ? QStringLiteral("Reviewed: known issue in build %1").arg(build) : QString();
            w->AddCaseResult(r);
        }
        // The events and results are stored before the log's own properties are committed and
        // before the extraction, which has to find them in the store.
        w->Commit();
        log->SetProperty(QStringLiteral("Description"), QStringLiteral("Run %1 of build %2").arg(run + 1).arg(build));
        log->Commit();
        // The last nightly run is left out of the log cache: the reports do
        // not count it until it is extracted.
        if (!(build == 3 && run == 2))
            log->Extract();
    }

    // One verification point of every kind the comparators show, each with
    // a baseline and an actual file that differ, under one script event.
    void verificationPointKinds(const IVexLogWriterPtr& w, qint64 parent, const QString& vp, const QString& sub, qint64 t)
    {
        const auto& script = scripts[1];
        // The script event counts as failed because most of the verification points below differ;
        // its id is the parent of all of them.
        const qint64 sc = w->AddEvent(parent, ev(3, "Script Start", QStringLiteral("Verification point kinds"), result::Fail, t,
                                                 5000,
                                                 {{QStringLiteral("_Vex15"), script->Key()},
                                                  {QStringLiteral("_Vex16"), QStringLiteral("Default")},
                                                  {QStringLiteral("_Vex17"), script->Name()},
                                                  {QStringLiteral("_Vex18"), 2}}));
        // A small picture as a binary PPM: a grey square with a mark whose
        // colour differs between baseline and actual.
        const auto picture = [](int r, int g, int b) {
            // A P6 header for 16 by 16 pixels with values up to 255, followed by three bytes per
            // pixel and so 768 bytes of picture.
            QByteArray p("P6\n16 16\n255\n");
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    // Columns and rows 5 to 10 form a mark of 6 by 6 pixels in the given colour;
                    // all else stays grey at 200. The baseline is drawn with a green mark and the
                    // actual picture with a red one.
                    const bool mark = x >= 5 && x < 11 && y >= 5 && y < 11;
                    p.append(char(mark ? r : 200)).append(char(mark ? g : 200)).append(char(mark ? b : 200));
                }
            return p;
        };
        struct Kind {
            const char* label;
            const char* ext;
            int vpType;
            QByteArray baseline;
            QByteArray actual;
            bool metadata;
        };
        // Each row gives the label, file ending, kind number, both contents and whether a metadata
        // file is written. Baseline and actual differ in one place, for instance 1.20 against 1.40
        // in the grid. The web site has an empty actual content and is the only row with metadata.
        const Kind kinds[] = {
            {"Text", ".txt", 4, "Welcome\nSigned in as tester\nBasket: 2 items\n", "Welcome\nSigned in as stranger\nBasket: 2 items\n", false},
            {"Grid", ".csv", 2, "Item,Price\nBook,12.50\nPen,1.20\n", "Item,Price\nBook,12.50\nPen,1.40\n", false},
            {"Object properties", ".obp", 1, "Caption=Shop\nEnabled=True\nWidth=640\n", "Caption=Shop\nEnabled=False\nWidth=640\n", false},
            {"Image", ".img", 5, picture(0, 120, 0), picture(200, 0, 0), false},
            {"Web site", ".cwm", 10, "https://shop.example/\t200\thome\nhttps://shop.example/cart\t200\tcart\n", {}, true},
            {"Functional", ".vofvp", 11, "Control=LoginButton\nState=Enabled\n", "Control=LoginButton\nState=Disabled\n", false},
        };
        int n = 0;
        for (const Kind& k : kinds) {
            // Numbers the files within the tester's folder, so the first baseline is
            // VT001/kind1.base.txt. The stem has no root folder because the events store it as it
            // is.
            const QString stem = sub + QStringLiteral("/kind%1").arg(++n);
            writeFile(vp + u'/' + stem + QStringLiteral(".base") + QLatin1String(k.ext), k.baseline);
            if (k.metadata)
                writeFile(vp + u'/' + stem + QStringLiteral(".vpm"), "pages=2\nlinks checked=2\n");
            // An empty actual content means there was nothing to compare, so the event passes;
            // that applies to the web site alone. The others fail and get their actual file and a
            // reason below.
            LogEventRecord e = ev(20, "Verification Point", QStringLiteral("VP %1").arg(QLatin1String(k.label)),
                                  k.actual.isEmpty() ? result::Pass : result::Fail, t + n, 100,
                                  {{QStringLiteral("_Vex36"), QLatin1String(k.label)}, {QStringLiteral("_Vex37"), k.vpType},
                                   {QStringLiteral("_Vex16"), QStringLiteral("Default")},
                                   {QStringLiteral("_Vex65"), stem + QStringLiteral(".base") + QLatin1String(k.ext)}});
            if (!k.actual.isEmpty()) {
                writeFile(vp + u'/' + stem + QStringLiteral(".act") + QLatin1String(k.ext), k.actual);
                e.properties << LogEventProperty(QStringLiteral("_Vex64"), stem + QStringLiteral(".act") + QLatin1String(k.ext));
                e.failureReason = QStringLiteral("Verification point failed");
            }
            w->AddEvent(sc, e);
        }
        // A verification point of type 15 leads to its expected-result and
        // result-detail files instead.
        writeFile(vp + u'/' + sub + QStringLiteral("/manual.expected.txt"), "The order is confirmed by mail.\n");
        writeFile(vp + u'/' + sub + QStringLiteral("/manual.details.txt"), "Mail arrived after 2 minutes.\n");
        // Names neither baseline nor actual file, only the expected and detail files, and passes.
        w->AddEvent(sc, ev(20, "Verification Point", QStringLiteral("VP Manual check"), result::Pass, t + 10, 100,
                           {{QStringLiteral("_Vex36"), QStringLiteral("Manual check")}, {QStringLiteral("_Vex37"), 15},
                            {QStringLiteral("_Vex92"), sub + QStringLiteral("/manual.expected.txt")},
                            {QStringLiteral("_Vex94"), sub + QStringLiteral("/manual.details.txt")}}));
    }

    // A load-test run of the "Load - browse and buy" suite with its master log.
    void loadTest()
    {
        // Needs the callback for the master log, which Fill checks before calling this step. The
        // assets come first, because the paths the callbacks write to are read from the log's
        // properties.
        say(QStringLiteral("Load-test log"));
        auto build = make(s, nullptr, "Build", QStringLiteral("Load tests"), {{"Description", QStringLiteral("Performance runs")}});
        auto folder = make(s, build, "LogFolder", QStringLiteral("Performance"), {{"AutoNameCount", 1}});
        auto log = s->AsLog(make(s, folder, "Log", QStringLiteral("Browse and buy 20 users")));
        const QString master = log->Property(QStringLiteral("MasterLogFilePath")).toString();
        // The run map lies beside the agent logs, where the filter wizard reads it.
        const QString runMap = log->Property(QStringLiteral("AgentLogFilesPath")).toString() + QStringLiteral("/run_mapfile");
        // The folder has to exist before the callback is asked to write the run map into it.
        QDir().mkpath(QFileInfo(runMap).absolutePath());
        // Master log and run map are written in one call, and a false result ends the fill.
        if (!opt.writeMasterLog(master, runMap))
            ThrowError(err::CreateFailed, QStringLiteral("Writing the master log %1 failed.").arg(master), QStringLiteral("VexDemo"));
        if (opt.writeResourceCounters) {
            // The computers of the "Performance rig" list, the driving one first.
            const QString agents = log->Property(QStringLiteral("AgentLogFilesPath")).toString();
            QDir().mkpath(agents);
            // Passes the same two machines, in the same order, that machines linked to the rig.
            // The counters are optional; without the callback the load test has only its master
            // log.
            if (!opt.writeResourceCounters(agents, master, {computers[4]->Name(), computers[0]->Name()}))
                ThrowError(err::CreateFailed, QStringLiteral("Writing the resource counters in %1 failed.").arg(agents),
                           QStringLiteral("VexDemo"));
        }
        auto w = log->OpenWriter();
        // A small log of its own: one suite event of ten minutes and two tester events beneath it
        // that start at 1 and 2 seconds and last 590 seconds, so both end before the suite does.
        const qint64 suite = w->AddEvent(0, ev(5, "Suite Start", QStringLiteral("Load - browse and buy"), result::Pass, 0, 600000,
                                              {{QStringLiteral("_Vex7"), QStringLiteral("Load - browse and buy")}}));
        for (int g = 1; g <= 2; ++g)
            w->AddEvent(suite, ev(12, "Virtual Tester Start", QStringLiteral("Group %1").arg(g), result::Pass, g, 590000,
                                  {{QStringLiteral("_Vex22"), computers[4]->Name()}}));
        w->Commit();
        // Made as a child of the log and not of its folder; the file it names lies in the log's
        // own performance folder.
        make(s, log, "LTPerformanceRO", QStringLiteral("Performance"),
             {{"FilePath", log->Property(QStringLiteral("PerformanceDataPath")).toString() + QStringLiteral("/performance.out")}});
        make(s, nullptr, "LTPerformanceReport", QStringLiteral("Response times"), {{"Description", QStringLiteral("Performance of every command")}});
    }

    // A test case that a run can play: its automated implementation is a
    // virtual-user script of the load-script source, which the execution
    // engine runs (the other test cases name GUI scripts). It comes last, so
    // that the assets made before it keep their keys.
    void playableCase()
    {
        say(QStringLiteral("A test case a run plays"));
        // Plan and script are looked up by name: planning kept the plan in a local variable, and
        // the shop scripts were never put in the scripts list.
        const auto plan = s->AssetByName(QStringLiteral("TestPlan"), QStringLiteral("Web shop"));
        const auto script = s->AssetByName(QStringLiteral("Script"), QStringLiteral("shop_browse"));
        const QString name = QStringLiteral("Browse the shop");
        // A folder of its own in the plan, as neither the table of test cases nor its folders are
        // at hand any more.
        auto load = make(s, plan, "CaseF", QStringLiteral("Load"));
        auto tc = make(s, load, "Case", name,
                       {{"Custom1", QStringLiteral("Medium")},
                        {"Custom2", QStringLiteral("Regression")},
                        {"Custom3", QString()},
                        {"ManualImplementation", QStringLiteral("1. Open the shop.\n2. %1.\n3. Check the result.").arg(name)},
                        {"ManualSteps", ManualStepsOf(name)},
                        {"AutoImplementation", script->Name()},
                        {"PointsAttempted", 3},
                        {"PointsPass", 3},
                        {"PointsFail", 0}});
        // Shares REQ-003, the product search, with the two search test cases and goes to
        // "Iteration 2".
        tc->AddLink(QStringLiteral("TestInputs"), inputs[2]);
        tc->AddLink(QStringLiteral("Iterations"), iterations[1]);
        cases << tc;
    }

    // Turns the typed properties of a report into the form assets store: single values through
    // EncodeValue, lists through StoredList, all in one map under their own names. The lists go in
    // second, so a name used for both would keep the list. The encoding has to happen here because
    // make stores the values as it gets them.
    void reportDefinition(const char* type, const QString& name, const CReportRunProperties& p)
    {
        QVariantMap stored;
        for (auto it = p.Values().begin(); it != p.Values().end(); ++it)
            stored.insert(it.key(), CReportRunProperties::EncodeValue(it.value()));
        for (auto it = p.Lists().begin(); it != p.Lists().end(); ++it)
            stored.insert(it.key(), CReportRunProperties::StoredList(it.value()));
        make(s, nullptr, type, name, stored);
    }

    // What a run preparation of the demo suites reads: option collections
    // of script types, sources and scripts, the configurations' conditions,
    // a computer list member that does not run tests and one with a virtual
    // machine host.
    void runPreparation()
    {
        say(QStringLiteral("Run preparation settings"));
        // Changes an asset that exists already, so it ends with Commit, where make ends with
        // Create. All values are staged first and stored by that one call. The asset is found by
        // name, which is why this step follows the ones that make computers, scripts and
        // configurations.
        const auto setProps = [&](const char* type, const char* name, const QVariantMap& props) {
            auto a = s->AssetByName(QLatin1String(type), QLatin1String(name));
            for (auto it = props.cbegin(); it != props.cend(); ++it)
                a->SetProperty(it.key(), it.value());
            a->Commit();
        };
        // The options are stored in two shapes on purpose of coverage: here as a list of maps with
        // name and value, on the GUI type below as one map from name to value. Code that reads
        // them meets both.
        setProps("TestScriptType", "Command line",
                 {{"ExecutionOptions", QVariantList{QVariantMap{{"name", "Timeout"}, {"value", "30"}},
                                                    QVariantMap{{"name", "Shell"}, {"value", "/bin/sh"}}}}});
        setProps("TestScriptType", "GUI", {{"ExecutionOptions", QVariantMap{{QStringLiteral("Think time"), QStringLiteral("2")}}}});
        setProps("TestScriptSource", "Default", {{"Options", QVariantMap{{QStringLiteral("Datastore"), QStringLiteral("shop")}}}});
        setProps("Script", "Login",
                 {{"Options", QVariantMap{{QStringLiteral("Window"), QStringLiteral("Shop")}}},
                  {"TestToolOptions", QVariantMap{{QStringLiteral("Recorder"), QStringLiteral("off")}}}});
        setProps("Configuration", "Linux with Firefox",
                 {{"Description", QStringLiteral("Linux desktop")}, {"AttributeOperators", QVariantMap{{QStringLiteral("Browser"), 7}}}});
        setProps("Configuration", "Windows with Edge", {{"Description", QStringLiteral("Windows desktop")}});
        // Found by name because machines did not keep the list. The two computers added below are
        // left out of computers, so the logs never name them.
        auto lab = s->AssetByName(QStringLiteral("ComputerList"), QStringLiteral("Functional lab"));
        lab->AddLink(QStringLiteral("Computers"),
                     make(s, nullptr, "Computer", QStringLiteral("lab-vm-01"),
                          {{"NetworkAddress", QStringLiteral("10.20.0.90")}, {"UsageFlags", 7},
                           {"Description", QStringLiteral("VMHOST_INFO=vmhost-01;/vms/lab-vm-01.cfg\r\nRack 9")}}));
        // Its usage flags are 3, where each other computer made here has 7.
        lab->AddLink(QStringLiteral("Computers"),
                     make(s, nullptr, "Computer", QStringLiteral("lab-spare-01"),
                          {{"NetworkAddress", QStringLiteral("10.20.0.91")}, {"UsageFlags", 3},
                           {"Description", QStringLiteral("Spare, not for playback")}}));
    }

    // Needs the builds from logs and the plans from planning, whose keys go into the definitions.
    // It runs before the load test, so the keys collected here cover the three shop builds only.
    void reports()
    {
        say(QStringLiteral("Reports"));
        const QString dir = s->DataFolder() + QStringLiteral("/reports");
        QVariantList plans;
        // Collections count from 1. The keys are kept as text inside a QVariant, the form in which
        // Key() returns them.
        for (int i = 1; i <= s->Assets(QStringLiteral("TestPlan"))->Count(); ++i)
            plans << s->Assets(QStringLiteral("TestPlan"))->Item(i)->Key();
        QVariantList buildKeys;
        for (const auto& b : builds)
            buildKeys << b->Key();
        // Definitions in the form the reports keep them: typed values and
        // lists, as a definition saved by a report form.
        auto i32 = [](qint32 v) { return QVariant::fromValue(v); };
        // Copies a plain list of values into the array type that the report properties take, in
        // the same order.
        auto list = [](const QVariantList& values) {
            CVexVariantArray a;
            for (const QVariant& v : values)
                a.Add(v);
            return a;
        };
        CReportRunProperties dist;
        dist.Set(QStringLiteral("Title"), QStringLiteral("Test cases per plan"));
        dist.Set(QStringLiteral("Style"), i32(1));
        // The definitions that distribute over 9 also list the plan keys as the values to show;
        // the ones that distribute over 8 give no such list.
        dist.Set(QStringLiteral("DistributeOver"), i32(9));
        dist.SetList(QStringLiteral("DistributeOverValues"), list(plans));
        dist.Set(QStringLiteral("Stack"), i32(0));
        dist.SetList(QStringLiteral("ShowValues"), list({i32(14)}));
        dist.Set(QStringLiteral("TestCaseQuery"), QStringLiteral(" "));
        reportDefinition("TCDistReport", QStringLiteral("Test cases per plan"), dist);
        CReportRunProperties results;
        results.Set(QStringLiteral("Title"), QStringLiteral("Results per build"));
        results.Set(QStringLiteral("Style"), i32(2));
        results.Set(QStringLiteral("DistributeOver"), i32(8));
        results.Set(QStringLiteral("Stack"), i32(12));
        reportDefinition("TCResDistReport", QStringLiteral("Results per build"), results);
        CReportRunProperties trend;
        trend.Set(QStringLiteral("Title"), QStringLiteral("Pass trend"));
        trend.Set(QStringLiteral("TrendOver"), i32(0));
        // The keys stand in build order, and the count of 3 set below equals their number.
        trend.SetList(QStringLiteral("TrendOverValues"), list(buildKeys));
        trend.Set(QStringLiteral("TrendOn"), i32(1));
        trend.SetList(QStringLiteral("ShowValues"), list({i32(1), i32(2)}));
        trend.Set(QStringLiteral("TrendOverInterval"), i32(0));
        trend.Set(QStringLiteral("TrendOverCount"), i32(3));
        trend.Set(QStringLiteral("TrendOverDateStart"), kStart);
        reportDefinition("TCTrendReport", QStringLiteral("Pass trend"), trend);
        // The tree report of each kind: the test plans with their suspicion,
        // and every test-input source with the test cases behind its inputs.
        CReportRunProperties planTree;
        planTree.Set(QStringLiteral("Title"), QStringLiteral("Test plan tree"));
        planTree.Set(QStringLiteral("Style"), i32(6));
        planTree.Set(QStringLiteral("DistributeOver"), i32(9));
        planTree.SetList(QStringLiteral("DistributeOverValues"), list(plans));
        planTree.SetList(QStringLiteral("ShowValues"), list({i32(11), i32(7), i32(15), i32(16)}));
        planTree.Set(QStringLiteral("TestCaseQuery"), QStringLiteral(" "));
        reportDefinition("TCResDistReport", QStringLiteral("Test plan tree"), planTree);
        CReportRunProperties inputTree;
        inputTree.Set(QStringLiteral("Title"), QStringLiteral("Test input tree"));
        inputTree.Set(QStringLiteral("Style"), i32(6));
        inputTree.Set(QStringLiteral("DistributeOver"), i32(8));
        inputTree.Set(QStringLiteral("Stack"), i32(12));
        // These values are texts, whereas the show values of the other definitions are 32-bit
        // integers. The type is kept with the value, so the two are not interchangeable.
        inputTree.SetList(QStringLiteral("StackValues"),
                          list({QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("12"),
                                QStringLiteral("13"), QStringLiteral("7")}));
        inputTree.Set(QStringLiteral("TestCaseQuery"), QStringLiteral(" "));
        reportDefinition("TCDistReport", QStringLiteral("Test input tree"), inputTree);
        // A listing's layout: a copy of its type's standard layout, named
        // after the listing, in the type's layout folder (when the caller
        // names the standard layouts).
        auto listingLayout = [&](const char* listed, bool extended, const QString& name) {
            // The type object supplies both the name to ask the caller for and the path of the
            // layout file.
            const CListingType listing(s, QLatin1String(listed));
            QString why;
            // Three outcomes: without a callback the layout is an empty array and no file is
            // written; a callback that returns nothing has failed and ends the fill with its
            // reason; a non-empty layout is copied under the listing's name.
            const std::optional<QByteArray> layout =
                opt.standardListingLayout ? opt.standardListingLayout(listing.Name(), extended, &why)
                                          : std::optional<QByteArray>(QByteArray());
            if (!layout)
                ThrowError(err::CreateFailed,
                           QStringLiteral("Cannot read the standard layout of %1. %2").arg(listing.Name(), why),
                           QStringLiteral("VexDemo"));
            // A type without a standard layout keeps a listing without one.
            if (!layout->isEmpty()) {
                writeFile(listing.LayoutFile(name), *layout);
            }
            // The name comes back unchanged, so the call can stand inside the property map of the
            // listing and write the file on the way. The property therefore holds the listing's
            // name and not a full path.
            return name;
        };
        make(s, nullptr, "ListingReport", QStringLiteral("All test cases"),
             {{"LayoutFilePath", listingLayout("TestPlan", false, QStringLiteral("All test cases"))}, {"Extended", 0},
              {"AssetType", QStringLiteral("TestPlan")},
              {"Description", QStringLiteral("Every test case with its priority")}});
        // A listing of each family the report browser shows apart: scripts,
        // computers, logs, and the logs' extended data.
        make(s, nullptr, "ListingReport", QStringLiteral("Script catalogue"),
             {{"LayoutFilePath", listingLayout("Script", false, QStringLiteral("Script catalogue"))}, {"Extended", 0},
              {"AssetType", QStringLiteral("Script")}, {"Description", QStringLiteral("Every test script")}});
        make(s, nullptr, "ListingReport", QStringLiteral("Lab machines"),
             {{"LayoutFilePath", listingLayout("Computer", false, QStringLiteral("Lab machines"))}, {"Extended", 0},
              {"AssetType", QStringLiteral("Computer")}, {"Description", QStringLiteral("The computers of the lab")}});
        make(s, nullptr, "ListingReport", QStringLiteral("Nightly logs"),
             {{"LayoutFilePath", listingLayout("Log", false, QStringLiteral("Nightly logs"))}, {"Extended", 0},
              {"AssetType", QStringLiteral("Log")}, {"Description", QStringLiteral("The logs of every build")}});
        // The only listing with the extended layout: the true passed for the layout and the 1 in
        // "Extended" belong together, as do false and 0 in the others.
        make(s, nullptr, "ListingReport", QStringLiteral("Event details"),
             {{"LayoutFilePath", listingLayout("Log", true, QStringLiteral("Event details"))}, {"Extended", 1},
              {"AssetType", QStringLiteral("Log")}, {"Description", QStringLiteral("The events of the cached logs")}});
        make(s, nullptr, "LTStatusReport", QStringLiteral("Command status"),
             {{"Description", QStringLiteral("Passed and failed commands")}});
        // One listing of every other listed type, and a definition of every
        // other load-test report, so that each family of the report browser
        // holds one.
        const std::pair<const char*, const char*> listings[] = {
            {"Suite", "Suites and their scripts"},   {"Session", "Recorded sessions"},
            {"TestUser", "Testers"},                 {"Build", "Builds by state"},
            {"ComputerList", "Lab groups"},          {"Configuration", "Configurations in use"},
            {"Iteration", "Iteration plan"}};
        // Each of these types gets one listing whose layout file carries the display name of the
        // report, such as "Lab groups" for "ComputerList".
        for (const auto& [listed, name] : listings)
            make(s, nullptr, "ListingReport", QLatin1String(name),
                 {{"LayoutFilePath", listingLayout(listed, false, QLatin1String(name))}, {"Extended", 0},
                  {"AssetType", QLatin1String(listed)},
                  {"Description", QStringLiteral("A listing of every %1").arg(QLatin1String(listed))}});
        // Listings whose layouts are the standard ones: the builds (with
        // the "Build Name" parameter where the layout asks for one) and the
        // test logs.
        const std::pair<const char*, const char*> standardListings[] = {{"Build", "Build Listing"},
                                                                        {"Log", "Test Log Listing"}};
        for (const auto& [listed, name] : standardListings) {
            // Built a second time here, beside the one inside listingLayout, because its name and
            // display name go into the asset as well.
            const CListingType listing(s, QLatin1String(listed));
            make(s, nullptr, "ListingReport", QLatin1String(name),
                 {{"LayoutFilePath", listingLayout(listed, false, QLatin1String(name))}, {"Extended", 0},
                  {"AssetType", listing.Name()},
                  {"Description", QStringLiteral("The project's %1s, listed with the standard layout")
                                      .arg(listing.DisplayName().toLower())}});
        }
        const std::pair<const char*, const char*> loadTest[] = {
            {"LTResponseReport", "Response over the run"}, {"LTUsageReport", "Commands per tester"},
            {"LTCompareReport", "Before and after"},       {"LTTraceReport", "Command order"},
            {"LTAnalogReport", "Command data values"},     {"LTPerformanceReport", "Command times"}};
        // One definition per load-test report type, with the name doubling as description. When
        // the load test runs, it adds a second report of the performance type.
        for (const auto& [type, name] : loadTest)
            make(s, nullptr, type, QLatin1String(name), {{"Description", QLatin1String(name)}});
    }
};

} // namespace

// Runs the steps in the order their shared data demands. Computers and scripts come first,
// planning uses scripts and inputs, the test-input sources link to planned test cases, run
// preparation changes assets found by name, and the logs need all of these. Load test, parcel and
// large log depend on the options.
void VexDemo::Fill(const IVexServerPtr& server, const VexDemoOptions& options)
{
    // A single build is taken as the sign that the project is in use, and the check comes before
    // anything is written. A project with other assets but no build passes it.
    if (server->Assets(QStringLiteral("Build"))->Count() > 0)
        ThrowError(err::SameName, QStringLiteral("The project holds assets already."), QStringLiteral("VexDemo"));
    // The seven empty braces stand for the seven asset lists, which start empty.
    Demo d{server, options, {}, {}, {}, {}, {}, {}, {}};
    d.machines();
    d.scriptsAndInputs();
    d.planning();
    d.testInputSources();
    d.suites();
    d.runPreparation();
    d.filtersAndTypes();
    d.logs();
    d.reports();
    // Without a writer for the master log the whole load test is left out, its build and log
    // included.
    if (options.writeMasterLog)
        d.loadTest();
    if (options.writeParcel) {
        // A parcel of several kinds, for the parcel browser.
        d.say(QStringLiteral("Test asset parcel"));
        QStringList keys;
        // A null name means "the first asset of this type, if there is one", while a named asset
        // is looked up directly. The keys are collected in table order.
        const std::pair<const char*, const char*> assets[] = {
            {"TestPlan", "Mobile app"}, {"Iteration", nullptr}, {"Configuration", nullptr},
            {"ComputerList", "Functional lab"}, {"Computer", "lab-linux-01"}, {"TestScriptType", "GUI"},
            {"TestScriptSource", "Default"}, {"Script", "Login"}, {"Script", "Browse and buy"},
            {"LogFilter", nullptr}, {"Build", "Build 1"}};
        for (const auto& [type, name] : assets) {
            if (name) {
                keys << server->AssetByName(QLatin1String(type), QLatin1String(name))->Key();
                continue;
            }
            const auto all = server->Assets(QLatin1String(type));
            // Item(1) would throw on an empty collection, so a type without assets is passed over.
            if (all->Count() > 0)
                keys << all->Item(1)->Key();
        }
        const QString dir = server->DataFolder() + QStringLiteral("/parcels");
        // The folder is made here because the callback receives only a file path.
        QDir().mkpath(dir);
        if (!options.writeParcel(keys, dir + QStringLiteral("/Demo assets.xpt")))
            ThrowError(err::General, QStringLiteral("The demo parcel could not be written."), QStringLiteral("VexDemo"));
    }
    // A size of 0 leaves the large log out. Its build and folder are separate from the others, and
    // they are made after reports has collected its keys.
    if (options.largeEvents > 0) {
        d.say(QStringLiteral("Large log: %1 events, %2 results").arg(options.largeEvents).arg(options.largeResults));
        auto build = make(server, nullptr, "Build", QStringLiteral("Scale"));
        auto folder = make(server, build, "LogFolder", QStringLiteral("Load"));
        auto log = server->AsLog(make(server, folder, "Log", QStringLiteral("Large log")));
        WriteLargeLog(log, options.largeEvents, options.largeResults, [&](qint64 done) {
            d.say(QStringLiteral("  %1 events").arg(done));
        });
    }
    d.playableCase();
}

// Writes a log of exactly the given number of events, followed by the results, through one writer
// that is committed once at the end. It returns the id of the last "Step" event written, the end
// of a chain twelve deep when that chain was not cut short, and 0 when no step was written at all.
qint64 VexDemo::WriteLargeLog(const IVexLogPtr& log, qint64 events, qint64 results,
                              const std::function<void(qint64)>& progress)
{
    auto w = log->OpenWriter();
    Lcg rnd;
    qint64 written = 0;
    qint64 deepest = 0;
    qint64 scriptNo = 0;
    qint64 t = 0;
    // Top level: scripts of about 1000 events each; inside, groups of
    // verification points and, in every script, one chain twelve deep.
    while (written < events) {
        ++scriptNo;
        // The time is raised after use, so script 1 starts at second 0 and the events inside it
        // lie at second 1, which is also where script 2 starts.
        const qint64 script = w->AddEvent(0, ev(3, "Script Start", QStringLiteral("Script %1").arg(scriptNo), result::Pass, t++, 1000,
                                                {{QStringLiteral("_Vex17"), QStringLiteral("Script %1").arg(scriptNo)},
                                                 {QStringLiteral("_Vex18"), 1}}));
        ++written;
        qint64 parent = script;
        // Each step becomes the parent of the next, which builds the chain; written is counted in
        // the loop header together with the depth.
        for (int depth = 0; depth < 12 && written < events; ++depth, ++written)
            parent = deepest = w->AddEvent(parent, ev(13, "Step", QStringLiteral("Step %1").arg(depth + 1), result::Pass, t, 10));
        for (int g = 0; g < 20 && written < events; ++g) {
            const qint64 group = w->AddEvent(script, ev(12, "Virtual Tester Start", QStringLiteral("Group %1").arg(g + 1), result::Pass, t, 100));
            ++written;
            for (int v = 0; v < 48 && written < events; ++v, ++written) {
                const quint32 r = rnd.next();
                // About one in ten fails. The groups and scripts above are marked as passed
                // regardless, since they are written before their contents are drawn.
                const int res = r % 10 == 0 ? result::Fail : result::Pass;
                w->AddEvent(group, ev(20, "Verification Point", QStringLiteral("VP %1").arg(v + 1), res, t, 5,
                                      {{QStringLiteral("_Vex36"), QStringLiteral("vp%1").arg(r % 1000)}, {QStringLiteral("_Vex37"), 1}}));
            }
        }
        // Reports after every hundredth script, which is every 99300 events while the scripts are
        // full.
        if (progress && scriptNo % 100 == 0)
            progress(written);
    }
    for (qint64 i = 0; i < results; ++i) {
        // A single draw supplies all fields of a result. For 1234567 the name is "Case 34567" and
        // the actual result 1 + 3 = 4; shifted by 8 it is 4822, which leaves 2 when divided by 5,
        // so the interpreted result stays 4; shifted by 12 it is 301, a multiple of 7, so the
        // result is promoted.
        const quint32 r = rnd.next();
        CaseResultRecord rec;
        rec.name = QStringLiteral("Case %1").arg(r % 100000, 5, 10, QLatin1Char('0'));
        // Takes the event ids to run from 1 to written and picks one of them. The max keeps the
        // divisor from being 0 when no events were asked for.
        rec.eventId = 1 + qint64(r % quint32(std::max<qint64>(written, 1)));
        rec.actualResult = 1 + int(r % 4);
        // In about one of five results the interpreted value is drawn anew from other bits; it can
        // still come out equal to the actual one.
        rec.interpretedResult = (r >> 8) % 5 == 0 ? 1 + int((r >> 4) % 4) : rec.actualResult;
        rec.promoted = (r >> 12) % 7 == 0;
        // About when its event ran: the scripts start a second apart.
        rec.time = kStart.addSecs(rec.eventId / 1000).addMSecs(r % 1000);
        w->AddCaseResult(rec);
    }
    // Events and results are committed here together.
    w->Commit();
    return deepest;
}

} // namespace vex
