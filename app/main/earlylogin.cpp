#include "app/main/earlylogin.h"

#include <sodium.h>
#include <sqlite3.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace earlylogin {

namespace {

// A project file is small; anything larger is not one (the program says so).
constexpr std::size_t kMaxProjectFile = 64 * 1024;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// `name` against a lower-case switch name, in any case.
bool EqualsIgnoringCase(const char* name, const char* lower)
{
    for (; *name && *lower; ++name, ++lower)
        if (AsciiLower(*name) != *lower)
            return false;
    return *name == *lower;
}

// The program's rule: "-name" and "/name" are switches, "/a/b" is a path.
bool IsSwitch(const char* arg)
{
    return arg[0] && arg[1] && (arg[0] == '-' || (arg[0] == '/' && !std::strchr(arg + 1, '/')));
}

std::string Trimmed(const std::string& s)
{
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string Lowered(std::string s)
{
    for (char& c : s)
        c = AsciiLower(c);
    return s;
}

// The file's text when it is a regular file of at most `limit` bytes.
bool ReadSmallFile(const std::string& path, std::size_t limit, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) <= limit;
    if (ok) {
        text.resize(std::size_t(st.st_size));
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n <= 0) {
                ok = false;
                break;
            }
            done += std::size_t(n);
        }
    }
    ::close(fd);
    return ok;
}

// The database file of a SQLite project file; empty for any other.
std::string SqliteDatabaseOf(const std::string& projectFile)
{
    std::string text;
    if (projectFile.empty() || !ReadSmallFile(projectFile, kMaxProjectFile, text) ||
        text.find('\0') != std::string::npos)
        return {};
    std::string backend, database;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trimmed(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == '[')
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0)
            return {};
        const std::string key = Trimmed(line.substr(0, eq));
        const std::string value = Trimmed(line.substr(eq + 1));
        if (key == "Backend")
            backend = Lowered(value);
        else if (key == "Database")
            database = value;
    }
    if (backend != "sqlite" || database.empty())
        return {};
    if (database[0] == '/')
        return database;
    // Relative to the project file's folder.
    std::string folder;
    if (projectFile[0] != '/') {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd))
            return {};
        folder = cwd;
    }
    const std::size_t slash = projectFile.rfind('/');
    if (slash != std::string::npos)
        folder += (folder.empty() ? "" : "/") + projectFile.substr(0, slash);
    return (folder.empty() ? std::string() : folder + "/") + database;
}

bool WellFormedHash(const std::string& hash)
{
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    char buf[crypto_pwhash_STRBYTES] = {};
    std::memcpy(buf, hash.data(), hash.size());
    return crypto_pwhash_str_needs_rehash(buf, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != -1;
}

// An unknown user's answer, no, after the work of a check at the configured
// strength, as the datastore does it: the time of the answer does not tell
// which user names exist.
int UnknownUsersWork(const unsigned char* password, std::size_t length)
{
    const char* level = std::getenv("CASEWRIGHT_PWHASH");
    unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    std::size_t mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (level && std::strcmp(level, "moderate") == 0) {
        ops = crypto_pwhash_OPSLIMIT_MODERATE;
        mem = crypto_pwhash_MEMLIMIT_MODERATE;
    } else if (level && std::strcmp(level, "sensitive") == 0) {
        ops = crypto_pwhash_OPSLIMIT_SENSITIVE;
        mem = crypto_pwhash_MEMLIMIT_SENSITIVE;
    }
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, reinterpret_cast<const char*>(password), length, ops, mem) == 0)
        sodium_memzero(out, sizeof out);
    return 0;
}

} // namespace

bool ReadLogin(int argc, char** argv, Login& login)
{
    enum Pending { None, User, Password, Project };
    bool pending[4] = {};
    const char* password = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg)
            continue;
        if (IsSwitch(arg)) {
            std::memset(pending, 0, sizeof pending);
            const char* name = arg + 1;
            if (EqualsIgnoringCase(name, "user"))
                pending[User] = true;
            else if (EqualsIgnoringCase(name, "password"))
                pending[Password] = true;
            else if (EqualsIgnoringCase(name, "project"))
                pending[Project] = true;
            continue;
        }
        // The first pending value takes the argument, as long as no other
        // switch comes.
        if (pending[User])
            login.user = arg;
        else if (pending[Password])
            password = arg;
        else if (pending[Project])
            login.project = arg;
    }
    if (!password || !*password)
        password = std::getenv("CASEWRIGHT_PASSWORD");
    login.password = password;
    login.length = password ? std::strlen(password) : 0;
    return !login.user.empty() && !login.project.empty() && login.length > 0;
}

