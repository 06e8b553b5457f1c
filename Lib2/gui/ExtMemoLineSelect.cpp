// The LineSelect strip of TExtMemo: the room left of the text rectangle, outside the viewport.
// A press there selects the display line beside it, a drag extends the selection by whole
// display lines; the press grabs the mouse, so the drag goes on over the text.
#include "ExtMemo.h"

#include <QEvent>
#include <QMargins>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QPoint>
#include <QRect>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextLine>

#include <algorithm>
#include <utility>

bool TExtMemo::isInLineSelectStrip(QPoint widgetPoint) const {
    if (!m_lineSelect || m_vertical)
        return false;
    const QRect text = viewport()->geometry();
    const QRect client = text.marginsAdded(viewportMargins());
    const QRect strip(client.topLeft(), QPoint(text.left() - 1, client.bottom()));
    return strip.contains(widgetPoint);
}

int TExtMemo::displayLineAt(QPoint widgetPoint) {
    const int y = widgetPoint.y() - viewport()->geometry().top();
    return lineOfPosition(cursorForPosition(QPoint(0, y)).position());
}

// Document positions: the line's first character and the first of the line after it (the
// end of the text after the last line), so a paragraph's last line takes its break along.
std::pair<int, int> TExtMemo::displayLineSpan(int line) {
    const LineBlock found = blockOfLine(std::max(line, 0));
    const QTextBlock block = found.block;
    if (!block.isValid()) {
        const int end = document()->characterCount() - 1;
        return {end, end};
    }
    // The view may have dropped the layout since the lines were counted.
    qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout())->ensureBlockLayout(block);
    const QTextLayout* layout = block.layout();
    const int lineInThisBlock =
        std::clamp(line - found.firstLine, 0, std::max(layout->lineCount() - 1, 0));
    const int start = block.position() +
                      (layout->lineCount() > 0 ? layout->lineAt(lineInThisBlock).textStart() : 0);
    if (lineInThisBlock + 1 < layout->lineCount())
        return {start, block.position() + layout->lineAt(lineInThisBlock + 1).textStart()};
    const QTextBlock next = block.next();
    return {start, next.isValid() ? next.position() : block.position() + block.length() - 1};
}

void TExtMemo::selectDisplayLines(int anchorLine, int line) {
    const std::pair<int, int> anchor = displayLineSpan(anchorLine);
    const std::pair<int, int> reached = displayLineSpan(line);
    QTextCursor cursor = textCursor();
    // Upward the caret goes to the first line, downward past the last, as when dragging text.
    if (line >= anchorLine) {
        cursor.setPosition(anchor.first);
        cursor.setPosition(reached.second, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(anchor.second);
        cursor.setPosition(reached.first, QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
}

// Mouse events on the frame reach here, not the viewport's handlers, which leave them unused.
bool TExtMemo::lineSelectEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mouse->button() != Qt::LeftButton || !isInLineSelectStrip(at))
            return false;
        EraseCaretLine();
        m_lineSelectAnchor = displayLineAt(at);
        selectDisplayLines(*m_lineSelectAnchor, *m_lineSelectAnchor);
        DrawCaretLine();
        break;
    case QEvent::MouseMove:
        if (!m_lineSelectAnchor)
            return false;
        if (!(mouse->buttons() & Qt::LeftButton)) {
            m_lineSelectAnchor.reset();
            return false;
        }
        selectDisplayLines(*m_lineSelectAnchor, displayLineAt(at));
        break;
    default:
        if (!m_lineSelectAnchor || mouse->button() != Qt::LeftButton)
            return false;
        m_lineSelectAnchor.reset();
        break;
    }
    event->accept();
    return true;
}
