#include "ExtMemo.h"

#include "Cp932Codec.h"
#include "DisplayBlocks.h"
#include "StoredText.h"
#include "VclColors.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QMetaObject>
#include <QMargins>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSizeF>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextLine>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The LineSelect strip needs this much room left of the text.
constexpr int SelectionBarWidth = 10;

// A long line is shown as display blocks of at most this many characters, joined without a
// line break; a block grown past twice that by typing is cut again. Smaller blocks lay out
// faster in all; each costs some memory of its own.
constexpr int DisplayBlockChars = 2048;
constexpr int GrownBlockChars = 2 * DisplayBlockChars;
// Loaded text goes into the document in pieces of about this many characters, so a huge
// text is never held decoded whole beside the document's own copy.
constexpr qsizetype LoadPieceChars = 1 << 16;
// Laying out text costs about its bytes, each block some more: more than this and the lines
// are counted between events, a slice at a time, so that the window keeps answering.
constexpr int64_t BlockLayOutWeight = 64;
constexpr int64_t CheapLayOutWeight = 256 * 1024;
constexpr int LayOutSliceMs = 25;
constexpr int LayOutStepBlocks = 8;

// The block format of a block that continues the line of the block before it. Undo and redo
// bring block formats back with their blocks, so joins survive them.
constexpr int JoinedProperty = QTextFormat::UserProperty + 1;

QTextBlockFormat lineFormat() { return {}; }

QTextBlockFormat joinFormat() {
    QTextBlockFormat format;
    format.setProperty(JoinedProperty, true);
    return format;
}

bool isJoined(const QTextBlock& block) {
    return block.isValid() && block.blockNumber() > 0 && block.blockFormat().boolProperty(JoinedProperty);
}

TextByteIndex::Block indexBlockOf(const QTextBlock& block) {
    return {TextByteIndex::byteCountOf(block.text()), isJoined(block)};
}

// Builds a loaded text into the document through one cursor: short lines gather into pieces
// with LF breaks, a long line goes in block by block, joined.
class TextLoader {
public:
    // With `blocks`, each block made is noted there as the byte index takes it.
    TextLoader(QTextCursor& cursor, KeptLineBytes& kept, std::vector<TextByteIndex::Block>* blocks = nullptr)
        : m_cursor(cursor), m_kept(kept), m_blocks(blocks) {}

    void addLine(std::string_view bytes) {
        if (m_line > 0)
            addBreak();
        // A line of no more bytes than a block holds characters is never cut.
        const std::vector<size_t> cuts = bytes.size() > static_cast<size_t>(DisplayBlockChars)
                                             ? DisplayBlocks::cutsInBytes(bytes, DisplayBlockChars)
                                             : std::vector<size_t>{};
        if (cuts.empty()) {
            const QString text = Cp932Codec::decode(bytes);
            if (!KeptLineBytes::encodesBack(bytes))
                m_kept.keep(m_line, bytes, text);
            m_piece += text;
            noteBlock(text, false);
        } else {
            bool encodesBack = true;
            size_t start = 0;
            for (size_t i = 0; i <= cuts.size(); ++i) {
                const size_t end = i < cuts.size() ? cuts[i] : bytes.size();
                const std::string_view part = bytes.substr(start, end - start);
                const QString text = Cp932Codec::decode(part);
                encodesBack = encodesBack && KeptLineBytes::encodesBack(part);
                if (i > 0) {
                    flush();
                    m_cursor.insertBlock(joinFormat());
                }
                m_piece += text;
                noteBlock(text, i > 0);
                start = end;
            }
            if (!encodesBack)
                m_kept.keep(m_line, bytes, Cp932Codec::decode(bytes));
            m_inJoinedBlock = true;
        }
        if (m_piece.size() >= LoadPieceChars)
            flush();
        ++m_line;
    }

    void flush() {
        if (!m_piece.isEmpty())
            m_cursor.insertText(m_piece);
        m_piece.clear();
    }

private:
    // Every line and every part of a cut line starts a block of its own.
    void noteBlock(const QString& text, bool joined) {
        if (m_blocks)
            m_blocks->push_back({TextByteIndex::byteCountOf(text), joined});
    }

    void addBreak() {
        // A break typed into the text takes the format of the block it is made in.
        if (m_inJoinedBlock) {
            flush();
            m_cursor.insertBlock(lineFormat());
            m_inJoinedBlock = false;
        } else {
            m_piece += QLatin1Char('\n');
        }
    }

    QTextCursor& m_cursor;
    KeptLineBytes& m_kept;
    std::vector<TextByteIndex::Block>* m_blocks;
    QString m_piece;
    int m_line = 0;
    bool m_inJoinedBlock = false;
};

void addLines(TextLoader& loader, std::string_view bytes) {
    size_t lineStart = 0;
    for (;;) {
        const size_t lineEnd = bytes.find_first_of("\r\n", lineStart);
        loader.addLine(bytes.substr(lineStart, lineEnd == std::string_view::npos ? std::string_view::npos
                                                                                   : lineEnd - lineStart));
        if (lineEnd == std::string_view::npos)
            break;
        lineStart = lineEnd + (bytes.compare(lineEnd, 2, "\r\n") == 0 ? 2 : 1);
    }
    loader.flush();
}

// The end of the character that starts at `at`, as the codec reads it; a lead byte with
// no byte after it ends there.
size_t characterEnd(std::string_view bytes, size_t at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (!Cp932Codec::isLeadByte(byte) || at + 1 == bytes.size())
        return at + 1;
    const auto next = static_cast<unsigned char>(bytes[at + 1]);
    return at + (Cp932Codec::isPair(byte, next) || Cp932Codec::isTrailByte(next) ? 2 : 1);
}

// Where the bytes from `start` (a character's first byte) can be cut without cutting a
// character; a lead byte last of all waits for the byte after it.
size_t lastWholeCharacterEnd(std::string_view bytes, size_t start) {
    size_t at = start;
    while (at < bytes.size() && !(at + 1 == bytes.size() && Cp932Codec::isLeadByte(static_cast<unsigned char>(bytes[at]))))
        at = characterEnd(bytes, at);
    return at;
}

// Puts bytes in at a cursor in one pass, leaving the blocks that inserting them whole and then
// cutting every long block would leave: each line break a block of its own line, a block cut
// into joined ones where cutsInText cuts it from the block's start, so the text before the
// cursor in its block and the text after it count in. The bytes are decoded piece by piece, so
// a huge text is never held decoded whole.
class SelectionLoader {
public:
    explicit SelectionLoader(QTextCursor& cursor) : m_cursor(cursor) {
        const QTextBlock block = cursor.block();
        m_block = block.text().left(cursor.positionInBlock());
        m_before = m_block.size();
        m_lineBlock = block.blockFormat() == lineFormat();
    }

    void addLine(std::string_view bytes) {
        size_t start = 0;
        while (start < bytes.size()) {
            const size_t end = pieceEnd(bytes, start);
            m_block += Cp932Codec::decode(bytes.substr(start, end - start));
            start = end;
            while (m_block.size() - m_start >= CutWindowChars)
                cutAt(DisplayBlocks::cutsInText(QStringView(m_block).mid(m_start, CutWindowChars), DisplayBlockChars)
                          .front());
            m_block.remove(0, std::exchange(m_start, 0));
        }
    }

    void addBreak() {
        endBlock();
        // A break made in a joined block would take its format.
        if (m_lineBlock) {
            m_piece += QLatin1Char('\n');
        } else {
            flush();
            m_cursor.insertBlock(lineFormat());
            m_lineBlock = true;
        }
        if (m_piece.size() >= LoadPieceChars)
            flush();
    }

    // The rest of the cursor's block, after it in the document, ends the last block.
    void finish() {
        const QTextBlock block = m_cursor.block();
        const QString after = block.text().mid(m_cursor.positionInBlock());
        m_block.remove(0, std::exchange(m_start, 0));
        m_block += after;
        for (;;) {
            const std::vector<int> cuts = DisplayBlocks::cutsInText(m_block, DisplayBlockChars);
            if (cuts.empty())
                break;
            if (cuts.front() <= m_block.size() - after.size()) {
                cutAt(cuts.front());
                m_block.remove(0, std::exchange(m_start, 0));
                continue;
            }
            // The cuts inside the text after the cursor, from the last back.
            m_piece += QStringView(m_block).mid(m_before, m_block.size() - after.size() - m_before);
            flush();
            QTextCursor at(m_cursor.document());
            const int blockStart = m_cursor.position() - static_cast<int>(m_block.size() - after.size());
            for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
                at.setPosition(blockStart + *cut);
                at.insertBlock(joinFormat());
            }
            return;
        }
        m_piece += QStringView(m_block).mid(m_before, m_block.size() - after.size() - m_before);
        flush();
    }

