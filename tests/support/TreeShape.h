#pragma once

#include "OutlineTree.h"

#include <string>

// What a tree shape shows besides the titles.
struct ShapeParts {
    bool expanded = false; // "+" after every expanded node
    bool kinds = false;    // kinds other than memo as a digit, "/n" for another selected picture
};

// "doc(A(B),C)": titles with their children in parentheses.
inline std::string shapeOf(const OutlineNode* node, ShapeParts parts = {}) {
    std::string out = node->text().str();
    if (parts.kinds && node->imageIndex() != nkMemo)
        out += std::to_string(node->imageIndex());
    if (parts.kinds && node->selectedIndex() != node->imageIndex())
        out += "/" + std::to_string(node->selectedIndex());
    if (parts.expanded && node->expanded())
        out += '+';
    if (node->hasChildren()) {
        out += '(';
        for (int row = 0; row < node->childCount(); ++row)
            out += (row ? "," : "") + shapeOf(node->child(row), parts);
        out += ')';
    }
    return out;
}

// The same with "+" after every expanded node: "doc+(A+(B),C)".
inline std::string openShapeOf(const OutlineNode* node) {
    return shapeOf(node, {true, false});
}
