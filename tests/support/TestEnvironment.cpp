#include "TestEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string& madeHome() {
    static std::string home;
    return home;
}

pid_t& makerPid() {
    static pid_t pid = 0;
    return pid;
}

// Several tests fork; only the process that made the folder may take it away.
void removeHome() {
    if (::getpid() != makerPid() || madeHome().empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(madeHome(), ignored);
}

} // namespace

std::string isolateHome() {
    std::string& home = madeHome();
    if (!home.empty())
        return home;
    const char* tmpdir = std::getenv("TMPDIR");
    std::string pattern = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/quillbox-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        // Going on would let the tests reach the real home folder.
        std::perror(("isolateHome: " + pattern).c_str());
        std::exit(EXIT_FAILURE);
    }
    home = pattern;
    makerPid() = ::getpid();
    std::atexit(removeHome);
    // Documents is there as on a desktop: the editor keeps the user's files in it.
    for (const char* sub : {"/config", "/data", "/cache", "/state", "/runtime", "/Documents"})
        ::mkdir((home + sub).c_str(), 0700);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    return home;
}
