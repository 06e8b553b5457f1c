#pragma once

#include "IniDocument.h"
#include "IniFile.h"

#include <string>
#include <vector>

// One registered template of "Template.ini": kind digit, any character, then the path.
struct TemplateEntry {
    std::string name;
    std::string path;
    int kind = 0;
};

// An entry of [Templates] whose value does not begin with a kind digit.
struct SkippedTemplateEntry {
    int position = 0; // 1 for the section's first entry
    std::string name;
    std::string value;
};

struct TemplateListRead {
    std::vector<TemplateEntry> entries; // in file order
    std::vector<SkippedTemplateEntry> skipped;
};

// The entries of [Templates]. A value without a kind digit first is skipped so that
// reading goes on, and reported for one error box. A value of the digit alone
// registers an empty path.
TemplateListRead readTemplateList(const IniFile& templateList);
// The entries alone, for start-up.
std::vector<TemplateEntry> readTemplateEntries(const IniFile& templateList);

// Replaces [Templates] with the entries in order; none leaves no section. Names equal
// but for case share one line, the first one's place with the last one's value.
void writeTemplateList(IniDocument& templateList, const std::vector<TemplateEntry>& entries);