private:
    // Enough characters to tell where the block's first cut goes.
    static constexpr qsizetype CutWindowChars = DisplayBlockChars + 8;
    static constexpr size_t PieceBytes = 1 << 16;

    // About PieceBytes on, never inside a character as the codec reads it.
    static size_t pieceEnd(std::string_view bytes, size_t start) {
        if (bytes.size() - start <= PieceBytes)
            return bytes.size();
        size_t at = start;
        const size_t target = start + PieceBytes;
        while (at < target)
            at = characterEnd(bytes, at);
        return at;
    }

    // Cuts the block `charIndex` characters after its start; the part before the cursor is
    // already in the document.
    void cutAt(qsizetype charIndex) {
        if (charIndex <= m_before) {
            flush();
            QTextCursor at(m_cursor.document());
            at.setPosition(m_cursor.position() - static_cast<int>(m_before - charIndex));
            at.insertBlock(joinFormat());
            m_lineBlock = false;
            m_before -= charIndex;
        } else {
            m_piece += QStringView(m_block).mid(m_start + m_before, charIndex - m_before);
            flush();
            m_cursor.insertBlock(joinFormat());
            m_lineBlock = false;
            m_before = 0;
        }
        m_start += charIndex;
    }

    void endBlock() {
        m_block.remove(0, std::exchange(m_start, 0));
        for (;;) {
            const std::vector<int> cuts = DisplayBlocks::cutsInText(m_block, DisplayBlockChars);
            if (cuts.empty())
                break;
            cutAt(cuts.front());
            m_block.remove(0, std::exchange(m_start, 0));
        }
        m_piece += QStringView(m_block).mid(m_before);
        m_block.clear();
        m_before = 0;
    }

    void flush() {
        if (!m_piece.isEmpty())
            m_cursor.insertText(m_piece);
        m_piece.clear();
    }

    QTextCursor& m_cursor;
    QString m_block;        // the current block from m_start on, as far as it is known
    qsizetype m_start = 0;
    qsizetype m_before = 0; // how much of it was in the document before the cursor
    bool m_lineBlock = true;
    QString m_piece;        // decided text not yet inserted
};

// Every line end as LF, which the document takes as a block break.
QString withLfBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QPlainTextDocumentLayout* plainLayout(const QTextDocument* document) {
    return qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
}

// Lays out blocks with the layout's signals held back: each block whose line count changes
// would otherwise make the view recompute its scroll bars. The view hears once at the end.
class LayoutBatch {
public:
    explicit LayoutBatch(const QTextDocument* document)
        : m_layout(plainLayout(document)), m_blocker(m_layout),
          m_sizeBefore(m_layout->documentSize()) {}
    ~LayoutBatch() {
        m_blocker.unblock();
        const QSizeF size = m_layout->documentSize();
        if (size != m_sizeBefore)
            Q_EMIT m_layout->documentSizeChanged(size);
    }
    LayoutBatch(const LayoutBatch&) = delete;
    LayoutBatch& operator=(const LayoutBatch&) = delete;

    void layOut(const QTextBlock& block) { m_layout->ensureBlockLayout(block); }
    qreal height(const QTextBlock& block) { return m_layout->blockBoundingRect(block).height(); }

private:
    QPlainTextDocumentLayout* m_layout;
    QSignalBlocker m_blocker;
    QSizeF m_sizeBefore;
};

// The block's layout, made again should the view have dropped it since the last batch.
const QTextLayout* layoutOf(const QTextBlock& block) {
    plainLayout(block.document())->ensureBlockLayout(block);
    return block.layout();
}

// The display line within the block that holds charIndex; a wrap point starts the next line.
int lineInBlock(const QTextBlock& block, int charIndex) {
    const QTextLayout* layout = layoutOf(block);
    int line = 0;
    for (int i = 1; i < layout->lineCount() && layout->lineAt(i).textStart() <= charIndex; ++i)
        line = i;
    return line;
}

QTextBlock blockAt(const QTextDocument* document, int position) {
    const QTextBlock block = document->findBlock(std::max(position, 0));
    return block.isValid() ? block : document->lastBlock();
}

} // namespace

TExtMemo::TExtMemo(QWidget* parent) : QPlainTextEdit(parent) {
    QTextDocument* doc = document();
    // The edit rectangle alone places the text. Qt records the margin as an edit, so the
    // fresh control forgets it.
    doc->setDocumentMargin(0);
    doc->clearUndoRedoStacks();
    doc->setModified(false);
    // The strips outside the text rectangle belong to the memo's surface.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    m_documentOwner = doc->parent();
    m_layOutLater = new QTimer(this);
    m_layOutLater->setSingleShot(true);
    m_layOutLater->setInterval(0);
    connect(m_layOutLater, &QTimer::timeout, this, &TExtMemo::layOutSlice);
    connectDocument();
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TExtMemo::onSelectionChange);
    connect(this, &QPlainTextEdit::selectionChanged, this, &TExtMemo::onSelectionChange);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TExtMemo::onVerticalScroll);
    rebuildByteIndex();
    applyTabStops();
    updateMarkFonts();

    applyEditRect(); // the LineSelect strip
    // As a new window reports its formatting rectangle: the whole client area, the overflow
    // strip one "□" wide.
    m_editArea.m_overFlow = QFontMetrics(font()).horizontalAdvance(QString(QChar(0x25A1)));
    m_editArea.m_width = std::max(0, viewport()->width() - m_editArea.m_overFlow);
}

TExtMemo::~TExtMemo() {
    disconnect(document(), nullptr, this, nullptr);
    forgetLoadedTexts(); // their layouts know this view
}

void TExtMemo::connectDocument() {
    QTextDocument* doc = document();
    connect(doc, &QTextDocument::contentsChange, this, &TExtMemo::onContentsChange);
    // Qt tells of a new undo step before the change it makes; undo and redo tell nothing.
    connect(doc, &QTextDocument::undoCommandAdded, this, [this] { m_freshEdit = true; });
}

// ---- Text --------------------------------------------------------------------------------

std::string TExtMemo::text() const {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(GetTextLength()));
    const QTextDocument* doc = document();
    KeptLineBytes::Writer writer(m_keptLines, m_lineOrigins);
    QTextBlock block = doc->begin();
    int number = 0;
    while (block.isValid()) {
        if (number > 0)
            bytes += "\r\n";
        // The line: this block and the blocks joined to it.
        const QTextBlock first = block;
        const int firstNumber = number;
        qsizetype charCount = 0;
        do {
            charCount += block.length() - 1;
            block = block.next();
            ++number;
        } while (block.isValid() && m_byteIndex.isJoined(number));
        if (!m_keptLines.isEmpty() && writer.mayKeep(charCount)) {
            QString line;
            line.reserve(charCount);
            QTextBlock part = first;
            for (int i = firstNumber; i < number; ++i, part = part.next())
                line += part.text();
            // Loaded as it stands when none of its blocks was edited since.
            int origin = m_lineOrigins[static_cast<size_t>(firstNumber)];
            for (int i = firstNumber + 1; i < number && origin >= 0; ++i)
                origin = m_lineOrigins[static_cast<size_t>(i)] == origin ? origin : -1;
            if (const std::string* kept = writer.take(origin, line))
                bytes += *kept;
            else
                bytes += Cp932Codec::encode(line);
            continue;
        }
        QTextBlock part = first;
        for (int i = firstNumber; i < number; ++i, part = part.next())
            bytes += Cp932Codec::encode(part.text());
    }
    return bytes;
}

void TExtMemo::setText(std::string_view bytes) {
    m_keptLines.clear();
    m_lineOrigins.clear();
    const QScopedValueRollback<bool> makingJoins(m_makingJoins, true);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    TextLoader loader(cursor, m_keptLines);
    addLines(loader, bytes);
    cursor.endEditBlock();
    noteLinesSharingKeptOnes();
    setTextCursor(QTextCursor(document()));
    setModified(false);
}

