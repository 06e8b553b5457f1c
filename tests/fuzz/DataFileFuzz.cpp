#include "DataFile.h"
#include "OutlineTree.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Any bytes read without harm; what was read writes out in a form that reads back
// to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OutlineTree tree;
    const DataFile::ReadResult read =
        DataFile::read(std::string_view(reinterpret_cast<const char*>(data), size), tree);
    if (!read.readable())
        return 0;
    const std::string once = DataFile::write(tree, nullptr);
    OutlineTree again;
    if (DataFile::read(once, again).status != DataFile::ReadStatus::Complete)
        std::abort();
    if (DataFile::write(again, nullptr) != once)
        std::abort();
    return 0;
}
