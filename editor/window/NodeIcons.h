#pragma once

#include <QIcon>

// The pictures of the node kinds and of the bookmark digits (state image k shows digit k - 1).
QIcon nodeKindIcon(int kind);
QIcon bookmarkIcon(int stateIndex);
// The template kinds: 0 a text, 1 a tree.
QIcon templateKindIcon(int kind);
