#pragma once

#include "IniValues.h"

#include <array>
#include <cstdint>
#include <string>

class TEditArea;
class TExtMemo;
class TImeColors;

// What the option objects ask of the memo they are bound to.
class ExtMemoOptionTarget {
public:
    // Lays the text out in the edit area's rectangle, when the memo uses one.
    virtual void UpdateEditRect() = 0;
    virtual void ApplyImeColors(const TImeColors& colors) = 0;
    // Hands a custom punctuation string (kind 1-4) to the memo; false when refused.
    virtual bool sendPunctuation(int kind, const std::string& characters) = 0;
    virtual void sendWordWrapMode(int word) = 0;

protected:
    ~ExtMemoOptionTarget() = default;
};

// The margins of the edit area, in pixels.
class TEditMargin {
public:
    explicit TEditMargin(TEditArea* area = nullptr) : m_area(area) {}
    TEditMargin(const TEditMargin&) = delete;
    TEditMargin& operator=(const TEditMargin&) = delete;

    int left() const { return m_left; }
    int top() const { return m_top; }
    int bottom() const { return m_bottom; }
    // Negative values and the current value are ignored; a change re-applies the edit rectangle.
    void setLeft(int pixels);
    void setTop(int pixels);
    void setBottom(int pixels);

    // Plain stores of the three values, then the edit rectangle is re-applied once.
    void assign(const TEditMargin& source);

private:
    friend class TEditArea;
    friend class TExtMemo;
    void updateMemoEditRect() const;

    TEditArea* m_area;
    int m_left = 0;
    int m_top = 0;
    int m_bottom = 0;
};

// The rectangle the text is laid out in: margins, the width up to the wrap column and the
// strip beyond it.
class TEditArea {
public:
    explicit TEditArea(ExtMemoOptionTarget* memo = nullptr) : m_memo(memo) {}
    TEditArea(const TEditArea&) = delete;
    TEditArea& operator=(const TEditArea&) = delete;

    bool enabled() const { return m_enabled; }
    // Turning it off leaves the last rectangle in place; turning it on re-applies it.
    void setEnabled(bool enabled);
    TEditMargin& Margin() { return m_margin; }
    const TEditMargin& Margin() const { return m_margin; }
    void setMargin(const TEditMargin& margin) { m_margin.assign(margin); }
    int width() const { return m_width; }
    int overFlow() const { return m_overFlow; }
    // Negative values and the current value are ignored; a change re-applies the edit rectangle.
    void setWidth(int pixels);
    void setOverFlow(int pixels);

    // Margins, width and overflow (not Enabled), then the edit rectangle is re-applied once.
    void assign(const TEditArea& source);

private:
    friend class TEditMargin;
    friend class TExtMemo;
    void updateMemoEditRect() const;

    ExtMemoOptionTarget* m_memo;
    bool m_enabled = false;
    TEditMargin m_margin{this};
    int m_width = 0;
    int m_overFlow = 0;
};

// One edit mark (line end, control character, spaces, tab, end of text); drawn later.
struct TEditMark {
    bool Enabled = false;
    IniValues::TColor Color = 0xC0C0C0; // clSilver
    bool Reversed = false;
};

struct TEditMarks {
    TEditMark CrLf;
    TEditMark Ctrl;
    TEditMark DSp;
    TEditMark SSp;
    TEditMark Tab;
    TEditMark Eot;
};

// The caret-line underline or the wrap-column line.
struct TMarker {
    bool Enabled = false;
    IniValues::TColor Color = 0xC0C0C0; // clSilver
};

// One input-method composition colour set. Style holds IniValues::FontStyleBit bits.
class TImeColor {
public:
    explicit TImeColor(TImeColors* owner) : m_owner(owner) {}
    TImeColor(const TImeColor&) = delete;
    TImeColor& operator=(const TImeColor&) = delete;

    IniValues::TColor icText() const { return m_text; }
    IniValues::TColor icBackground() const { return m_background; }
    uint8_t style() const { return m_style; }
    // A change re-sends all four sets of the owner.
    void setIcText(IniValues::TColor color);
    void setIcBackground(IniValues::TColor color);
    void setStyle(uint8_t style);

    // The three values, then the owner's four sets are sent.
    void assign(const TImeColor& source);
    // Compares the values, not the owners.
    bool operator==(const TImeColor& other) const {
        return m_text == other.m_text && m_background == other.m_background && m_style == other.m_style;
    }

private:
    friend class TImeColors;

    TImeColors* m_owner;
    IniValues::TColor m_text = 0;
    IniValues::TColor m_background = 0;
    uint8_t m_style = 0;
};

