// The painting side of TExtMemo: edit marks, the caret-line underline and the wrap line,
// drawn over the text by the paint event from the blocks on screen. "Draw" and "erase" are
// state changes plus a repaint of the rectangles they touch.
#include "ExtMemo.h"

#include "VclColors.h"

#include <QColor>
#include <QEvent>
#include <QFontMetrics>
#include <QMargins>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QScrollBar>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextLine>

#include <algorithm>
#include <climits>

namespace {

constexpr char16_t SquareChar = 0x25A1; // "□", Shift-JIS $81 $A0

// Linux fonts put other signs at the codes of the Windows "Symbol" font, so those marks are
// drawn as the characters they stand for, in the memo's own face.
constexpr char16_t TabGlyph = u'>';
constexpr char16_t LineEndGlyph = 0x2193;    // ↓
constexpr char16_t SpaceGlyph = 0x00B7;      // ·
constexpr char16_t EndOfTextGlyph = 0x2261;  // ≡
constexpr char16_t ControlGlyphShift = 0x40; // $01 shows "A"

constexpr QPoint TabOffset(2, 1);
constexpr QPoint LineEndOffset(2, 2);
constexpr QPoint SpaceOffset(1, 2);
constexpr QPoint ControlOffset(0, 1);
constexpr QPoint EndOfTextOffset(1, 1);

const char* const ControlFontFace = "ＭＳ ゴシック";

QColor colorOr(IniValues::TColor color, const QColor& fallback) {
    const QColor shown = toQColor(color);
    return shown.isValid() ? shown : fallback;
}

} // namespace

void TExtMemo::updateMarkFonts() {
    m_squareWidth = QFontMetrics(font()).horizontalAdvance(QChar(SquareChar));
    // The mark font's height is a cell height, ascent and descent together.
    const int cellHeight = std::max(1, m_squareWidth - 2);
    m_markFont = font();
    m_markFont.setPixelSize(cellHeight);
    const int natural = QFontMetrics(m_markFont).height();
    if (natural > cellHeight)
        m_markFont.setPixelSize(std::max(1, cellHeight * cellHeight / natural));
    m_ctrlMarkFont = m_markFont;
    m_ctrlMarkFont.setFamily(QString::fromUtf8(ControlFontFace));
    m_markGlyphs.clear();
}

// ---- Edit marks --------------------------------------------------------------------------

