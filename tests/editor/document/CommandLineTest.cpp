/*
 * Checks parseCommandLine against rows of arguments and the expected splash, read-only, obsolete
 * "-S" flag and document path. Switches are accepted with "-" or "/" in either case. An unknown
 * option or an empty argument is skipped rather than taken as the document. The first path wins. A
 * relative path is joined to the given current folder and its dot segments are removed without
 * touching the file system.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, SwitchesAndTheDocumentPath) {
    struct Case {
        const char* name;
        QStringList arguments;
        bool splash, readOnly, obsoleteS;
        QString path;
    };
    // "-R alone" leaves readOnly false, while "-R" together with "-N" and a path sets it. "-NR" is
    // a single unknown parameter, so the splash stays on and no path is taken.
    const Case cases[] = {
        {"no parameters", {}, true, false, false, {}},
        {"-n alone: no splash, new document", {"-n"}, false, false, false, {}},
        {"/N alone", {"/N"}, false, false, false, {}},
        {"-N with a path", {"-N", "/home/u/a.qxd"}, false, false, false, "/home/u/a.qxd"},
        {"-N -R with a path: read-only", {"-N", "-R", "/home/u/a.qxd"}, false, true, false, "/home/u/a.qxd"},
        {"-r -n with a path, any case", {"-r", "-n", "/x/a.qxd"}, false, true, false, "/x/a.qxd"},
        {"the path alone: splash, opened", {"/home/u/a.qxd"}, true, false, false, "/home/u/a.qxd"},
        {"a bare name is taken from the current folder", {"a.qxd"}, true, false, false, "/work/here/a.qxd"},
        {"-N with a bare name", {"-N", "a.qxd"}, false, false, false, "/work/here/a.qxd"},
        {"-R -N with a bare name", {"-R", "-N", "a.qxd"}, false, true, false, "/work/here/a.qxd"},
        {"an unknown option is no document", {"--help", "a.qxd"}, true, false, false, "/work/here/a.qxd"},
        {"an empty parameter is no document", {"", "a.qxd"}, true, false, false, "/work/here/a.qxd"},
        {"-S: no splash, the notice", {"-S"}, false, false, true, {}},
        {"-NR is not a switch nor a document", {"-NR"}, true, false, false, {}},
        {"-R alone", {"-R"}, true, false, false, {}},
        {"the first path parameter wins", {"/a/one.qxd", "/b/two.qxd"}, true, false, false, "/a/one.qxd"},
        {"a relative path with a folder is made absolute", {"docs/a.qxd"}, true, false, false,
         "/work/here/docs/a.qxd"},
        {"dot segments go, links are not resolved", {"./x/../a.qxd"}, true, false, false, "/work/here/a.qxd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The current folder is passed in rather than read from the process, so the bare-name rows
        // always resolve under "/work/here".
        const CommandLine line = parseCommandLine(c.arguments, QStringLiteral("/work/here"));
        EXPECT_EQ(line.showSplash(), c.splash);
        EXPECT_EQ(line.readOnly, c.readOnly);
        EXPECT_EQ(line.obsoleteS, c.obsoleteS);
        EXPECT_EQ(line.path.toStdString(), c.path.toStdString());
    }
}

} // namespace
