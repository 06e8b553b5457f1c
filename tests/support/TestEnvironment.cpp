#include "TestEnvironment.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

std::string isolateHome() {
    static std::string home;
    if (!home.empty())
        return home;
    char pattern[] = "/tmp/quillbox-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    home = made ? made : "/tmp";
    for (const char* sub : {"/config", "/data", "/cache", "/runtime"})
        ::mkdir((home + sub).c_str(), 0700);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    return home;
}
