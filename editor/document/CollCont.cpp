/*
 * Turns a TCollectionContainer into a component stream and back. The stream holds a "TPF0"
 * signature, a class and component name, and a Collection property of list items whose properties
 * map onto TNodeData fields by name. encode writes one fixed layout. decode walks the block with a
 * StreamReader, which bounds every length and records the first failure with its byte offset, and
 * returns an error if any step fails. The reader accepts more than the writer produces: names with
 * or without the prefix in any ASCII case, long and UTF-8 strings, int64 values within 32-bit
 * range, item order numbers and a child-position header flag.
 */
#include "CollCont.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view Signature = "TPF0";
constexpr std::string_view ClassName = "TCollectionContainer";
constexpr std::string_view CollectionName = "Collection";
// Written before every record property name; on reading, the prefix may be present or absent.
constexpr std::string_view PathPrefix = "NodeData.";

// The value type bytes of the stream.
enum ValueType : uint8_t {
    vaNull = 0x00,
    vaList = 0x01,
    vaInt8 = 0x02,
    vaInt16 = 0x03,
    vaInt32 = 0x04,
    vaString = 0x06,
    vaFalse = 0x08,
    vaTrue = 0x09,
    vaLString = 0x0C,
    vaCollection = 0x0E,
    vaInt64 = 0x13,
    vaUtf8String = 0x14,
};

// Filer flag: the prefix is followed by the component's child position.
constexpr uint8_t FlagChildPos = 0x02;

// One record property; exactly one member pointer is set.
struct Field {
    // Exactly one of text, number and flag is set, and that choice decides how putRecord writes
    // the value and how readField reads it.
    std::string_view name;
    CompactString<> TNodeData::*text = nullptr;
    int32_t TNodeData::*number = nullptr;
    bool TNodeData::*flag = nullptr;
};

// In the order the stream writes them.
constexpr Field Fields[] = {
    {"MemoStr", &TNodeData::MemoStr},
    {"Caption", &TNodeData::Caption},
    {"Level", nullptr, &TNodeData::Level},
    {"Modify", nullptr, nullptr, &TNodeData::Modify},
    {"TopLin", nullptr, &TNodeData::TopLin},
    {"LinCnt", nullptr, &TNodeData::LinCnt},
    {"SelPos", nullptr, &TNodeData::SelPos},
    {"SelLen", nullptr, &TNodeData::SelLen},
    {"iIndex", nullptr, &TNodeData::iIndex},
    {"sIndex", nullptr, &TNodeData::sIndex},
    {"TrOpen", nullptr, nullptr, &TNodeData::TrOpen},
};

// Only A to Z change, so bytes outside ASCII, such as CP932 lead bytes, compare exactly.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Property names compare without regard to ASCII case, locale aside.
bool equalsAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// A record property may be named with or without its path prefix.
const Field* findField(std::string_view name) {
    // The size test keeps a name that is only the prefix from being stripped to nothing;
    // "nodedata.caption" becomes "caption" and then matches Caption.
    if (name.size() > PathPrefix.size() && equalsAscii(name.substr(0, PathPrefix.size()), PathPrefix))
        name.remove_prefix(PathPrefix.size());
    for (const Field& field : Fields)
        if (equalsAscii(name, field.name))
            return &field;
    return nullptr;
}

// ---- Writing --------------------------------------------------------------------------