std::optional<std::string> StoredHash(const std::string& projectFile, const std::string& user)
{
    const std::string database = SqliteDatabaseOf(projectFile);
    if (database.empty() || user.empty())
        return std::nullopt;
    struct stat st {};
    if (::stat(database.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<std::string> hash;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        // No waiting: a busy file is the program's to wait for.
        sqlite3_busy_timeout(db, 0);
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT pwhash FROM vex_user WHERE name = ?", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(q, 1, user.data(), int(user.size()), SQLITE_TRANSIENT) == SQLITE_OK) {
            const int step = sqlite3_step(q);
            if (step == SQLITE_DONE) {
                hash = std::string();
            } else if (step == SQLITE_ROW) {
                // A hash that is not one of libsodium's is no hash, as in the
                // program.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
                const std::string stored =
                    text ? std::string(text, std::size_t(sqlite3_column_bytes(q, 0))) : std::string();
                hash = WellFormedHash(stored) ? stored : std::string();
            }
        }
        sqlite3_finalize(q);
    }
    sqlite3_close_v2(db);
    return hash;
}

// The verification's state, shared by its thread and the program's take.
struct Check::State {
    std::mutex lock;
    std::condition_variable done;
    int answer = -1;      // 1 the password matches, 0 not; -1 still running
    bool offered = false; // the program has taken its one look
    std::string hash;
    unsigned char* password = nullptr; // locked memory, kept out of core dumps
    std::size_t length = 0;
    std::thread thread;

    // With the lock held, once the thread no longer reads the copy.
    void WipeCopy()
    {
        if (password)
            sodium_free(password);
        password = nullptr;
        length = 0;
    }

    static int Take(CwEarlyPasswordCheck* self, const char* hash, const unsigned char* password,
                    std::size_t length)
    {
        auto* s = static_cast<State*>(self->state);
        std::unique_lock<std::mutex> guard(s->lock);
        if (s->offered || !hash)
            return -1;
        s->offered = true;
        const bool same = s->password && s->hash == hash && length == s->length &&
                          sodium_memcmp(s->password, password, length) == 0;
        if (s->answer >= 0)
            s->WipeCopy();
        if (!same)
            return -1;
        s->done.wait(guard, [s] { return s->answer >= 0; });
        return s->answer;
    }
};

Check::Check() : m_state(std::make_unique<State>()) {}

Check::~Check()
{
    if (m_state->thread.joinable())
        m_state->thread.join();
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->WipeCopy();
}

std::unique_ptr<Check> Check::Start(int argc, char** argv)
{
    Login login;
    if (!ReadLogin(argc, argv, login))
        return nullptr;
    if (sodium_init() < 0)
        return nullptr;
    const std::optional<std::string> hash = StoredHash(login.project, login.user);
    if (!hash)
        return nullptr;
    return Start(*hash, login.password, login.length);
}

std::unique_ptr<Check> Check::Start(const std::string& hash, const char* password, std::size_t length)
{
    if (!password || length == 0 || sodium_init() < 0 || (!hash.empty() && !WellFormedHash(hash)))
        return nullptr;
    std::unique_ptr<Check> check(new Check);
    State& s = *check->m_state;
    s.password = static_cast<unsigned char*>(sodium_malloc(length));
    if (!s.password)
        return nullptr;
    std::memcpy(s.password, password, length);
    s.length = length;
    s.hash = hash;
    check->m_record.version = kCwEarlyPasswordCheckVersion;
    check->m_record.take = &State::Take;
    check->m_record.state = &s;
    // The copy is read here and nowhere else until the answer is in.
    try {
        s.thread = std::thread([&s, copy = s.password, length] {
            const int answer = s.hash.empty() ? UnknownUsersWork(copy, length)
                                              : crypto_pwhash_str_verify(s.hash.c_str(),
                                                                         reinterpret_cast<const char*>(copy),
                                                                         length) == 0
                                                    ? 1
                                                    : 0;
            std::lock_guard<std::mutex> guard(s.lock);
            s.answer = answer;
            if (s.offered)
                s.WipeCopy();
            s.done.notify_all();
        });
    } catch (const std::system_error&) {
        return nullptr; // no thread: the program checks on its own
    }
    return check;
}

CwEarlyPasswordCheck* Check::Record() { return &m_record; }

} // namespace earlylogin
