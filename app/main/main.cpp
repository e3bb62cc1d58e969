// The casewright executable: a small launcher that begins the login's
// password check (earlylogin.h) and then loads the program from its own
// folder and runs it in this process.
#include "app/main/earlylogin.h"
#include "platform/vex/earlypasswordcheck.h"

#include <cstdio>
#include <dlfcn.h>
#include <limits.h>
#include <string>
#include <unistd.h>

namespace {

// The folder of this executable, from the kernel: never a search path.
std::string OwnFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    const std::string exe(path, std::size_t(n));
    return exe.substr(0, exe.rfind('/'));
}

} // namespace

int main(int argc, char** argv)
{
    // The check runs while the program loads; it is waited for, and its copy
    // of the password wiped, when this object goes.
    const std::unique_ptr<earlylogin::Check> early = earlylogin::Check::Start(argc, argv);
    const std::string folder = OwnFolder();
    if (folder.empty()) {
        ::dprintf(STDERR_FILENO, "casewright: the program's folder cannot be found (/proc/self/exe).\n");
        return 127;
    }
    // Beside the executable in the build tree; installed, in the program's
    // library folder.
    void* program = nullptr;
    std::string tried;
    for (const char* sub : {"", "/" CW_PROGRAM_LIBRARY_DIR}) {
        const std::string path = folder + sub + "/" CW_PROGRAM_LIBRARY_NAME;
        program = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (program)
            break;
        tried += std::string("\n  ") + ::dlerror();
    }
    if (!program) {
        ::dprintf(STDERR_FILENO, "casewright: the program library cannot be loaded:%s\n", tried.c_str());
        return 127;
    }
    auto entry = reinterpret_cast<CwProgramMain>(::dlsym(program, CW_PROGRAM_MAIN_SYMBOL));
    if (!entry) {
        ::dprintf(STDERR_FILENO, "casewright: %s is not the program library.\n", CW_PROGRAM_LIBRARY_NAME);
        return 127;
    }
    return entry(argc, argv, early ? early->Record() : nullptr);
}
