#pragma once

#include <QString>

#include <array>
#include <functional>
#include <string>
#include <string_view>

class OutlineNode;
class OutlineTree;

// The outline, or a run of it, as one plain text file: a contents list, title lines
// with outline numbers or marks, the texts as stored, CR LF line ends, CP932.
namespace TextExport {

// How a node's title line starts; the settings fill it.
struct TitleMarks {
    bool outlineNumber = false;
    std::string separator = ".";
    bool levelMark = false;
    std::array<std::string, 9> levelMarks; // levels 1 to 9; deeper levels get none
    // Empty unless icon marks are on.
    std::string categoryMark;
    std::string memoMark;
    std::string resultMark;
};

struct Layout {
    bool contents = false;
    bool emptyLine = false;
    bool ignorePaperFolder = false;
    bool newPage = false;
};

// Absolute indexes, both ends written.
struct Range {
    int first = 0;
    int last = -1;
};

// Everything but the document node.
Range wholeRange(const OutlineTree& tree);
// The node and every following node deeper than it; a top-level node with children
// is left out itself.
Range selectedTreeRange(const OutlineNode& selected);
Range nodeRange(const OutlineNode& node);
// The nodes from the Paper Folder (the second top-level node) to the end; at least 1.
int paperFolderNodeCount(const OutlineTree& tree);

// "3. " for a level-1 node, "1.2.3 " deeper (with "." as separator): positions among
// siblings from 1, the top-level ancestor left out.
std::string outlineNumber(const OutlineNode& node, std::string_view separator);

// The file's bytes. `progress` hears each body node's absolute index once it is written.
std::string write(const OutlineTree& tree, Range range, const TitleMarks& marks,
                  const Layout& layout, const std::function<void(int)>& progress = {});

// "plan.qxd" gives "plan.txt", "a.b.qxd" "a.b.txt", "Untitled" "Untitled.txt"; the
// folder is kept.
QString textPathFor(const QString& documentPath);

} // namespace TextExport
