/*
 * Implements the memo's option objects: the edit-area margins, the four IME colour sets, and the
 * punctuation table with the wrap-mode word. Each setter stores a changed value and pushes it to
 * the bound ExtMemoOptionTarget. Margins push through their TEditArea, and a single IME colour set
 * pushes through its TImeColors owner, which re-sends all four. The assign methods write fields
 * directly instead of calling the setters, so a whole copy pushes once, not once per field. With
 * no memo or area bound, values are stored and nothing is sent.
 */
#include "ExtMemoOptions.h"

namespace {

// Punctuation-level bits of the wrap-mode word; custom is 0x200, and 0x200 | 0x70 gives
// CustomWithAllWrapBits.
constexpr int PunctuationCustom = 0x200;
constexpr int PunctuationLevel1 = 0x80;
constexpr int PunctuationLevel2 = 0x100;
// Custom punctuation with every wrap bit, so the custom strings can be handed over.
constexpr int CustomWithAllWrapBits = 0x270;

// A changed, non-negative value is stored; reports whether it was.
bool storePixels(int& field, int pixels) {
    // Example: field 5 with pixels 5 or -1 returns false and the caller skips the rectangle
    // update.
    if (pixels < 0 || pixels == field)
        return false;
    field = pixels;
    return true;
}

} // namespace

void TEditMargin::setLeft(int pixels) {
    if (storePixels(m_left, pixels))
        updateMemoEditRect();
}

void TEditMargin::setTop(int pixels) {
    if (storePixels(m_top, pixels))
        updateMemoEditRect();
}

void TEditMargin::setBottom(int pixels) {
    if (storePixels(m_bottom, pixels))
        updateMemoEditRect();
}

void TEditMargin::assign(const TEditMargin& source) {
    m_left = source.m_left;
    m_top = source.m_top;
    m_bottom = source.m_bottom;
    // Updates even when the copied values equal the current ones.
    updateMemoEditRect();
}

void TEditMargin::updateMemoEditRect() const {
    if (m_area)
        m_area->updateMemoEditRect();
}

void TEditArea::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        updateMemoEditRect();
}

void TEditArea::setWidth(int pixels) {
    if (storePixels(m_width, pixels))
        updateMemoEditRect();
}

void TEditArea::setOverFlow(int pixels) {
    if (storePixels(m_overFlow, pixels))
        updateMemoEditRect();
}

void TEditArea::assign(const TEditArea& source) {
    // Writes the margin fields directly instead of calling TEditMargin::assign, which would push
    // the rectangle a second time.
    m_margin.m_left = source.m_margin.m_left;
    m_margin.m_top = source.m_margin.m_top;
    m_margin.m_bottom = source.m_margin.m_bottom;
    m_width = source.m_width;
    m_overFlow = source.m_overFlow;
    updateMemoEditRect();
}

void TEditArea::updateMemoEditRect() const {
    if (m_memo)
        m_memo->UpdateEditRect();
}

void TImeColor::setIcText(IniValues::TColor color) {
    if (color == m_text)
        return;
    m_text = color;
    // Sends all four sets of the owner, not only this one.
    m_owner->applyToMemo();
}

void TImeColor::setIcBackground(IniValues::TColor color) {
    if (color == m_background)
        return;
    m_background = color;
    m_owner->applyToMemo();
}

void TImeColor::setStyle(uint8_t style) {
    if (style == m_style)
        return;
    m_style = style;
    m_owner->applyToMemo();
}

void TImeColor::assign(const TImeColor& source) {
    m_text = source.m_text;
    m_background = source.m_background;
    m_style = source.m_style;
    m_owner->applyToMemo();
}

void TImeColors::setUntransfered(const TImeColor& color) { assignIfDifferent(m_untransfered, color); }
void TImeColors::setWatchingTransfered(const TImeColor& color) { assignIfDifferent(m_watchingTransfered, color); }
void TImeColors::setTransfered(const TImeColor& color) { assignIfDifferent(m_transfered, color); }
void TImeColors::setWatchingUntransfered(const TImeColor& color) { assignIfDifferent(m_watchingUntransfered, color); }

void TImeColors::assignIfDifferent(TImeColor& target, const TImeColor& source) {
    if (!(target == source))
        target.assign(source);
}