// The four composition colour sets. Bound to no memo, it accepts every change and sends nothing.
class TImeColors {
public:
    explicit TImeColors(ExtMemoOptionTarget* memo = nullptr) : m_memo(memo) {}
    TImeColors(const TImeColors&) = delete;
    TImeColors& operator=(const TImeColors&) = delete;

    TImeColor& Untransfered() { return m_untransfered; }
    TImeColor& WatchingTransfered() { return m_watchingTransfered; }
    TImeColor& Transfered() { return m_transfered; }
    TImeColor& WatchingUntransfered() { return m_watchingUntransfered; }
    const TImeColor& Untransfered() const { return m_untransfered; }
    const TImeColor& WatchingTransfered() const { return m_watchingTransfered; }
    const TImeColor& Transfered() const { return m_transfered; }
    const TImeColor& WatchingUntransfered() const { return m_watchingUntransfered; }
    // Each assigns only when the given set differs.
    void setUntransfered(const TImeColor& color);
    void setWatchingTransfered(const TImeColor& color);
    void setTransfered(const TImeColor& color);
    void setWatchingUntransfered(const TImeColor& color);

    // Plain stores of the twelve values, then the four sets are sent once.
    void assign(const TImeColors& source);
    bool operator==(const TImeColors& other) const;

    // The sets in the order the memo takes them.
    std::array<const TImeColor*, 4> sets() const {
        return {&m_untransfered, &m_watchingTransfered, &m_transfered, &m_watchingUntransfered};
    }

private:
    friend class TImeColor;
    void applyToMemo();
    static void assignIfDifferent(TImeColor& target, const TImeColor& source);

    ExtMemoOptionTarget* m_memo;
    TImeColor m_untransfered{this};
    TImeColor m_watchingTransfered{this};
    TImeColor m_transfered{this};
    TImeColor m_watchingUntransfered{this};
};

enum TPunctuationMode { wbfCustom, wbfLevel1, wbfLevel2 };
enum TWordWrapMode { wbfWordWrap, wbfWordBreak, wbfOverFlow };
// A set of TWordWrapMode: bit (1 << mode).
using TWordWrapModes = unsigned;
constexpr TWordWrapModes wordWrapModeBit(TWordWrapMode mode) { return 1u << mode; }

// Punctuation kinds 1-4: custom, level-1 and level-2 entries in that order.
using TPuncTbl = std::array<std::string, 12>;

// Punctuation strings (CP932 bytes) and the wrap-mode word of the memo. Kept with their
// rules; the layout uses Qt's own line breaking.
class TWordWrapOption {
public:
    // The word's bits: wrap mode $10/$20/$40, punctuation level $80/$100/$200.
    static constexpr int WordWrapBits = 0x70;
    static constexpr int PunctuationBits = 0x380;

    explicit TWordWrapOption(ExtMemoOptionTarget* memo = nullptr) : m_memo(memo) {}
    TWordWrapOption(const TWordWrapOption&) = delete;
    TWordWrapOption& operator=(const TWordWrapOption&) = delete;

    // The entry of that kind in the table of the current PunctuationMode.
    const std::string& pcFollowing() const { return punctuation(1); }
    const std::string& pcLeading() const { return punctuation(2); }
    const std::string& pcOverFlow() const { return punctuation(3); }
    const std::string& pcDelimiter() const { return punctuation(4); }
    // Switches to wbfCustom (even for an unchanged string) and stores the custom string.
    void setPcFollowing(const std::string& characters) { setPunctuation(1, characters); }
    void setPcLeading(const std::string& characters) { setPunctuation(2, characters); }
    void setPcOverFlow(const std::string& characters) { setPunctuation(3, characters); }
    void setPcDelimiter(const std::string& characters) { setPunctuation(4, characters); }

    TPunctuationMode punctuationMode() const;
    void setPunctuationMode(TPunctuationMode mode);
    TWordWrapModes wordWrapMode() const { return static_cast<TWordWrapModes>(m_word & WordWrapBits) >> 4; }
    void setWordWrapMode(TWordWrapModes modes);

    int wrapModeWord() const { return m_word; }
    const TPuncTbl& table() const { return m_table; }

    // The table and the word, then both are handed to the memo.
    void assign(const TWordWrapOption& source);

private:
    const std::string& punctuation(int kind) const;
    void setPunctuation(int kind, const std::string& characters);
    std::string& customEntry(int kind) { return m_table[static_cast<size_t>(kind - 1)]; }
    void sendWord() const;

    ExtMemoOptionTarget* m_memo;
    TPuncTbl m_table;
    int m_word = 0;
};
