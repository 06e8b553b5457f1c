#include "IniDocument.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

// Any text parses; a written value reads back; untouched text survives a rewrite.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniDocument doc = IniDocument::parse(text);
    const std::string once = doc.serialize();
    if (IniDocument::parse(once).serialize() != once)
        std::abort();
    for (const std::string& section : doc.sections())
        for (const auto& [key, value] : doc.values(section))
            (void)doc.value(section, key);
    doc.setValue("Quillbox", "Fuzz", "value");
    const std::optional<std::string_view> back = doc.value("Quillbox", "Fuzz");
    if (back != std::string_view("value"))
        std::abort();
    return 0;
}
