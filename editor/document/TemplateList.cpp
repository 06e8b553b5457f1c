/*
 * Reads and rebuilds the [Templates] section, whose values hold a kind digit, one separator
 * character and then a path. Reading keeps good entries in file order and records each skipped one
 * with its 1-based position. Writing clears the section and sets each entry as kind, '^', path.
 */
#include "TemplateList.h"

TemplateListRead readTemplateList(const IniFile& templateList) {
    TemplateListRead read;
    int position = 0;
    for (const auto& [name, value] : templateList.readSectionValues("Templates")) {
        ++position;
        if (value.empty() || value[0] < '0' || value[0] > '9') {
            read.skipped.push_back(SkippedTemplateEntry{position, name, value});
            continue;
        }
        // The second character is skipped whatever it is.
        read.entries.push_back(TemplateEntry{
            name, value.size() > 2 ? value.substr(2) : std::string(), value[0] - '0'});
    }
    return read;
}

std::vector<TemplateEntry> readTemplateEntries(const IniFile& templateList) {
    return readTemplateList(templateList).entries;
}

void writeTemplateList(IniDocument& templateList, const std::vector<TemplateEntry>& entries) {
    templateList.removeSection("Templates");
    for (const TemplateEntry& entry : entries)
        templateList.setValue("Templates", entry.name,
                              std::to_string(entry.kind) + '^' + entry.path);
}
