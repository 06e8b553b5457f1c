#include "OutlineTree.h"
#include "TemplateFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Any bytes read under an anchor without harm; what was read, also before a damaged
// page, writes out in a form that reads back whole to the same bytes. The text form
// reads back as written.
namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    OutlineTree tree;
    OutlineNode* root = tree.add(nullptr, "Template");
    OutlineNode* anchor = tree.addChild(root, "anchor");
    const Result<int> read = TemplateFile::readTree(bytes, tree, anchor);
    check(!read.hasValue() || *read == tree.count() - 2);

    const std::string written = TemplateFile::writeTree(*anchor);
    OutlineTree again;
    OutlineNode* againRoot = again.add(nullptr, "Template");
    const Result<int> reread = TemplateFile::readTree(written, again, againRoot);
    check(reread.hasValue() && *reread == tree.count() - 2);
    check(TemplateFile::writeTree(*againRoot) == written);

    const std::string text = TemplateFile::writeText(bytes);
    check(TemplateFile::readText(text) == text);
    check(TemplateFile::writeText(text) == text);
    return 0;
}