template <typename Visit>
void TExtMemo::visitMarks(const QRect& area, int fromPosition, int toPosition, bool withHidden,
                          Visit&& visit) {
    const TEditMarks& marks = m_editMarks;
    // DSp has no glyph; it still lets the walk run, as the other byte marks do.
    const bool byteMarks = marks.CrLf.Enabled || marks.Ctrl.Enabled || marks.DSp.Enabled ||
                           marks.SSp.Enabled || marks.Tab.Enabled;
    QTextBlock block = firstVisibleBlock();
    toPosition = std::min(toPosition, document()->characterCount() - 1);
    if (m_vertical || (!byteMarks && !marks.Eot.Enabled) || !block.isValid() ||
        toPosition < fromPosition)
        return;

    const QFontMetrics markMetrics(m_markFont);
    const QFontMetrics controlMetrics(m_ctrlMarkFont);
    const QTextCursor cursor = textCursor();
    const int selectionFirst = cursor.selectionStart();
    const int selectionEnd = cursor.selectionEnd();
    const bool hasSelection = selectionEnd > selectionFirst;
    const auto shown = [&](int position) {
        return withHidden || !hasSelection || position < selectionFirst || position >= selectionEnd;
    };
    const auto cellAt = [&](const TEditMark& mark, QChar glyph, bool control, QPointF at,
                            QPoint offset) {
        const QFontMetrics& metrics = control ? controlMetrics : markMetrics;
        const QPoint topLeft = at.toPoint() + offset;
        visit(MarkCell{&mark, glyph, control,
                       QRect(topLeft, QSize(metrics.horizontalAdvance(glyph), metrics.height())),
                       metrics.ascent()});
    };

    const QPointF offset = contentOffset();
    const int viewportWidth = viewport()->width();
    qreal top = offset.y();
    for (; block.isValid() && top <= area.bottom() && block.position() <= toPosition;
         block = block.next()) {
        const qreal height = blockBoundingRect(block).height(); // lays the block out
        const int blockPosition = block.position();
        const QTextLayout* layout = block.layout();
        if (!block.isVisible() || top + height < area.top() ||
            blockPosition + block.length() <= fromPosition || layout->lineCount() == 0) {
            top += height;
            continue;
        }
        const QString text = block.text();
        const int textLength = static_cast<int>(text.size());
        // Text being composed sits in the layout, not the block: the characters after it, and
        // their marks, stand that much further on.
        const int preeditAt = layout->preeditAreaText().isEmpty() ? INT_MAX : layout->preeditAreaPosition();
        const int preeditLength = preeditAt == INT_MAX ? 0 : static_cast<int>(layout->preeditAreaText().size());
        const auto toLayout = [&](int charIndex) { return charIndex >= preeditAt ? charIndex + preeditLength : charIndex; };
        const auto fromLayout = [&](int layoutIndex) {
            return layoutIndex <= preeditAt ? layoutIndex : std::max(preeditAt, layoutIndex - preeditLength);
        };
        for (int lineNumber = 0; byteMarks && lineNumber < layout->lineCount(); ++lineNumber) {
            const QTextLine line = layout->lineAt(lineNumber);
            const qreal lineTop = top + line.y();
            if (lineTop > area.bottom())
                break;
            if (lineTop + line.height() < area.top())
                continue;
            const int first = std::max(fromLayout(line.textStart()), fromPosition - blockPosition);
            const int last = std::min({fromLayout(line.textStart() + line.textLength()), textLength,
                                       toPosition - blockPosition + 1});
            for (int charIndex = first; charIndex < last; ++charIndex) {
                const char16_t ch = text[charIndex].unicode();
                if (ch > 0x20 || !shown(blockPosition + charIndex))
                    continue;
                const QPointF at(offset.x() + line.cursorToX(toLayout(charIndex)), lineTop);
                if (ch == 0x09) {
                    if (marks.Tab.Enabled)
                        cellAt(marks.Tab, QChar(TabGlyph), false, at, TabOffset);
                } else if (ch == 0x20) {
                    if (marks.SSp.Enabled)
                        cellAt(marks.SSp, QChar(SpaceGlyph), false, at, SpaceOffset);
                } else if (marks.Ctrl.Enabled) {
                    // CR and LF never reach here: every line end is a block break.
                    cellAt(marks.Ctrl, QChar(ch + ControlGlyphShift), true, at, ControlOffset);
                }
            }
        }
        const int endPosition = blockPosition + textLength;
        if (endPosition >= fromPosition && endPosition <= toPosition) {
            const QTextLine line = layout->lineAt(layout->lineCount() - 1);
            const QPointF at(offset.x() + line.cursorToX(toLayout(textLength)), top + line.y());
            if (block.next().isValid()) {
                // One glyph for the break, whatever bytes it was read from; none at a join.
                if (marks.CrLf.Enabled && shown(endPosition) && !m_byteIndex.isJoined(block.blockNumber() + 1))
                    cellAt(marks.CrLf, QChar(LineEndGlyph), false, at, LineEndOffset);
            } else if (marks.Eot.Enabled &&
                       (withHidden || !hasSelection || selectionEnd < endPosition) &&
                       at.x() < viewportWidth) {
                cellAt(marks.Eot, QChar(EndOfTextGlyph), false, at, EndOfTextOffset);
            }
        }
        top += height;
    }
}

