#include "ExtMemo.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <numeric>
#include <utility>

// Building a large text into the document costs far more than showing a built one (a
// megabyte of short lines: tens of milliseconds against a few), so a text a user moves away
// from unedited stays built for a while. A kept text is found by its bytes alone, so one
// changed outside the memo since is simply not found.

namespace {

// Smaller texts build in a few milliseconds. A built text holds about 15 times its bytes
// (Qt's blocks of short lines), so what is kept is bounded by the bytes.
constexpr size_t LoadedTextMinBytes = size_t(64) << 10;
constexpr size_t LoadedTextsMaxCount = 4;
constexpr size_t LoadedTextsMaxBytes = size_t(4) << 20;

bool sameOption(const QTextOption& a, const QTextOption& b) {
    return a.alignment() == b.alignment() && a.flags() == b.flags() && a.wrapMode() == b.wrapMode() &&
           a.tabStopDistance() == b.tabStopDistance() && a.tabs() == b.tabs() &&
           a.textDirection() == b.textDirection() && a.useDesignMetrics() == b.useDesignMetrics();
}

QPlainTextDocumentLayout* plainLayoutOf(const QTextDocument* document) {
    return qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
}

// What the view set on the document it showed, which lays out and edits the next one alike.
void matchSettings(const QTextDocument& from, QTextDocument& to) {
    if (to.defaultFont() != from.defaultFont())
        to.setDefaultFont(from.defaultFont());
    if (!sameOption(to.defaultTextOption(), from.defaultTextOption()))
        to.setDefaultTextOption(from.defaultTextOption());
    if (to.documentMargin() != from.documentMargin())
        to.setDocumentMargin(from.documentMargin());
    if (to.indentWidth() != from.indentWidth())
        to.setIndentWidth(from.indentWidth());
    if (to.defaultCursorMoveStyle() != from.defaultCursorMoveStyle())
        to.setDefaultCursorMoveStyle(from.defaultCursorMoveStyle());
    to.setUndoRedoEnabled(from.isUndoRedoEnabled());
    QPlainTextDocumentLayout* layout = plainLayoutOf(&to);
    if (layout->cursorWidth() != plainLayoutOf(&from)->cursorWidth())
        layout->setCursorWidth(plainLayoutOf(&from)->cursorWidth());
}

} // namespace

void TExtMemo::forgetLoadedTexts() {
    m_loadedTexts.clear();
}

void TExtMemo::noteLoadedBytes(std::string_view bytes) {
    if (bytes.size() >= LoadedTextMinBytes && bytes.size() <= LoadedTextsMaxBytes)
        m_shownBytes.emplace(bytes);
    else
        m_shownBytes.reset();
}

std::vector<TExtMemo::LoadedText>::iterator TExtMemo::findLoadedText(std::string_view bytes) {
    return std::find_if(m_loadedTexts.begin(), m_loadedTexts.end(),
                        [&](const LoadedText& text) { return text.bytes == bytes; });
}

bool TExtMemo::showLoadedText(std::string_view bytes) {
    // The text shown is never among the kept ones, so no text is kept twice.
    if (shownTextIsAsLoaded() && *m_shownBytes == bytes) {
        showAsLoaded();
        return true;
    }
    const auto found = findLoadedText(bytes);
    if (found == m_loadedTexts.end())
        return false;
    LoadedText incoming = std::move(*found);
    m_loadedTexts.erase(found);
    std::optional<LoadedText> outgoing;
    if (shownTextIsAsLoaded())
        outgoing = takeShownText();
    m_byteIndex = std::move(incoming.byteIndex);
    m_keptLines = std::move(incoming.keptLines);
    m_lineOrigins = std::move(incoming.lineOrigins);
    m_shownBytes = std::move(incoming.bytes);
    std::unique_ptr<QTextDocument> left = showDocument(incoming.document.release(), outgoing.has_value());
    if (outgoing) {
        outgoing->document = std::move(left);
        keepLoadedText(std::move(*outgoing));
    }
    showAsLoaded();
    return true;
}

void TExtMemo::showAsLoaded() {
    // As a load leaves the memo: caret at the start, unmodified, no undo.
    setTextCursor(QTextCursor(document()));
    setModified(false);
    ClearUndo();
}

bool TExtMemo::shownTextIsAsLoaded() const {
    if (!m_shownBytes)
        return false;
    // Text being composed lives in the block's layout, not in the text.
    const QTextLayout* layout = textCursor().block().layout();
    return !layout || layout->preeditAreaText().isEmpty();
}

void TExtMemo::setShownTextAside() {
    if (!shownTextIsAsLoaded())
        return;
    LoadedText outgoing = takeShownText();
    auto* empty = new QTextDocument;
    empty->setDocumentLayout(new QPlainTextDocumentLayout(empty));
    outgoing.document = showDocument(empty, true);
    keepLoadedText(std::move(outgoing));
}

TExtMemo::LoadedText TExtMemo::takeShownText() {
    // What is left describes an empty document, as signals on the way to the next text may ask.
    LoadedText text;
    text.bytes = *std::exchange(m_shownBytes, std::nullopt);
    text.byteIndex = std::exchange(m_byteIndex, TextByteIndex{});
    text.keptLines = std::exchange(m_keptLines, KeptLineBytes{});
    text.lineOrigins = std::exchange(m_lineOrigins, {});
    return text;
}

void TExtMemo::keepLoadedText(LoadedText text) {
    m_loadedTexts.push_back(std::move(text));
    size_t keptBytes = std::accumulate(m_loadedTexts.begin(), m_loadedTexts.end(), size_t(0),
                                       [](size_t sum, const LoadedText& kept) { return sum + kept.bytes.size(); });
    while (m_loadedTexts.size() > LoadedTextsMaxCount || keptBytes > LoadedTextsMaxBytes) {
        keptBytes -= m_loadedTexts.front().bytes.size();
        m_loadedTexts.erase(m_loadedTexts.begin());
    }
}

std::unique_ptr<QTextDocument> TExtMemo::showDocument(QTextDocument* incoming, bool keepOutgoing) {
    QTextDocument* outgoing = document();
    matchSettings(*outgoing, *incoming);
    disconnect(outgoing, nullptr, this, nullptr);
    // Qt deletes the document it owns when it is given another.
    std::unique_ptr<QTextDocument> kept;
    if (keepOutgoing) {
        outgoing->setParent(nullptr);
        kept.reset(outgoing);
    }
    incoming->setParent(m_documentOwner);
    setDocument(incoming);
    connectDocument();
    forgetLayout();
    m_joinRepairs.clear();
    m_freshEdit = false;
    m_makingJoins = false;
    m_selectionSeen = {};
    return kept;
}