void TExtMemo::loadText(std::string_view bytes) {
    if (showLoadedText(bytes))
        return;
    setShownTextAside();
    if (bytes.empty()) {
        // Nothing put in leaves no step of its own: the undo state is then that of the removal.
        setText(bytes);
        ClearUndo();
        return;
    }
    m_keptLines.clear();
    m_lineOrigins.clear();
    QTextDocument* doc = document();
    std::vector<TextByteIndex::Block> blocks;
    {
        const QScopedValueRollback<bool> loading(m_loadingText, true);
        // The old text is dropped whole instead of removed block by block for undo.
        doc->clear();
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        TextLoader loader(cursor, m_keptLines, &blocks);
        addLines(loader, bytes);
        cursor.endEditBlock();
    }
    // The document's blocks are the loader's unless the text held a character Qt breaks at.
    if (std::ssize(blocks) == doc->blockCount())
        m_byteIndex.reset(std::move(blocks));
    else
        rebuildByteIndex();
    forgetLayout();
    noteLinesSharingKeptOnes();
    setTextCursor(QTextCursor(doc));
    setModified(false);
    // After the load's own undo step, as ClearUndo after setText: an undo back to this text
    // then leaves it modified.
    ClearUndo();
    noteLoadedBytes(bytes);
}

// Loaded lines with the same characters as a kept line are noted too, so each of them takes
// its own bytes back.
void TExtMemo::noteLinesSharingKeptOnes() {
    if (m_keptLines.isEmpty())
        return;
    const KeptLineBytes::Writer counts(m_keptLines);
    m_lineOrigins.assign(static_cast<size_t>(document()->blockCount()), -1);
    int line = 0;
    int number = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); ++line) {
        QString text = block.text();
        m_lineOrigins[static_cast<size_t>(number)] = line;
        block = block.next();
        ++number;
        for (; block.isValid() && m_byteIndex.isJoined(number); block = block.next(), ++number) {
            text += block.text();
            m_lineOrigins[static_cast<size_t>(number)] = line;
        }
        if (counts.mayKeep(text.size()) && m_keptLines.mayShare(text))
            m_keptLines.noteLine(line, text);
    }
    m_keptLines.finish();
}

// ---- Byte index --------------------------------------------------------------------------

void TExtMemo::onContentsChange(int position, int charsRemoved, int charsAdded) {
    Q_UNUSED(charsRemoved); // the block counts before and after tell the old range
    const QTextDocument* doc = document();
    const QTextBlock first = blockAt(doc, position);
    const QTextBlock last = blockAt(doc, position + charsAdded);
    const int firstNumber = first.blockNumber();
    const int lastNumber = last.blockNumber();
    const int blockDelta = doc->blockCount() - m_byteIndex.blockCount();
    const int oldBlockCount = lastNumber - firstNumber + 1 - blockDelta;

    const bool fresh = std::exchange(m_freshEdit, false);
    const bool makingJoins = std::exchange(m_makingJoins, false);
    if (m_loadingText)
        return; // the load indexes its blocks itself
    m_shownBytes.reset();
    std::vector<TextByteIndex::Block> blocks;
    blocks.reserve(static_cast<size_t>(lastNumber - firstNumber + 1));
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        blocks.push_back(indexBlockOf(block));
        if (block == last)
            break;
    }
    // Removed from the start of a block into later ones: the line break or join before that
    // block stays what it was, whatever format Qt left the merged block.
    if (fresh && blockDelta < 0 && firstNumber > 0 && position == first.position() &&
        firstNumber < m_byteIndex.blockCount() && blocks.front().joined != m_byteIndex.isJoined(firstNumber)) {
        blocks.front().joined = m_byteIndex.isJoined(firstNumber);
        QTextCursor at(document());
        at.setPosition(position);
        m_joinRepairs.push_back({at, blocks.front().joined});
        QMetaObject::invokeMethod(this, &TExtMemo::applyJoinRepairs, Qt::QueuedConnection);
    }
    // Every block after the first one here starts in the text just put in: a line break typed,
    // pasted or inserted, though Qt gave it the format of the block it was made in.
    if (fresh && !makingJoins && charsAdded > 0) {
        QTextBlock block = first.next();
        for (size_t i = 1; i < blocks.size() && block.isValid(); ++i, block = block.next()) {
            if (!blocks[i].joined)
                continue;
            blocks[i].joined = false;
            QTextCursor at(document());
            at.setPosition(block.position());
            m_joinRepairs.push_back({at, false});
            QMetaObject::invokeMethod(this, &TExtMemo::applyJoinRepairs, Qt::QueuedConnection);
        }
    }
    if (!m_lineOrigins.empty()) {
        // The blocks this change touched are no longer as loaded.
        const auto firstOrigin = m_lineOrigins.begin() + std::min<ptrdiff_t>(firstNumber, std::ssize(m_lineOrigins));
        const auto end = firstOrigin + std::clamp<ptrdiff_t>(oldBlockCount, 0, m_lineOrigins.end() - firstOrigin);
        // A line broken before or after it, as a paste of whole lines does, is still as loaded.
        int keptOrigin = -1;
        size_t keptAt = 0;
        if (blockDelta > 0 && oldBlockCount == 1 && firstOrigin != m_lineOrigins.end() && *firstOrigin >= 0 &&
            firstNumber < m_byteIndex.blockCount()) {
            const int oldByteCount = m_byteIndex.blockByteCount(firstNumber);
            if (position == first.position() && last.position() == position + charsAdded &&
                blocks.back().byteCount == oldByteCount) {
                keptOrigin = *firstOrigin;
                keptAt = blocks.size() - 1;
            } else if (position == first.position() + first.length() - 1 &&
                       blocks.front().byteCount == oldByteCount) {
                keptOrigin = *firstOrigin;
            }
        }
        const auto inserted = m_lineOrigins.insert(m_lineOrigins.erase(firstOrigin, end), blocks.size(), -1);
        if (keptOrigin >= 0)
            inserted[static_cast<ptrdiff_t>(keptAt)] = keptOrigin;
        if (std::ssize(m_lineOrigins) != doc->blockCount())
            m_lineOrigins.assign(static_cast<size_t>(doc->blockCount()), -1);
    }
    // Lines counted from the anchor hold while nothing at or before it changed.
    if (firstNumber <= m_anchor.block)
        m_anchor = {};
    if (!m_byteIndex.replaceBlocks(firstNumber, oldBlockCount, blocks)) {
        rebuildByteIndex();
        forgetLayout();
        return;
    }
    noteBlocksChanged(firstNumber, firstNumber + oldBlockCount - 1, lastNumber, blockDelta);
}

void TExtMemo::applyJoinRepairs() {
    const std::vector<JoinRepair> repairs = std::exchange(m_joinRepairs, {});
    for (const JoinRepair& repair : repairs) {
        const QTextBlock block = repair.at.block();
        if (block.position() != repair.at.position() || isJoined(block) == repair.joined)
            continue;
        QTextCursor cursor(block);
        cursor.joinPreviousEditBlock();
        cursor.setBlockFormat(repair.joined ? joinFormat() : lineFormat());
        cursor.endEditBlock();
    }
}

void TExtMemo::rebuildByteIndex() {
    std::vector<TextByteIndex::Block> blocks;
    blocks.reserve(static_cast<size_t>(document()->blockCount()));
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        blocks.push_back(indexBlockOf(block));
    m_byteIndex.reset(std::move(blocks));
}

int TExtMemo::byteOffsetOfPosition(int position) const {
    const QTextBlock block = blockAt(document(), position);
    const int charIndex =
        std::clamp(position - block.position(), 0, std::max(block.length() - 1, 0));
    return m_byteIndex.blockStartByte(block.blockNumber()) +
           TextByteIndex::byteOffsetInBlock(block.text(), charIndex);
}

int TExtMemo::positionOfByteOffset(int byteOffset) const {
    const QTextDocument* doc = document();
    QTextBlock found;
    const TextByteIndex::Position position = m_byteIndex.positionOf(byteOffset, [&](int block) {
        found = doc->findBlockByNumber(block);
        return found.text();
    });
    return found.position() + position.charIndex;
}

// ---- Selection ---------------------------------------------------------------------------

int TExtMemo::selStart() const {
    return byteOffsetOfPosition(textCursor().selectionStart());
}

void TExtMemo::setSelStart(int byteOffset) {
    setSelection(byteOffset, 0);
}

int TExtMemo::selLength() const {
    const QTextCursor cursor = textCursor();
    return byteOffsetOfPosition(cursor.selectionEnd()) -
           byteOffsetOfPosition(cursor.selectionStart());
}

void TExtMemo::setSelLength(int byteCount) {
    setSelection(selStart(), byteCount);
}

