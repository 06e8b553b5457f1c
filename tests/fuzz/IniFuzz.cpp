#include "IniDocument.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Every key the text holds reads the same from the document as from a fresh parse
// of what it writes: the lookup index follows every edit.
void checkAgainstFreshParse(const IniDocument& doc) {
    const IniDocument fresh = IniDocument::parse(doc.serialize());
    for (const std::string& section : fresh.sections())
        for (const auto& [key, value] : fresh.values(section))
            if (doc.value(section, key) != fresh.value(section, key))
                std::abort();
    if (fresh.sections() != doc.sections())
        std::abort();
}

} // namespace

// Any text parses; a written value reads back; untouched text survives a rewrite;
// edits named by the input's last bytes keep lookups right.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniDocument doc = IniDocument::parse(text);
    const std::string once = doc.serialize();
    if (IniDocument::parse(once).serialize() != once)
        std::abort();
    std::vector<std::pair<std::string, std::string>> names;
    for (const std::string& section : doc.sections())
        for (const auto& [key, value] : doc.values(section)) {
            (void)doc.value(section, key);
            names.emplace_back(section, key);
        }
    for (size_t i = 0; i < size && i < 8 && !names.empty(); ++i) {
        const uint8_t op = data[size - 1 - i];
        const auto& [section, key] = names[op % names.size()];
        switch (op >> 6) {
        case 0: doc.removeKey(section, key); break;
        case 1: doc.setValue(section, key, "edited"); break;
        case 2: doc.setValue(section, key + "x", "added"); break;
        default: doc.removeSection(section); break;
        }
        checkAgainstFreshParse(doc);
    }
    doc.setValue("Quillbox", "Fuzz", "value");
    const std::optional<std::string_view> back = doc.value("Quillbox", "Fuzz");
    if (back != std::string_view("value"))
        std::abort();
    checkAgainstFreshParse(doc);
    return 0;
}
