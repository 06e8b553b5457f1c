#pragma once

#include "IniFile.h"

#include <string>
#include <vector>

// One registered template of "Template.ini": kind digit, any character, then the path.
struct TemplateEntry {
    std::string name;
    std::string path;
    int kind = 0;
};

// The entries of [Templates] in file order. An entry too short to hold a kind and a
// path, or whose kind is no digit, is skipped so that start-up goes on.
std::vector<TemplateEntry> readTemplateEntries(const IniFile& templateList);