void TExtMemo::setSelection(int byteOffset, int byteCount) {
    const int64_t end = std::clamp<int64_t>(int64_t{byteOffset} + byteCount, 0, INT_MAX);
    QTextCursor cursor = textCursor();
    cursor.setPosition(positionOfByteOffset(byteOffset));
    cursor.setPosition(positionOfByteOffset(static_cast<int>(end)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Whether a line that positions from..to meet may be written with kept bytes.
bool TExtMemo::linesMayKeepBytes(int fromPosition, int toPosition) const {
    if (m_keptLines.isEmpty())
        return false;
    const KeptLineBytes::Writer writer(m_keptLines);
    QTextBlock block = document()->findBlock(fromPosition);
    while (isJoined(block))
        block = block.previous();
    while (block.isValid() && block.position() <= toPosition) {
        qsizetype charCount = 0;
        do {
            charCount += block.length() - 1;
            block = block.next();
        } while (isJoined(block));
        if (writer.mayKeep(charCount))
            return true;
    }
    return false;
}

std::string TExtMemo::selText() const {
    const QTextCursor cursor = textCursor();
    return textBetween(cursor.selectionStart(), cursor.selectionEnd());
}

std::string TExtMemo::textRange(int byteOffset, int byteCount) const {
    const int64_t end = std::clamp<int64_t>(int64_t{byteOffset} + std::max(byteCount, 0), 0, GetTextLength());
    const int from = std::clamp(byteOffset, 0, static_cast<int>(end));
    return textBetween(positionOfByteOffset(from), positionOfByteOffset(static_cast<int>(end)));
}

std::string TExtMemo::textBetween(int first, int end) const {
    // Kept bytes are as long as the encoded characters, so the offsets find them in text().
    if (first < end && linesMayKeepBytes(first, end)) {
        const int from = byteOffsetOfPosition(first);
        return text().substr(static_cast<size_t>(from), static_cast<size_t>(byteOffsetOfPosition(end) - from));
    }
    std::string bytes;
    for (QTextBlock block = document()->findBlock(first);
         first < end && block.isValid() && block.position() <= end; block = block.next()) {
        if (block.position() > first && !isJoined(block))
            bytes += "\r\n";
        const int from = std::max(first - block.position(), 0);
        const int to = std::min(end - block.position(), block.length() - 1);
        if (to > from)
            bytes += Cp932Codec::encode(QStringView(block.text()).mid(from, to - from));
    }
    return bytes;
}

void TExtMemo::setSelText(std::string_view bytes) {
    replaceSelectionWithBytes(bytes, false);
}

void TExtMemo::setSelLines(std::string_view bytes) {
    replaceSelectionWithBytes(bytes, true);
}

size_t TExtMemo::roomForSelText() const {
    const size_t kept = static_cast<size_t>(std::max(0, GetTextLength() - selLength()));
    return kept < MaxTextByteCount ? MaxTextByteCount - kept : 0;
}

void TExtMemo::setSelLinesFrom(const ByteSource& read) {
    replaceSelectionWithPieces(read, true);
}

void TExtMemo::replaceSelectionWithBytes(std::string_view bytes, bool breakAfterLastLine) {
    // A short text, as typing and pasting give, needs no more buffer than itself.
    const size_t bufferBytes = std::min(LargestPieceBytes, bytes.size() + 16);
    replaceSelectionWithPieces(
        [&bytes](char* into, size_t byteCount) {
            const size_t n = std::min(byteCount, bytes.size());
            if (n > 0) // an empty view may have no data at all
                std::memcpy(into, bytes.data(), n);
            bytes.remove_prefix(n);
            return n;
        },
        breakAfterLastLine, bufferBytes);
}

void TExtMemo::replaceSelectionWithPieces(const ByteSource& read, bool breakAfterLastLine, size_t bufferBytes) {
    if (isReadOnly())
        return;
    // Undecodable bytes come in as the codec's raw-byte characters and go out as themselves.
    const QScopedValueRollback<bool> makingJoins(m_makingJoins, true);
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    SelectionLoader loader(cursor);
    // A line may arrive over many pieces; what a piece leaves unsure (a CR that an LF may
    // follow, a lead byte without its second byte) waits at the buffer's start for the next.
    std::string buffer(std::max<size_t>(bufferBytes, 16), '\0');
    size_t held = 0;
    bool lineBegun = false; // some of the unfinished line is in
    for (;;) {
        const size_t got = read(buffer.data() + held, buffer.size() - held);
        const bool atEnd = got == 0;
        const std::string_view bytes(buffer.data(), held + got);
        size_t lineStart = 0;
        for (;;) {
            const size_t lineEnd = bytes.find_first_of("\r\n", lineStart);
            if (lineEnd == std::string_view::npos || (!atEnd && lineEnd + 1 == bytes.size() && bytes[lineEnd] == '\r'))
                break;
            loader.addLine(bytes.substr(lineStart, lineEnd - lineStart));
            loader.addBreak();
            lineBegun = false;
            lineStart = lineEnd + (bytes.compare(lineEnd, 2, "\r\n") == 0 ? 2 : 1);
        }
        if (atEnd) {
            loader.addLine(bytes.substr(lineStart));
            if (breakAfterLastLine && (lineBegun || lineStart < bytes.size()))
                loader.addBreak();
            break;
        }
        const size_t lineEnd = std::min(bytes.size(), bytes.find('\r', lineStart));
        const size_t taken = lastWholeCharacterEnd(bytes.substr(0, lineEnd), lineStart);
        if (taken > lineStart) {
            loader.addLine(bytes.substr(lineStart, taken - lineStart));
            lineBegun = true;
        }
        held = bytes.size() - taken;
        std::memmove(buffer.data(), buffer.data() + taken, held);
    }
    loader.finish();
    cursor.endEditBlock();
    applyJoinRepairs();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TExtMemo::SelectAll() {
    if (!m_vertical && wordWrap() && m_caretMarker.Enabled)
        EraseCaretLine();
    selectAll();
}

// ---- Offsets into a stored text ----------------------------------------------------------

int TExtMemo::byteOffsetOfStored(std::string_view storedText, int storedByteOffset) {
    return StoredText::memoByteOffset(storedText, storedByteOffset);
}

void TExtMemo::setStoredSelection(std::string_view storedText, int byteOffset, int byteCount) {
    const int start = byteOffsetOfStored(storedText, byteOffset);
    const int64_t storedEnd = std::clamp<int64_t>(int64_t{byteOffset} + byteCount, 0, INT_MAX);
    const int end = byteOffsetOfStored(storedText, static_cast<int>(storedEnd));
    setSelection(start, end - start);
}

// ---- Display lines -----------------------------------------------------------------------

void TExtMemo::noteBlocksChanged(int firstBlock, int oldLastBlock, int newLastBlock,
                                 int blockDelta) {
    if (firstBlock >= m_laidOutBlocks)
        return;
    if (oldLastBlock >= m_laidOutBlocks) {
        m_laidOutBlocks = firstBlock;
        if (m_dirtyFirst >= firstBlock)
            m_dirtyFirst = m_dirtyLast = -1;
        else if (m_dirtyLast >= firstBlock)
            m_dirtyLast = firstBlock - 1;
        return;
    }
    m_laidOutBlocks += blockDelta;
    if (m_dirtyFirst < 0) {
        m_dirtyFirst = firstBlock;
        m_dirtyLast = newLastBlock;
        return;
    }
    // One range covering the old one (shifted past the edit) and the edited blocks.
    const auto shifted = [&](int block, int inside) {
        return block > oldLastBlock ? block + blockDelta : block >= firstBlock ? inside : block;
    };
    m_dirtyFirst = std::min(shifted(m_dirtyFirst, firstBlock), firstBlock);
    m_dirtyLast = std::max(shifted(m_dirtyLast, newLastBlock), newLastBlock);
}

void TExtMemo::forgetLayout() {
    m_laidOutBlocks = 0;
    m_dirtyFirst = m_dirtyLast = -1;
    m_anchor = {};
}

// A new width, font or tab option clears every block's layout without a contents change.
// The first and the last known block outside the edited range both holding a layout means
// nothing was cleared since, or all blocks between them are on screen and painting laid them
// out again.
bool TExtMemo::layoutPrefixIntact() const {
    int first = 0;
    int last = m_laidOutBlocks - 1;
    if (m_dirtyFirst >= 0) {
        if (m_dirtyFirst <= first)
            first = m_dirtyLast + 1;
        if (m_dirtyLast >= last)
            last = m_dirtyFirst - 1;
    }
    const auto hasLayout = [this](int block) {
        return document()->findBlockByNumber(block).layout()->lineCount() > 0;
    };
    return first > last || (hasLayout(first) && hasLayout(last));
}

void TExtMemo::ensureLaidOutThrough(int blockNumber) {
    const QTextDocument* doc = document();
    const int blockCount = doc->blockCount();
    blockNumber = std::min(blockNumber, blockCount - 1);
    if (m_laidOutBlocks > blockCount || !layoutPrefixIntact())
        forgetLayout();

    LayoutBatch batch(doc);
    if (m_dirtyFirst >= 0 && m_dirtyFirst <= blockNumber) {
        const int last = std::min(m_dirtyLast, blockNumber);
        QTextBlock block = doc->findBlockByNumber(m_dirtyFirst);
        for (int number = m_dirtyFirst; number <= last && block.isValid();
             ++number, block = block.next())
            batch.layOut(block);
        if (m_dirtyLast <= blockNumber)
            m_dirtyFirst = m_dirtyLast = -1;
        else
            m_dirtyFirst = blockNumber + 1;
    }
    if (blockNumber >= m_laidOutBlocks) {
        QTextBlock block = doc->findBlockByNumber(m_laidOutBlocks);
        for (; m_laidOutBlocks <= blockNumber && block.isValid();
             ++m_laidOutBlocks, block = block.next())
            batch.layOut(block);
    }
}

QTextBlock TExtMemo::prefixBlockOfLine(int line) {
    const QTextDocument* doc = document();
    ensureLaidOutThrough(m_laidOutBlocks - 1);
    int knownLines = 0;
    if (m_laidOutBlocks > 0) {
        const QTextBlock last = doc->findBlockByNumber(m_laidOutBlocks - 1);
        knownLines = last.firstLineNumber() + layoutOf(last)->lineCount();
    }
    if (line < knownLines)
        return doc->findBlockByLineNumber(line);

    LayoutBatch batch(doc);
    for (QTextBlock block = doc->findBlockByNumber(m_laidOutBlocks); block.isValid();
         block = block.next()) {
        batch.layOut(block);
        ++m_laidOutBlocks;
        knownLines += block.layout()->lineCount();
        if (line < knownLines)
            return block;
    }
    return {};
}

TExtMemo::LayoutKey TExtMemo::layoutKey() const {
    const QTextDocument* doc = document();
    const QTextOption option = doc->defaultTextOption();
    // The width the view gives the document's layout.
    const qreal textWidth = lineWrapMode() == NoWrap ? 0 : viewport()->width();
    return {textWidth, doc->defaultFont(), static_cast<int>(option.wrapMode()), option.tabStopDistance(),
            static_cast<int>(option.flags()), plainLayout(doc)->cursorWidth()};
}

bool TExtMemo::anchorHolds() const {
    return m_anchor.block >= 0 && m_anchor.block < document()->blockCount() && m_anchor.key == layoutKey();
}

// Lines below the anchor are counted from it when the laid-out prefix does not reach them.
TExtMemo::LineBlock TExtMemo::blockOfLine(int line) {
    const QTextDocument* doc = document();
    const bool prefixClean = m_dirtyFirst < 0 && m_laidOutBlocks > 0 && m_laidOutBlocks <= doc->blockCount() &&
                             layoutPrefixIntact();
    int prefixLines = 0;
    if (prefixClean) {
        const QTextBlock last = doc->findBlockByNumber(m_laidOutBlocks - 1);
        prefixLines = last.firstLineNumber() + layoutOf(last)->lineCount();
    }
    if (line >= prefixLines && anchorHolds() && line >= m_anchor.firstLine &&
        (!prefixClean || m_anchor.block >= m_laidOutBlocks)) {
        LayoutBatch batch(doc);
        int firstLine = m_anchor.firstLine;
        for (QTextBlock block = doc->findBlockByNumber(m_anchor.block); block.isValid(); block = block.next()) {
            batch.layOut(block);
            const int lines = block.layout()->lineCount();
            if (line < firstLine + lines)
                return {block, firstLine};
            firstLine += lines;
        }
        return {};
    }
    const QTextBlock block = prefixBlockOfLine(line);
    return {block, block.isValid() ? block.firstLineNumber() : 0};
}

int TExtMemo::prefixLayOutCost(int number) const {
    if (m_laidOutBlocks > document()->blockCount() || !layoutPrefixIntact())
        return number;
    int cost = std::max(0, number - m_laidOutBlocks);
    if (m_dirtyFirst >= 0 && m_dirtyFirst < number)
        cost += std::min(m_dirtyLast + 1, number) - m_dirtyFirst;
    return cost;
}

int TExtMemo::layOutCostTo(int number) const {
    if (number <= 0)
        return 0;
    const int prefixCost = prefixLayOutCost(number);
    return anchorHolds() ? std::min(prefixCost, std::abs(number - m_anchor.block)) : prefixCost;
}

int64_t TExtMemo::bytesOfBlocks(int first, int end) const {
    if (end <= first)
        return 0;
    const int endByte = end >= m_byteIndex.blockCount() ? m_byteIndex.totalByteCount()
                                                        : m_byteIndex.blockStartByte(end);
    return int64_t{endByte} - m_byteIndex.blockStartByte(first) + BlockLayOutWeight * (end - first);
}

// Weighs the blocks that firstLineOfBlock would lay out to reach block `number`.
bool TExtMemo::linesKnownCheaplyThrough(int number) const {
    number = std::min(number, document()->blockCount() - 1);
    if (number <= 0)
        return true;
    int64_t cost = 0;
    if (anchorHolds() && std::abs(number - m_anchor.block) < prefixLayOutCost(number)) {
        cost = bytesOfBlocks(std::min(number, m_anchor.block), std::max(number, m_anchor.block));
    } else if (m_laidOutBlocks > document()->blockCount() || !layoutPrefixIntact()) {
        cost = bytesOfBlocks(0, number);
    } else {
        cost = bytesOfBlocks(m_laidOutBlocks, number);
        if (m_dirtyFirst >= 0 && m_dirtyFirst < number)
            cost += bytesOfBlocks(m_dirtyFirst, std::min(m_dirtyLast + 1, number));
    }
    return cost <= CheapLayOutWeight;
}

bool TExtMemo::caretLineKnownCheaply() const {
    return linesKnownCheaplyThrough(
        blockAt(document(), textCursor().selectionStart()).blockNumber());
}

void TExtMemo::countLinesLater() {
    if (!m_layOutLater->isActive())
        m_layOutLater->start();
}

// The caret's line and the lines on screen: the underline needs both.
void TExtMemo::layOutSlice() {
    const QTextDocument* doc = document();
    const auto target = [&] {
        const int caret = blockAt(doc, textCursor().selectionStart()).blockNumber();
        const int bottom = cursorForPosition(QPoint(0, viewport()->height())).block().blockNumber();
        return std::max(caret, bottom);
    };
    QElapsedTimer spent;
    spent.start();
    {
        LayoutBatch batch(doc);
        for (int number = target(); !linesKnownCheaplyThrough(number); number = target()) {
            if (spent.elapsed() >= LayOutSliceMs) {
                m_layOutLater->start();
                return;
            }
            if (m_laidOutBlocks > doc->blockCount() || !layoutPrefixIntact())
                forgetLayout();
            const int next = m_dirtyFirst >= 0 && m_dirtyFirst < m_laidOutBlocks ? m_dirtyFirst
                                                                                 : m_laidOutBlocks;
            ensureLaidOutThrough(std::min(next + LayOutStepBlocks, number));
        }
    }
    if (m_caretLine >= 0)
        m_caretLine = ~m_caretLine;
    DrawCaretLine();
    Q_EMIT linesCounted();
}

int TExtMemo::firstLineOfBlock(const QTextBlock& block) {
    const QTextDocument* doc = document();
    const int number = block.blockNumber();
    if (number <= 0)
        return 0;
    if (anchorHolds()) {
        if (std::abs(number - m_anchor.block) < prefixLayOutCost(number)) {
            // The blocks between the two, laid out, give the lines between their starts.
            const QTextBlock anchor = doc->findBlockByNumber(m_anchor.block);
            LayoutBatch batch(doc);
            QTextBlock at = number < m_anchor.block ? block : anchor;
            const QTextBlock until = number < m_anchor.block ? anchor : block;
            for (; at.isValid() && at != until; at = at.next())
                batch.layOut(at);
            return m_anchor.firstLine + block.firstLineNumber() - anchor.firstLineNumber();
        }
    }
    ensureLaidOutThrough(number);
    return block.firstLineNumber();
}

int TExtMemo::lineOfPosition(int position) {
    const QTextBlock block = blockAt(document(), position);
    const int firstLine = firstLineOfBlock(block);
    return firstLine + lineInBlock(block, position - block.position());
}

int TExtMemo::lineStartByte(const QTextBlock& block, int lineInThisBlock) const {
    const QTextLayout* layout = layoutOf(block);
    const int charIndex = layout->lineAt(std::clamp(lineInThisBlock, 0, layout->lineCount() - 1)).textStart();
    return m_byteIndex.blockStartByte(block.blockNumber()) + TextByteIndex::byteOffsetInBlock(block.text(), charIndex);
}

int TExtMemo::GetCaretLine() {
    return lineOfPosition(textCursor().selectionStart());
}

// The caret's block alone tells where its display line starts.
int TExtMemo::GetCaretColumn() {
    const int position = textCursor().selectionStart();
    const QTextBlock block = blockAt(document(), position);
    return selStart() - lineStartByte(block, lineInBlock(block, position - block.position()));
}

int TExtMemo::GetLineCount() {
    const QTextBlock last = document()->lastBlock();
    // Laying out a long memo's every block only to count its lines costs more than showing it.
    constexpr int FewBlocks = 256;
    if (layOutCostTo(last.blockNumber()) > FewBlocks)
        return countLinesLayingOutWrappable();
    const int firstLine = firstLineOfBlock(last);
    return firstLine + layoutOf(last)->lineCount();
}

namespace {

// Characters that take their own advance whatever stands beside them: no joining, combining
// or reordering script, no control character, line separator or surrogate.
bool advancesAlone(char16_t c) {
    if (c >= 0x20 && c <= 0x7E)
        return true;
    if (c >= 0x3000 && c <= 0x30FF)
        return !(c >= 0x302A && c <= 0x302F) && c != 0x3099 && c != 0x309A; // combining marks
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF9F);
}

} // namespace

std::optional<qreal> TExtMemo::widestOneLine(const QTextBlock& block) {
    const QFont font = document()->defaultFont();
    if (m_advances.empty() || !(m_advanceFont == font)) {
        m_advanceFont = font;
        m_advances.assign(0x10000, -1.0F);
    }
    const QFontMetricsF metrics(font);
    const qreal tab = document()->defaultTextOption().tabStopDistance();
    qreal width = 0;
    for (const QChar ch : block.text()) {
        const char16_t c = ch.unicode();
        if (c == u'\t') {
            if (tab <= 0)
                return std::nullopt; // stops of the layout's own choosing
            width += tab; // a tab reaches the next stop, never further
            continue;
        }
        if (!advancesAlone(c))
            return std::nullopt;
        float& advance = m_advances[c];
        if (advance < 0)
            advance = static_cast<float>(metrics.horizontalAdvance(QString(ch)));
        width += advance;
    }
    return width;
}

// A block is one line when its text, each character at its own advance, is well inside the
// width the layout gives a line; the others are laid out and counted.
int TExtMemo::countLinesLayingOutWrappable() {
    const QTextDocument* doc = document();
    LayoutBatch batch(doc);
    QTextBlock block = doc->firstBlock();
    batch.layOut(block);
    const qreal lineWidth = block.layout()->lineCount() > 0 ? block.layout()->lineAt(0).width() : 0;
    const qreal room = lineWidth * 0.97 - 2;
    int lines = 0;
    for (; block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (layout->lineCount() == 0 && layout->preeditAreaText().isEmpty()) {
            const std::optional<qreal> widest = widestOneLine(block);
            if (widest && *widest <= room) {
                ++lines;
                continue;
            }
        }
        batch.layOut(block);
        lines += block.layout()->lineCount();
    }
    return lines;
}

namespace {

// Where a view whose top is this line starts, before the fraction Qt may keep.
qreal offsetOfTopLine(const QTextBlock& block, int line) {
    if (line > 0)
        return layoutOf(block)->lineAt(line - 1).naturalTextRect().bottom();
    return block.blockNumber() == 0 ? -block.document()->documentMargin() : 0;
}

} // namespace

TExtMemo::TopOfView TExtMemo::topOfView() {
    const QTextBlock top = firstVisibleBlock();
    if (!top.isValid())
        return {};
    // The view's offset is the bottom of the last line scrolled out of the top block, give or
    // take the pixel it rounds away.
    const qreal scrolledOut = -contentOffset().y();
    const QTextLayout* layout = layoutOf(top);
    int line = 0;
    while (line < layout->lineCount() - 1 &&
           layout->lineAt(line).naturalTextRect().center().y() <= scrolledOut)
        ++line;
    return {top.blockNumber(), line, scrolledOut - offsetOfTopLine(top, line)};
}

void TExtMemo::setTopOfView(TopOfView top, int firstVisibleLine) {
    const QTextBlock block = document()->findBlockByNumber(top.blockNumber);
    if (!block.isValid())
        return;
    layoutOf(block);
    m_anchor = {top.blockNumber, std::max(0, firstVisibleLine - top.lineInBlock), layoutKey()};
    // The scroll bar counts the lines the document knows of; blocks not laid out count one.
    verticalScrollBar()->setValue(block.firstLineNumber() + top.lineInBlock);
}

// Scrolling while it paints, Qt moves the text by whole pixels and keeps what it rounded
// away: from a line above the top whose distance to it has the top's fraction, the view lands
// on that fraction. Only the blocks between the two are laid out.
void TExtMemo::settleTopOfView(TopOfView top) {
    constexpr qreal Near = 1.0 / 256; // laid-out heights are whole 64ths of a pixel
    constexpr int SearchLines = 128;
    if (std::abs(top.fraction) < Near || std::abs(top.fraction) >= 1 || !viewport()->isVisible() ||
        !viewport()->updatesEnabled())
        return;
    const TopOfView shown = topOfView();
    if (shown.blockNumber != top.blockNumber || shown.lineInBlock != top.lineInBlock ||
        std::abs(shown.fraction) >= Near)
        return;
    const QTextDocument* doc = document();
    const QTextBlock topBlock = doc->findBlockByNumber(top.blockNumber);
    QTextBlock from;
    int fromLine = 0;
    {
        LayoutBatch batch(doc);
        const qreal topOffset = offsetOfTopLine(topBlock, top.lineInBlock);
        QTextBlock block = topBlock;
        int line = top.lineInBlock;
        qreal blocksBetween = 0; // heights of the blocks from `block` to the top's block
        for (int i = 0; i < SearchLines; ++i) {
            if (line > 0) {
                --line;
            } else {
                block = block.previous();
                if (!block.isValid())
                    break;
                blocksBetween += batch.height(block);
                line = block.layout()->lineCount() - 1;
            }
            const qreal distance = offsetOfTopLine(block, line) - blocksBetween - topOffset;
            if (std::abs(distance - std::round(distance) - top.fraction) < Near) {
                from = block;
                fromLine = line;
                break;
            }
        }
    }
    if (!from.isValid())
        return;
    QScrollBar* bar = verticalScrollBar();
    const int start = from.firstLineNumber() + fromLine;
    const int target = topBlock.firstLineNumber() + top.lineInBlock;
    const auto scrollFromStart = [&](bool painting) {
        viewport()->setUpdatesEnabled(false);
        bar->setValue(start);
        viewport()->setUpdatesEnabled(painting);
        bar->setValue(target);
        viewport()->setUpdatesEnabled(true);
    };
    scrollFromStart(true);
    const TopOfView landed = topOfView();
    if (landed.blockNumber != top.blockNumber || landed.lineInBlock != top.lineInBlock ||
        std::abs(landed.fraction - top.fraction) >= Near)
        scrollFromStart(false); // on the line itself rather than off it
}

int TExtMemo::GetFirstVisibleLine() {
    const QTextBlock top = firstVisibleBlock();
    if (!top.isValid())
        return 0;
    const int firstLine = firstLineOfBlock(top);
    return firstLine + topOfView().lineInBlock;
}

int TExtMemo::LineFromChar(int byteOffset) {
    return lineOfPosition(positionOfByteOffset(byteOffset));
}

int TExtMemo::LineIndex(int line) {
    if (line < 0) {
        const int position = textCursor().selectionStart();
        const QTextBlock block = blockAt(document(), position);
        return lineStartByte(block, lineInBlock(block, position - block.position()));
    }
    const LineBlock found = blockOfLine(line);
    if (!found.block.isValid())
        return -1;
    return lineStartByte(found.block, line - found.firstLine);
}

int TExtMemo::NextLineIndex() {
    const int position = textCursor().selectionStart();
    const QTextBlock block = blockAt(document(), position);
    const int line = lineInBlock(block, position - block.position());
    if (line + 1 < layoutOf(block)->lineCount())
        return lineStartByte(block, line + 1);
    // Every block starts a display line, a joined one too.
    const QTextBlock next = block.next();
    return next.isValid() ? m_byteIndex.blockStartByte(next.blockNumber()) : -1;
}

QPoint TExtMemo::PosFromChar(int byteOffset) {
    const QTextDocument* doc = document();
    const int position = positionOfByteOffset(byteOffset);
    const QTextBlock target = blockAt(doc, position);
    QTextBlock block = firstVisibleBlock();
    const QPointF offset = contentOffset();
    qreal top = offset.y();
    {
        // Block tops add up from the first visible block, whose top is the view's offset.
        LayoutBatch batch(doc);
        int number = block.blockNumber();
        const int targetNumber = target.blockNumber();
        for (; number < targetNumber; ++number, block = block.next())
            top += batch.height(block);
        for (; number > targetNumber; --number) {
            block = block.previous();
            top -= batch.height(block);
        }
        batch.layOut(target);
    }
    const int charIndex = position - target.position();
    const QTextLine line = layoutOf(target)->lineAt(lineInBlock(target, charIndex));
    return QPoint(qRound(offset.x() + line.cursorToX(charIndex)), qRound(top + line.y()));
}

int TExtMemo::CharFromPos(int x, int y) {
    return byteOffsetOfPosition(cursorForPosition(QPoint(x, y)).position());
}

// ---- Scrolling ---------------------------------------------------------------------------

void TExtMemo::LineScroll(int columns, int lines) {
    if (lines != 0)
        setFirstVisibleLine(GetFirstVisibleLine() + lines);
    if (columns != 0) {
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() + columns * fontMetrics().averageCharWidth());
    }
}

void TExtMemo::Scroll(ScrollCode code) {
    switch (code) {
    case LineUp:
        LineScroll(0, -1);
        break;
    case LineDown:
        LineScroll(0, 1);
        break;
    case PageUp:
    case PageDown:
        // The scroll bar counts display lines; those above the view must be laid out.
        ensureLaidOutThrough(firstVisibleBlock().blockNumber());
        verticalScrollBar()->triggerAction(code == PageUp ? QAbstractSlider::SliderPageStepSub
                                                          : QAbstractSlider::SliderPageStepAdd);
        break;
    }
}

void TExtMemo::ScrollCaret() {
    ensureCursorVisible();
}

void TExtMemo::setFirstVisibleLine(int line) {
    line = std::max(line, 0);
    prefixBlockOfLine(line);
    // The view's scroll bar counts display lines, now exact up to this one.
    verticalScrollBar()->setValue(line);
}

// ---- Undo, paste, modes ------------------------------------------------------------------

bool TExtMemo::CanUndo() const {
    return document()->isUndoAvailable();
}

void TExtMemo::Undo() {
    undo();
}

void TExtMemo::ClearUndo() {
    document()->clearUndoRedoStacks();
}

bool TExtMemo::CanPaste() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void TExtMemo::PasteSpecial() {
    if (!isReadOnly())
        paste();
}

bool TExtMemo::isModified() const {
    return document()->isModified();
}

void TExtMemo::setModified(bool modified) {
    document()->setModified(modified);
}

void TExtMemo::setInsertMode(bool insertMode) {
    if (insertMode == this->insertMode())
        return;
    setOverwriteMode(!insertMode);
    Q_EMIT insertModeChanged(insertMode);
}

void TExtMemo::setWordWrap(bool wordWrap) {
    if (wordWrap == this->wordWrap())
        return;
    setLineWrapMode(wordWrap ? WidgetWidth : NoWrap);
    forgetLayout();
    recreateWindow();
}

void TExtMemo::setTabWidth(int characters) {
    Q_ASSERT(characters >= 0);
    if (characters < 0)
        return;
    m_tabWidth = characters;
    applyTabStops();
}

void TExtMemo::applyTabStops() {
    const bool modified = isModified();
    setTabStopDistance(m_tabWidth * QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M')));
    setModified(modified);
}

void TExtMemo::setLineSelect(bool lineSelect) {
    if (lineSelect == m_lineSelect)
        return;
    m_lineSelect = lineSelect;
    recreateWindow();
}

void TExtMemo::setVertical(bool vertical) {
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    recreateWindow();
}

void TExtMemo::setImeColors(const TImeColors& colors) {
    if (!(m_imeColors == colors))
        m_imeColors.assign(colors);
}

// ---- Edit rectangle ----------------------------------------------------------------------

void TExtMemo::UpdateEditRect() {
    if (!wordWrap() || m_vertical || !m_editArea.enabled())
        return;
    TEditMargin& margin = m_editArea.m_margin;
    if (m_lineSelect && margin.m_left < SelectionBarWidth)
        margin.m_left = SelectionBarWidth;
    m_editRect =
        EditRect{margin.m_left, margin.m_top,
                 margin.m_left + m_editArea.m_width + m_editArea.m_overFlow, margin.m_bottom};
    applyEditRect();
}

// The viewport is the text rectangle: Qt wraps at the viewport's width.
void TExtMemo::applyEditRect() {
    if (m_applyingEditRect)
        return;
    QMargins margins;
    if (m_editRect) {
        const int right = std::max(0, clientSize().width() - m_editRect->right);
        margins = QMargins(m_editRect->left, m_editRect->top, right, m_editRect->bottomMargin);
    } else if (m_lineSelect && !m_vertical) {
        // The strip is there whatever the edit area says, as the selection bar is.
        margins.setLeft(SelectionBarWidth);
    }
    if (margins == viewportMargins())
        return;
    m_applyingEditRect = true;
    setViewportMargins(margins);
    m_applyingEditRect = false;
}

void TExtMemo::dropEditRect() {
    m_editRect.reset();
    applyEditRect();
}

// LineSelect, Vertical and word wrap start the text over in the whole viewport; the area, when
// enabled, then lays it out again.
void TExtMemo::recreateWindow() {
    dropEditRect();
    UpdateEditRect();
}

QSize TExtMemo::clientSize() const {
    return viewport()->size().grownBy(viewportMargins());
}

QRect TExtMemo::GetEditRect() const {
    const QMargins margins = viewportMargins();
    return QRect(QPoint(margins.left(), margins.top()), viewport()->size());
}

void TExtMemo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    applyEditRect();
}

void TExtMemo::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyTabStops();
        updateMarkFonts();
    }
}

