#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The value encodings of the settings file, read and written as the original
// class library did.
namespace IniValues {

// A colour as the file stores it: $00BBGGRR, or $80000000 plus a system colour index.
using TColor = uint32_t;
constexpr TColor SystemColorFlag = 0x80000000u;
constexpr TColor clWindow = 0x80000005u;
constexpr TColor clWindowText = 0x80000008u;

// Decimal, or hexadecimal after "$" or "0x", with an optional sign; nullopt when not a number
// or out of the 32-bit range (hexadecimal up to 8 digits wraps, so "$80000005" is negative).
std::optional<int32_t> parseInteger(std::string_view text);
std::string formatInteger(int64_t value);

bool parseBoolean(std::string_view text, bool fallback);
inline std::string formatBoolean(bool value) { return value ? "1" : "0"; }

// A colour name ("clTeal", any case) or an integer in any form, wrapped to 32 bits.
std::optional<TColor> parseColor(std::string_view text);
// "clTeal" where the colour has a name, else "$" and eight upper-case hexadecimal digits.
std::string colorToString(TColor color);
// "$" and at least six upper-case hexadecimal digits.
std::string formatHexColor(TColor color);
std::optional<TColor> colorFromName(std::string_view name);
std::optional<std::string_view> colorName(TColor color);

// Eight upper-case hexadecimal digits without prefix ("00FFFFFF").
std::string formatColorWord(TColor color);
std::optional<TColor> parseColorWord(std::string_view text);

enum FontStyleBit : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A comma text: items separated by commas or blanks, an item with either quoted in "".
std::vector<std::string> splitCommaText(std::string_view text);
std::string joinCommaText(const std::vector<std::string>& items);

} // namespace IniValues
