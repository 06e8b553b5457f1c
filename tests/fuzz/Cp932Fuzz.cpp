#include "Cp932Codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// Any bytes decode; what decodes encodes to as many bytes, and encodes again to the
// same bytes (duplicates settle on their Windows form after one pass). The same input
// taken as UTF-16, as typed or pasted text, encodes to the bytes its units count, and
// what the input filter lets through holds no raw byte and comes back from the file
// as it went in.
namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void bytesRoundTrip(const std::string& in) {
    const QString text = Cp932Codec::decode(in);
    const std::string out = Cp932Codec::encode(text);
    check(out.size() == in.size());
    check(Cp932Codec::encode(Cp932Codec::decode(out)) == out);
    const QString filtered = Cp932Codec::filterInput(text);
    check(Cp932Codec::filterInput(filtered) == filtered);
}

void typedText(const uint8_t* data, size_t size) {
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * 2);

    const std::string encoded = Cp932Codec::encode(text);
    size_t counted = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        counted += static_cast<size_t>(Cp932Codec::byteCountOf(text, i));
    check(encoded.size() == counted);
    // A raw byte stands for what did not decode; set before another character it may
    // decode with it, so only text without them settles.
    if (std::none_of(text.begin(), text.end(), [](QChar unit) { return Cp932Codec::isRawByte(unit.unicode()); }))
        check(Cp932Codec::encode(Cp932Codec::decode(encoded)) == encoded);

    const QString filtered = Cp932Codec::filterInput(text);
    check(filtered.size() <= text.size());
    for (const QChar unit : filtered)
        check(!Cp932Codec::isRawByte(unit.unicode()));
    check(Cp932Codec::filterInput(filtered) == filtered);
    check(Cp932Codec::decode(Cp932Codec::encode(filtered)) == filtered);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bytesRoundTrip(std::string(reinterpret_cast<const char*>(data), size));
    typedText(data, size);
    return 0;
}
