/*
 * Builds the large outline the benchmarks share. buildDocument makes a document root filled with
 * 1000 categories of 99 memos, then a second root, "Paper Folder": 1 + 1000 + 99,000 + 1 = 100,002
 * nodes. fillDocument can also fill any given node with a chosen memo body.
 */
#pragma once

#include "Cp932Codec.h"
#include "NodeData.h"
#include "OutlineTree.h"

#include <memory>
#include <string>

inline constexpr int CategoryCount = 1000;
inline constexpr int MemosPerCategory = 99;

// 1000 categories of 99 memos under `document`, each memo holding `body`.
inline void fillDocument(OutlineTree& tree, OutlineNode* document, const std::string& body) {
    const std::string category = Cp932Codec::fromUtf8("分類の見出し その");
    const std::string memo = Cp932Codec::fromUtf8("メモの題名、漢字とかな ");
    for (int c = 0; c < CategoryCount; ++c) {
        OutlineNode* parent =
            tree.addChild(document, category + std::to_string(c), std::make_unique<TNodeData>());
        tree.setImageIndex(parent, nkCategory);
        for (int m = 0; m < MemosPerCategory; ++m) {
            auto data = std::make_unique<TNodeData>();
            data->MemoStr = body;
            OutlineNode* node = tree.addChild(parent, memo + std::to_string(m), std::move(data));
            tree.setImageIndex(node, nkMemo);
        }
    }
}

// The same with some 500 bytes of mixed text in each memo.
inline void fillDocument(OutlineTree& tree, OutlineNode* document) {
    std::string body;
    // Lines are appended whole, so the body ends on a line break and may pass 440 bytes by up to
    // one line.
    while (body.size() < 440)
        body += Cp932Codec::fromUtf8("本文の一行、ソースと表示を含む Latin text 123\r\n");
    fillDocument(tree, document, body);
}

// 100,002 nodes, about 50 MB on disk.
inline void buildDocument(OutlineTree& tree) {
    OutlineNode* document = tree.add(nullptr, "plan");
    tree.setImageIndex(document, nkDocument);
    fillDocument(tree, document);
    tree.add(nullptr, "Paper Folder");
}
