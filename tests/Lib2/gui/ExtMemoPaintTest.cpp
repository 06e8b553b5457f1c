/*
 * Grabs the pixels of a shown TExtMemo to check what it paints. The checks cover edit marks for
 * tabs, spaces, line breaks, control characters and the text's end, drawn as plain glyphs or as
 * filled cells in their set colours, plus the caret-line underline and the edit area's wrap line.
 * Each check maps a byte offset through PosFromChar and the viewport into window pixels, builds
 * the box where a mark's cell may lie, and counts pixels of a colour inside and outside it. Most
 * checks read both onScreen, where only rectangles the memo asked to repaint are new, and painted,
 * a full repaint, so a missed partial repaint shows up. Other tests follow caretLineState through
 * keys, clicks, selections and focus loss, and check which modifiers let the Insert key switch
 * modes.
 */
#include "ExtMemo.h"

#include "ActiveWindow.h"
#include "Application.h"
#include "Cp932Codec.h"
#include "LetterLine.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QInputMethodEvent>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stored colours are $00BBGGRR.
constexpr IniValues::TColor Red = 0x0000FF;
constexpr IniValues::TColor Green = 0x00FF00;
constexpr IniValues::TColor Blue = 0xFF0000;
constexpr IniValues::TColor Magenta = 0xFF00FF;
constexpr IniValues::TColor Yellow = 0x00FFFF;
constexpr IniValues::TColor UnderlineColor = 0xFFFF00; // cyan
constexpr IniValues::TColor WrapLineColor = 0x000080;  // dark red