void putLittleEndian(std::string& out, uint64_t value, int byteCount) {
    // Lowest byte first: 0x1234 with byteCount 2 gives 34 12.
    for (int i = 0; i < byteCount; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putShortString(std::string& out, std::string_view text) {
    // The one length byte holds at most 255; callers keep to that, and assert checks it in debug
    // builds only.
    assert(text.size() <= 0xFF);
    out += static_cast<char>(text.size());
    out += text;
}

void putInteger(std::string& out, int32_t value) {
    // Through uint32 the bits keep two's complement, so -1 writes vaInt8 and FF, and 200 writes
    // vaInt16 and C8 00.
    const auto bits = static_cast<uint64_t>(static_cast<uint32_t>(value));
    if (value >= -128 && value <= 127) {
        out += static_cast<char>(vaInt8);
        putLittleEndian(out, bits, 1);
    } else if (value >= -32768 && value <= 32767) {
        out += static_cast<char>(vaInt16);
        putLittleEndian(out, bits, 2);
    } else {
        out += static_cast<char>(vaInt32);
        putLittleEndian(out, bits, 4);
    }
}

void putText(std::string& out, std::string_view text) {
    // Up to 255 bytes fit a short string; a longer one gets vaLString and a four-byte length.
    if (text.size() <= 0xFF) {
        out += static_cast<char>(vaString);
        putShortString(out, text);
    } else {
        assert(text.size() <= std::numeric_limits<uint32_t>::max());
        out += static_cast<char>(vaLString);
        putLittleEndian(out, text.size(), 4);
        out += text;
    }
}

void putRecord(std::string& out, const TNodeData& record) {
    for (const Field& field : Fields) {
        const std::string name = std::string(PathPrefix) + std::string(field.name);
        if (field.text) {
            // An empty text is the default, which the stream leaves out.
            if ((record.*field.text).empty())
                continue;
            putShortString(out, name);
            putText(out, record.*field.text);
        } else if (field.number) {
            // Numbers are always written, zero included, while a flag is written only when true.
            // So a false flag, like an empty text, is absent, and reading leaves the default.
            putShortString(out, name);
            putInteger(out, record.*field.number);
        } else if (record.*field.flag) {
            putShortString(out, name);
            out += static_cast<char>(vaTrue);
        }
    }
}

// ---- Reading --------------------------------------------------------------------------

// A cursor over the block that checks every length against what is left, and keeps
// the first failure with the byte offset where it happened.
class StreamReader {
public:
    explicit StreamReader(std::string_view block) : m_block(block) {}

    // Any failure is reported as Malformed, with the first recorded message.
    Error error() const { return {ErrorCode::Malformed, m_failure}; }

    // Returning nullopt lets any optional-returning step end with return fail(...), and a later
    // failure never overwrites the first message.
    std::nullopt_t fail(std::string_view what) {
        if (m_failure.empty())
            m_failure = std::string(what) + " at byte " + std::to_string(m_byteOffset);
        return std::nullopt;
    }

    bool reject(std::string_view what) {
        fail(what);
        return false;
    }

    std::optional<uint8_t> peek() {
        if (m_byteOffset >= m_block.size())
            return fail("the stream ends early");
        return static_cast<uint8_t>(m_block[m_byteOffset]);
    }

    std::optional<uint8_t> byte() {
        const std::optional<uint8_t> next = peek();
        if (next)
            ++m_byteOffset;
        return next;
    }

    std::optional<std::string_view> bytes(uint64_t byteCount) {
        // Written as a subtraction so a huge count cannot overflow an addition; m_byteOffset never
        // exceeds the block size, so the subtraction cannot wrap.
        if (byteCount > m_block.size() - m_byteOffset)
            return fail("a length runs past the end of the block");
        const std::string_view taken = m_block.substr(m_byteOffset, static_cast<size_t>(byteCount));
        m_byteOffset += taken.size();
        return taken;
    }

    std::optional<uint64_t> littleEndian(int byteCount) {
        const std::optional<std::string_view> raw = bytes(static_cast<uint64_t>(byteCount));
        if (!raw)
            return std::nullopt;
        uint64_t value = 0;
        // Built from the last byte down: 34 12 gives 0x1234.
        for (int i = byteCount - 1; i >= 0; --i)
            value = (value << 8) | static_cast<uint8_t>((*raw)[static_cast<size_t>(i)]);
        return value;
    }

    std::optional<std::string_view> shortString() {
        const std::optional<uint8_t> length = byte();
        if (!length)
            return std::nullopt;
        return bytes(*length);
    }

    // The data of an integer whose type byte was read; int64 must fit 32 bits.
    std::optional<int32_t> integerData(uint8_t type) {
        switch (type) {
        case vaInt8:
            if (auto raw = littleEndian(1))
                return static_cast<int8_t>(*raw);
            return std::nullopt;
        case vaInt16:
            if (auto raw = littleEndian(2))
                return static_cast<int16_t>(*raw);
            return std::nullopt;
        case vaInt32:
            if (auto raw = littleEndian(4))
                return static_cast<int32_t>(*raw);
            return std::nullopt;
        case vaInt64:
            if (auto raw = littleEndian(8)) {
                // All eight bytes are read, then a value outside int32 fails rather than being
                // cut.
                const auto wide = static_cast<int64_t>(*raw);
                if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
                    return fail("an integer does not fit 32 bits");
                return static_cast<int32_t>(wide);
            }
            return std::nullopt;
        default:
            return fail("an integer was expected");
        }
    }

    // The data of a string whose type byte was read.
    std::optional<std::string_view> textData(uint8_t type) {
        switch (type) {
        case vaString:
            return shortString();
        case vaLString:
        // A UTF-8 string is taken as raw bytes exactly like a long string; no conversion happens.
        case vaUtf8String:
            if (auto length = littleEndian(4))
                return bytes(*length);
            return std::nullopt;
        default:
            return fail("a string was expected");
        }
    }

    // A 0x00 where a name is expected ends the list and is taken; otherwise nothing is.
    std::optional<bool> atListEnd() {
        const std::optional<uint8_t> next = peek();
        if (!next)
            return std::nullopt;
        if (*next == vaNull)
            ++m_byteOffset;
        return *next == vaNull;
    }

    // Where the reader only skips a number (child position, item order), int64 is not one.
    static bool isShortInteger(uint8_t type) { return type == vaInt8 || type == vaInt16 || type == vaInt32; }

private:
    std::string_view m_block;
    size_t m_byteOffset = 0;
    std::string m_failure;
};

// One property: its name must match a Field, then the value type must suit that field's kind; any
// mismatch fails the whole decode.
bool readField(StreamReader& in, TNodeData& record) {
    const std::optional<std::string_view> name = in.shortString();
    if (!name)
        return false;
    const Field* field = findField(*name);
    if (!field)
        return in.reject("an unknown property");
    const std::optional<uint8_t> type = in.byte();
    if (!type)
        return false;
    if (field->text) {
        const std::optional<std::string_view> text = in.textData(*type);
        if (!text)
            return false;
        record.*field->text = std::string(*text);
    } else if (field->number) {
        const std::optional<int32_t> number = in.integerData(*type);
        if (!number)
            return false;
        record.*field->number = *number;
    } else {
        if (*type != vaFalse && *type != vaTrue)
            return in.reject("a boolean was expected");
        // vaFalse stores false, so a stream may also spell out a default.
        record.*field->flag = *type == vaTrue;
    }
    return true;
}

bool readItem(StreamReader& in, std::vector<TNodeData>& items) {
    std::optional<uint8_t> next = in.peek();
    if (!next)
        return false;
    // An optional item order number before the list is read and dropped; an int64 there is not
    // skipped and then fails the list check.
    if (StreamReader::isShortInteger(*next)) {
        in.byte();
        if (!in.integerData(*next))
            return false;
    }
    next = in.byte();
    if (!next)
        return false;
    if (*next != vaList)
        return in.reject("a collection item does not begin with a list");
    // Each item starts from a default TNodeData, so properties the stream leaves out keep their
    // defaults, and a property named twice keeps its last value.
    TNodeData record;
    for (;;) {
        const std::optional<bool> end = in.atListEnd();
        if (!end)
            return false;
        if (*end)
            break;
        if (!readField(in, record))
            return false;
    }
    items.push_back(std::move(record));
    return true;
}

bool readCollection(StreamReader& in, std::vector<TNodeData>& collection) {
    // Items collect in a local vector, so a failure midway leaves collection untouched.
    std::vector<TNodeData> items;
    for (;;) {
        const std::optional<bool> end = in.atListEnd();
        if (!end)
            return false;
        if (*end)
            break;
        if (!readItem(in, items))
            return false;
    }
    // As the component-stream reader does: a second, empty Collection leaves the first alone.
    if (!items.empty())
        collection = std::move(items);
    return true;
}

bool readHeader(StreamReader& in) {
    const std::optional<std::string_view> signature = in.bytes(Signature.size());
    if (!signature)
        return false;
    if (*signature != Signature)
        return in.reject("not a component stream");
    const std::optional<uint8_t> next = in.peek();
    if (!next)
        return false;
    // A byte with its high four bits set is a filer flag byte; anything else is already the class
    // name's length.
    if ((*next & 0xF0) == 0xF0) {
        in.byte();
        // With FlagChildPos the child position follows as a short integer and is skipped.
        if (*next & FlagChildPos) {
            const std::optional<uint8_t> type = in.byte();
            if (!type)
                return false;
            if (!StreamReader::isShortInteger(*type))
                return in.reject("an integer was expected");
            if (!in.integerData(*type))
                return false;
        }
    }
    // Neither the class nor the component name is checked.
    return in.shortString() && in.shortString();
}

// The container's properties, of which Collection is the only one, and its empty child list.
bool readContainer(StreamReader& in, std::vector<TNodeData>& collection) {
    // Several Collection properties may appear; each non-empty one replaces what came before.
    for (;;) {
        const std::optional<bool> end = in.atListEnd();
        if (!end)
            return false;
        if (*end)
            break;
        const std::optional<std::string_view> name = in.shortString();
        if (!name)
            return false;
        if (!equalsAscii(*name, CollectionName))
            return in.reject("an unknown property");
        const std::optional<uint8_t> type = in.byte();
        if (!type)
            return false;
        if (*type != vaCollection)
            return in.reject("a collection was expected");
        if (!readCollection(in, collection))
            return false;
    }
    // After the property list, the child list must be empty, closed by its first byte.
    const std::optional<uint8_t> children = in.byte();
    if (!children)
        return false;
    if (*children != vaNull)
        return in.reject("the container holds child components");
    return true;
}

} // namespace

std::string TCollectionContainer::encode() const {
    // The layout is the signature, the class name, an empty component name, the Collection
    // property, and one vaList per record closed by vaNull, then three closing nulls.
    std::string out(Signature);
    putShortString(out, ClassName);
    putShortString(out, "");
    putShortString(out, CollectionName);
    out += static_cast<char>(vaCollection);
    for (const TNodeData& record : Collection) {
        out += static_cast<char>(vaList);
        putRecord(out, record);
        out += static_cast<char>(vaNull);
    }
    out += static_cast<char>(vaNull); // the collection
    out += static_cast<char>(vaNull); // the container's properties
    out += static_cast<char>(vaNull); // its children
    return out;
}

Result<TCollectionContainer> TCollectionContainer::decode(std::string_view block) {
    StreamReader in(block);
    TCollectionContainer container;
    if (!readHeader(in) || !readContainer(in, container.Collection))
        return in.error();
    return container;
}