// ---- Input -------------------------------------------------------------------------------

void TExtMemo::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int key = event->key();
    if (key == Qt::Key_Insert && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
        setInsertMode(!insertMode());
        event->accept();
        return;
    }
    if ((modifiers & Qt::ShiftModifier) &&
        (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down))
        EraseCaretLine();
    if (!isReadOnly() && event->matches(QKeySequence::InsertParagraphSeparator) &&
        isJoined(textCursor().block())) {
        // A break made in a joined block would take its format, and be no break.
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        if (cursor.positionInBlock() == 0 && isJoined(cursor.block()))
            cursor.setBlockFormat(lineFormat()); // at a join: the join becomes the break
        else
            cursor.insertBlock(lineFormat());
        cursor.endEditBlock();
        applyJoinRepairs();
        setTextCursor(cursor);
        afterTyping();
        ensureCursorVisible();
        event->accept();
        return;
    }
    stepOverJoin(event);
    const int positionBefore = textCursor().position();
    const int revisionBefore = document()->revision();

    const QString typed = event->text();
    const QString filtered = typed.isEmpty() ? typed : Cp932Codec::filterInput(typed);
    // Backspace and Enter leave the marks to the repaint of the edit.
    std::optional<std::pair<int, int>> blanks;
    if (!filtered.isEmpty() && filtered != QLatin1String("\b") && filtered != QLatin1String("\r"))
        blanks = trailingBlanksAtCaret();
    if (blanks)
        DrawMarks(blanks->first, blanks->second, true);
    if (filtered == typed) {
        QPlainTextEdit::keyPressEvent(event);
    } else {
        QKeyEvent replaced(event->type(), key, modifiers, event->nativeScanCode(),
                           event->nativeVirtualKey(), event->nativeModifiers(), filtered,
                           event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&replaced);
        event->setAccepted(replaced.isAccepted());
    }
    if (blanks)
        DrawMarks(blanks->first,
                  blanks->second + static_cast<int>(Cp932Codec::encode(filtered).size()), false);

    // A caret step across a join moves no byte: the step goes on to the next character.
    const int positionAfter = textCursor().position();
    const bool step = event->matches(QKeySequence::MoveToNextChar) ||
                      event->matches(QKeySequence::MoveToPreviousChar) ||
                      event->matches(QKeySequence::SelectNextChar) ||
                      event->matches(QKeySequence::SelectPreviousChar) ||
                      event->matches(QKeySequence::MoveToNextWord) ||
                      event->matches(QKeySequence::MoveToPreviousWord) ||
                      event->matches(QKeySequence::SelectNextWord) ||
                      event->matches(QKeySequence::SelectPreviousWord);
    if (step && positionAfter != positionBefore &&
        byteOffsetOfPosition(positionAfter) == byteOffsetOfPosition(positionBefore))
        QPlainTextEdit::keyPressEvent(event);
    applyJoinRepairs();
    if (document()->revision() != revisionBefore)
        afterTyping();
}

