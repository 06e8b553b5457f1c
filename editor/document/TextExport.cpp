/*
 * Renders a run of outline nodes, chosen by absolute index, as CR LF text: an optional contents
 * list, then each node's title line and memo text. A title carries an outline number, a level mark
 * or a kind mark, as TitleMarks selects. NumberStack builds the outline number step by step as the
 * walk enters nodes in tree order. It is first fed the first node's ancestors, so a range may
 * start mid-tree. The output buffer is reserved once from an estimate before writing, and helpers
 * give the ranges for the whole tree, a selected subtree or one node.
 */
#include "TextExport.h"

#include "Cp932Codec.h"
#include "LargeBuffer.h"
#include "NodeData.h"
#include "OutlineTree.h"

#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <vector>

namespace TextExport {
namespace {

constexpr std::string_view CrLf = "\r\n";
constexpr std::string_view FormFeedLine = "\f\r\n";

// The number prefixes of the current node's ancestors, kept as the walk goes down and
// up: ends[k] is where level k's part of `prefix` ends.
class NumberStack {
public:
    // The separator is held as a view, so its characters must outlive the stack.
    explicit NumberStack(std::string_view separator) : m_separator(separator) {}

    // Enters a node; its ancestors must have been entered before, in order.
    void enter(const OutlineNode& node) {
        const int level = node.level();
        // The root, at level 0, clears every number.
        if (level <= 0) {
            m_prefix.clear();
            m_ends.assign(1, 0);
            return;
        }
        // With ".", the first level-1 node gives "1" with ends[1]=1, and its second child cuts
        // back to "1" and gives "1.2" with ends[2]=3. A next level-1 node cuts back to ends[0]=0
        // and gives "2".
        m_prefix.resize(static_cast<size_t>(level) - 1 < m_ends.size()
                            ? m_ends[static_cast<size_t>(level) - 1]
                            : 0);
        if (level > 1)
            m_prefix += m_separator;
        char digits[12];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, node.index() + 1);
        m_prefix.append(digits, end);
        m_ends.resize(static_cast<size_t>(level) + 1);
        m_ends[static_cast<size_t>(level)] = m_prefix.size();
    }

    void appendNumber(std::string& out, int level) const {
        if (level <= 0)
            return;
        out += m_prefix;
        // "1. Title" at level 1 and "1.2 Title" deeper.
        out += level == 1 ? ". " : " ";
    }

private:
    std::string_view m_separator;
    std::string m_prefix;
    std::vector<size_t> m_ends{0};
};

// Fills `line` with the node's title line, without its line end; false when it has none.
bool titleLine(const OutlineNode& node, const TitleMarks& marks, const NumberStack& numbers,
               std::string& line) {
    line.clear();
    const int level = node.level();
    // An outline number wins over a level mark, and a level mark wins over a kind mark.
    if (marks.outlineNumber) {
        numbers.appendNumber(line, level);
    } else if (marks.levelMark) {
        // Nine marks: a deeper node stands without one.
        if (level >= 1 && level <= static_cast<int>(marks.levelMarks.size()))
            line += marks.levelMarks[static_cast<size_t>(level) - 1];
    } else {
        switch (node.imageIndex()) {
        case nkCategory:
            line += marks.categoryMark;
            break;
        case nkMemo:
            line += marks.memoMark;
            break;
        case nkResult:
            line += marks.resultMark;
            break;
        // With kind marks, any other image index gives no title line.
        default:
            return false;
        }
    }
    line += node.text();
    return true;
}

const std::string& contentsHeading() {
    static const std::string heading = Cp932Codec::fromUtf8("目次\r\n====\r\n\r\n");
    return heading;
}

} // namespace

Range wholeRange(const OutlineTree& tree) {
    // Index 0 is the root and is left out. A tree of the root alone gives first 1 above last 0,
    // which writes no nodes.
    return {1, tree.count() - 1};
}

Range selectedTreeRange(const OutlineNode& selected) {
    Range range{selected.absoluteIndex(), selected.absoluteIndex()};
    const int level = selected.level();
    // The range grows over the following nodes that are deeper than the selection, which is its
    // subtree in tree order.
    for (const OutlineNode* node = selected.getNext(); node && node->level() > level;
         node = node->getNext())
        ++range.last;
    // A selected root with children starts at its first child, leaving the root out.
    if (level == 0 && selected.hasChildren())
        ++range.first;
    return range;
}

Range nodeRange(const OutlineNode& node) {
    return {node.absoluteIndex(), node.absoluteIndex()};
}

int paperFolderNodeCount(const OutlineTree& tree) {
    const OutlineNode* paperFolder = tree.topLevel(1);
    if (!paperFolder)
        return 1;
    // For a count of 10 and a node at index 7, this gives 3. It gives at least 1, and 1 when
    // topLevel(1) gives no node.
    return std::max(1, tree.count() - paperFolder->absoluteIndex());
}

std::string outlineNumber(const OutlineNode& node, std::string_view separator) {
    std::vector<const OutlineNode*> line;
    for (const OutlineNode* at = &node; at; at = at->parent())
        line.push_back(at);
    NumberStack numbers(separator);
    // enter needs each ancestor entered first, so the chain is fed from the root down.
    for (auto at = line.rbegin(); at != line.rend(); ++at)
        numbers.enter(**at);
    std::string out;
    numbers.appendNumber(out, node.level());
    return out;
}

