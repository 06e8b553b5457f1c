/*
 * Converts settings text to and from integers, booleans, colours and comma lists. Integer forms go
 * through parseDigits, which reads a sign, a base and an unsigned 64-bit magnitude, and each
 * caller then applies its own range: parseInteger keeps to signed 32 bits, while parseColor wraps
 * to 32 bits. Colour names come from one fixed table, searched in order in both directions. Comma
 * lists split and join with doubled quotes inside a quoted item.
 */
#include "IniValues.h"

#include <array>
#include <cstdio>

namespace IniValues {
namespace {

struct NamedColor {
    std::string_view name;
    TColor value;
};

// The colour names of the original class library, in its order: where two names
// share a value, the first is the one written.
constexpr std::array<NamedColor, 43> NamedColors{{
    {"clBlack", 0x000000},          {"clMaroon", 0x000080},
    {"clGreen", 0x008000},          {"clOlive", 0x008080},
    {"clNavy", 0x800000},           {"clPurple", 0x800080},
    {"clTeal", 0x808000},           {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},         {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},           {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},           {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},           {"clWhite", 0xFFFFFF},
    {"clScrollBar", 0x80000000},    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002}, {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},         {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},  {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},   {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A}, {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C}, {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E}, {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},      {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014}, {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},      {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},       {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
}};

// Folds only A to Z, so bytes outside ASCII must match exactly.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The magnitude never carries the sign; each caller applies negative itself.
struct Parsed {
    bool negative = false;
    bool hex = false;
    uint64_t magnitude = 0;
};

// Sign, then "$", "0x" or decimal digits; nullopt past 64 bits or on any other byte.
std::optional<Parsed> parseDigits(std::string_view text) {
    Parsed parsed;
    size_t i = 0;
    // One sign is allowed, and only before any prefix, so "-$10" and "+0x1F" parse but "$-10" does
    // not.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        parsed.negative = text[i++] == '-';
    if (i < text.size() && text[i] == '$') {
        parsed.hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        parsed.hex = true;
        i += 2;
    }
    // Empty text, a lone sign or a bare prefix such as "$" or "0x" has no digits and fails.
    if (i == text.size())
        return std::nullopt;
    for (; i < text.size(); ++i) {
        const int digit = parsed.hex ? hexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        const uint64_t base = parsed.hex ? 16 : 10;
        // Checks before multiplying: a step is refused when magnitude * base + digit would pass
        // UINT64_MAX, so the result never wraps.
        if (parsed.magnitude > (UINT64_MAX - static_cast<uint64_t>(digit)) / base)
            return std::nullopt;
        parsed.magnitude = parsed.magnitude * base + static_cast<uint64_t>(digit);
    }
    return parsed;
}

std::string hex(uint32_t value, int minDigits, const char* prefix = "") {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%s%0*X", prefix, minDigits, value);
    return buffer;
}

} // namespace

std::optional<int32_t> parseInteger(std::string_view text) {
    const std::optional<Parsed> parsed = parseDigits(text);
    if (!parsed)
        return std::nullopt;
    if (parsed->hex) {
        if (parsed->magnitude > 0xFFFFFFFFu)
            return std::nullopt;
        const auto bits = static_cast<uint32_t>(parsed->magnitude);
        // A negative hex value is negated in unsigned arithmetic. "-$1" gives 0xFFFFFFFF, that is
        // -1, and "$80000005" gives 0x80000005, that is -2147483643.
        return static_cast<int32_t>(parsed->negative ? 0u - bits : bits);
    }
    // Decimal allows one more on the negative side: "-2147483648" becomes INT32_MIN through 64-bit
    // negation, while "2147483648" fails.
    if (parsed->negative)
        return parsed->magnitude <= 0x80000000u ? std::optional<int32_t>(static_cast<int32_t>(0 - static_cast<int64_t>(parsed->magnitude)))
                                                 : std::nullopt;
    return parsed->magnitude <= 0x7FFFFFFFu ? std::optional<int32_t>(static_cast<int32_t>(parsed->magnitude))
                                             : std::nullopt;
}

std::string formatInteger(int64_t value) { return std::to_string(value); }

// Any number counts, with nonzero meaning true: "0" is false and "-3" is true. Text that is no
// integer, such as "yes", gives the fallback.
bool parseBoolean(std::string_view text, bool fallback) {
    const std::optional<int32_t> value = parseInteger(text);
    return value ? *value != 0 : fallback;
}

std::optional<TColor> colorFromName(std::string_view name) {
    for (const NamedColor& entry : NamedColors)
        if (equalsIgnoringAsciiCase(entry.name, name))
            return entry.value;
    return std::nullopt;
}

// Returns the first name in table order that has this value.
std::optional<std::string_view> colorName(TColor color) {
    for (const NamedColor& entry : NamedColors)
        if (entry.value == color)
            return entry.name;
    return std::nullopt;
}

std::optional<TColor> parseColor(std::string_view text) {
    if (std::optional<TColor> named = colorFromName(text))
        return named;
    const std::optional<Parsed> parsed = parseDigits(text);
    if (!parsed)
        return std::nullopt;
    // Only the low 32 bits are kept, with no range check, so "4294967297" gives 1 and "-1" gives
    // 0xFFFFFFFF.
    const auto bits = static_cast<uint32_t>(parsed->magnitude);
    return parsed->negative ? 0u - bits : bits;
}

std::string colorToString(TColor color) {
    if (std::optional<std::string_view> name = colorName(color))
        return std::string(*name);
    // A value without a name is written with all eight digits, so 0x123456 becomes "$00123456".
    return hex(color, 8, "$");
}

// Six is a minimum, so clWindow still prints in full as "$80000005". The 16-byte buffer holds the
// prefix, eight digits and the NUL.
std::string formatHexColor(TColor color) { return hex(color, 6, "$"); }

std::string formatColorWord(TColor color) { return hex(color, 8); }

// At most eight digits, with no prefix or sign, so the shifts below fit in 32 bits: "FF" gives
// 255.
std::optional<TColor> parseColorWord(std::string_view text) {
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    TColor value = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | static_cast<TColor>(digit);
    }
    return value;
}

