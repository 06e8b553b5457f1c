/*
 * Checks ExpandLongPath on paths under a fresh temporary folder. An existing path comes back
 * absolute, with . and .. taken out and any symbolic link kept as written. A missing path comes
 * back as given, less a trailing slash, and an empty one stays empty.
 */
#include "LongPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(LongPath, ExistingPathsComeBackAbsoluteWithoutFollowingLinks) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("real/inner")));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("real")), folder.filePath(QStringLiteral("link"))));
    // The base is cleaned but not resolved, so any link in the temporary folder's own path stays
    // in the expected strings as well.
    const QString base = QDir::cleanPath(folder.path());
    const struct {
        const char* name;
        QString path;
        QString expanded;
    } cases[] = {
        {"a folder", base + QStringLiteral("/real/inner"), base + QStringLiteral("/real/inner")},
        {"dots taken out", base + QStringLiteral("/real/./inner/../inner"), base + QStringLiteral("/real/inner")},
        {"a link stays a link", base + QStringLiteral("/link/inner"), base + QStringLiteral("/link/inner")},
        {"the root", QStringLiteral("/"), QStringLiteral("/")},
        {"missing: as given", base + QStringLiteral("/nothing/here"), base + QStringLiteral("/nothing/here")},
        {"missing with a trailing slash", base + QStringLiteral("/nothing/"), base + QStringLiteral("/nothing")},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExpandLongPath(c.path).toStdString(), c.expanded.toStdString());
    }
}
