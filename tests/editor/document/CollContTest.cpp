/*
 * Tests TCollectionContainer, which encodes a list of TNodeData records as a TPF0 component stream
 * and decodes such streams back. The helpers build stream pieces by hand from type bytes,
 * little-endian integers and length-prefixed strings, so the expected bytes do not depend on the
 * encoder under test. Encoding is checked against the subtree.tpf fixture and for its choice of
 * integer and string forms. Decoding is checked on the fixture, on round trips, on every
 * truncation, on malformed blocks, and on stream forms the encoder never writes. Records are
 * compared through dump so that a mismatch shows as readable text.
 */
#include "CollCont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, which is why
// each test first asserts that the fixture is not empty.
std::string fixture(const char* name) {
    std::ifstream in(std::string(QUILLBOX_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps printable ASCII as it is and writes every other byte, the backslash included, as \x and
// two lowercase hex digits. Byte 0x0C becomes \x0c, and no output can be read two ways.
std::string escaped(std::string_view bytes) {
    static const char Digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += Digits[b >> 4];
            out += Digits[b & 0xF];
        }
    }
    return out;
}

// Every field of every record, one record a line.
std::string dump(const std::vector<TNodeData>& records) {
    std::string out;
    for (const TNodeData& r : records) {
        // Texts go through escaped so that a CR or LF inside MemoStr cannot split a record across
        // lines.
        out += "Caption=" + escaped(r.Caption) + " Level=" + std::to_string(r.Level) +
               " Modify=" + std::to_string(r.Modify) + " TopLin=" + std::to_string(r.TopLin) +
               " LinCnt=" + std::to_string(r.LinCnt) + " SelPos=" + std::to_string(r.SelPos) +
               " SelLen=" + std::to_string(r.SelLen) + " iIndex=" + std::to_string(r.iIndex) +
               " sIndex=" + std::to_string(r.sIndex) + " TrOpen=" + std::to_string(r.TrOpen) +
               " MemoStr=" + escaped(r.MemoStr) + "\n";
    }
    return out;
}

// ---- Hand-made stream pieces, independent of the encoder -------------------------------

std::string littleEndian(uint64_t value, int byteCount) {
    // Writes the lowest byte first, so 256 in four bytes gives 00 01 00 00.
    std::string out;
    for (int i = 0; i < byteCount; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string shortString(std::string_view text) {
    // The single length byte holds sizes up to 255; longText gives the four-byte-length form.
    return static_cast<char>(text.size()) + std::string(text);
}

// Each integer form is a type byte followed by the value in two's complement, little-endian:
// int8(-1) gives 02 ff and int16(128) gives 03 80 00.
std::string int8(int8_t v) { return "\x02"s + littleEndian(static_cast<uint8_t>(v), 1); }
std::string int16(int16_t v) { return "\x03"s + littleEndian(static_cast<uint16_t>(v), 2); }
std::string int32(int32_t v) { return "\x04"s + littleEndian(static_cast<uint32_t>(v), 4); }
std::string int64(int64_t v) { return "\x13"s + littleEndian(static_cast<uint64_t>(v), 8); }
// Short text carries a one-byte length after its type byte; long text carries a four-byte length.
std::string shortText(std::string_view text) { return "\x06"s + shortString(text); }
std::string longText(std::string_view text) { return "\x0c"s + littleEndian(text.size(), 4) + std::string(text); }
// Booleans are a bare type byte with no value bytes after it.
const std::string False = "\x08"s;
const std::string True = "\x09"s;

// A property is its name as a short string, followed directly by one of the typed values built
// above.
std::string property(std::string_view name, std::string_view value) {
    return shortString(name) + std::string(value);
}

// Byte 01 opens an item's property list and a zero byte closes it.
std::string item(std::string_view properties) { return "\x01"s + std::string(properties) + "\0"s; }

// The Collection property: its 0e type byte, then the items, then a zero byte closing the list.
std::string collection(std::string_view items) {
    return shortString("Collection") + "\x0e"s + std::string(items) + "\0"s;
}

// The whole stream around the container's property list; `head` goes before the class name.
std::string stream(std::string_view containerProperties, std::string_view head = "",
                   std::string_view className = "TCollectionContainer", std::string_view componentName = "") {
    // Lays out the signature, optional head bytes, class and component names and the property
    // list. Then come one zero ending the properties and one ending the child components, as the
    // child-component case shows by putting a component between them.
    return "TPF0"s + std::string(head) + shortString(className) + shortString(componentName) +
           std::string(containerProperties) + "\0\0"s;
}

// The integer properties the encoder always writes, all zero.
std::string zeroIntegersAfterLevel() {
    // The encoder writes Level and these six integers even when they are zero, but leaves out
    // empty texts and false booleans, as the cases in EncodingTakesTheSmallestIntegerAndStringForm
    // expect.
    std::string out;
    for (const char* name : {"NodeData.TopLin", "NodeData.LinCnt", "NodeData.SelPos", "NodeData.SelLen",
                             "NodeData.iIndex", "NodeData.sIndex"})
        out += property(name, int8(0));
    return out;
}

const std::string Mem = "\x83\x81\x83\x82"; // "メモ" in CP932

// TNodeData's fields, every one defaulted, so a table row names only what it is about.
struct Record {
    // Fields follow TNodeData's order, since nodes builds each record by aggregate initialization
    // in this order.
    std::string MemoStr{};
    std::string Caption{};
    int32_t Level = 0;
    bool Modify = false;
    int32_t TopLin = 0;
    int32_t LinCnt = 0;
    int32_t SelPos = 0;
    int32_t SelLen = 0;
    int32_t iIndex = 0;
    int32_t sIndex = 0;
    bool TrOpen = false;
};

std::vector<TNodeData> nodes(const std::vector<Record>& records) {
    std::vector<TNodeData> out;
    for (const Record& r : records)
        out.push_back({r.MemoStr, r.Caption, r.Level, r.Modify, r.TopLin, r.LinCnt, r.SelPos, r.SelLen, r.iIndex,
                       r.sIndex, r.TrOpen});
    return out;
}

// The values sit on both sides of the integer-form edges: -1 and 0 fit int8; 128, -129 and 300
// need int16; 70000 needs int32. The memo repeats a 16-byte line twenty times, 320 bytes, so it
// needs the long string form. The caption is multibyte CP932.
std::vector<Record> fixtureRecords() {
    std::string longMemo;
    for (int line = 0; line < 20; ++line)
        longMemo += Mem + " memo line\r\n";
    return {
        {.MemoStr = "text\r\n", .Caption = "A", .Level = 1, .Modify = false, .TopLin = 0, .LinCnt = 2,
         .SelPos = 3, .SelLen = 0, .iIndex = 1, .sIndex = 1, .TrOpen = true},
        {.MemoStr = "", .Caption = "B", .Level = 2, .Modify = true, .TopLin = 0, .LinCnt = 0, .SelPos = 300,
         .SelLen = 0, .iIndex = 2, .sIndex = 2, .TrOpen = false},
        {.MemoStr = longMemo, .Caption = Mem, .Level = 3, .Modify = false, .TopLin = -1, .LinCnt = 70000,
         .SelPos = 128, .SelLen = -129, .iIndex = 3, .sIndex = 4, .TrOpen = false},
    };
}

TCollectionContainer containerOf(const std::vector<Record>& records) {
    TCollectionContainer container;
    container.Collection = nodes(records);
    return container;
}

} // namespace

TEST(CollCont, EncodingTheFixtureRecordsGivesTheFixtureBytes) {
    const std::string bytes = fixture("subtree.tpf");
    ASSERT_FALSE(bytes.empty());
    // Comparing escaped forms makes a mismatched byte readable in the failure message.
    EXPECT_EQ(escaped(containerOf(fixtureRecords()).encode()), escaped(bytes));
}

TEST(CollCont, DecodingTheFixtureGivesItsRecords) {
    const std::string bytes = fixture("subtree.tpf");
    ASSERT_FALSE(bytes.empty());
    const Result<TCollectionContainer> decoded = TCollectionContainer::decode(bytes);
    ASSERT_TRUE(decoded) << decoded.error().detail;
    EXPECT_EQ(dump(decoded->Collection), dump(nodes(fixtureRecords())));
}

TEST(CollCont, EncodingTakesTheSmallestIntegerAndStringForm) {
    struct Case {
        const char* name;
        Record record;
        std::string expectedProperties;
    };
    const std::string text255(255, 'x');
    const std::string text256(256, 'y');
    // A value in -128..127 takes int8, one in -32768..32767 takes int16, and any other takes
    // int32, so 128 is written 03 80 00 and -129 is 03 7f ff. A text of 255 bytes keeps the
    // one-byte length, while 256 bytes switches to 0c with the length 00 01 00 00.
    const Case cases[] = {
        {"int8 low edge", {.Level = -128}, property("NodeData.Level", "\x02\x80"s) + zeroIntegersAfterLevel()},
        {"int8 high edge", {.Level = 127}, property("NodeData.Level", "\x02\x7f"s) + zeroIntegersAfterLevel()},
        {"int16 just above int8", {.Level = 128}, property("NodeData.Level", "\x03\x80\x00"s) + zeroIntegersAfterLevel()},
        {"int16 just below int8", {.Level = -129}, property("NodeData.Level", "\x03\x7f\xff"s) + zeroIntegersAfterLevel()},
        {"int16 high edge", {.Level = 32767}, property("NodeData.Level", "\x03\xff\x7f"s) + zeroIntegersAfterLevel()},
        {"int32 just above int16", {.Level = 32768},
         property("NodeData.Level", "\x04\x00\x80\x00\x00"s) + zeroIntegersAfterLevel()},
        {"int32 just below int16", {.Level = -32769},
         property("NodeData.Level", "\x04\xff\x7f\xff\xff"s) + zeroIntegersAfterLevel()},
        {"int32 lowest", {.Level = std::numeric_limits<int32_t>::min()},
         property("NodeData.Level", "\x04\x00\x00\x00\x80"s) + zeroIntegersAfterLevel()},
        {"255 bytes stay a short string", {.Caption = text255},
         property("NodeData.Caption", "\x06\xff"s + text255) + property("NodeData.Level", int8(0)) +
             zeroIntegersAfterLevel()},
        {"256 bytes take the long form", {.MemoStr = text256},
         property("NodeData.MemoStr", "\x0c\x00\x01\x00\x00"s + text256) + property("NodeData.Level", int8(0)) +
             zeroIntegersAfterLevel()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(escaped(containerOf({c.record}).encode()),
                  escaped(stream(collection(item(c.expectedProperties)))));
    }
}

// Decoding what encode produced must give every field back exactly.
TEST(CollCont, RecordsSurviveARoundTrip) {
    struct Case {
        const char* name;
        std::vector<Record> records;
    };
    // Every byte value must come back unchanged, NUL and bytes from 0x80 up included. The caption
    // takes 255 of them, so it stays in the short form.
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    const int32_t highest = std::numeric_limits<int32_t>::max();
    // The integer-edge record puts its fields in different forms, from int8 for -128 through int16
    // for 32767 and -32768 to int32 for the extremes.
    const Case cases[] = {
        {"empty collection", {}},
        {"one record", {{.MemoStr = "line\r\n", .Caption = "only", .Level = 1, .iIndex = 4, .sIndex = 5}}},
        {"all-default record", {Record{}}},
        {"two all-default records", {Record{}, Record{}}},
        {"integer edges",
         {{.Level = lowest, .Modify = true, .TopLin = highest, .LinCnt = -32768, .SelPos = 32767, .SelLen = -32769,
           .iIndex = 32768, .sIndex = -128, .TrOpen = true}}},
        {"every byte value in both texts", {{.MemoStr = everyByte, .Caption = everyByte.substr(1, 255)}}},
        {"the fixture's subtree", fixtureRecords()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<TCollectionContainer> decoded = TCollectionContainer::decode(containerOf(c.records).encode());
        ASSERT_TRUE(decoded) << decoded.error().detail;
        EXPECT_EQ(dump(decoded->Collection), dump(nodes(c.records)));
    }
}

TEST(CollCont, EveryShorterPrefixOfTheFixtureIsAnError) {
    const std::string bytes = fixture("subtree.tpf");
    ASSERT_FALSE(bytes.empty());
    // Each prefix, from zero bytes up to one short of the full stream, must fail as Malformed with
    // a detail. So every read, including the closing zero bytes, has to check the end of the data
    // first.
    for (size_t byteCount = 0; byteCount < bytes.size(); ++byteCount) {
        const Result<TCollectionContainer> decoded =
            TCollectionContainer::decode(std::string_view(bytes).substr(0, byteCount));
        ASSERT_FALSE(decoded) << "a prefix of " << byteCount << " bytes";
        EXPECT_EQ(decoded.error().code, ErrorCode::Malformed);
        EXPECT_FALSE(decoded.error().detail.empty());
    }
}

TEST(CollCont, HostileBlocksAreErrors) {
    struct Case {
        const char* name;
        std::string block;
    };
    // level is a well-formed property, used where a case is about the structure around it.
    const std::string level = property("NodeData.Level", int8(1));
    std::string wrongSignature = fixture("subtree.tpf");
    ASSERT_FALSE(wrongSignature.empty());
    // Changes the fourth signature byte and leaves the rest of the fixture intact.
    wrongSignature[3] = '1';
    // Each block must be rejected as Malformed. The cases cover lengths that run past the data,
    // unknown type bytes or property names, and a value of the wrong kind for its field. They also
    // cover an int64 outside the int32 range, an int64 order value or child position, and a list
    // whose end marker is missing.
    const Case cases[] = {
        {"empty block", ""},
        {"wrong signature", wrongSignature},
        {"long-string length 0x7FFFFFFF",
         stream(collection(item(property("NodeData.MemoStr", "\x0c\xff\xff\xff\x7f"s + "abc"))))},
        {"short-string length past the end", stream(collection(item(property("NodeData.Caption", "\x06\x40"s))))},
        {"unknown type byte", stream(collection(item(property("NodeData.Level", "\x7f\x01"s))))},
        {"extended float where an integer belongs",
         stream(collection(item(property("NodeData.Level", "\x05"s + std::string(10, '\0')))))},
        {"unknown property name", stream(collection(item(property("NodeData.Colour", int8(1)))))},
        {"prefix given twice", stream(collection(item(property("NodeData.NodeData.Level", int8(1)))))},
        {"prefix alone", stream(collection(item(property("NodeData.", int8(1)))))},
        {"integer where a string belongs", stream(collection(item(property("NodeData.Caption", int8(1)))))},
        {"string where an integer belongs", stream(collection(item(property("NodeData.Level", shortText("1")))))},
        {"integer where a boolean belongs", stream(collection(item(property("NodeData.Modify", int8(1)))))},
        {"boolean where an integer belongs", stream(collection(item(property("NodeData.Level", True))))},
        {"null where a value belongs", stream(collection(item(property("NodeData.Level", "\0"s))))},
        {"int64 above 32 bits", stream(collection(item(property("NodeData.Level", int64(2147483648LL)))))},
        {"int64 below 32 bits", stream(collection(item(property("NodeData.Level", int64(-2147483649LL)))))},
        {"int64 as an order value", stream(collection(int64(0) + item(level)))},
        {"item without its list begin", stream(collection(int8(0) + level + "\0"s))},
        {"missing collection end",
         "TPF0"s + shortString("TCollectionContainer") + shortString("") + shortString("Collection") + "\x0e"s +
             item(level) + "\0\0"s},
        {"missing item end", "TPF0"s + shortString("TCollectionContainer") + shortString("") +
                                 shortString("Collection") + "\x0e\x01"s + level},
        {"container property other than Collection", stream(property("Tag", int8(1)))},
        {"Collection that is not a collection", stream(property("Collection", "\x01"s + item(level) + "\0"s))},
        {"a child component", "TPF0"s + shortString("TCollectionContainer") + shortString("") +
                                  collection(item(level)) + "\0"s + shortString("TChild") + shortString("") +
                                  "\0\0"s},
        {"child position that is not an integer", stream(collection(item(level)), "\xf2"s)},
        {"child position as int64", stream(collection(item(level)), "\xf2"s + int64(1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<TCollectionContainer> decoded = TCollectionContainer::decode(c.block);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().code, ErrorCode::Malformed);
        EXPECT_FALSE(decoded.error().detail.empty());
    }
}

TEST(CollCont, BytesAfterTheEndMarkersAreIgnored) {
    const std::string bytes = fixture("subtree.tpf");
    ASSERT_FALSE(bytes.empty());
    // The appended bytes start like a long-string header claiming a huge length, yet decode stops
    // at the second end marker and never reads them.
    const Result<TCollectionContainer> decoded =
        TCollectionContainer::decode(bytes + "\xff\x0c\xff\xff\xff\x7fgarbage"s + std::string(64, '\0'));
    ASSERT_TRUE(decoded) << decoded.error().detail;
    EXPECT_EQ(dump(decoded->Collection), dump(nodes(fixtureRecords())));
}

TEST(CollCont, VariantsOtherStreamWritersProduceDecode) {
    struct Case {
        const char* name;
        std::string block;
        std::vector<Record> expected;
    };
    const std::string caption = property("NodeData.Caption", shortText("A"));
    // Decode accepts forms the encoder never writes. These include wider integer forms whose value
    // fits int32, the long string form for short texts, and type 14, the UTF-8 string form, kept
    // as raw bytes. Also accepted are int8, int16 or int32 order values before items, and a head
    // of f0, or of f2 with a child position. Any class and component names pass, as do property
    // names with or without the NodeData. prefix, in any ASCII case and any order.
    const Case cases[] = {
        {"int32-width small integers",
         stream(collection(item(property("NodeData.Level", int32(1)) + property("NodeData.SelPos", int32(-3)) +
                                property("NodeData.sIndex", int32(0))))),
         {{.Level = 1, .SelPos = -3}}},
        {"int16 and int64 widths",
         stream(collection(item(property("NodeData.TopLin", int16(5)) +
                                property("NodeData.LinCnt", int64(-2147483648LL)) +
                                property("NodeData.SelLen", int64(2147483647LL))))),
         {{.TopLin = 5, .LinCnt = std::numeric_limits<int32_t>::min(), .SelLen = std::numeric_limits<int32_t>::max()}}},
        {"explicit false booleans",
         stream(collection(item(caption + property("NodeData.Modify", False) + property("NodeData.TrOpen", False)))),
         {{.Caption = "A"}}},
        {"a later false undoes an earlier true",
         stream(collection(item(property("NodeData.TrOpen", True) + property("NodeData.TrOpen", False)))),
         {{.TrOpen = false}}},
        {"long-string form for a short text",
         stream(collection(item(property("NodeData.Caption", longText("A")) +
                                property("NodeData.MemoStr", longText(""))))),
         {{.Caption = "A"}}},
        {"UTF-8 string type taken as bytes",
         stream(collection(item(property("NodeData.Caption", "\x14"s + littleEndian(4, 4) + Mem)))),
         {{.Caption = Mem}}},
        {"empty short string", stream(collection(item(property("NodeData.MemoStr", shortText(""))))), {Record{}}},
        {"order values before items",
         stream(collection(int8(0) + item(caption) + int16(1) + item(caption) + int32(2) + item(caption))),
         {{.Caption = "A"}, {.Caption = "A"}, {.Caption = "A"}}},
        {"filer-flags prefix", stream(collection(item(caption)), "\xf0"s), {{.Caption = "A"}}},
        {"filer-flags prefix with a child position", stream(collection(item(caption)), "\xf2"s + int16(7)),
         {{.Caption = "A"}}},
        {"another class and component name", stream(collection(item(caption)), "", "TSomething", "Holder1"),
         {{.Caption = "A"}}},
        {"names without their prefix",
         stream(collection(item(property("Caption", shortText("A")) + property("Level", int8(2)) +
                                property("TrOpen", True)))),
         {{.Caption = "A", .Level = 2, .TrOpen = true}}},
        {"names in any ASCII case",
         stream(property("COLLECTION", "\x0e"s + item(property("nodedata.CAPTION", shortText("A")) +
                                                      property("NODEDATA.iindex", int8(3))) +
                                          "\0"s)),
         {{.Caption = "A", .iIndex = 3}}},
        {"properties in any order",
         stream(collection(item(property("NodeData.sIndex", int8(4)) + property("NodeData.Modify", True) +
                                caption + property("NodeData.Level", int8(1))))),
         {{.Caption = "A", .Level = 1, .Modify = true, .sIndex = 4}}},
        {"an item with no properties", stream(collection(item(""))), {Record{}}},
        {"no Collection property", stream(""), {}},
        {"a later non-empty Collection replaces the first",
         stream(collection(item(caption)) + collection(item(property("NodeData.Caption", shortText("B"))))),
         {{.Caption = "B"}}},
        {"a later empty Collection keeps the first", stream(collection(item(caption)) + collection("")),
         {{.Caption = "A"}}},
    };
    // A repeated property keeps its last value. A later Collection replaces earlier records only
    // when it holds items. A stream with no Collection decodes to no records.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<TCollectionContainer> decoded = TCollectionContainer::decode(c.block);
        ASSERT_TRUE(decoded) << decoded.error().detail;
        EXPECT_EQ(dump(decoded->Collection), dump(nodes(c.expected)));
    }
}
