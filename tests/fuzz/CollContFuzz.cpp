#include "CollCont.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Any bytes decode without harm; what decodes encodes to a stream that decodes back
// to the same records, hence the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Result<TCollectionContainer> decoded =
        TCollectionContainer::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!decoded)
        return 0;
    const std::string once = decoded->encode();
    const Result<TCollectionContainer> again = TCollectionContainer::decode(once);
    if (!again || again->encode() != once)
        std::abort();
    return 0;
}