// Backspace at the start of a joined block, Delete at the end of a block a joined one follows,
// and overwriting there would take out only the join.
void TExtMemo::stepOverJoin(QKeyEvent* event) {
    QTextCursor cursor = textCursor();
    if (isReadOnly() || cursor.hasSelection())
        return;
    const QTextBlock block = cursor.block();
    const bool atStart = cursor.positionInBlock() == 0;
    const bool atEnd = cursor.positionInBlock() == block.length() - 1;
    const bool overwriting = overwriteMode() && !event->text().isEmpty() && event->text().at(0).isPrint();
    if (atStart && isJoined(block) &&
        (event->matches(QKeySequence::DeleteStartOfWord) || event->key() == Qt::Key_Backspace)) {
        cursor.setPosition(block.position() - 1);
        setTextCursor(cursor);
    } else if (atEnd && isJoined(block.next()) &&
               (event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord) ||
                overwriting)) {
        cursor.setPosition(block.next().position());
        setTextCursor(cursor);
    }
}

// After an edit at the caret: a block typed long is cut again, and a joined block left empty,
// or an empty line block a joined one follows, gives up its join.
void TExtMemo::afterTyping() {
    const QTextBlock block = textCursor().block();
    if (block.length() - 1 > GrownBlockChars) {
        cutLongBlocks(block.blockNumber(), block.blockNumber(), GrownBlockChars, true);
        return;
    }
    if (block.length() > 1)
        return;
    QTextCursor cursor(document());
    if (isJoined(block)) {
        cursor.setPosition(block.position() - 1);
        cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
    } else if (isJoined(block.next())) {
        cursor.setPosition(block.position());
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else {
        return;
    }
    cursor.joinPreviousEditBlock();
    cursor.removeSelectedText();
    cursor.endEditBlock();
    applyJoinRepairs();
}

void TExtMemo::cutLongBlocks(int firstBlock, int lastBlock, int limitChars, bool joinPreviousEdit) {
    const QScopedValueRollback<bool> makingJoins(m_makingJoins, true);
    QTextCursor cursor(document());
    bool editing = false;
    for (int number = lastBlock; number >= firstBlock; --number) {
        const QTextBlock block = document()->findBlockByNumber(number);
        if (block.length() - 1 <= limitChars)
            continue;
        const std::vector<int> cuts = DisplayBlocks::cutsInText(block.text(), DisplayBlockChars);
        if (!editing) {
            if (joinPreviousEdit)
                cursor.joinPreviousEditBlock();
            else
                cursor.beginEditBlock();
            editing = true;
        }
        const int start = block.position();
        // From the last cut back, so the earlier ones keep their positions.
        for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
            cursor.setPosition(start + *cut);
            cursor.insertBlock(joinFormat());
        }
    }
    if (editing)
        cursor.endEditBlock();
}

