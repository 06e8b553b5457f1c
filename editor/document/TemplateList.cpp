#include "TemplateList.h"

std::vector<TemplateEntry> readTemplateEntries(const IniFile& templateList) {
    std::vector<TemplateEntry> entries;
    for (const auto& [name, value] : templateList.readSectionValues("Templates")) {
        if (value.size() < 3 || value[0] < '0' || value[0] > '9')
            continue;
        entries.push_back(TemplateEntry{name, value.substr(2), value[0] - '0'});
    }
    return entries;
}
