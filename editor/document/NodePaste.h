#pragma once

class OutlineNode;
class OutlineTree;
class TCollectionContainer;

// Rebuilds a copied subtree, from this or any other window, as the last child of `target`,
// in one update bracket, then opens the target one level. A block from elsewhere is not
// trusted: levels count from the first record and never climb above it or jump more than
// one level down, odd kinds become memos, and each record's view state is clamped to its
// own text. The new nodes are not selected.
void insertCollectedNodes(OutlineTree& tree, OutlineNode* target,
                          const TCollectionContainer& container);
