#include "IniDocument.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Any text parses, and the changes the programs make keep their promises: a written
// value reads back, a removed key or section is gone, and what is written reads back
// the same from the file's text.
namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A name or value as the programs write them: one line, no blanks around it, no
// quotes around it; a key without "=" and not opening a section, a section without "]".
std::string cleaned(std::string text, std::string_view forbidden) {
    std::erase_if(text, [&](char c) { return c == '\r' || c == '\n' || c == '\0' || forbidden.find(c) != forbidden.npos; });
    while (!text.empty() && isBlank(text.front()))
        text.erase(text.begin());
    while (!text.empty() && isBlank(text.back()))
        text.pop_back();
    return text;
}

std::string sectionName(FuzzedDataProvider& input) { return cleaned(input.ConsumeRandomLengthString(16), "]"); }

std::string keyName(FuzzedDataProvider& input) {
    std::string key = cleaned(input.ConsumeRandomLengthString(16), "=");
    if (!key.empty() && key.front() == '[')
        key.front() = 'k';
    return key;
}

std::string valueText(FuzzedDataProvider& input) {
    std::string value = cleaned(input.ConsumeRandomLengthString(32), "");
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value += 'v';
    return value;
}

size_t keyCount(const IniDocument& doc, std::string_view section, std::string_view key) {
    size_t count = 0;
    for (const std::string& name : doc.keys(section))
        count += IniDocument::namesEqual(name, key);
    return count;
}

// keys() and values() agree, and every key listed is found.
void checkSection(const IniDocument& doc, std::string_view section) {
    const std::vector<std::string> keys = doc.keys(section);
    const auto values = doc.values(section);
    check(keys.size() == values.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        check(keys[i] == values[i].first);
        check(doc.hasKey(section, keys[i]));
    }
}

// The close writer's recent-file list: the section erased, then keys "0" up.
void writeRecentFiles(IniDocument& doc, FuzzedDataProvider& input) {
    const int count = input.ConsumeIntegralInRange(0, 9);
    std::vector<std::pair<std::string, std::string>> written;
    doc.removeSection("FileMRU");
    check(!doc.hasSection("FileMRU") && doc.keys("FileMRU").empty());
    for (int i = 0; i < count; ++i) {
        written.emplace_back(std::to_string(i), valueText(input));
        doc.setValue("FileMRU", written.back().first, written.back().second);
    }
    check(doc.values("FileMRU") == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file's text, then after two NUL bytes the changes to make.
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t split = std::min(all.find(std::string_view("\0\0", 2)), size);
    const std::string text(all.substr(0, split));
    FuzzedDataProvider input(data + std::min(split + 2, size), size - std::min(split + 2, size));
    IniDocument doc = IniDocument::parse(text);
    const std::string once = doc.serialize();
    check(IniDocument::parse(once).serialize() == once);
    for (const std::string& section : doc.sections())
        checkSection(doc, section);

    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: {
            const std::string section = sectionName(input);
            const std::string key = keyName(input);
            const std::string value = valueText(input);
            doc.setValue(section, key, value);
            check(doc.value(section, key) == std::string_view(value));
            break;
        }
        case 1: {
            const std::string section = sectionName(input);
            const std::string key = keyName(input);
            const size_t before = keyCount(doc, section, key);
            doc.removeKey(section, key);
            check(keyCount(doc, section, key) == (before ? before - 1 : 0));
            break;
        }
        case 2: {
            const std::string section = sectionName(input);
            doc.removeSection(section);
            check(!doc.hasSection(section) && doc.keys(section).empty() && !doc.value(section, keyName(input)));
            break;
        }
        default:
            writeRecentFiles(doc, input);
            break;
        }
    }

    // What was changed reads back the same from the text written.
    const std::string written = doc.serialize();
    const IniDocument reread = IniDocument::parse(written);
    check(reread.serialize() == written);
    check(reread.sections() == doc.sections());
    for (const std::string& section : doc.sections()) {
        checkSection(doc, section);
        check(reread.values(section) == doc.values(section));
        // The lookup index followed every change: each key reads as a fresh parse finds it.
        for (const auto& [key, value] : reread.values(section))
            check(doc.value(section, key) == reread.value(section, key));
    }
    return 0;
}