void TExtMemo::paintMarks(QPainter& painter, const QRect& area) {
    const QColor memoColor = palette().color(QPalette::Base);
    const qreal ratio = viewport()->devicePixelRatioF();
    if (ratio != m_markGlyphRatio) {
        m_markGlyphs.clear();
        m_markGlyphRatio = ratio;
    }
    visitMarks(area, 0, INT_MAX, false, [&](const MarkCell& cell) {
        const QColor markColor = colorOr(cell.mark->Color, memoColor);
        const bool reversed = cell.mark->Reversed;
        const QColor background = reversed ? markColor : memoColor;
        const QColor foreground = reversed ? memoColor : markColor;
        // Shaping a glyph costs more than the rest of a mark: each look is drawn once.
        const quint64 key = quint64{cell.glyph.unicode()} << 48 |
                            quint64{foreground.rgb() & 0xFFFFFFu} << 24 |
                            (background.rgb() & 0xFFFFFFu);
        auto glyph = m_markGlyphs.find(key);
        if (glyph == m_markGlyphs.end()) {
            QPixmap pixmap(cell.cell.size() * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(background);
            QPainter glyphPainter(&pixmap);
            glyphPainter.setPen(foreground);
            glyphPainter.setFont(cell.controlFont ? m_ctrlMarkFont : m_markFont);
            glyphPainter.drawText(QPoint(0, cell.ascent), QString(cell.glyph));
            glyphPainter.end();
            glyph = m_markGlyphs.insert(key, pixmap);
        }
        painter.drawPixmap(cell.cell.topLeft(), *glyph);
    });
}

void TExtMemo::repaintMarksAt(int fromPosition, int toPosition) {
    QRegion cells;
    visitMarks(viewport()->rect(), fromPosition, toPosition, true,
               [&](const MarkCell& cell) { cells += cell.cell; });
    if (!cells.isEmpty())
        viewport()->update(cells);
}

void TExtMemo::DrawMarks(int from, int to, bool erase) {
    Q_UNUSED(erase); // both passes name the cells to repaint; see the declaration
    if (m_vertical || to < 0)
        return;
    repaintMarksAt(positionOfByteOffset(std::max(from, 0)), positionOfByteOffset(to));
}

// Blanks and control bytes from the selection start to the end of its line: typing there
// moves their marks on, so their cells are repainted before and after the character goes in.
std::optional<std::pair<int, int>> TExtMemo::trailingBlanksAtCaret() const {
    const int start = textCursor().selectionStart();
    QTextBlock block = document()->findBlock(start);
    int charIndex = start - block.position();
    int blankCount = 0;
    // The line goes on through the blocks joined to this one.
    for (;;) {
        const QString text = block.text();
        for (; charIndex < text.size(); ++charIndex, ++blankCount) {
            if (text[charIndex].unicode() > 0x20)
                return std::nullopt;
        }
        const QTextBlock next = block.next();
        if (!next.isValid() || !m_byteIndex.isJoined(next.blockNumber()))
            break;
        block = next;
        charIndex = 0;
    }
    const int byteOffset = byteOffsetOfPosition(start);
    return std::pair{byteOffset, byteOffset + blankCount}; // single-byte characters
}

// ---- Caret-line underline and wrap line --------------------------------------------------

bool TExtMemo::caretLineEnabled() const {
    return wordWrap() && !m_vertical && m_caretMarker.Enabled && m_editArea.enabled();
}

bool TExtMemo::wrapLineEnabled() const {
    return wordWrap() && !m_vertical && m_wordWrapMarker.Enabled && m_editArea.enabled();
}

// In the coordinates of GetEditRect.
int TExtMemo::wrapLineX() const {
    return m_editArea.Margin().left() + m_editArea.width() + (m_editArea.overFlow() > 0 ? 1 : 0);
}

int TExtMemo::lastVisibleLine() {
    return lineOfPosition(cursorForPosition(QPoint(0, viewport()->height())).position());
}

// Viewport pixels of the underline of `line`; none when the line is off screen.
std::optional<QRect> TExtMemo::caretLineRect(int line) {
    if (line < GetFirstVisibleLine() || line > lastVisibleLine())
        return std::nullopt;
    const int first = LineIndex(line);
    if (first < 0)
        return std::nullopt;
    const int left = GetEditRect().left();
    const int end = m_editArea.Margin().left() + m_editArea.width() - left;
    if (end <= 0)
        return std::nullopt;
    return QRect(0, PosFromChar(first).y() + m_squareWidth, end, 1);
}

void TExtMemo::repaintCaretLine(int line) {
    if (m_placingInPaint)
        return;
    if (const std::optional<QRect> rect = caretLineRect(line))
        viewport()->update(*rect);
}

void TExtMemo::placeCaretLineAtCaret() {
    if (m_caretLine >= 0)
        EraseCaretLine();
    if (caretLineKnownCheaply())
        m_caretLine = ~GetCaretLine();
    viewport()->update();
}

void TExtMemo::DrawCaretLine() {
    if (!caretLineEnabled() || textCursor().hasSelection())
        return;
    const bool focused = hasFocus();
    // Far down a long line the lines are counted between events first; the underline follows.
    const int bottom = cursorForPosition(QPoint(0, viewport()->height())).block().blockNumber();
    const int caret = focused ? textCursor().block().blockNumber() : 0;
    if (!linesKnownCheaplyThrough(std::max(bottom, caret))) {
        if (m_caretLine >= 0) {
            m_caretLine = ~m_caretLine;
            if (!m_placingInPaint)
                viewport()->update();
        }
        countLinesLater();
        return;
    }
    int line = focused ? GetCaretLine() : (m_caretLine >= 0 ? m_caretLine : ~m_caretLine);
    if (line < GetFirstVisibleLine() || line > lastVisibleLine())
        return;
    if (focused) {
        // The display line the caret is shown on.
        const QRect caret = cursorRect();
        line = lineOfPosition(cursorForPosition(QPoint(0, caret.center().y())).position());
        if (line == m_caretLine)
            return;
    }
    if (m_caretLine >= 0)
        EraseCaretLine();
    m_caretLine = line;
    repaintCaretLine(line);
}

void TExtMemo::EraseCaretLine() {
    if (m_vertical)
        return;
    const int old = m_caretLine;
    if (old < 0)
        return;
    m_caretLine = ~old;
    repaintCaretLine(old);
}

void TExtMemo::DrawWrapLine() {
    if (!wrapLineEnabled())
        return;
    const QRect text = viewport()->geometry();
    const QRect client = text.marginsAdded(viewportMargins());
    const int x = wrapLineX();
    viewport()->update(QRect(x - GetEditRect().left(), 0, 1, text.height()));
    update(QRect(client.left() + x, client.top(), 1, client.height()));
}

// ---- Events ------------------------------------------------------------------------------

void TExtMemo::onSelectionChange() {
    if (m_vertical)
        return;
    const QTextCursor cursor = textCursor();
    // Qt also reports a Shift+arrow that could not move; only a change counts.
    const SelectionSeen seen{cursor.anchor(), cursor.position(), document()->revision()};
    if (seen == m_selectionSeen)
        return;
    m_selectionSeen = seen;
    // Qt repaints the lines whose selection changed, marks and all; the underline, which a
    // selection hides, may lie on another line.
    const bool hasSelection = cursor.hasSelection();
    if (hasSelection != m_hadSelection && m_caretLine >= 0)
        repaintCaretLine(m_caretLine);
    m_hadSelection = hasSelection;
    DrawCaretLine();
}

// Lines scrolled into view get their underline back, as a repaint of them would.
void TExtMemo::onVerticalScroll() {
    if (m_vertical)
        return;
    if (m_caretLine >= 0)
        m_caretLine = ~m_caretLine;
    DrawCaretLine();
}

void TExtMemo::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (m_vertical)
        return;
    if (QRegion(viewport()->rect()).subtracted(event->region()).isEmpty()) {
        // A repaint of all the text (the caller's invalidate, a relayout) places the underline
        // again, drawn by this pass.
        m_placingInPaint = true;
        if (m_caretLine >= 0)
            m_caretLine = ~m_caretLine;
        DrawCaretLine();
        m_placingInPaint = false;
    }
    const QRect area = event->rect();
    QPainter painter(viewport());
    paintMarks(painter, area);
    if (wrapLineEnabled()) {
        const QColor color = colorOr(m_wordWrapMarker.Color, palette().color(QPalette::Base));
        painter.fillRect(QRect(wrapLineX() - GetEditRect().left(), 0, 1, viewport()->height()),
                         color);
    }
    if (m_caretLine >= 0 && caretLineEnabled() && !textCursor().hasSelection()) {
        const std::optional<QRect> rect = caretLineRect(m_caretLine);
        if (rect && rect->intersects(area))
            painter.fillRect(*rect, colorOr(m_caretMarker.Color, palette().color(QPalette::Base)));
    }
}

