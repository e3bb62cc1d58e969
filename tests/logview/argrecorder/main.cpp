// Stands in for a comparator or viewer: writes the arguments it was started
// with, one a line, to <CW_ARGS_DIR>/<its own name>-<pid>.args, and ends.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char* dir = std::getenv("CW_ARGS_DIR");
    if (!dir)
        return 2;
    std::string name = argv[0];
    name = name.substr(name.find_last_of('/') + 1);
    const std::string tmp = std::string(dir) + "/." + name + "-" + std::to_string(getpid());
    FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f)
        return 3;
    for (int i = 1; i < argc; ++i)
        std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    // Appears whole, under its final name.
    return std::rename(tmp.c_str(), (std::string(dir) + "/" + name + "-" + std::to_string(getpid()) + ".args").c_str()) == 0 ? 0 : 4;
}