void TImeColors::assign(const TImeColors& source) {
    const auto from = source.sets();
    // Same order as sets(), so from[i] and to[i] are the same set.
    const std::array<TImeColor*, 4> to = {&m_untransfered, &m_watchingTransfered, &m_transfered,
                                          &m_watchingUntransfered};
    for (size_t i = 0; i < to.size(); ++i) {
        to[i]->m_text = from[i]->m_text;
        to[i]->m_background = from[i]->m_background;
        to[i]->m_style = from[i]->m_style;
    }
    applyToMemo();
}

bool TImeColors::operator==(const TImeColors& other) const {
    return m_untransfered == other.m_untransfered && m_watchingTransfered == other.m_watchingTransfered &&
           m_transfered == other.m_transfered && m_watchingUntransfered == other.m_watchingUntransfered;
}

void TImeColors::applyToMemo() {
    if (m_memo)
        m_memo->ApplyImeColors(*this);
}

const std::string& TWordWrapOption::punctuation(int kind) const {
    const TPunctuationMode mode = punctuationMode();
    // The table holds custom, level 1 and level 2, four kinds each. Example: level 2, kind 3 gives
    // index 2*4 + 3 - 1 = 10.
    const int table = mode == wbfCustom ? 0 : mode == wbfLevel1 ? 1 : 2;
    return m_table[static_cast<size_t>(table * 4 + kind - 1)];
}

void TWordWrapOption::setPunctuation(int kind, const std::string& characters) {
    setPunctuationMode(wbfCustom);
    // The mode was just set to custom, so the custom entry (indexes 0-3) is the one read back
    // afterwards.
    std::string& custom = customEntry(kind);
    custom = characters;
    // A string the memo refuses is cleared, so the stored custom entry is empty.
    if (m_memo && !m_memo->sendPunctuation(kind, custom))
        custom.clear();
}

TPunctuationMode TWordWrapOption::punctuationMode() const {
    // Level 1 is tested on 0x180 alone, so it wins over the custom bit: 0x280 reads as level 1.
    // Both 0x300 and a word of 0 read as level 2.
    if ((m_word & 0x180) == PunctuationLevel1)
        return wbfLevel1;
    if ((m_word & PunctuationBits) == PunctuationCustom)
        return wbfCustom;
    return wbfLevel2;
}

void TWordWrapOption::setPunctuationMode(TPunctuationMode mode) {
    const int bits = mode == wbfCustom ? PunctuationCustom : mode == wbfLevel1 ? PunctuationLevel1 : PunctuationLevel2;
    if (bits == (m_word & PunctuationBits))
        return;
    // Only the punctuation bits are replaced; the wrap bits stay.
    m_word = (m_word & ~PunctuationBits) | bits;
    sendWord();
}

void TWordWrapOption::setWordWrapMode(TWordWrapModes modes) {
    // Mode bit n becomes word bit n + 4. Example: WordWrap with OverFlow (0b101) gives 0x50; bits
    // beyond the three modes are masked off.
    const int bits = static_cast<int>(modes << 4) & WordWrapBits;
    if (bits == (m_word & WordWrapBits))
        return;
    // A zero word, which reads as level 2, gets the custom bit first, so WordWrap from 0 yields
    // 0x210, which reads as custom.
    if (m_word == 0)
        m_word = PunctuationCustom;
    m_word = (m_word & ~WordWrapBits) | bits;
    sendWord();
}

void TWordWrapOption::assign(const TWordWrapOption& source) {
    m_table = source.m_table;
    m_word = source.m_word;
    if (!m_memo)
        return;
    // Sends the custom mode with every wrap bit, then the four custom strings, then the real word;
    // the order lets the memo take the strings whatever the copied word holds.
    m_memo->sendWordWrapMode(CustomWithAllWrapBits);
    for (int kind = 1; kind <= 4; ++kind) {
        std::string& custom = customEntry(kind);
        if (!m_memo->sendPunctuation(kind, custom))
            custom.clear();
    }
    m_memo->sendWordWrapMode(m_word);
}

void TWordWrapOption::sendWord() const {
    if (m_memo)
        m_memo->sendWordWrapMode(m_word);
}