// Reverses the stored order, with the low byte as red: Blue = 0xFF0000 becomes QColor(0, 0, 255).
QColor shown(IniValues::TColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// A pixel of a glyph drawn in `color` (one of the pure colours above) over white or grey:
// the colour's channels stand clearly above the others.
bool tintedBy(QColor pixel, QColor color) {
    // `on` is the weakest of the colour's full channels and `off` is the strongest of the rest.
    // For example, a red glyph's edge pixel (230, 90, 90) gives 230 - 90 = 140 and counts as red,
    // while grey (128, 128, 128) and white both give 0.
    int on = 255;
    int off = 0;
    const int channels[3] = {pixel.red(), pixel.green(), pixel.blue()};
    const int wanted[3] = {color.red(), color.green(), color.blue()};
    for (int i = 0; i < 3; ++i) {
        if (wanted[i] == 255)
            on = std::min(on, channels[i]);
        else
            off = std::max(off, channels[i]);
    }
    return on - off > 60;
}

int countPixels(const QImage& image, const QRect& rect, const std::function<bool(QColor)>& match) {
    int count = 0;
    // Clipped to the image, so a box reaching past the window edge counts only its visible pixels.
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += match(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// The smallest rectangle holding the matching pixels of `rect`.
QRect matchingBounds(const QImage& image, const QRect& rect,
                     const std::function<bool(QColor)>& match) {
    // Starts as a null rectangle that each matching pixel's 1x1 rectangle enlarges. With no match
    // it stays null, and its topLeft is (0, 0).
    QRect bounds;
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (match(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Exact equality, for filled cells and lines expected in one precise colour.
const auto exactly = [](QColor color) { return [color](QColor pixel) { return pixel == color; }; };

// One mark kind: the member of TEditMarks it switches, its colour, and how far its cell's corner
// lies from the character's corner at PosFromChar.
struct MarkSpec {
    const char* name;
    TEditMark TEditMarks::*mark;
    IniValues::TColor color;
    QPoint offset;
};

// Tab, space, lone LF, CR LF, $01, lone CR; 16 bytes once read.
const std::string MarkText = "a\tb c\nd\r\ne\x01"
                             "f\rg";

struct Expected {
    int mark; // index into markSpecs
    int byteOffset;
};

const MarkSpec markSpecs[] = {
    {"Tab", &TEditMarks::Tab, Red, {2, 1}},    {"SSp", &TEditMarks::SSp, Green, {1, 2}},
    {"CrLf", &TEditMarks::CrLf, Blue, {2, 2}}, {"Ctrl", &TEditMarks::Ctrl, Magenta, {0, 1}},
    {"Eot", &TEditMarks::Eot, Yellow, {1, 1}},
};

// Traced on MarkText: a is 0, the tab 1, b 2, the space 3, c 4. The lone LF then takes bytes 5 and
// 6, so d is 7. The CR LF is at 8, e at 10, $01 at 11 and f at 12. The lone CR takes 13 and 14, g
// is 15, and the end is 16.
const std::vector<Expected> expectedMarks = {
    {0, 1}, {1, 3}, {2, 5}, {2, 8}, {2, 13}, {3, 11}, {4, 16},
};

} // namespace

class ExtMemoPaintTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TExtMemo> m_memo;

    // Key clicks go to the focused widget, and the underline depends on focus, so activation and
    // focus are both awaited.
    void showMemo(int width = 400, int height = 300) {
        m_memo->resize(width, height);
        m_memo->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_memo.get()));
        m_memo->activateWindow();
        QVERIFY(waitUntilActive(m_memo.get()));
        m_memo->setFocus();
        QTRY_VERIFY(m_memo->hasFocus());
    }

    // Reversed marks are filled cells of the exact colour, matched with `exactly`; plain marks are
    // glyphs, matched with tintedBy.
    void enableAllMarks(bool reversed) {
        for (const MarkSpec& markCase : markSpecs)
            m_memo->EditMarks().*markCase.mark = TEditMark{true, markCase.color, reversed};
    }

    // The edit area the main window sets up, with both markers on.
    void useMarkers(bool lineSelect, int marginLeft, int width, int overFlow) {
        m_memo->setLineSelect(lineSelect);
        m_memo->EditArea().Margin().setLeft(marginLeft);
        m_memo->EditArea().setOverFlow(overFlow);
        m_memo->EditArea().setWidth(width);
        m_memo->EditArea().setEnabled(true);
        m_memo->setCaretMarker(TMarker{true, UnderlineColor});
        m_memo->setWordWrapMarker(TMarker{true, WrapLineColor});
        // The viewport is asked to repaint, so the markers appear without waiting for another
        // change.
        m_memo->viewport()->update();
    }

    // What the screen holds once the pending repaints ran: only the rectangles the memo asked
    // to repaint are new.
    QImage onScreen() {
        // Posted events run first so pending updates are queued, and then processed so they are
        // painted before the grab.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return m_memo->screen()->grabWindow(m_memo->winId()).toImage();
    }

    // A full paint of the widget, as a repaint of the whole memo gives.
    QImage painted() { return m_memo->grab().toImage(); }

    // Grabs cover the whole memo while PosFromChar gives viewport coordinates, so points are
    // mapped through the frame and the viewport's offset.
    QPoint toWindow(QPoint viewportPoint) const {
        return m_memo->viewport()->mapTo(m_memo.get(), viewportPoint);
    }

    // The advance of this one glyph in the memo's font serves as a mark cell's side and as the
    // underline's drop below a line's top.
    int squareWidth() const {
        return QFontMetrics(m_memo->font()).horizontalAdvance(QString(QChar(0x25A1)));
    }

    // Where a mark's cell may lie: its corner and room for one glyph.
    QRect markBox(int byteOffset, QPoint offset) {
        // PosFromChar takes the byte offset here; the MarkSpec offset moves the corner, and the
        // box then spans one cell in each direction.
        const int square = squareWidth();
        return QRect(toWindow(m_memo->PosFromChar(byteOffset) + offset), QSize(square, square));
    }

    // The window row of the underline under display line `line`.
    int underlineRow(int line) {
        // The underline is expected one cell below the top of the line's first character.
        return toWindow(QPoint(0, m_memo->PosFromChar(m_memo->LineIndex(line)).y() + squareWidth()))
            .y();
    }

    // The viewport's rectangle in window coordinates, where the text is drawn.
    QRect viewportInWindow() const {
        return QRect(toWindow(QPoint(0, 0)), m_memo->viewport()->size());
    }

    // Counts every exact underline-colour pixel in the image, so a second underline anywhere also
    // raises the count.
    int underlinePixels(const QImage& image) {
        return countPixels(image, image.rect(), exactly(shown(UnderlineColor)));
    }

private Q_SLOTS:
    void init() {
        m_memo = std::make_unique<TExtMemo>();
        // A fixed font, white base and grey highlight, so marks in pure colours stand apart from
        // the surface and from selections.
        m_memo->setFont(QFont(QString::fromUtf8("ＭＳ ゴシック"), 12));
        QPalette palette = m_memo->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Highlight, QColor(128, 128, 128));
        palette.setColor(QPalette::HighlightedText, Qt::black);
        m_memo->setPalette(palette);
        m_memo->setCursorWidth(0); // the blinking caret would come and go between grabs
        // Cleared so that no paste or Insert key combination brings in text left over from
        // elsewhere.
        QApplication::clipboard()->clear();
    }
    void cleanup() { m_memo.reset(); }

    // Marks after the caret follow the text being composed, and the end mark of an empty memo
    // moves past it too.
    void marksFollowTheTextBeingComposed() {
        const struct {
            const char* name;
            std::string text;
            int caret;
            IniValues::TColor color; // the mark looked at
        } cases[] = {
            {"a tab after the caret", "ab\tcd e", 2, Red},
            {"the end of the text", "abcd e", 2, Yellow}, // no tab: its stop would move on
            {"the end mark of an empty memo", "", 0, Yellow},
        };
        for (const auto& c : cases) {
            // init runs again for each case and replaces the memo, so each case starts from a new
            // memo holding its own text.
            init();
            enableAllMarks(true); // filled cells, of the mark's colour exactly
            m_memo->setText(c.text);
            showMemo();
            m_memo->setSelStart(c.caret);
            // Scans columns from the left and returns the first one holding the mark's exact
            // colour, or -1 when that colour is absent.
            const auto leftmost = [this](IniValues::TColor color) {
                const QImage image = painted();
                for (int x = 0; x < image.width(); ++x)
                    for (int y = 0; y < image.height(); ++y)
                        if (QColor(image.pixel(x, y)) == shown(color))
                            return x;
                return -1;
            };
            const int before = leftmost(c.color);
            QVERIFY2(before >= 0, c.name);
            const QString composed = QStringLiteral("あいう");
            // The Cursor attribute at 3 puts the caret after the three composed characters.
            QInputMethodEvent compose(composed, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 3, 1)});
            QApplication::sendEvent(m_memo.get(), &compose);
            // Marks after the caret must move right by the composed text's width, within 2 pixels.
            const int width = QFontMetrics(m_memo->font()).horizontalAdvance(composed);
            const int after = leftmost(c.color);
            QVERIFY2(std::abs(after - (before + width)) <= 2, qPrintable(QStringLiteral("%1: %2 then %3, composed %4").arg(QLatin1String(c.name)).arg(before).arg(after).arg(width)));
            // An input method event with neither preedit nor commit text ends the composition, so
            // the mark must return to where it was.
            QInputMethodEvent end;
            QApplication::sendEvent(m_memo.get(), &end);
            QVERIFY2(leftmost(c.color) == before, c.name);
        }
    }

    void marksShowAtTheirCharacters_data() {
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QList<int>>("hidden"); // byte offsets whose mark a selection hides
        for (const bool reversed : {false, true}) {
            const char* look = reversed ? "reversed" : "plain";
            // Selections by byte: start 1 with length 3 covers bytes 1 to 3, hiding the tab and
            // the space. Start 4 with length 3 covers the break at 5. Selecting only the last
            // byte, 15, also hides the end mark at 16.
            QTest::addRow("%s, no selection", look) << reversed << 0 << 0 << QList<int>{};
            QTest::addRow("%s, tab and space selected", look)
                << reversed << 1 << 3 << QList<int>{1, 3};
            QTest::addRow("%s, a line break selected", look) << reversed << 4 << 3 << QList<int>{5};
            QTest::addRow("%s, selection to the end", look)
                << reversed << 15 << 1 << QList<int>{16};
            QTest::addRow("%s, everything selected", look)
                << reversed << 0 << 16 << QList<int>{1, 3, 5, 8, 11, 13, 16};
        }
    }

    void marksShowAtTheirCharacters() {
        QFETCH(bool, reversed);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QList<int>, hidden);
        m_memo->setText(MarkText);
        QCOMPARE(m_memo->GetTextLength(), 16);
        enableAllMarks(reversed);
        showMemo();
        m_memo->setSelection(selStart, selLength);

        // The partly repainted screen and a full paint must both show the same marks.
        for (const QImage& image : {onScreen(), painted()}) {
            for (size_t kind = 0; kind < std::size(markSpecs); ++kind) {
                const MarkSpec& markCase = markSpecs[kind];
                const QColor color = shown(markCase.color);
                // Filled cells match only their exact colour; plain glyphs are blended with the
                // background and match by tint.
                const auto match =
                    reversed ? exactly(color) : std::function<bool(QColor)>([color](QColor pixel) {
                        return tintedBy(pixel, color);
                    });
                QRegion boxes;
                for (const Expected& expected : expectedMarks) {
                    if (expected.mark != static_cast<int>(kind))
                        continue;
                    const QRect box = markBox(expected.byteOffset, markCase.offset);
                    boxes += box;
                    const int inBox = countPixels(image, box, match);
                    const QString where =
                        QStringLiteral("%1 at %2").arg(markCase.name).arg(expected.byteOffset);
                    // A selected character's mark must leave no matching pixel inside its box.
                    if (hidden.contains(expected.byteOffset)) {
                        QVERIFY2(inBox == 0,
                                 qPrintable(where + QStringLiteral(" shown in a selection")));
                        continue;
                    }
                    QVERIFY2(inBox > 0, qPrintable(where + QStringLiteral(" missing")));
                    // For filled cells, the box is widened 2 pixels up and left, so a cell drawn
                    // too early shows up as a top-left corner outside the box.
                    if (reversed) {
                        // The filled cell starts exactly at the character's corner plus the offset.
                        QCOMPARE(matchingBounds(image, box.adjusted(-2, -2, 0, 0), match).topLeft(),
                                 box.topLeft());
                    }
                }
                // Any pixel of this kind's colour outside its boxes fails the check, which catches
                // marks at wrong offsets as well as stray ones.
                int outside = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        outside += !boxes.contains(QPoint(x, y)) && match(image.pixelColor(x, y));
                QVERIFY2(outside == 0,
                         qPrintable(QStringLiteral("%1 pixels elsewhere").arg(markCase.name)));
            }
        }
    }

    // A long line shown in joined blocks has a line-end mark only where the line ends.
    void noLineEndMarkAtAJoin() {
        std::string text;
        // 4200 letters that cycle a to z, all on one line.
        for (int i = 0; i < 4200; ++i)
            text.push_back(static_cast<char>('a' + i % 26));
        m_memo->setText(text + "\r\nb"); // blocks of 2048, 2048 and 104 characters, then "b"
        m_memo->EditMarks().CrLf = TEditMark{true, Blue, true};
        showMemo();
        // Puts the caret on "b", two bytes past the CR LF.
        m_memo->setSelStart(text.size() + 2);
        m_memo->ScrollCaret(); // the join lies two display lines above the end of the line
        // The join at 4096 must lie inside the view, or a missing mark there would prove nothing.
        QVERIFY(m_memo->PosFromChar(4096).y() >= 0);
        const QImage image = painted();
        const auto match = exactly(shown(Blue));
        // The long line ends at byte 4200, so every blue pixel in the image must lie in this one
        // box.
        const QRect box = markBox(4200, {2, 2});
        QVERIFY(countPixels(image, box, match) > 0);
        QCOMPARE(countPixels(image, image.rect(), match), countPixels(image, box, match));
    }

    void emptyTextShowsOnlyTheEndMark() {
        enableAllMarks(true);
        showMemo();
        const QImage image = onScreen();
        const QColor end = shown(Yellow);
        // The end cell's corner pixel must be exactly the end colour; Yellow belongs to Eot, so
        // the loop expects Yellow alone to be found.
        QCOMPARE(image.pixelColor(markBox(0, QPoint(1, 1)).topLeft()), end);
        for (const MarkSpec& markCase : markSpecs) {
            const int found = countPixels(image, image.rect(), exactly(shown(markCase.color)));
            QVERIFY2((found > 0) == (markCase.color == Yellow), markCase.name);
        }
    }

    // Selecting and unselecting repaints the marks on screen without a full repaint.
    void selectionChangesRepaintTheMarks() {
        m_memo->setText(MarkText);
        enableAllMarks(true);
        showMemo();
        // Tests only the top-left pixel of each cell, which a filled cell covers.
        const auto cellShown = [&](const QImage& image, int kind, int byteOffset) {
            return image.pixelColor(markBox(byteOffset, markSpecs[kind].offset).topLeft()) ==
                   shown(markSpecs[kind].color);
        };
        QVERIFY(cellShown(onScreen(), 4, 16));
        // Bytes 10 to 15 become selected, hiding the Eot at 16 (kind 4), the $01 at 11 (kind 3)
        // and the break at 13 (kind 2). The break at 8 lies before the selection and stays.
        m_memo->setSelection(10, 6);
        QImage image = onScreen();
        QVERIFY(!cellShown(image, 4, 16));
        QVERIFY(!cellShown(image, 3, 11));
        QVERIFY(!cellShown(image, 2, 13));
        QVERIFY(cellShown(image, 2, 8));
        QTest::keyClick(m_memo.get(), Qt::Key_Left); // collapses to the start
        // Only repainted rectangles change on screen, so the marks reappear only if collapsing the
        // selection repainted them.
        image = onScreen();
        QVERIFY(cellShown(image, 4, 16));
        QVERIFY(cellShown(image, 3, 11));
        QVERIFY(cellShown(image, 2, 13));
    }

    void typingBeforeTrailingBlanksMovesTheirMarks() {
        m_memo->setText("ab  \r\ncd");
        m_memo->EditMarks().SSp = TEditMark{true, Green, true};
        m_memo->EditMarks().CrLf = TEditMark{true, Blue, true};
        showMemo();
        // Typing x at 2 moves the two trailing spaces to 3 and 4 and the CR LF to 5.
        m_memo->setSelStart(2);
        QTest::keyClicks(m_memo.get(), "x");
        QCOMPARE(m_memo->text(), std::string("abx  \r\ncd"));
        const QImage image = onScreen();
        // A strip along the first line, one cell high and as wide as the image.
        const QRect firstLine(0, markBox(0, QPoint()).top(), image.width(), squareWidth());
        const QRect spaces = matchingBounds(image, firstLine, exactly(shown(Green)));
        // The green run must start at the space at 3, moved by SSp's offset (1, 2), and reach at
        // least the cell of the space at 4.
        QCOMPARE(spaces.left(), markBox(3, QPoint(1, 2)).left());
        QCOMPARE(spaces.top(), markBox(3, QPoint(1, 2)).top());
        QVERIFY(spaces.right() >= markBox(4, QPoint(1, 2)).left());
        QCOMPARE(matchingBounds(image, firstLine, exactly(shown(Blue))).topLeft(),
                 markBox(5, QPoint(2, 2)).topLeft());
    }

    void markersFollowTheEditArea_data() {
        QTest::addColumn<bool>("lineSelect");
        QTest::addColumn<int>("marginLeft");
        QTest::addColumn<int>("overFlow");
        QTest::addColumn<int>("wrapX"); // in the client area
        // With width 200, the rows expect the line at 200, at 201 with overflow 16, and at 231
        // with margin 30 and overflow 16.
        QTest::newRow("no overflow: in the right strip") << false << 0 << 0 << 200;
        QTest::newRow("overflow: one pixel on") << false << 0 << 16 << 201;
        QTest::newRow("left margin") << false << 30 << 16 << 231;
        QTest::newRow("selection bar raises the margin") << true << 3 << 0 << 210;
    }

    void markersFollowTheEditArea() {
        QFETCH(bool, lineSelect);
        QFETCH(int, marginLeft);
        QFETCH(int, overFlow);
        QFETCH(int, wrapX);
        m_memo->setText("one\r\ntwo\r\nthree");
        showMemo(400, 300);
        // The markers are switched on after the memo is shown, with an edit area 200 pixels wide.
        useMarkers(lineSelect, marginLeft, 200, overFlow);
        m_memo->setSelStart(m_memo->LineIndex(1));

        const QRect text = viewportInWindow();
        // Without scroll bars, the client area is the whole contentsRect.
        QVERIFY(!m_memo->verticalScrollBar()->isVisible() &&
                !m_memo->horizontalScrollBar()->isVisible());
        const QRect client = m_memo->contentsRect(); // no scroll bars: all inside the frame
        // GetEditRect's corner is the viewport's place inside the client area; this ties the two
        // coordinate systems together.
        QCOMPARE(client.topLeft(), text.topLeft() - m_memo->GetEditRect().topLeft());
        const int left = m_memo->EditArea().Margin().left();
        for (const QImage& image : {onScreen(), painted()}) {
            // The wrap line: one column the height of the client area.
            for (int x = client.left(); x <= client.right(); ++x) {
                const int red = countPixels(image, QRect(x, client.top(), 1, client.height()),
                                            exactly(shown(WrapLineColor)));
                QCOMPARE(red, x == client.left() + wrapX ? client.height() : 0);
            }
            // The underline: from the text's left edge to Margin.Left + Width, under line 1.
            const int row = underlineRow(1);
            // In client coordinates the underline ends at Margin.Left + Width, so its pixel count
            // is that end minus GetEditRect().left(). With margin 30, that is 230 minus the edit
            // rect's left.
            QCOMPARE(countPixels(image, QRect(client.left(), row, client.width(), 1),
                                 exactly(shown(UnderlineColor))),
                     left + 200 - m_memo->GetEditRect().left());
            QCOMPARE(image.pixelColor(text.left(), row), shown(UnderlineColor));
            QCOMPARE(underlinePixels(image), left + 200 - m_memo->GetEditRect().left());
            // Everything else in the strips is the memo's surface.
            const QRegion strips = QRegion(client).subtracted(text);
            for (const QRect& strip : strips) {
                const QRect stripWithoutLine = strip;
                const int surface = countPixels(image, stripWithoutLine, exactly(Qt::white));
                const int line =
                    countPixels(image, stripWithoutLine, exactly(shown(WrapLineColor)));
                // Every strip pixel must be either white surface or the wrap line.
                QCOMPARE(surface + line, strip.width() * strip.height());
            }
        }
    }

    // Far down a long line the key answers first; the underline comes once the lines above
    // the caret are counted between events.
    void underlineFarDownALongLineComesOnceItsLineIsCounted() {
        // A single line of 1 << 20 letters, so the lines above a caret far down are counted only
        // after the key event returns.
        m_memo->loadText(letters(1 << 20));
        showMemo();
        useMarkers(false, 0, 200, 16);
        QTest::keyClick(m_memo.get(), Qt::Key_Down);
        // Near the top, the caret's line is known at once.
        QCOMPARE(m_memo->caretLineState(), 1);
        QSignalSpy counted(m_memo.get(), &TExtMemo::linesCounted);
        // Ctrl+End jumps to the end. Right after it, a block halfway down has no laid-out lines,
        // and caretLineState holds ~1, the complement of the line it held before the jump.
        QTest::keyClick(m_memo.get(), Qt::Key_End, Qt::ControlModifier);
        const QTextDocument* doc = m_memo->document();
        QCOMPARE(doc->findBlockByNumber(doc->blockCount() / 2).layout()->lineCount(), 0);
        QCOMPARE(m_memo->caretLineState(), ~1);
        QVERIFY(!m_memo->caretLineKnownCheaply());

        // Waits up to 60 seconds for linesCounted; after that the state equals the caret's line,
        // and the 200-pixel underline lies under that line.
        QVERIFY(counted.wait(60000));
        QVERIFY(m_memo->caretLineKnownCheaply());
        QVERIFY(m_memo->GetCaretLine() > 1000);
        QCOMPARE(m_memo->caretLineState(), m_memo->GetCaretLine());
        QImage image = onScreen();
        QCOMPARE(underlinePixels(image), 200);
        QCOMPARE(countPixels(image,
                             QRect(0, underlineRow(m_memo->GetCaretLine()), image.width(), 1),
                             exactly(shown(UnderlineColor))),
                 200);
    }

    void underlineFollowsTheCaret() {
        // Four lines; the last one has words for the double click below.
        m_memo->setText("one\r\ntwo\r\nthree\r\nfour words here");
        showMemo();
        useMarkers(false, 0, 200, 16);
        const int width = 200;
        m_memo->setSelStart(m_memo->LineIndex(1));
        QImage image = onScreen();
        QCOMPARE(countPixels(image, QRect(0, underlineRow(1), image.width(), 1),
                             exactly(shown(UnderlineColor))),
                 width);
        // While the underline is shown, the state equals the caret's line number.
        QCOMPARE(m_memo->caretLineState(), 1);

        QTest::keyClick(m_memo.get(), Qt::Key_Down);
        image = onScreen();
        QCOMPARE(countPixels(image, QRect(0, underlineRow(1), image.width(), 1),
                             exactly(shown(UnderlineColor))),
                 0);
        QCOMPARE(countPixels(image, QRect(0, underlineRow(2), image.width(), 1),
                             exactly(shown(UnderlineColor))),
                 width);
        QCOMPARE(underlinePixels(image), width);

        // Shift+arrow erases it first; the selection keeps it away.
        QTest::keyClick(m_memo.get(), Qt::Key_Right, Qt::ShiftModifier);
        // A negative state goes with no underline, both on screen and in a full paint.
        QVERIFY(m_memo->caretLineState() < 0);
        QCOMPARE(underlinePixels(onScreen()), 0);
        QCOMPARE(underlinePixels(painted()), 0);

        // A click moves it to the clicked line.
        const QPoint onLineZero = m_memo->PosFromChar(1) + QPoint(1, 3);
        QTest::mouseClick(m_memo->viewport(), Qt::LeftButton, Qt::NoModifier, onLineZero);
        QCOMPARE(m_memo->selLength(), 0);
        image = onScreen();
        QCOMPARE(countPixels(image, QRect(0, underlineRow(0), image.width(), 1),
                             exactly(shown(UnderlineColor))),
                 width);
        QCOMPARE(underlinePixels(image), width);
        QCOMPARE(m_memo->caretLineState(), 0);

        // A double click on a word removes it.
        const QPoint onWords = m_memo->PosFromChar(m_memo->LineIndex(3) + 1) + QPoint(1, 3);
        QTest::mouseDClick(m_memo->viewport(), Qt::LeftButton, Qt::NoModifier, onWords);
        QVERIFY(m_memo->selLength() > 0);
        QVERIFY(m_memo->caretLineState() < 0);
        QCOMPARE(underlinePixels(onScreen()), 0);

        // SelectAll erases it too; collapsing the selection brings it back on the caret's line.
        QTest::keyClick(m_memo.get(), Qt::Key_Left);
        QCOMPARE(m_memo->caretLineState(), 3);
        m_memo->SelectAll();
        QVERIFY(m_memo->caretLineState() < 0);
        QCOMPARE(underlinePixels(onScreen()), 0);

        // A selection on another line hides it while it lasts.
        m_memo->setSelStart(1);
        QCOMPARE(underlinePixels(onScreen()), width);
        m_memo->setSelection(m_memo->LineIndex(3), 4);
        QCOMPARE(underlinePixels(onScreen()), 0);
        m_memo->setSelStart(2);
        image = onScreen();
        QCOMPARE(countPixels(image, QRect(0, underlineRow(0), image.width(), 1),
                             exactly(shown(UnderlineColor))),
                 width);
    }

    // Shift+arrow at the end of the text selects nothing, yet the underline is gone.
    void shiftArrowErasesEvenWithoutSelecting() {
        // With the caret at the text's end, Shift+Right has nothing to select.
        m_memo->setText("one\r\ntwo");
        showMemo();
        useMarkers(false, 0, 200, 16);
        m_memo->setSelStart(m_memo->GetTextLength());
        // Painted once so the underline is on screen before the key, and the check below then sees
        // it erased.
        onScreen();
        QCOMPARE(m_memo->caretLineState(), 1);
        QTest::keyClick(m_memo.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(m_memo->selLength(), 0);
        // The state turns to ~1 even though no selection was made.
        QCOMPARE(m_memo->caretLineState(), ~1);
        QCOMPARE(countPixels(onScreen(), QRect(0, underlineRow(1), m_memo->width(), 1),
                             exactly(shown(UnderlineColor))),
                 0);
    }

    void unfocusedMemoKeepsTheLastLine() {
        m_memo->setText("one\r\ntwo\r\nthree");
        showMemo();
        useMarkers(false, 0, 200, 16);
        m_memo->setSelStart(m_memo->LineIndex(2));
        onScreen();
        // Focus is taken before the caret moves to 0.
        m_memo->clearFocus();
        QVERIFY(!m_memo->hasFocus());
        m_memo->setSelStart(0);
        QCOMPARE(m_memo->caretLineState(), 2);
        const QImage image = painted();
        QCOMPARE(countPixels(image, QRect(0, underlineRow(2), image.width(), 1),
                             exactly(shown(UnderlineColor))),
                 200);
        QCOMPARE(underlinePixels(image), 200);
    }

    void settingsSwitchPaintingOff_data() {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("marksShown");
        QTest::newRow("word wrap off: marks only") << false << true;
        QTest::newRow("vertical: nothing") << true << false;
    }

    void settingsSwitchPaintingOff() {
        QFETCH(bool, vertical);
        QFETCH(bool, marksShown);
        m_memo->setText("one two\r\nthree");
        enableAllMarks(true);
        showMemo();
        useMarkers(false, 0, 200, 16);
        m_memo->setSelStart(m_memo->LineIndex(1));
        // The underline is on screen before the setting changes, so its absence afterwards comes
        // from the change.
        QVERIFY(underlinePixels(painted()) > 0);
        if (vertical)
            m_memo->setVertical(true);
        else
            m_memo->setWordWrap(false);
        m_memo->setSelStart(m_memo->LineIndex(1) + 1);
        // A whole-memo update, so onScreen and painted should show the same thing.
        m_memo->update();
        for (const QImage& image : {onScreen(), painted()}) {
            QCOMPARE(underlinePixels(image), 0);
            QCOMPARE(countPixels(image, image.rect(), exactly(shown(WrapLineColor))), 0);
            // Green is the space mark between "one" and "two", and Yellow is the end mark.
            QCOMPARE(countPixels(image, image.rect(), exactly(shown(Green))) > 0, marksShown);
            QCOMPARE(countPixels(image, image.rect(), exactly(shown(Yellow))) > 0, marksShown);
        }
    }

    void insertTogglesOnlyWithoutShiftOrCtrl_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toggles");
        // Insert and Alt+Insert must switch insert mode away from its starting state; with Ctrl or
        // Shift held, it must stay.
        QTest::newRow("Insert") << int(Qt::NoModifier) << true;
        QTest::newRow("Alt+Insert") << int(Qt::AltModifier) << true;
        QTest::newRow("Ctrl+Insert") << int(Qt::ControlModifier) << false;
        QTest::newRow("Shift+Insert") << int(Qt::ShiftModifier) << false;
        QTest::newRow("Shift+Ctrl+Insert") << int(Qt::ShiftModifier | Qt::ControlModifier) << false;
    }

    void insertTogglesOnlyWithoutShiftOrCtrl() {
        QFETCH(int, modifiers);
        QFETCH(bool, toggles);
        m_memo->setText("abc");
        showMemo();
        QTest::keyClick(m_memo.get(), Qt::Key_Insert, Qt::KeyboardModifiers(modifiers));
        // Expects insertMode to start true, so a switch leaves it false.
        QCOMPARE(m_memo->insertMode(), !toggles);
        // The first three bytes must stay "abc" whatever the key does.
        QCOMPARE(m_memo->text().substr(0, 3), std::string("abc"));
    }
};

int main(int argc, char** argv) {
    // As in the other suite: the home is isolated before the QApplication exists, and
    // Application::install runs before the tests.
    isolateHome();
    QApplication app(argc, argv);
    Application::install();
    ExtMemoPaintTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ExtMemoPaintTest.moc"
