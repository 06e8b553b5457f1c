#pragma once

#include <cstdint>
#include <string>

// The record of one user node: its body text and the memo view state it was left in.
class TNodeData {
public:
    std::string MemoStr;
    std::string Caption;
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