void TExtMemo::inputMethodEvent(QInputMethodEvent* event) {
    // Qt would insert a commit into a read-only memo that still lets text be selected.
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    QList<QInputMethodEvent::Attribute> attributes = event->attributes();
    if (m_imeColorsApplied) {
        // A composition with a target clause is being converted: its other clauses are
        // converted ones; without one it is all raw input.
        const bool converting = std::any_of(attributes.begin(), attributes.end(), [](const QInputMethodEvent::Attribute& attribute) {
            return attribute.type == QInputMethodEvent::TextFormat && isTargetClause(attribute.value.value<QTextFormat>());
        });
        for (QInputMethodEvent::Attribute& attribute : attributes) {
            if (attribute.type == QInputMethodEvent::TextFormat)
                attribute.value = QVariant::fromValue<QTextFormat>(
                    imeFormatFor(attribute.value.value<QTextFormat>(), converting));
        }
    }
    QInputMethodEvent replaced(event->preeditString(), attributes);
    replaced.setCommitString(Cp932Codec::filterInput(event->commitString()),
                             event->replacementStart(), event->replacementLength());
    const QString committed = replaced.commitString();
    std::optional<std::pair<int, int>> blanks;
    if (!committed.isEmpty())
        blanks = trailingBlanksAtCaret();
    if (blanks)
        DrawMarks(blanks->first, blanks->second, true);
    QPlainTextEdit::inputMethodEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
    if (blanks)
        DrawMarks(blanks->first,
                  blanks->second + static_cast<int>(Cp932Codec::encode(committed).size()), false);
    applyJoinRepairs();
    if (!committed.isEmpty())
        afterTyping();
}

