#include "DataFile.h"
#include "OutlineTree.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

// Any bytes read without harm; what was read, with its bookmark slots, writes out in a
// form that reads back to the same tree, the same slots and the same bytes.
namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// The slots the file named, else slots picked by the input's last bytes, so that lists
// with every slot empty and lists on top-level nodes are written too.
std::vector<OutlineNode*> slotsFor(const DataFile::ReadResult& read, OutlineTree& tree, const uint8_t* data,
                                   size_t size) {
    std::vector<OutlineNode*> slots(DataFile::BookmarkSlots, nullptr);
    const int count = tree.count();
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        if (read.bookmarks) {
            const int32_t index = (*read.bookmarks)[slot];
            slots[slot] = index >= 0 ? tree.item(index) : nullptr;
        } else if (slot < size && data[size - 1 - slot] % 3 == 0) {
            slots[slot] = tree.item(data[size - 1 - slot] % count);
        }
    }
    return slots;
}

std::array<int32_t, DataFile::BookmarkSlots> indexesOf(const std::vector<OutlineNode*>& slots) {
    std::array<int32_t, DataFile::BookmarkSlots> indexes;
    for (size_t slot = 0; slot < indexes.size(); ++slot)
        indexes[slot] = slots[slot] ? slots[slot]->absoluteIndex() : -1;
    return indexes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OutlineTree tree;
    const DataFile::ReadResult read =
        DataFile::read(std::string_view(reinterpret_cast<const char*>(data), size), tree);
    if (!read.readable())
        return 0;
    check(tree.topLevelCount() == 2);
    check(read.savedSelIndex >= 0 && read.savedSelIndex < tree.count());

    const std::string plain = DataFile::write(tree, nullptr);
    OutlineTree again;
    const DataFile::ReadResult plainRead = DataFile::read(plain, again);
    check(plainRead.status == DataFile::ReadStatus::Complete && !plainRead.bookmarks);
    check(DataFile::write(again, nullptr) == plain);

    const std::vector<OutlineNode*> slots = slotsFor(read, tree, data, size);
    const std::string marked = DataFile::write(tree, &slots);
    OutlineTree markedTree;
    const DataFile::ReadResult markedRead = DataFile::read(marked, markedTree);
    check(markedRead.status == DataFile::ReadStatus::Complete);
    check(markedRead.bookmarks && *markedRead.bookmarks == indexesOf(slots));
    std::vector<OutlineNode*> slotsAgain(DataFile::BookmarkSlots, nullptr);
    for (size_t slot = 0; slot < slotsAgain.size(); ++slot)
        if ((*markedRead.bookmarks)[slot] >= 0)
            slotsAgain[slot] = markedTree.item((*markedRead.bookmarks)[slot]);
    check(DataFile::write(markedTree, &slotsAgain) == marked);
    return 0;
}
