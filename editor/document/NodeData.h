#pragma once

#include "CompactString.h"

#include <cstdint>

// The record of one user node: its body text and the memo view state it was left in.
// An outline holds a million of them, mostly with empty or short texts.
class TNodeData {
public:
    CompactString<> MemoStr;
    CompactString<> Caption;
    int32_t Level = 0;
    bool Modify = false;
    int32_t TopLin = 0;
    int32_t LinCnt = 0;
    int32_t SelPos = 0;
    int32_t SelLen = 0;
    int32_t iIndex = 0;
    int32_t sIndex = 0;
    bool TrOpen = false;

    void Assign(const TNodeData& source);
};