namespace {

// The numbers of the first node's ancestors, entered so that the walk can go on from it.
NumberStack numbersAbove(const OutlineNode* first, const TitleMarks& marks) {
    NumberStack numbers(marks.separator);
    if (first && marks.outlineNumber) {
        std::vector<const OutlineNode*> ancestors;
        for (const OutlineNode* at = first->parent(); at; at = at->parent())
            ancestors.push_back(at);
        for (auto at = ancestors.rbegin(); at != ancestors.rend(); ++at)
            numbers.enter(**at);
    }
    return numbers;
}

// The contents list, written before the body into the same buffer.
void appendContents(std::string& out, const OutlineTree& tree, Range range, const TitleMarks& marks,
                    const Layout& layout) {
    out += contentsHeading();
    const OutlineNode* node = tree.item(range.first);
    NumberStack numbers = numbersAbove(node, marks);
    std::string line;
    // Title lines are indented by one tab per level. A paper folder writes a "====" line or, with
    // ignorePaperFolder, ends the list there.
    for (int index = range.first; node && index <= range.last; ++index, node = node->getNext()) {
        if (marks.outlineNumber)
            numbers.enter(*node);
        const bool hasTitleLine = node->imageIndex() != nkPaperFolder && titleLine(*node, marks, numbers, line);
        // Room for this line and the list's last two, in advised memory where the estimate fell short.
        reserveLarge(out, out.size() + 16 + static_cast<size_t>(std::max(node->level(), 0)) +
                              (hasTitleLine ? line.size() : 0));
        if (node->imageIndex() == nkPaperFolder) {
            if (layout.ignorePaperFolder)
                break;
            out += "\t====\r\n";
        } else if (hasTitleLine) {
            out.append(static_cast<size_t>(std::max(node->level(), 0)), '\t');
            out += line;
            out += CrLf;
        }
    }
    out += CrLf;
    // A blank line follows the list, then a form feed line or a second blank line.
    out += layout.newPage ? FormFeedLine : CrLf;
}

} // namespace

std::string write(const OutlineTree& tree, Range range, const TitleMarks& marks,
                  const Layout& layout, const std::function<void(int)>& progress) {
    const OutlineNode* node = tree.item(range.first);
    std::string out;
    // Sized once beforehand, as the data file is: growing a large text by doubling
    // costs more than the writing itself. A title counts twice, for the contents list.
    {
        // Each title counts twice, once for the contents list, plus 32 bytes for each node, 4 for
        // each level, and the memo.
        size_t estimate = contentsHeading().size() + 64;
        int index = range.first;
        for (const OutlineNode* at = node; at && index <= range.last; at = at->getNext(), ++index)
            estimate += 2 * at->text().size() + 32 +
                        4 * static_cast<size_t>(std::max(at->level(), 0)) +
                        (at->data() ? at->data()->MemoStr.size() : 0);
        reserveLarge(out, estimate);
    }
    if (layout.contents)
        appendContents(out, tree, range, marks, layout);
    NumberStack numbers = numbersAbove(node, marks);
    std::string line;
    int previousLevel = 0;
    for (int index = range.first; node && index <= range.last; ++index, node = node->getNext()) {
        const int level = node->level();
        if (marks.outlineNumber)
            numbers.enter(*node);
        const TNodeData* data = node->data();
        const bool hasTitleLine = node->imageIndex() != nkPaperFolder && titleLine(*node, marks, numbers, line);
        // Where the estimate fell short the buffer still grows into advised memory.
        reserveLarge(out, out.size() + 32 + (hasTitleLine ? line.size() : 0) + (data ? data->MemoStr.size() : 0));
        // A form feed comes before each level-1 node except when no node above level 0 has been
        // written yet.
        if (layout.newPage && level == 1 && previousLevel > 0)
            out += FormFeedLine;
        if (node->imageIndex() == nkPaperFolder) {
            if (layout.ignorePaperFolder)
                break;
            out += layout.newPage ? FormFeedLine : std::string_view("========\r\n");
        } else if (hasTitleLine) {
            out += line;
            out += CrLf;
        }
        // An empty line separates a title from a non-empty memo.
        if (node->imageIndex() != nkPaperFolder && layout.emptyLine && data &&
            !data->MemoStr.empty())
            out += CrLf;
        // The root's memo is never written.
        if (level > 0 && data)
            out += data->MemoStr;
        // Each node ends with one more CR LF.
        out += CrLf;
        previousLevel = level;
        if (progress)
            progress(index);
    }
    return out;
}

QString textPathFor(const QString& documentPath) {
    const QFileInfo file(documentPath);
    // completeBaseName drops only the last suffix, so "d/b.tar.qbx" gives "d/b.tar.txt".
    const QString name = file.completeBaseName() + QStringLiteral(".txt");
    const qsizetype slash = documentPath.lastIndexOf(u'/');
    // Only "/" counts as a separator, and a path without one gives the bare name.
    return slash < 0 ? name : documentPath.left(slash + 1) + name;
}

} // namespace TextExport
