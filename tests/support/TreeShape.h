#pragma once

#include "OutlineTree.h"

#include <string>

// "doc(A(B),C)": titles with their children in parentheses.
inline std::string shapeOf(const OutlineNode* node) {
    std::string out = node->text();
    if (node->hasChildren()) {
        out += '(';
        for (int row = 0; row < node->childCount(); ++row)
            out += (row ? "," : "") + shapeOf(node->child(row));
        out += ')';
    }
    return out;
}

// The same with "+" after every expanded node: "doc+(A+(B),C)".
inline std::string openShapeOf(const OutlineNode* node) {
    std::string out = node->text();
    if (node->expanded())
        out += '+';
    if (node->hasChildren()) {
        out += '(';
        for (int row = 0; row < node->childCount(); ++row)
            out += (row ? "," : "") + openShapeOf(node->child(row));
        out += ')';
    }
    return out;
}
