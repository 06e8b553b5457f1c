/*
 * Checks whether a template's name and path can be stored as a key and a value of the list file. A
 * duplicate name is reported before any character check, with only ASCII letters compared without
 * case. Otherwise any bad character or placement in either the name or the path gives
 * BadCharacter. A text fits CP932 when the codec's input filter gives it back unchanged.
 */
#include "TemplateNames.h"

#include "Cp932Codec.h"

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool hasBreak(QStringView text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

// The codec gives back every character it can hold, and "?" for the rest.
bool cp932Holds(QStringView text) {
    return Cp932Codec::filterInput(text) == text;
}

// Only A-Z are folded, so non-ASCII letters must match exactly.
char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

bool equalIgnoringAsciiCase(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiLower(a[i].unicode()) != asciiLower(b[i].unicode()))
            return false;
    return true;
}

} // namespace

TemplateNameProblem checkTemplateName(QStringView name, QStringView path,
                                      const QStringList& otherNames) {
    for (const QString& other : otherNames)
        if (equalIgnoringAsciiCase(name, other))
            return TemplateNameProblem::Duplicate;
    // An empty name passes every one of these checks.
    const bool badName = name.contains(u'=') || name.startsWith(u'[') ||
                         (!name.isEmpty() && (isBlank(name.front()) || isBlank(name.back()))) ||
                         hasBreak(name) || !cp932Holds(name);
    const bool badPath =
        hasBreak(path) || !cp932Holds(path) || (!path.isEmpty() && isBlank(path.back()));
    return badName || badPath ? TemplateNameProblem::BadCharacter : TemplateNameProblem::None;
}
