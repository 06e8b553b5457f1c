#pragma once

#include "HugePages.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

// Whether the memory at `address` was advised for huge pages: the " hg" flag of the
// mapping that holds it in /proc/self/smaps.
inline bool isAdvisedForHugePages(const void* address) {
    const auto where = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find(' ')) {
            inside = from <= where && where < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line.find(" hg") != std::string::npos;
    }
    return false;
}

// Whether this system takes the hint at all; where it does not there is nothing to check.
inline bool systemTakesHugePageAdvice() {
    std::string probe(size_t(4) << 20, '\0');
    return adviseHugePages(probe.data(), probe.size());
}
