#include "Cp932Codec.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Any bytes decode; what decodes encodes to as many bytes, and encodes again to the
// same bytes (duplicates settle on their Windows form after one pass).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    const QString text = Cp932Codec::decode(in);
    const std::string out = Cp932Codec::encode(text);
    if (out.size() != in.size())
        std::abort();
    if (Cp932Codec::encode(Cp932Codec::decode(out)) != out)
        std::abort();
    const QString filtered = Cp932Codec::filterInput(text);
    if (Cp932Codec::filterInput(filtered) != filtered)
        std::abort();
    return 0;
}
