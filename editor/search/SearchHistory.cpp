/*
 * Keeps search and replacement histories as lists, newest first, and stores them in an ini section
 * as CP932 values under "Text" plus an upper-case hexadecimal index. The remember functions move a
 * text to the front, and write drops empty and multi-line items and keeps at most MaxItems.
 */
#include "SearchHistory.h"

#include "Cp932Codec.h"
#include "IniFile.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace SearchHistory {
namespace {

// Index 10 gives "TextA", 26 gives "Text1A".
std::string keyOf(int index) { return "Text" + QString::number(index, 16).toUpper().toStdString(); }

bool hasLineBreak(const QString& text) { return text.contains(u'\r') || text.contains(u'\n'); }

} // namespace

QStringList read(const IniFile& ini, std::string_view section) {
    QStringList items;
    const std::shared_ptr<const IniDocument> doc = ini.document();
    // Reads indexes from 0 up to the section's key count. A missing key gives an empty item rather
    // than ending the list.
    const size_t count = doc->keyCount(section);
    for (size_t i = 0; i < count; ++i) {
        const std::optional<std::string_view> item = doc->value(section, keyOf(static_cast<int>(i)));
        items << Cp932Codec::decode(item.value_or(std::string_view()));
    }
    return items;
}

void write(IniFile& ini, std::string_view section, const QStringList& items) {
    (void)ini.update([&](IniDocument& doc) {
        doc.removeSection(section);
        // Counts written items only, so skipped items leave no gaps in the keys.
        int index = 0;
        for (const QString& item : items) {
            if (index == MaxItems)
                break;
            if (item.isEmpty() || hasLineBreak(item))
                continue;
            doc.setValue(section, keyOf(index++), Cp932Codec::encode(item));
        }
    });
}

int rememberSearch(QStringList& items, const QString& text) {
    if (text.isEmpty() || hasLineBreak(text))
        return -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].compare(text, Qt::CaseInsensitive) != 0)
            continue;
        // An entry differing only in case stays beside the new text; only an exact copy is
        // removed.
        if (items[i] == text)
            items.removeAt(i);
        break;
    }
    items.prepend(text);
    return 0;
}

void rememberReplacement(QStringList& items, const QString& text) {
    if (text.isEmpty() || hasLineBreak(text))
        return;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].compare(text, Qt::CaseInsensitive) == 0) {
            items.removeAt(i);
            break;
        }
    items.prepend(text);
}

} // namespace SearchHistory