std::vector<std::string> splitCommaText(std::string_view text) {
    std::vector<std::string> items;
    size_t i = 0;
    // Bytes 1 through 32, that is control bytes and the space, separate items just as a comma
    // does.
    const auto isSeparatorBlank = [](char c) { return c > 0 && c <= ' '; };
    while (i < text.size() && isSeparatorBlank(text[i]))
        ++i;
    while (i < text.size()) {
        std::string item;
        // A quoted item runs to the next lone quote, with a doubled quote standing for one; an
        // unclosed quote takes the rest of the text.
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // An unquoted item stops at the first comma or blank, so it is empty only when a comma
            // starts it.
            while (i < text.size() && text[i] != ',' && !isSeparatorBlank(text[i]))
                item += text[i++];
        }
        items.push_back(std::move(item));
        while (i < text.size() && isSeparatorBlank(text[i]))
            ++i;
        // At most one comma is consumed per item, so "a,,b" yields "a", "" and "b", while one
        // trailing comma adds no item: "a," yields just "a".
        if (i < text.size() && text[i] == ',') {
            ++i;
            while (i < text.size() && isSeparatorBlank(text[i]))
                ++i;
        }
    }
    return items;
}

std::string joinCommaText(const std::vector<std::string>& items) {
    std::string text;
    for (size_t n = 0; n < items.size(); ++n) {
        if (n > 0)
            text += ',';
        const std::string& item = items[n];
        // An item needs quotes when it holds a blank, a quote or a comma; any other item,
        // including an empty one, goes out as it is.
        bool quote = false;
        for (char c : item)
            if ((c > 0 && c <= ' ') || c == '"' || c == ',')
                quote = true;
        if (!quote) {
            text += item;
            continue;
        }
        // Quotes inside the item are doubled, so a"b is written as "a""b", which splitCommaText
        // reads back as a"b.
        text += '"';
        for (char c : item) {
            if (c == '"')
                text += '"';
            text += c;
        }
        text += '"';
    }
    return text;
}

} // namespace IniValues