// Input methods mark the clause being converted, the target, with colours of its own: ibus
// sends its background and foreground attributes, fcitx5's highlight becomes the palette's
// highlight colours; the other clauses carry an underline alone.
bool TExtMemo::isTargetClause(const QTextFormat& inputMethodFormat) {
    return inputMethodFormat.background().style() != Qt::NoBrush;
}

// The sets in their order: Untransfered, WatchingTransfered, Transfered, WatchingUntransfered.
// Neither ibus nor fcitx5 tells a target clause that is not yet converted from one that is:
// a target is taken for a converted one.
QTextCharFormat TExtMemo::imeFormatFor(const QTextFormat& inputMethodFormat, bool converting) const {
    if (isTargetClause(inputMethodFormat))
        return m_imeFormats[1];
    return m_imeFormats[converting ? 2 : 0];
}

void TExtMemo::ApplyImeColors(const TImeColors& colors) {
    const auto sets = colors.sets();
    for (size_t i = 0; i < sets.size(); ++i) {
        QTextCharFormat format;
        if (const QColor text = toQColor(sets[i]->icText()); text.isValid())
            format.setForeground(text);
        if (const QColor background = toQColor(sets[i]->icBackground()); background.isValid())
            format.setBackground(background);
        const uint8_t style = sets[i]->style();
        if (style & IniValues::fsBold)
            format.setFontWeight(QFont::Bold);
        format.setFontItalic(style & IniValues::fsItalic);
        format.setFontUnderline(style & IniValues::fsUnderline);
        format.setFontStrikeOut(style & IniValues::fsStrikeOut);
        m_imeFormats[i] = format;
    }
    m_imeColorsApplied = true;
}

// Qt's own line breaking applies: the strings are kept by the option and accepted here.
bool TExtMemo::sendPunctuation(int kind, const std::string& characters) {
    Q_UNUSED(kind);
    Q_UNUSED(characters);
    return true;
}

void TExtMemo::sendWordWrapMode(int word) {
    Q_UNUSED(word);
}

bool TExtMemo::canInsertFromMimeData(const QMimeData* source) const {
    return source && source->hasText();
}

// Pasted and dropped text: each line break a block of its own line, a long line cut into
// joined blocks.
void TExtMemo::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText())
        return;
    const QString text = Cp932Codec::filterInput(withLfBreaks(source->text()));
    QTextCursor cursor = textCursor();
    // The breaks are made right. A drop ends its edit only after this returns, so the change
    // is told later: the flag stays until then.
    m_makingJoins = true;
    replaceSelection(cursor, text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Each line break a block of its own line, a long line cut into joined blocks.
void TExtMemo::replaceSelection(QTextCursor& cursor, const QString& text) {
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int firstBlock = cursor.blockNumber();
    qsizetype lineStart = 0;
    for (;;) {
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        const QStringView line = QStringView(text).mid(lineStart, lineEnd < 0 ? -1 : lineEnd - lineStart);
        if (!line.isEmpty())
            cursor.insertText(line.toString());
        if (lineEnd < 0)
            break;
        cursor.insertBlock(lineFormat());
        lineStart = lineEnd + 1;
    }
    cutLongBlocks(firstBlock, cursor.blockNumber(), DisplayBlockChars, false);
    cursor.endEditBlock();
    applyJoinRepairs();
}

// Copied and dragged text has a line break only where the text has one.
QMimeData* TExtMemo::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    const int first = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QString text;
    for (QTextBlock block = document()->findBlock(first); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > first && !isJoined(block))
            text += QLatin1Char('\n');
        const int from = std::max(first - block.position(), 0);
        const int to = std::min(end - block.position(), block.length() - 1);
        if (to > from)
            text += QStringView(block.text()).mid(from, to - from);
    }
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}
