#include "SearchHistory.h"

#include "Cp932Codec.h"
#include "IniFile.h"

#include <string>

namespace SearchHistory {
namespace {

std::string keyOf(int index) { return "Text" + QString::number(index, 16).toUpper().toStdString(); }

bool hasLineBreak(const QString& text) { return text.contains(u'\r') || text.contains(u'\n'); }

} // namespace

QStringList read(const IniFile& ini, std::string_view section) {
    QStringList items;
    const size_t count = ini.readSectionValues(section).size();
    for (size_t i = 0; i < count; ++i)
        items << Cp932Codec::decode(ini.readString(section, keyOf(static_cast<int>(i))));
    return items;
}

void write(IniFile& ini, std::string_view section, const QStringList& items) {
    (void)ini.update([&](IniDocument& doc) {
        doc.removeSection(section);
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
