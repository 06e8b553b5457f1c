/*
 * Checks checkTemplateName, which decides whether a template name and its file path can be kept
 * next to the other names, returning None, Duplicate or BadCharacter. Each case gives a name and a
 * path and checks the verdict against the same two other names.
 */
#include "TemplateNames.h"

#include <gtest/gtest.h>

namespace {

TEST(TemplateNames, WhatTheListFileCannotKeepIsRefused) {
    struct Case {
        const char* name;
        QString templateName;
        QString path;
        TemplateNameProblem expected;
    };
    using P = TemplateNameProblem;
    // One other name is ASCII and one is not. Duplicates are found ignoring ASCII case only:
    // "wEEKLY" matches "Weekly", but full-width letters do not.
    const QStringList others = {QStringLiteral("Weekly"), QStringLiteral("日報")};
    // A '[' is refused only at the start of the name, and blanks only at either end. A CR or LF is
    // refused in the name or the path, Hangul or an emoji anywhere is refused, and Japanese text
    // passes. A path may begin with a space but not end with one.
    const Case cases[] = {
        {"a plain name", QStringLiteral("Monthly"), QStringLiteral("/t/m.qxt"), P::None},
        {"Japanese name and path", QStringLiteral("月報"), QStringLiteral("/テンプレート/月報.qxt"),
         P::None},
        {"blanks inside", QStringLiteral("a b\tc"), QStringLiteral("/t/a b.qxt"), P::None},
        {"another's name", QStringLiteral("Weekly"), QStringLiteral("/t/w.qxt"), P::Duplicate},
        {"another's name in other ASCII case", QStringLiteral("wEEKLY"), QStringLiteral("/t/w.qxt"),
         P::Duplicate},
        {"another Japanese name", QStringLiteral("日報"), QStringLiteral("/t/d.qxt"), P::Duplicate},
        {"full-width letters are not ASCII case", QStringLiteral("ｗｅｅｋｌｙ"),
         QStringLiteral("/t/w.qxt"), P::None},
        {"an equals sign", QStringLiteral("a=b"), QStringLiteral("/t/a.qxt"), P::BadCharacter},
        {"a leading bracket", QStringLiteral("[a]"), QStringLiteral("/t/a.qxt"), P::BadCharacter},
        {"a bracket later", QStringLiteral("a[1]"), QStringLiteral("/t/a.qxt"), P::None},
        {"a leading space", QStringLiteral(" a"), QStringLiteral("/t/a.qxt"), P::BadCharacter},
        {"a trailing tab", QStringLiteral("a\t"), QStringLiteral("/t/a.qxt"), P::BadCharacter},
        {"a CR in the name", QStringLiteral("a\rb"), QStringLiteral("/t/a.qxt"), P::BadCharacter},
        {"an LF in the path", QStringLiteral("a"), QStringLiteral("/t/\na.qxt"), P::BadCharacter},
        {"Hangul in the name", QStringLiteral("한"), QStringLiteral("/t/a.qxt"), P::BadCharacter},
        {"an emoji in the path", QStringLiteral("a"), QStringLiteral("/t/\U0001F600.qxt"),
         P::BadCharacter},
        {"a path ending in a space", QStringLiteral("a"), QStringLiteral("/t/a.qxt "),
         P::BadCharacter},
        {"a path beginning with a space", QStringLiteral("a"), QStringLiteral(" /t/a.qxt"),
         P::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkTemplateName(c.templateName, c.path, others), c.expected);
    }
}

} // namespace
