/*
 * Makes this record a field-by-field copy of the source: text, caption, level, view state and
 * indexes alike.
 */
#include "NodeData.h"

void TNodeData::Assign(const TNodeData& source) {
    MemoStr = source.MemoStr;
    Caption = source.Caption;
    Level = source.Level;
    Modify = source.Modify;
    TopLin = source.TopLin;
    LinCnt = source.LinCnt;
    SelPos = source.SelPos;
    SelLen = source.SelLen;
    iIndex = source.iIndex;
    sIndex = source.sIndex;
    TrOpen = source.TrOpen;
}
