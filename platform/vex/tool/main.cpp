// casewright-admin: administration of Casewright projects.
//
// Passwords are never taken from the command line: they come from the
// environment variable CASEWRIGHT_PASSWORD or are asked on the terminal.
#include "platform/admin/vaserver.h"
#include "platform/analyzer/masterlog.h"
#include "platform/analyzer/resourcecounterfile.h"
#include "platform/defects/defectdemo.h"
#include "platform/defects/defectstore.h"
#include "platform/print/printengine.h"
#include "platform/secret/secret.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexdemo.h"
#include "suite/demosuite.h"
#include "platform/vex/vexserver.h"
#include "platform/vexui/parcelwriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

const char* kUsage =
    "usage: casewright-admin COMMAND --project FILE [options]\n"
    "\n"
    "commands:\n"
    "  create      create a project (SQLite file beside FILE, or --postgres CONNINFO)\n"
    "              options: --name NAME  --admin USER (default admin)  --postgres CONNINFO\n"
    "  add-user    add a user: --user NAME [--administrator]\n"
    "  set-password  set a user's password: --user NAME\n"
    "  grant       set rights: --user NAME --type TYPE|* --rights change,delete,customize|none\n"
    "  users       list the users\n"
    "  list        list assets: [--type TYPE] [--user NAME]\n"
    "  defects     associate the project with a defect database, made when missing:\n"
    "              --database NAME (letters, digits, underscores), or --database none\n"
    "  demo        create (when missing) and fill a demo project, associated with the defect\n"
    "              database Demo_Defects: [--user NAME] [--postgres CONNINFO]\n"
    "              [--large] (1,000,000 events and 100,000 results) [--events N] [--results N]\n"
    "\n"
    "Passwords come from CASEWRIGHT_PASSWORD or are asked on the terminal.\n"
    "PostgreSQL passwords come from libpq's password file, service file or PGPASSWORD,\n"
    "never from CONNINFO or the project file.\n";

// The command line split into a command, options with a value and bare flags. The default in
// value() applies only when the option is absent: an option given as an empty string stays empty.
struct Args
{
    QString command;
    QMap<QString, QString> values;
    QSet<QString> flags;
    QString value(const char* name, const QString& def = {}) const { return values.value(QLatin1String(name), def); }
    bool flag(const char* name) const { return flags.contains(QLatin1String(name)); }
};

// Returns false for a malformed line, upon which main prints the usage. Option names are not
// checked against the command, so one it does not use is ignored. When an option is repeated the
// last value wins.
bool parse(const QStringList& argv, Args& a)
{
    static const QSet<QString> flagNames{QStringLiteral("administrator"), QStringLiteral("large")};
    if (argv.size() < 2)
        return false;
    a.command = argv.at(1);
    for (int i = 2; i < argv.size(); ++i) {
        const QString& arg = argv.at(i);
        if (!arg.startsWith(QLatin1String("--")))
            return false;
        const QString name = arg.mid(2);
        // Tested before a value is looked for, so the option is refused whether or not a password
        // follows it.
        if (name == QLatin1String("password")) {
            std::fprintf(stderr, "casewright-admin: passwords are not taken from the command line; "
                                 "set CASEWRIGHT_PASSWORD or answer the prompt\n");
            std::exit(2);
        }
        if (flagNames.contains(name)) {
            a.flags.insert(name);
        } else if (i + 1 < argv.size()) {
            // The next argument is taken as the value whatever it looks like, and the increment
            // keeps the loop from reading it as an option: "--user anna" stores user = anna and
            // moves on two places.
            a.values.insert(name, argv.at(++i));
        } else {
            return false;
        }
    }
    return true;
}

