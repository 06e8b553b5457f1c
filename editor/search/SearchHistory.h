#pragma once

#include <QStringList>

#include <string_view>

class IniFile;

// The search and replacement histories of the find and replace dialogs, kept in the
// settings file as "Text0" to "TextF".
namespace SearchHistory {

inline constexpr int MaxItems = 16;

QStringList read(const IniFile& ini, std::string_view section);
// The section anew: the first items, in order, with no empty entry and so no gap.
void write(IniFile& ini, std::string_view section, const QStringList& items);

// A search text goes to the top: an entry equal to it moves up; one that differs only
// in case stays and the text goes above it. A text with a line break is not kept.
// Returns the index of the text in the list (0), or -1 when it was not kept.
int rememberSearch(QStringList& items, const QString& text);
// The replacement goes to the top as typed; an older entry equal to it but for case
// leaves its place, so the box never shows another spelling.
void rememberReplacement(QStringList& items, const QString& text);

} // namespace SearchHistory