// The strips between the client area and the text rectangle are the frame's, outside the
// viewport: the memo's surface, crossed by the wrap line when it lies there.
void TExtMemo::paintFrameStrips(const QRect& area) {
    if (m_vertical)
        return;
    const QRect text = viewport()->geometry();
    const QRect client = text.marginsAdded(viewportMargins());
    const QRegion strips = QRegion(client).subtracted(text).intersected(area);
    if (strips.isEmpty())
        return;
    QPainter painter(this);
    painter.setClipRegion(strips);
    const QColor memoColor = palette().color(QPalette::Base);
    painter.fillRect(client, memoColor);
    if (wrapLineEnabled())
        painter.fillRect(QRect(client.left() + wrapLineX(), client.top(), 1, client.height()),
                         colorOr(m_wordWrapMarker.Color, memoColor));
}

bool TExtMemo::event(QEvent* event) {
    if (lineSelectEvent(event))
        return true;
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Paint)
        paintFrameStrips(static_cast<QPaintEvent*>(event)->rect());
    return handled;
}

void TExtMemo::mousePressEvent(QMouseEvent* event) {
    const bool left = event->button() == Qt::LeftButton;
    if (left)
        EraseCaretLine();
    QPlainTextEdit::mousePressEvent(event);
    if (left)
        DrawCaretLine();
}

void TExtMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        EraseCaretLine();
    QPlainTextEdit::mouseDoubleClickEvent(event);
}