// Asks on the controlling terminal rather than stdin, so the prompt works when input or output is
// redirected. Without a terminal it returns an empty string, which password() treats as no
// password.
QString readHidden(const char* prompt)
{
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return {};
    std::fputs(prompt, tty);
    std::fflush(tty);
    termios old {};
    const int fd = fileno(tty);
    const bool isTerm = tcgetattr(fd, &old) == 0;
    if (isTerm) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also throws away input typed before the prompt, so stray keys do not become
        // part of the password.
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    char buf[1024] = {};
    const bool got = std::fgets(buf, sizeof buf, tty) != nullptr;
    // Echo is restored before anything else is done with the input; otherwise the user's shell
    // would be left without it after the program ends.
    if (isTerm)
        tcsetattr(fd, TCSAFLUSH, &old);
    // The user's Enter was not echoed, so the cursor is moved to a new line here.
    std::fputs("\n", tty);
    std::fclose(tty);
    QString s = got ? QString::fromUtf8(buf) : QString();
    // Only line ends are removed; spaces at either end belong to the password.
    while (s.endsWith(u'\n') || s.endsWith(u'\r'))
        s.chop(1);
    return s;
}

// The password for user: from CASEWRIGHT_PASSWORD, else asked (twice when
// it is a new one).
QString password(const QString& user, bool isNew)
{
    // This short run holds a clear password from here to its end: no core dump.
    static secret::NoCoreDumps noCoreDumps;
    // Taken out of the environment block at the first use (it no longer
    // shows in /proc/PID/environ), kept for the rest of this short run.
    static const std::optional<QString> fromEnvironment = secret::TakeEnvironment("CASEWRIGHT_PASSWORD");
    // The environment value serves each request in the run and is not confirmed, even for a new
    // password. An empty variable counts as unset and leads to the prompt.
    if (fromEnvironment && !fromEnvironment->isEmpty())
        return *fromEnvironment;
    const QByteArray prompt = QStringLiteral("Password for %1: ").arg(user).toUtf8();
    const QString first = readHidden(prompt.constData());
    if (first.isEmpty()) {
        std::fprintf(stderr, "casewright-admin: no password (set CASEWRIGHT_PASSWORD or run on a terminal)\n");
        std::exit(2);
    }
    // The second prompt appears only for a new password, where a typing slip would otherwise be
    // stored unnoticed.
    if (isNew && readHidden("Again: ") != first) {
        std::fprintf(stderr, "casewright-admin: the passwords differ\n");
        std::exit(2);
    }
    return first;
}

// Turns a comma-separated list into the rights mask, or -1 when a word is unknown. "change,delete"
// gives 1 | 2 = 3. "none" adds no bit, so "none,change" is the same as "change", and empty text
// gives 0.
int rightsMask(const QString& text)
{
    int mask = 0;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("change"))
            mask |= vex::right::Change;
        else if (part == QLatin1String("delete"))
            mask |= vex::right::Delete;
        else if (part == QLatin1String("customize") || part == QLatin1String("customise"))
            mask |= vex::right::Customize;
        else if (part == QLatin1String("all"))
            mask |= vex::right::All;
        else if (part != QLatin1String("none"))
            return -1;
    }
    return mask;
}

void createProject(const Args& a, const QString& path)
{
    // The default name is the file name without its last suffix: "demo.v1.vex" gives "demo.v1".
    const QString name = a.value("name", QFileInfo(path).completeBaseName());
    const QString admin = a.value("admin", QStringLiteral("admin"));
    // The mere presence of --postgres selects the backend; its value is the connection string.
    const auto file = a.values.contains(QStringLiteral("postgres"))
        ? vex::VexProjectFile::ForPostgres(path, name, a.value("postgres"))
        : vex::VexProjectFile::ForSqlite(path, name);
    // The password is an argument, so it is obtained before CreateProject starts: giving up at the
    // prompt leaves nothing half made.
    vex::VexAdmin::CreateProject(file, admin, password(admin, true));
    std::printf("created %s (%s)\n", qPrintable(file.path), file.backend == vex::Backend::Sqlite ? "sqlite" : "postgresql");
}

vex::IVexServerPtr login(const QString& path, const QString& user)
{
    auto server = vex::CreateVexServer();
    server->Login(false, path, user, password(user, false), 1);
    return server;
}

// Associates the project with a defect database (made when missing) or, for
// "none", with none.
void associateDefects(const QString& path, const QString& database)
{
    QString error;
    if (database == QLatin1String("none")) {
        // An empty database name clears the association.
        if (!CVAServer().SetDefectDatabase(QFileInfo(path).absoluteFilePath(), QString(), &error))
            vex::ThrowError(vex::err::General, error);
        std::printf("%s has no defect database\n", qPrintable(path));
        return;
    }
    // Checked first, so that a bad name is turned down before the project is opened or a database
    // made.
    defects::DefectStore::CheckDatabaseName(database);
    vex::VexAdmin admin(path);
    // The database is made before the project is pointed at it, so a failure here leaves the old
    // association in place.
    defects::CreateProjectDefectDatabase(admin.Project(), admin.Db(), database);
    if (!CVAServer().SetDefectDatabase(admin.Project().path, database, &error))
        vex::ThrowError(vex::err::General, error);
    std::printf("%s uses the defect database %s\n", qPrintable(path), qPrintable(database));
}

// Carries out one command. Returns 0 when done and 2, after printing the usage, when the command
// or its options do not fit; datastore errors are thrown on to main.
int run(const Args& a)
{
    const QString path = a.value("project");
    if (path.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // This default serves list and demo. The commands that change a user read the option
    // themselves, so leaving it out does not fall back to admin.
    const QString user = a.value("user", QStringLiteral("admin"));
    if (a.command == QLatin1String("create")) {
        createProject(a, path);
    } else if (a.command == QLatin1String("add-user")) {
        // The project is opened before the password is asked for, so a wrong path is reported
        // without a needless prompt.
        vex::VexAdmin admin(path);
        admin.AddUser(a.value("user"), password(a.value("user"), true), a.flag("administrator"));
    } else if (a.command == QLatin1String("set-password")) {
        vex::VexAdmin admin(path);
        admin.SetPassword(a.value("user"), password(a.value("user"), true));
    } else if (a.command == QLatin1String("grant")) {
        const int mask = rightsMask(a.value("rights"));
        // Type and user are required, and -1 stands for an unknown word in the rights. All three
        // are tested before the project is opened.
        if (mask < 0 || a.value("type").isEmpty() || a.value("user").isEmpty()) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        vex::VexAdmin admin(path);
        admin.Grant(a.value("user"), a.value("type"), mask);
    } else if (a.command == QLatin1String("users")) {
        vex::VexAdmin admin(path);
        for (const QString& u : admin.Users())
            std::printf("%s\n", qPrintable(u));
    } else if (a.command == QLatin1String("list")) {
        // Unlike users, which reads the datastore directly, list goes through a logged-in server
        // and so needs the user's password.
        auto server = login(path, user);
        QStringList types = a.values.contains(QStringLiteral("type"))
            ? QStringList{a.value("type")}
            : QStringList{"Build", "LogFolder", "Log", "TestPlan", "CaseF", "Case", "CCase", "Iteration",
                          "Configuration", "ConfigurationAttribute", "TestInputSource", "TestInput",
                          "TestScriptType", "TestScriptSource", "Script", "Suite", "Vex_SuiteFolder",
                          "Computer", "ComputerList", "LogFilter", "LogEventPropertyType", "TCDistReport",
                          "TCResDistReport", "TCTrendReport", "ListingReport"};
        for (const QString& type : types) {
            auto all = server->AllAssets(type);
            // The collection counts from 1, so the last item is at Count() itself.
            for (long i = 1; i <= all->Count(); ++i) {
                auto asset = all->Item(i);
                std::printf("%-22s %8s  %s\n", qPrintable(type), qPrintable(asset->Key()), qPrintable(asset->FullPath()));
            }
        }
    } else if (a.command == QLatin1String("defects")) {
        if (a.value("database").isEmpty()) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        associateDefects(path, a.value("database"));
    } else if (a.command == QLatin1String("demo")) {
        // An existing project is kept and filled. A new one gets its first user from --admin while
        // the login below uses --user; both default to admin, so when one is given for a new
        // project the other has to match.
        if (!QFileInfo::exists(path))
            createProject(a, path);
        vex::VexDemoOptions options;
        // --large takes precedence over --events and --results. Text that is not a number converts
        // to 0, the same as leaving the option out.
        options.largeEvents = a.flag("large") ? 1000000 : a.value("events", QStringLiteral("0")).toLongLong();
        options.largeResults = a.flag("large") ? 100000 : a.value("results", QStringLiteral("0")).toLongLong();
        // Flushed after each line so that progress shows at once even when stdout is a pipe.
        options.progress = [](const QString& line) { std::printf("%s\n", qPrintable(line)); std::fflush(stdout); };
        // This and the callbacks below are handed to VexDemo::Fill, which gets its files and
        // layouts through them. They must be set before Fill is called.
        options.writeMasterLog = [](const QString& master, const QString& runMap) {
            DemoMasterLogOptions o;
            o.records = 20000;
            o.runStartUtcMs = 1709542800000;   // 2024-03-04 09:00 UTC, with the other demo runs
            o.runMapPath = runMap.toStdString();
            return WriteDemoMasterLog(master.toStdString(), o);
        };
        options.writeResourceCounters = [](const QString& agents, const QString& master, const QStringList& computers) {
            std::vector<std::string> names;
            for (const QString& c : computers)
                names.push_back(c.toStdString());
            std::string error;
            if (WriteDemoResourceCounters(agents.toStdString(), master.toStdString(), names, &error))
                return true;
            // The callback can only return a bool, so the reason is printed here before it is
            // lost.
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        };
        options.writeSuiteFile = [](const QString& name, const QString& file) { return demosuite::WriteFile(name, file); };
        options.standardListingLayout = [](const QString& type, bool extended, QString* why) {
            return print::StandardTemplateBytes(type, extended, why);
        };
        auto server = login(path, user);
        // Set after the login because the parcel is written through that server. The pointer is
        // captured by value, so the callback holds its own copy.
        options.writeParcel = [server](const QStringList& keys, const QString& file) {
            try {
                CParcelWriter(server).Write(QStringLiteral("TestPlan"), keys, file);
                // A datastore error is turned into a false result here, so it does not unwind
                // through Fill.
                return true;
            } catch (const vex::_com_error& e) {
                std::fprintf(stderr, "%s\n", qPrintable(e.Description()));
                return false;
            }
        };
        vex::VexDemo::Fill(server, options);
        {
            // The demo's defect database, with a defect linked in the log.
            vex::VexAdmin admin(path);
            // admin opens a connection of its own; the enclosing block closes it before the server
            // logs out.
            QString error;
            if (!defects::FillDemoDefects(server, admin.Db(), &error))
                vex::ThrowError(vex::err::General, error);
        }
        server->Logout();
        std::printf("demo project ready: %s\n", qPrintable(QFileInfo(path).absoluteFilePath()));
    } else {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return 0;
}

} // namespace

// Exit status is 0 for success, 1 for a datastore error and 2 for wrong usage or a missing
// password.
int main(int argc, char** argv)
{
    // Made before parsing, as arguments() needs the application object and gives the command line
    // already decoded to QString.
    QCoreApplication app(argc, argv);
    Args a;
    if (!parse(app.arguments(), a)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        return run(a);
    } catch (const _com_error& e) {
        // An error may come without a description; "failed" then stands in, and the number still
        // tells which it was.
        std::fprintf(stderr, "casewright-admin: %s (datastore error #%d)\n",
                     qPrintable(e.Description().isEmpty() ? QStringLiteral("failed") : e.Description()), e.Number());
        return 1;
    }
}
