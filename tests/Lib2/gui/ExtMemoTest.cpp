/*
 * Qt Test suite for TExtMemo, a text control that holds CP932 bytes. init gives each test slot a
 * new memo and an empty clipboard; the slot drives the memo through setText or loadText, key and
 * input-method events, the clipboard or drag and drop, then checks the bytes, byte offsets,
 * selections, display-line counts and block layout it reports. Helpers in the anonymous namespace
 * compute expected values on their own: CP932 bytes from UTF-8, wrapped-line counts from a font
 * advance, CR LF normalisation, and the block shapes that inserting a text whole would give.
 * Member helpers show the memo, set up its edit area and read its blocks back, inferring joins
 * from byte offsets. Tests with case tables call init inside their loops so that each case starts
 * from an empty memo.
 */
#include "ExtMemo.h"

#include "Application.h"
#include "Cp932Codec.h"
#include "DisplayBlocks.h"
#include "LetterLine.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Converts a UTF-8 literal into CP932 bytes, so expected memo contents can be written as readable
// Japanese and compared byte for byte with text().
std::string sjis(const char* utf8) { return Cp932Codec::fromUtf8(utf8); }

// One key event per character (a surrogate pair in one event), as a keyboard sends them;
// QTest::keyClicks passes only Latin-1 characters.
void typeText(QWidget* widget, const QString& text) {
    // Walks the string in UTF-16 units. A high surrogate followed by another unit is sent together
    // with it as one two-unit event, so an emoji reaches the memo as one character; a high
    // surrogate at the very end goes alone.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        // Together with the loop's ++i this skips the low surrogate already sent; "日\U0001F600",
        // three units, goes out as two events.
        i += length - 1;
    }
}

// Sends a commit with no preedit, as an input method does when it finishes a composition, so the
// text enters through the memo's input-method handling rather than its key handling.
void commitFromInputMethod(QWidget* widget, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

int expectedWrappedLines(int charCount, qreal charAdvance, int textWidth) {
    // Characters per line, assuming every character has the same advance and a line may break
    // after any of them. The result is at least one, even when a character is wider than the area.
    // An advance of 12 and a width of 120 give 10.
    const int perLine = std::max(1, static_cast<int>(std::floor(textWidth / charAdvance)));
    // Rounds up: 60 characters at 10 a line give 6 lines, and 61 give 7.
    return (charCount + perLine - 1) / perLine;
}

// A memo's blocks as text and whether each continues the line of the one before.
struct BlockShape {
    // The block's text without its separator, as QTextBlock::text gives it.
    QString text;
    // True when no line break comes before the block, so it continues the source line of the block
    // before; block 0 is never joined.
    bool joined;
    // Member-wise comparison lets whole vectors of shapes be compared with == inside QVERIFY2.
    bool operator==(const BlockShape&) const = default;
};

// The blocks that inserting `inserted` (LF breaks) whole over the characters between
// (firstBlock, firstChar) and (lastBlock, lastChar) and then cutting every block it made or
// touched where DisplayBlocks cuts it gives: each line break a block of its own line.
std::vector<BlockShape> insertedWhole(std::vector<BlockShape> blocks, int firstBlock, int firstChar, int lastBlock,
                                      int lastChar, const QString& inserted) {
    // The kept text on either side of the replaced range: the first block's characters before the
    // selection and the last block's characters after it.
    const QString before = blocks[static_cast<size_t>(firstBlock)].text.left(firstChar);
    const QString after = blocks[static_cast<size_t>(lastBlock)].text.mid(lastChar);
    // Only the first block made inherits the joined state of the block it replaces; later lines
    // follow an LF and start unjoined.
    const bool firstJoined = blocks[static_cast<size_t>(firstBlock)].joined;
    const QStringList lines = inserted.split(QLatin1Char('\n'));
    std::vector<BlockShape> made;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The first line gets the kept head and the last line gets the kept tail; with no LF in
        // `inserted`, both go around the one line. Example: "ab|cd" with "p\nq" gives "abp" and
        // "qcd".
        const QString text = (i == 0 ? before : QString()) + lines[i] + (i == lines.size() - 1 ? after : QString());
        int start = 0;
        bool joined = i == 0 && firstJoined;
        // cutsInText gives the positions where DisplayBlocks splits a line at 2048. Every piece
        // after a cut continues the same source line, so it is joined.
        for (const int cut : DisplayBlocks::cutsInText(text, 2048)) {
            made.push_back({text.mid(start, cut - start), joined});
            start = cut;
            joined = true;
        }
        // The rest after the last cut, or the whole line when there is no cut, is always pushed,
        // so an empty line still makes an empty block.
        made.push_back({text.mid(start), joined});
    }
    // Replaces the first through the last touched block, both included, with the blocks made;
    // every block outside that range stays as it was.
    blocks.erase(blocks.begin() + firstBlock, blocks.begin() + lastBlock + 1);
    blocks.insert(blocks.begin() + firstBlock, made.begin(), made.end());
    return blocks;
}

// Normalises breaks the way the memo stores them. A CR LF stays one break and every lone CR or LF
// becomes CR LF, so "a\rb\nc\r\n" gives "a\r\nb\r\nc\r\n" and LF CR gives two breaks.
std::string withCrLf(std::string_view bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            // A CR directly followed by an LF consumes both bytes, so the pair is written once.
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else {
            out += bytes[i];
        }
    }
    return out;
}

} // namespace

// Qt Test runs each private slot in turn, with init before it and cleanup after it; the helpers in
// the private section are not run as tests.
class ExtMemoTest : public QObject {
    Q_OBJECT

private:
    // The memo under test. init creates it anew and cleanup destroys it; a test that calls init
    // itself replaces the previous memo, which the unique_ptr then deletes.
    std::unique_ptr<TExtMemo> m_memo;

    // Resizes before showing, so the first expose already has the final size and viewport
    // measurements read afterwards hold.
    void showMemo(int width = 400, int height = 300) {
        m_memo->resize(width, height);
        m_memo->show();
        // A failure here returns from this helper only; the test goes on, but it is already marked
        // failed.
        QVERIFY(QTest::qWaitForWindowExposed(m_memo.get()));
    }

    // The edit area that the main window sets up: wrap at `width` pixels, no margins.
    void useEditArea(int width, int overFlow = 0) {
        // LineSelect is switched off first, so the left margin stays 0 instead of being raised to
        // 10 when the area is applied.
        m_memo->setLineSelect(false);
        m_memo->EditArea().setOverFlow(overFlow);
        m_memo->EditArea().setWidth(width);
        // Enabled last: the width and overflow are stored while the area is off and applied
        // together here. With an overflow of 0 the viewport then becomes exactly `width` pixels
        // wide.
        m_memo->EditArea().setEnabled(true);
    }

    QString selectedText() const { return m_memo->textCursor().selectedText(); }

    // Places the caret by document position rather than by byte offset. At a join, the end of one
    // block and the start of the next share a byte offset, so only a position can choose the end
    // side.
    void putCaretAtPosition(int position) {
        QTextCursor cursor(m_memo->document());
        cursor.setPosition(position);
        m_memo->setTextCursor(cursor);
    }

    // The end of the block before the join at the start of block `block`.
    int endOfBlockBefore(int block) const {
        const QTextBlock before = m_memo->document()->findBlockByNumber(block - 1);
        // length() counts the block separator, so position + length - 1 is the position just
        // before it. With 6000 letters, block 1 starts at 2049 and is 2049 long, which gives 4097,
        // at byte 4096.
        return before.position() + before.length() - 1;
    }

    // Reads every block's text and infers the joins from byte offsets alone, so the result does
    // not depend on how the memo marks a join.
    std::vector<BlockShape> blockShape() {
        std::vector<BlockShape> shape;
        for (QTextBlock block = m_memo->document()->begin(); block.isValid(); block = block.next()) {
            // A join adds no bytes, so the offsets on either side of the separator are equal; a
            // line break adds CR LF, so they differ by 2.
            const bool joined = block.blockNumber() > 0 && m_memo->byteOffsetOfPosition(block.position()) ==
                                                               m_memo->byteOffsetOfPosition(block.position() - 1);
            shape.push_back({block.text(), joined});
        }
        return shape;
    }

    // Checks the block invariants after an edit; `name` labels any failure with the case.
    void expectSoundBlocks(const char* name) {
        // The number of bytes the separator before `block` stands for: 0 at a join, 2 at a line
        // break.
        const auto breakBefore = [&](const QTextBlock& block) {
            return m_memo->byteOffsetOfPosition(block.position()) -
                   m_memo->byteOffsetOfPosition(block.position() - 1);
        };
        for (QTextBlock block = m_memo->document()->begin(); block.isValid(); block = block.next()) {
            QVERIFY2(block.length() - 1 <= 4096, name); // cut again past twice a block
            // Only empty blocks are checked further. An empty block must sit between real line
            // breaks and never beside a join, so no empty joined block is left behind.
            if (block.length() > 1)
                continue;
            if (block.blockNumber() > 0)
                QVERIFY2(breakBefore(block) == 2, name);
            if (block.next().isValid())
                QVERIFY2(breakBefore(block.next()) == 2, name);
        }
    }


    // Shows short blocks with every tenth a paragraph of 60 あ wrapping in a 120-pixel edit
    // area; gives the text and the lines such a paragraph takes.
    int showEveryTenthBlockWrapping(int blockCount, std::string& text) {
        // Sixty double-byte characters, 120 bytes, enough to wrap several times at 120 pixels.
        const QString longParagraph(60, QChar(u'あ'));
        QStringList blocks;
        for (int i = 0; i < blockCount; ++i)
            blocks << (i % 10 == 0 ? longParagraph : QStringLiteral("short %1").arg(i));
        // The blocks are joined with LF; setText stores each lone LF as CR LF.
        text = Cp932Codec::encode(blocks.join(QLatin1Char('\n')));
        m_memo->setText(text);
        showMemo(400, 200);
        // The text is loaded and shown before the edit area narrows to 120 pixels, so the
        // narrowing itself re-wraps the long paragraphs.
        useEditArea(120);
        const qreal advance = QFontMetricsF(m_memo->font()).horizontalAdvance(QStringLiteral("あ"));
        // Returns the lines one long paragraph takes. With 400 blocks there are 40 long and 360
        // short ones, giving 40 * lines + 360 in all.
        return expectedWrappedLines(60, advance, 120);
    }

private Q_SLOTS:
    // Each test starts with a new memo and an empty clipboard, so CanPaste is false until a test
    // puts text there, and nothing pasted earlier leaks in.
    void init() {
        m_memo = std::make_unique<TExtMemo>();
        QApplication::clipboard()->clear();
    }
    // Destroys the memo after each test; init also replaces it, so tests that loop call init
    // directly.
    void cleanup() { m_memo.reset(); }

    // The defaults of a memo that was never shown: overflow, width, margin, flags, tab width, and
    // an empty, unmodified text of one line.
    void freshControlReadsBackItsArea() {
        // The default overflow equals the advance of the character 0x25A1 in the memo's font.
        QCOMPARE(m_memo->EditArea().overFlow(),
                 QFontMetrics(m_memo->font()).horizontalAdvance(QString(QChar(0x25A1))));
        // The default width is the viewport width less that overflow, so width plus overflow fills
        // the viewport.
        QCOMPARE(m_memo->EditArea().width(), m_memo->viewport()->width() - m_memo->EditArea().overFlow());
        QCOMPARE(m_memo->EditArea().Margin().left(), 0);
        QVERIFY(!m_memo->EditArea().enabled());
        QVERIFY(m_memo->insertMode());
        QVERIFY(m_memo->lineSelect());
        QVERIFY(!m_memo->vertical());
        QVERIFY(m_memo->wordWrap());
        QCOMPARE(m_memo->tabWidth(), 8);
        QVERIFY(!m_memo->isModified());
        QVERIFY(!m_memo->CanUndo());
        QCOMPARE(m_memo->GetTextLength(), 0);
        QCOMPARE(m_memo->GetLineCount(), 1);
    }

    // Each row gives the bytes for setText and the bytes text() must give back.
    void textRoundTrips_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        const auto bytes = [](const std::string& s) { return QByteArray::fromStdString(s); };
        const std::string mixed = sjis("日本語ｱｲｳ ASCII\r\n\r\n２行目\tタブ\r\n最後");
        QTest::newRow("mixed CP932 with CR LF") << bytes(mixed) << bytes(mixed);
        // Bytes that CP932 cannot decode survive unchanged in both directions.
        QTest::newRow("bytes CP932 cannot decode") << QByteArray("\x80\xA0 \xFD\xFF\r\n\x85\x40")
                                                   << QByteArray("\x80\xA0 \xFD\xFF\r\n\x85\x40");
        // Every lone CR and lone LF comes back as CR LF, and an existing CR LF stays one break.
        QTest::newRow("lone CR and lone LF become CR LF") << QByteArray("a\rb\nc\r\n") << QByteArray("a\r\nb\r\nc\r\n");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    // After setText, text() returns `expected` byte for byte. The reported length counts bytes,
    // the memo is not marked modified, and the caret is at byte 0.
    void textRoundTrips() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        m_memo->setText(input.toStdString());
        QCOMPARE(QByteArray::fromStdString(m_memo->text()), expected);
        QCOMPARE(m_memo->GetTextLength(), expected.size());
        QVERIFY(!m_memo->isModified());
        QCOMPARE(m_memo->selStart(), 0);
    }

    // setText is itself undoable: after ClearUndo, a second setText makes exactly one step, and
    // undoing it restores the earlier text.
    void setTextIsOneUndoStepAndKeepsTheUndoBuffer() {
        m_memo->setText("first");
        m_memo->ClearUndo();
        m_memo->setText(sjis("二番目"));
        QVERIFY(m_memo->CanUndo());
        // Undoing the replacement counts as an edit, so the memo is modified afterwards even
        // though the text is back to what was set.
        m_memo->Undo();
        QCOMPARE(m_memo->text(), std::string("first"));
        QVERIFY(m_memo->isModified());
        m_memo->ClearUndo();
        QVERIFY(!m_memo->CanUndo());
        QVERIFY(m_memo->isModified()); // emptying the undo buffer leaves the flag alone
    }

    // A load leaves the memo as setText and an emptied undo do: the same blocks, joins, bytes
    // and lines, not modified, nothing to undo; an edit afterwards and its undo agree too.
    void loadTextMatchesSetTextWithTheUndoEmptied_data() {
        // Each input is loaded both ways and the two memos are compared; the fixture holds
        // duplicate forms of the same characters.
        QTest::addColumn<QByteArray>("input");
        QFile duplicates(QStringLiteral(QUILLBOX_FIXTURES "/duplicate-forms.txt"));
        QVERIFY(duplicates.open(QIODevice::ReadOnly));
        const auto bytes = [](const std::string& s) { return QByteArray::fromStdString(s); };
        std::string kana;
        // 3000 kana are 6000 bytes but 3000 characters, so they need two display blocks of 2048
        // and 952 characters, unlike 6000 single-byte letters.
        for (int i = 0; i < 3000; ++i)
            kana += sjis("あ");
        QTest::newRow("mixed CP932") << bytes(sjis("日本語ｱｲｳ ASCII\r\n\r\n２行目\tタブ\r\n最後"));
        QTest::newRow("bytes CP932 cannot decode") << QByteArray("\x80\xA0 \xFD\xFF\r\n\x85\x40");
        QTest::newRow("lone CR and lone LF") << QByteArray("a\rb\nc\r\n\r\n");
        QTest::newRow("empty") << QByteArray();
        // letters(5000) spans three joined blocks, and letters(2049) ends in a block of one
        // character, so joins near both ends of a block are covered.
        QTest::newRow("lines longer than a block, joined")
            << bytes(letters(5000) + "\r\nshort\r\n" + kana + "\r\n" + letters(2049));
        // A byte kept as it was, inside a line long enough to be cut into blocks.
        QTest::newRow("a long line with bytes kept") << bytes(letters(3000) + "\x80" + letters(1000) + "\r\nx");
        QTest::newRow("duplicate forms of one character") << duplicates.readAll();
    }

    // `set` is loaded the known way, with setText then ClearUndo, and m_memo with loadText;
    // everything observable must agree between them.
    void loadTextMatchesSetTextWithTheUndoEmptied() {
        QFETCH(QByteArray, input);
        const std::string text = input.toStdString();
        // A second memo on the stack, destroyed when the test returns.
        TExtMemo set;
        for (TExtMemo* memo : {&set, m_memo.get()}) {
            memo->resize(300, 200);
            memo->show();
            QVERIFY(QTest::qWaitForWindowExposed(memo));
            // A text edited before the load, with an undo step and the modified flag.
            memo->setText(sjis("前の\r\n本文"));
            memo->setSelStart(2);
            // The insertion leaves an undo step and the modified flag behind, and the load must
            // clear both.
            memo->setSelText("typed");
        }
        set.setText(text);
        set.ClearUndo();
        // loadText alone must reach the state that setText and ClearUndo reach together.
        m_memo->loadText(text);

        QVERIFY(!m_memo->CanUndo());
        QVERIFY(!m_memo->isModified());
        QCOMPARE(m_memo->selStart(), 0);
        QCOMPARE(m_memo->text(), set.text());
        QCOMPARE(m_memo->GetTextLength(), set.GetTextLength());
        QCOMPARE(m_memo->document()->toRawText(), set.document()->toRawText());
        QCOMPARE(m_memo->document()->blockCount(), set.document()->blockCount());
        // Walks both documents in step; the block counts are already known to be equal, so `other`
        // stays valid.
        for (QTextBlock block = m_memo->document()->begin(), other = set.document()->begin(); block.isValid();
             block = block.next(), other = other.next()) {
            QCOMPARE(block.blockFormat(), other.blockFormat()); // the joins
            // The byte offsets at the start and end of each block must match, which also checks
            // that joins take no bytes in either memo.
            QCOMPARE(m_memo->byteOffsetOfPosition(block.position()), set.byteOffsetOfPosition(other.position()));
            const int end = block.position() + block.length() - 1;
            QCOMPARE(m_memo->byteOffsetOfPosition(end), set.byteOffsetOfPosition(end));
        }
        QCOMPARE(m_memo->GetLineCount(), set.GetLineCount());
        const int last = m_memo->GetTextLength();
        QCOMPARE(m_memo->LineFromChar(last), set.LineFromChar(last));

        // Typed into the middle, and taken back.
        for (TExtMemo* memo : {&set, m_memo.get()}) {
            // The same insertion at the same byte in both memos; afterwards they must still agree.
            memo->setSelStart(last / 2);
            memo->setSelText(sjis("挿入"));
        }
        QCOMPARE(m_memo->text(), set.text());
        QVERIFY(m_memo->isModified());
        m_memo->Undo();
        set.Undo();
        QCOMPARE(m_memo->text(), set.text());
        // Undo takes back only the typed insertion: the load left nothing else to undo, and the
        // setText memo had its buffer emptied.
        QCOMPARE(m_memo->CanUndo(), set.CanUndo());
        QCOMPARE(m_memo->isModified(), set.isModified());
    }

    // Each row gives a byte range for setSelection, and the byte range and characters it must end
    // up selecting.
    void selectionIsInBytes_data() {
        QTest::addColumn<int>("byteOffset");
        QTest::addColumn<int>("byteCount");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("selected");
        // "ab日本" CR LF "cd": 10 bytes.
        QTest::newRow("a double-byte character") << 2 << 2 << 2 << 2 << QStringLiteral("日");
        // Byte 3 is the second byte of 日, which takes bytes 2 and 3, so the start moves back to 2.
        QTest::newRow("start inside a character snaps back") << 3 << 0 << 2 << 0 << QString();
        // Bytes 0 to 5 end inside 本, which takes bytes 4 and 5; the end moves back to 4, leaving
        // "ab日".
        QTest::newRow("end inside a character snaps back") << 0 << 5 << 0 << 4 << QStringLiteral("ab日");
        // Bytes 6 and 7 are the CR LF; byte 7 lies inside the break and snaps to 6.
        QTest::newRow("between CR and LF snaps to the break") << 7 << 0 << 6 << 0 << QString();
        // Bytes 4 to 8 cover 本, the two-byte break and c; the break shows as one U+2029.
        QTest::newRow("across the break") << 4 << 5 << 4 << 5 << QStringLiteral("本\u2029c");
        QTest::newRow("past the end clamps") << 0 << 100 << 0 << 10 << QStringLiteral("ab日本\u2029cd");
        QTest::newRow("negative start clamps") << -5 << 0 << 0 << 0 << QString();
        // A start of 50 clamps to 10, the end, and no bytes are left to select.
        QTest::newRow("start past the end clamps") << 50 << 2 << 10 << 0 << QString();
    }

    // The memo holds "ab日本\r\ncd". The selection is set in bytes and read back both in bytes and
    // as characters.
    void selectionIsInBytes() {
        QFETCH(int, byteOffset);
        QFETCH(int, byteCount);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, selected);
        m_memo->setText(sjis("ab日本\r\ncd"));
        m_memo->setSelection(byteOffset, byteCount);
        QCOMPARE(m_memo->selStart(), selStart);
        QCOMPARE(m_memo->selLength(), selLength);
        QCOMPARE(selectedText(), selected);
        QCOMPARE(m_memo->textCursor().position(), m_memo->textCursor().selectionEnd()); // caret at the end
    }

    // Every byte of a stored text that is not a line break lands on the same byte in the memo.
    void storedOffsetsFindTheirBytesInTheMemo_data() {
        // Each row gives the stored bytes, one stored offset, and the memo offset it maps to once
        // every break is CR LF.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("lastOffset");
        QTest::addColumn<int>("lastMemoOffset");
        QTest::newRow("CR LF only") << QByteArray("ab\r\ncd") << 4 << 4;
        // The memo reads "a\r\nb\r\nc dog". Stored byte 6, the d, is memo byte 8, because each
        // lone break grew by one byte.
        QTest::newRow("lone LF, lone CR") << QByteArray("a\nb\rc dog") << 6 << 8;
        // The lone CR and then the CR LF make two breaks, so the y at stored byte 4 is memo byte
        // 5.
        QTest::newRow("CR CR LF is two breaks") << QByteArray("x\r\r\ny") << 4 << 5;
        QTest::newRow("LF CR LF is two breaks") << QByteArray("x\n\r\ny") << 4 << 5;
        // Stored byte 2 is the trailing CR. The memo holds "\r\nz\r\n", where that break begins at
        // byte 3.
        QTest::newRow("leading LF, trailing CR") << QByteArray("\nz\r") << 2 << 3;
        QTest::newRow("double-byte text between") << QByteArray::fromStdString(sjis("日\n本\r語")) << 6 << 8;
        // A lead byte before an LF does not swallow it: the LF still becomes CR LF, so q moves
        // from byte 2 to byte 3.
        QTest::newRow("lead byte before LF") << QByteArray("\x81\nq") << 2 << 3;
    }

    void storedOffsetsFindTheirBytesInTheMemo() {
        QFETCH(QByteArray, stored);
        QFETCH(int, lastOffset);
        QFETCH(int, lastMemoOffset);
        const std::string bytes = stored.toStdString();
        m_memo->setText(bytes);
        const std::string shown = m_memo->text();
        // Break bytes are skipped, because a lone break has no single memo byte to land on; every
        // other byte must land on an equal byte.
        for (int i = 0; i < static_cast<int>(bytes.size()); ++i) {
            if (bytes[static_cast<size_t>(i)] == '\r' || bytes[static_cast<size_t>(i)] == '\n')
                continue;
            const int memoOffset = TExtMemo::byteOffsetOfStored(bytes, i);
            QVERIFY2(memoOffset < static_cast<int>(shown.size()), qPrintable(QString::number(i)));
            QCOMPARE(shown[static_cast<size_t>(memoOffset)], bytes[static_cast<size_t>(i)]);
        }
        QCOMPARE(TExtMemo::byteOffsetOfStored(bytes, lastOffset), lastMemoOffset);
        // The end of the stored text maps to the end of the memo's text, and byte 0 maps to byte
        // 0.
        QCOMPARE(TExtMemo::byteOffsetOfStored(bytes, static_cast<int>(bytes.size())), static_cast<int>(shown.size()));
        QCOMPARE(TExtMemo::byteOffsetOfStored(bytes, 0), 0);

        // A range of the stored text selects the same bytes in the memo, its breaks as CR LF.
        m_memo->setStoredSelection(bytes, lastOffset, static_cast<int>(bytes.size()) - lastOffset);
        // The stored range from lastOffset to the end becomes the memo range from lastMemoOffset
        // to the memo's end.
        QCOMPARE(m_memo->selStart(), lastMemoOffset);
        QCOMPARE(m_memo->selStart() + m_memo->selLength(), static_cast<int>(shown.size()));
    }

    // setSelStart drops any selection, and setSelLength then grows it from the kept start. Bytes 4
    // to 7 are 本 and the CR LF.
    void selStartCollapsesAndSelLengthExtends() {
        m_memo->setText(sjis("ab日本\r\ncd"));
        m_memo->setSelection(0, 6);
        m_memo->setSelStart(4);
        QCOMPARE(m_memo->selLength(), 0);
        m_memo->setSelLength(4);
        QCOMPARE(m_memo->selStart(), 4);
        QCOMPARE(m_memo->selLength(), 4);
        QCOMPARE(selectedText(), QStringLiteral("本\u2029"));
        QCOMPARE(m_memo->GetCaretLine(), 0); // the line of the selection's start
        m_memo->setSelStart(9);
        QCOMPARE(m_memo->GetCaretLine(), 1);
        QCOMPARE(m_memo->GetCaretColumn(), 1);
        // Each Left moves one character: first back over c, then over both break bytes at once,
        // then over both bytes of 本.
        QTest::keyClick(m_memo.get(), Qt::Key_Left);
        QCOMPARE(m_memo->selStart(), 8);
        QTest::keyClick(m_memo.get(), Qt::Key_Left);
        QCOMPARE(m_memo->selStart(), 6); // one step over the whole break
        QTest::keyClick(m_memo.get(), Qt::Key_Left);
        QCOMPARE(m_memo->selStart(), 4);
    }

    // Line queries count display lines, where a wrapped paragraph counts as several, even for text
    // that was never laid out for painting.
    void wrappedParagraphsCountAsSeveralLines() {
        // A long paragraph, 300 short lines, then a long paragraph never scrolled into view.
        const int longChars = 60;
        // 60 あ make a paragraph of 120 bytes.
        std::string text;
        for (int i = 0; i < longChars; ++i)
            text += sjis("あ");
        const std::string longParagraph = text;
        for (int i = 0; i < 300; ++i)
            text += "\r\nshort " + std::to_string(i);
        // The byte offset of the far paragraph: the current end plus the CR LF about to be
        // appended.
        const int farStart = static_cast<int>(text.size()) + 2;
        text += "\r\n" + longParagraph + "\r\nend";
        m_memo->setText(text);
        showMemo();
        useEditArea(120);
        QCOMPARE(m_memo->viewport()->width(), 120);

        const qreal advance = QFontMetricsF(m_memo->font()).horizontalAdvance(QStringLiteral("あ"));
        // The display lines one long paragraph takes at 120 pixels; each of the 300 short lines
        // takes one.
        const int longLines = expectedWrappedLines(longChars, advance, 120);
        QVERIFY(longLines > 1);
        const int farLine = longLines + 300;

        // Asked first, before anything below the view was laid out.
        QCOMPARE(m_memo->LineFromChar(farStart), farLine);
        // The paragraph's last byte is the second byte of its 60th character, 2 * longChars - 1
        // bytes in.
        QCOMPARE(m_memo->LineFromChar(farStart + 2 * longChars - 1), farLine + longLines - 1);
        QCOMPARE(m_memo->LineIndex(farLine), farStart);
        // Characters on each full line, derived from the line count. With 6 lines this is 10, so
        // the second line starts 20 bytes into the paragraph.
        const int perLine = (longChars + longLines - 1) / longLines;
        QCOMPARE(m_memo->LineIndex(farLine + 1), farStart + 2 * perLine);
        QCOMPARE(m_memo->LineFromChar(farStart + 2 * perLine), farLine + 1); // a wrap point opens the next line
        QCOMPARE(m_memo->LineFromChar(farStart + 2 * perLine - 1), farLine);
        QCOMPARE(m_memo->GetLineCount(), farLine + longLines + 1);
        // Asking for the line one past the last gives -1.
        QCOMPARE(m_memo->LineIndex(m_memo->GetLineCount()), -1);

        // LineIndex and LineFromChar invert each other on a sample of every seventh line.
        for (int line = 0; line < m_memo->GetLineCount(); line += 7)
            QCOMPARE(m_memo->LineFromChar(m_memo->LineIndex(line)), line);

        // A line's worth of characters added to the first paragraph moves the far one down.
        QCOMPARE(QFontMetricsF(m_memo->font()).horizontalAdvance(QStringLiteral("い")), advance);
        // A cursor made on the document starts at position 0, so the insertion goes at the head of
        // the first paragraph.
        QTextCursor cursor(m_memo->document());
        // perLine more characters of the same advance add exactly one line to the first paragraph,
        // which moves the far paragraph down by one line and by 2 * perLine bytes.
        cursor.insertText(QString(perLine, QChar(u'い')));
        int shift = 2 * perLine;
        QCOMPARE(m_memo->LineFromChar(farStart + shift), farLine + 1);
        // A break after the first character splits it into two paragraphs.
        cursor.setPosition(1);
        // A break after the first character splits the paragraph into one character and the rest;
        // the break adds two bytes.
        cursor.insertText(QStringLiteral("\n"));
        shift += 2;
        // The one-character head takes one line, and the tail keeps longChars + perLine - 1
        // characters.
        const int splitLines = 1 + expectedWrappedLines(longChars + perLine - 1, advance, 120);
        // The far paragraph now follows the split paragraph's lines and the 300 short lines.
        QCOMPARE(m_memo->LineFromChar(farStart + shift), splitLines + 300);
        QCOMPARE(m_memo->LineIndex(splitLines + 300), farStart + shift);

        // A wider area re-wraps everything.
        m_memo->EditArea().setWidth(240);
        // With no overflow, the viewport follows the new width at once.
        QCOMPARE(m_memo->viewport()->width(), 240);
        const int wideLines = expectedWrappedLines(longChars, advance, 240);
        const int wideSplit = 1 + expectedWrappedLines(longChars + perLine - 1, advance, 240);
        QCOMPARE(m_memo->LineFromChar(farStart + shift), wideSplit + 300);
        // The split paragraph, the 300 short lines, the far paragraph and the last line, "end".
        QCOMPARE(m_memo->GetLineCount(), wideSplit + 300 + wideLines + 1);

        // Edits between the first and the last laid-out block: a break into the far paragraph,
        // and a long paragraph pasted before a short line.
        const int endStart = m_memo->GetTextLength() - 3;
        // endStart is the byte where "end" starts, three bytes before the end. The break goes
        // after the far paragraph's first character, two bytes in.
        cursor.setPosition(m_memo->positionOfByteOffset(farStart + shift + 2));
        cursor.insertText(QStringLiteral("\n"));
        // The far paragraph splits into one character and 59 more, which re-wrap at 240 pixels.
        const int farSplit = 1 + expectedWrappedLines(longChars - 1, advance, 240);
        // The new CR LF moves "end" down by two bytes.
        QCOMPARE(m_memo->LineFromChar(endStart + 2), wideSplit + 300 + farSplit);
        cursor.setPosition(m_memo->positionOfByteOffset(m_memo->LineIndex(wideSplit + 150)));
        // A short line in the middle gets a full long paragraph and a break in front of it: 2 *
        // longChars + 2 more bytes and wideLines more lines below it.
        cursor.insertText(QString(longChars, QChar(u'あ')) + QStringLiteral("\n"));
        QCOMPARE(m_memo->LineFromChar(endStart + 2 + 2 * longChars + 2), wideSplit + 300 + wideLines + farSplit);
        QCOMPARE(m_memo->GetLineCount(), wideSplit + 300 + wideLines + farSplit + 1);
    }

    // An edit at the top, then a re-wrap painted only at the end of the text: the lines in
    // between must not keep their old counts.
    void rewrapWhileScrolledToTheEnd() {
        // Block 0 and every tenth block after it are long paragraphs.
        const QString longParagraph(60, QChar(u'あ'));
        QStringList blocks;
        for (int i = 0; i < 200; ++i)
            blocks << (i % 10 == 0 ? longParagraph : QStringLiteral("short %1").arg(i));
        m_memo->setText(Cp932Codec::encode(blocks.join(QLatin1Char('\n'))));
        showMemo(400, 200);
        useEditArea(120);
        // Counts the lines once, so counts exist before the edit; the test then checks that none
        // of them stays stale.
        m_memo->GetLineCount();
        QTextCursor cursor(m_memo->document());
        // Splits the first paragraph after its first character, which adds a block above
        // everything else.
        cursor.setPosition(1);
        cursor.insertText(QStringLiteral("\n"));
        // Scrolls to the end and waits, so only the blocks there get painted; then widens the area
        // and waits for another paint.
        m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());
        QTest::qWait(20);
        m_memo->EditArea().setWidth(240);
        QTest::qWait(20);

        const qreal advance = QFontMetricsF(m_memo->font()).horizontalAdvance(QStringLiteral("あ"));
        // The split first paragraph: one line for its first character, then its other 59
        // characters re-wrapped at 240.
        int expectedLine = 1 + expectedWrappedLines(59, advance, 240);
        // Original blocks 1 to 198, every tenth of them long. The sum is the 0-based line of block
        // 199, the last, where the text ends.
        for (int i = 1; i < 199; ++i)
            expectedLine += i % 10 == 0 ? expectedWrappedLines(60, advance, 240) : 1;
        QCOMPARE(m_memo->LineFromChar(m_memo->GetTextLength()), expectedLine);
    }

    // A text loaded again after all of it was laid out, as switching between two memos does:
    // the caret's line and column at the top, and at the end under a view restored at a line
    // counted before, need no layout of the lines above or below the view.
    void caretQueriesAfterALoadLayOutOnlyTheLinesShown() {
        const QString longParagraph(60, QChar(u'あ'));
        std::string text;
        // Loads 400 blocks, 40 of them long, and shows them in the 120-pixel area.
        const int longLines = showEveryTenthBlockWrapping(400, text);
        QVERIFY(longLines > 1);
        const qreal advance = QFontMetricsF(m_memo->font()).horizontalAdvance(QStringLiteral("あ"));
        // 40 long paragraphs and 360 short lines.
        const int lineCount = 40 * longLines + 360;
        QCOMPARE(m_memo->GetLineCount(), lineCount);
        const int lastLine = lineCount - 1;
        const int lastLineStart = m_memo->LineIndex(lastLine);
        // Puts the caret at the end and scrolls it into view, so the top of the view is near the
        // end; topOfView and the first visible line are kept to be restored later.
        m_memo->setSelStart(m_memo->GetTextLength());
        m_memo->ScrollCaret();
        QTest::qWait(20);
        const TExtMemo::TopOfView top = m_memo->topOfView();
        const int topLine = m_memo->GetFirstVisibleLine();
        QVERIFY(topLine > lineCount - 20);
        const QTextDocument* doc = m_memo->document();
        // A block has been laid out when its QTextLayout holds any lines.
        const auto laidOut = [doc](int block) { return doc->findBlockByNumber(block).layout()->lineCount() > 0; };

        // A fresh load with the caret at the start must answer caret queries without laying out
        // blocks far below, such as 200 and 300.
        m_memo->setText(text);
        QCOMPARE(m_memo->GetCaretLine(), 0);
        QCOMPARE(m_memo->GetCaretColumn(), 0);
        QCOMPARE(m_memo->LineIndex(-1), 0);
        QVERIFY(!laidOut(300));
        QVERIFY(!laidOut(200));

        m_memo->setText(text);
        // Restores the saved view at the line counted before, as switching back to a memo does,
        // then puts the caret at the end.
        m_memo->setTopOfView(top, topLine);
        m_memo->setSelStart(m_memo->GetTextLength());
        QTest::qWait(20);
        QCOMPARE(m_memo->GetCaretLine(), lastLine);
        QCOMPARE(m_memo->GetCaretColumn(), m_memo->GetTextLength() - lastLineStart);
        QCOMPARE(m_memo->LineIndex(-1), lastLineStart);
        QCOMPARE(m_memo->GetFirstVisibleLine(), topLine);
        QCOMPARE(m_memo->LineIndex(lastLine), lastLineStart);
        QCOMPARE(m_memo->LineFromChar(lastLineStart), lastLine);
        QCOMPARE(m_memo->GetLineCount(), lineCount);
        // Blocks 150 and 250, between the top of the text and the view, stay unlaid-out.
        QVERIFY(!laidOut(150));
        QVERIFY(!laidOut(250));

        // Below the view the count goes on from there; above it, from the top.
        QCOMPARE(m_memo->LineFromChar(m_memo->byteOffsetOfPosition(doc->findBlockByNumber(390).position())),
                 39 * longLines + 351);
        // Block 390 follows 39 long paragraphs and 351 short blocks, and block 20 follows two long
        // and eighteen short ones. The first count goes on from the view, the second from the top.
        QCOMPARE(m_memo->LineFromChar(m_memo->byteOffsetOfPosition(doc->findBlockByNumber(20).position())),
                 2 * longLines + 18);

        // An edit above the view moves every line below it; a wider area re-wraps them all.
        QTextCursor cursor(m_memo->document());
        // A new long paragraph at the very top, above the view, adds longLines to every line below
        // it.
        cursor.insertText(longParagraph + QStringLiteral("\n"));
        QCOMPARE(m_memo->GetCaretLine(), lastLine + longLines);
        QCOMPARE(m_memo->GetLineCount(), lineCount + longLines);
        m_memo->EditArea().setWidth(240);
        const int wideLines = expectedWrappedLines(60, advance, 240);
        // At 240 pixels the 41 long paragraphs take wideLines each and the 360 short ones take one
        // each; the caret's line is the last, one less than the count.
        QCOMPARE(m_memo->GetCaretLine(), 41 * wideLines + 360 - 1);
        QCOMPARE(m_memo->GetLineCount(), 41 * wideLines + 360);
    }

    // Counting a loaded text's lines lays out only the blocks that may wrap, and gives the
    // count the layout of every block gives, at each width, lines just under or over it too.
    void theLineCountAfterALoadIsTheLaidOutCount() {
        // Pieces with varied advances: a double-byte character, a kerning pair, punctuation, a
        // tab, mixed widths with a blank, and half-width kana.
        const QString pieces[] = {QStringLiteral("あ"), QStringLiteral("AV"), QStringLiteral("W."),
                                  QStringLiteral("\tx"), QStringLiteral("漢ｱa "), QStringLiteral("ﾊﾟ")};
        QStringList blocks;
        // For every length from 0 to 59, each piece is repeated and cut to that many characters.
        // This makes 360 blocks whose wrap points fall just under or over each width.
        for (int length = 0; length < 60; ++length) {
            for (const QString& piece : pieces)
                blocks << piece.repeated(length / piece.size() + 1).left(length);
        }
        for (int i = 0; i < 300; ++i)
            blocks << QStringLiteral("short %1").arg(i);
        const std::string text = Cp932Codec::encode(blocks.join(QLatin1Char('\n')));
        showMemo(400, 200);
        const QTextDocument* doc = m_memo->document();
        const auto laidOut = [doc](int block) { return doc->findBlockByNumber(block).layout()->lineCount() > 0; };
        // useEditArea comes before setText, so the load itself happens at this width.
        for (const int width : {23, 64, 101, 150, 211, 300}) {
            useEditArea(width);
            m_memo->setText(text);
            const int counted = m_memo->GetLineCount();
            if (width > 100) // "short N" fits
                QVERIFY(!laidOut(doc->blockCount() - 150));
            // The plain text layout lays blocks out lazily; ensureBlockLayout forces each one, so
            // the sum is the true line count.
            const auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
            int lines = 0;
            for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next()) {
                layout->ensureBlockLayout(block);
                lines += block.layout()->lineCount();
            }
            // At least one block must wrap; otherwise the count would equal the block count and
            // prove nothing.
            QVERIFY(lines > doc->blockCount());
            QCOMPARE(counted, lines);
            // A second call returns the same count once every block is laid out.
            QCOMPARE(m_memo->GetLineCount(), lines);
        }
    }

    // keyClicks carries only Latin-1, so the rest of the text goes through typeText and the input
    // method.
    void typedTextPassesTheCp932Filter() {
        showMemo();
        m_memo->setFocus();
        QTest::keyClicks(m_memo.get(), "ab");
        // typeText sends the emoji as one event. The emoji and the Hangul syllable, which CP932
        // lacks, each turn into one ?.
        typeText(m_memo.get(), QStringLiteral("日本ｱ\U0001F600한"));
        // The input method's commit passes the same filter, so its emoji also becomes ?.
        commitFromInputMethod(m_memo.get(), QStringLiteral("語\U0001F600"));
        QCOMPARE(m_memo->text(), sjis("ab日本ｱ??語?"));
        QCOMPARE(m_memo->GetTextLength(), static_cast<int>(sjis("ab日本ｱ??語?").size()));
        QVERIFY(m_memo->isModified());
    }

    // `how` picks Ctrl+V, PasteSpecial or a drop; each must turn LF and lone CR into CR LF.
    void pasteMakesLineBreaks_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Ctrl+V, LF") << "key" << "a\nb" << QByteArray("a\r\nb");
        QTest::newRow("Ctrl+V, CR LF and lone CR") << "key" << "x\r\ny\rz" << QByteArray("x\r\ny\r\nz");
        QTest::newRow("PasteSpecial filters") << "special" << QStringLiteral("\U0001F600\n漢")
                                              << QByteArray::fromStdString(sjis("?\r\n漢"));
        QTest::newRow("drop") << "drop" << "c\nd" << QByteArray("c\r\nd");
    }

    void pasteMakesLineBreaks() {
        QFETCH(QString, how);
        QFETCH(QString, clipboard);
        QFETCH(QByteArray, expected);
        showMemo();
        m_memo->setFocus();
        // A drop sends enter, move and drop in that order, as a drag does. They go to the
        // viewport, which receives a scroll area's drag events; at (5, 5) the drop lands at the
        // start of the empty memo.
        if (how == QLatin1String("drop")) {
            QMimeData data;
            data.setText(clipboard);
            const QPoint at(5, 5);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_memo->viewport(), &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_memo->viewport(), &move);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_memo->viewport(), &drop);
        } else {
            // The clipboard text must make CanPaste true before anything is pasted.
            QApplication::clipboard()->setText(clipboard);
            QVERIFY(m_memo->CanPaste());
            if (how == QLatin1String("key"))
                QTest::keyClick(m_memo.get(), Qt::Key_V, Qt::ControlModifier);
            else
                m_memo->PasteSpecial();
        }
        QCOMPARE(QByteArray::fromStdString(m_memo->text()), expected);
        QCOMPARE(m_memo->GetTextLength(), expected.size());
    }

    // CanPaste is false for an empty clipboard and for one that holds only an image.
    void canPasteNeedsText() {
        QVERIFY(!m_memo->CanPaste());
        // The clipboard takes ownership of the QMimeData passed to setMimeData, so it is not
        // deleted here.
        auto* image = new QMimeData;
        image->setImageData(QImage(2, 2, QImage::Format_RGB32));
        QApplication::clipboard()->setMimeData(image);
        QVERIFY(!m_memo->CanPaste());
        // A read-only memo inserts nothing on PasteSpecial, even with text on the clipboard.
        m_memo->setReadOnly(true);
        QApplication::clipboard()->setText(QStringLiteral("x"));
        m_memo->PasteSpecial();
        QCOMPARE(m_memo->GetTextLength(), 0);
    }

    // Insert toggles between insert and overwrite, and insertModeChanged carries the new insert
    // mode.
    void insertKeyTogglesOverwrite() {
        m_memo->setText("abc");
        showMemo();
        m_memo->setFocus();
        QSignalSpy spy(m_memo.get(), &TExtMemo::insertModeChanged);
        QTest::keyClick(m_memo.get(), Qt::Key_Insert);
        QVERIFY(!m_memo->insertMode());
        QVERIFY(m_memo->overwriteMode());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        // setText left the caret at 0, so overwrite replaces a with x.
        QTest::keyClicks(m_memo.get(), "x");
        QCOMPARE(m_memo->text(), std::string("xbc"));
        QTest::keyClick(m_memo.get(), Qt::Key_Insert, Qt::ShiftModifier); // paste, not a toggle
        QVERIFY(!m_memo->insertMode());
        QTest::keyClick(m_memo.get(), Qt::Key_Insert);
        QVERIFY(m_memo->insertMode());
        QCOMPARE(spy.count(), 2);
        // Back in insert mode, y goes in at caret 1 without replacing anything.
        QTest::keyClicks(m_memo.get(), "y");
        QCOMPARE(m_memo->text(), std::string("xybc"));
    }

    void settingsKeepTheModifiedFlag_data() {
        QTest::addColumn<bool>("modified");
        QTest::newRow("clear") << false;
        QTest::newRow("set") << true;
    }

    // Runs once with the modified flag set and once with it clear; none of the settings below may
    // change it.
    void settingsKeepTheModifiedFlag() {
        QFETCH(bool, modified);
        m_memo->setText(sjis("タブ\tの行"));
        showMemo();
        m_memo->setModified(modified);
        // Tab stops are measured in advances of M.
        const qreal m = QFontMetricsF(m_memo->font()).horizontalAdvance(QLatin1Char('M'));
        m_memo->setTabWidth(4);
        QCOMPARE(m_memo->tabStopDistance(), 4 * m);
        m_memo->setTabWidth(4);
        // A repeated width and a width of 0 are both accepted; 0 makes the tab stop distance 0.
        m_memo->setTabWidth(0);
        QCOMPARE(m_memo->tabStopDistance(), 0.0);
        m_memo->setTabWidth(2);
        QFont bigger = m_memo->font();
        bigger.setPointSize(bigger.pointSize() * 2);
        // Doubling the font size recomputes the distance from the new M advance, using the kept
        // width of 2.
        m_memo->setFont(bigger);
        QCOMPARE(m_memo->tabStopDistance(), 2 * QFontMetricsF(bigger).horizontalAdvance(QLatin1Char('M')));
        useEditArea(150, 16);
        m_memo->EditArea().Margin().setTop(4);
        m_memo->setWordWrap(false);
        m_memo->setWordWrap(true);
        m_memo->setLineSelect(true);
        QCOMPARE(m_memo->isModified(), modified);
        QCOMPARE(m_memo->tabWidth(), 2);
    }

    // Margins, width and overflow are stored while the area is off and take effect only when it is
    // enabled.
    void editAreaSetsTheTextRectangle() {
        m_memo->setText("text");
        showMemo(400, 300);
        m_memo->setLineSelect(false);
        const QSize client = m_memo->viewport()->size();
        m_memo->EditArea().Margin().setLeft(20);
        m_memo->EditArea().Margin().setTop(5);
        m_memo->EditArea().Margin().setBottom(3);
        m_memo->EditArea().setOverFlow(16);
        m_memo->EditArea().setWidth(200);
        QCOMPARE(m_memo->viewport()->size(), client); // not yet enabled
        m_memo->EditArea().setEnabled(true);
        // Left 20 and top 5 come from the margins; the width is 200 plus the overflow of 16; the
        // height is the viewport's less the top 5 and the bottom 3.
        QCOMPARE(m_memo->GetEditRect(), QRect(20, 5, 216, client.height() - 8));
        QCOMPARE(m_memo->PosFromChar(0), QPoint(0, 0));
        // The first line is laid out 216 pixels wide, so the wrap width includes the overflow.
        QCOMPARE(m_memo->document()->firstBlock().layout()->lineAt(0).width(), 216.0);

        m_memo->EditArea().setWidth(100);
        // 100 plus the overflow of 16.
        QCOMPARE(m_memo->GetEditRect().width(), 116);
        m_memo->EditArea().setEnabled(false);
        m_memo->EditArea().setWidth(150);
        QCOMPARE(m_memo->GetEditRect().width(), 116); // the last rectangle stays
        m_memo->EditArea().setEnabled(true);
        // Enabling again applies the width set while the area was off: 150 + 16.
        QCOMPARE(m_memo->GetEditRect().width(), 166);

        m_memo->resize(500, 200);
        // After a resize, the viewport height follows the new contents less the 8 pixels of
        // margin; QTRY_COMPARE waits until the resize has been handled.
        QTRY_COMPARE(m_memo->viewport()->height(), m_memo->contentsRect().height() - 8); // margins kept
        QCOMPARE(m_memo->GetEditRect(), QRect(20, 5, 166, m_memo->contentsRect().height() - 8));

        m_memo->setWordWrap(false);
        // Without wrap, the text rectangle starts at the viewport's corner.
        QCOMPARE(m_memo->GetEditRect().topLeft(), QPoint(0, 0));
        QCOMPARE(m_memo->EditArea().width(), 150); // wrapping off drops the rectangle, not the values
    }

    // Each row gives the stored left margin and the margin applied once the area is enabled.
    void lineSelectRaisesTheLeftMargin_data() {
        QTest::addColumn<bool>("lineSelect");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("applied");
        QTest::newRow("below 10 with LineSelect") << true << 3 << 10;
        QTest::newRow("above 10 with LineSelect") << true << 12 << 12;
        QTest::newRow("without LineSelect") << false << 3 << 3;
    }

    // With LineSelect, the applied left margin is at least 10; without it, the margin is used as
    // given.
    void lineSelectRaisesTheLeftMargin() {
        QFETCH(bool, lineSelect);
        QFETCH(int, left);
        QFETCH(int, applied);
        showMemo();
        m_memo->setLineSelect(lineSelect);
        m_memo->EditArea().Margin().setLeft(left);
        QCOMPARE(m_memo->EditArea().Margin().left(), left); // stored as given until applied
        m_memo->EditArea().setWidth(100);
        m_memo->EditArea().setEnabled(true);
        QCOMPARE(m_memo->EditArea().Margin().left(), applied);
        QCOMPARE(m_memo->GetEditRect().left(), applied);
    }

    // The strip left of the text selects display lines with the real mouse: a press selects the
    // line beside it, a drag (which goes on over the text) extends by whole lines.
    void lineSelectStripSelectsDisplayLines_data() {
        // Each row gives display lines by index: where the press is, where the drag goes, and
        // which lines the selection must cover.
        QTest::addColumn<int>("pressLine");
        QTest::addColumn<int>("moveLine"); // -1: no drag
        QTest::addColumn<int>("firstLine");
        QTest::addColumn<int>("lastLine");
        QTest::addColumn<bool>("caretAtStart");
        QTest::newRow("click a paragraph of one line") << 0 << -1 << 0 << 0 << false;
        QTest::newRow("click inside a wrapped paragraph") << 2 << -1 << 2 << 2 << false;
        QTest::newRow("drag down over the text") << 1 << 3 << 1 << 3 << false;
        QTest::newRow("drag up") << 3 << 1 << 1 << 3 << true;
        QTest::newRow("drag back to where it began") << 2 << 2 << 2 << 2 << false;
        QTest::newRow("click the last line") << 5 << -1 << 5 << 5 << false;
    }

    void lineSelectStripSelectsDisplayLines() {
        QFETCH(int, pressLine);
        QFETCH(int, moveLine);
        QFETCH(int, firstLine);
        QFETCH(int, lastLine);
        QFETCH(bool, caretAtStart);
        std::string paragraph;
        for (int i = 0; i < 12; ++i)
            paragraph += "word ";
        // The lines are 0 "first", 1 to 3 the wrapped paragraph of twelve "word ", 4 "last" and 5
        // "end".
        m_memo->setText("first\r\n" + paragraph + "\r\nlast\r\nend");
        showMemo(400, 300);
        m_memo->EditArea().Margin().setLeft(3); // the strip takes 10 pixels
        m_memo->EditArea().setWidth(120);
        m_memo->EditArea().setEnabled(true);
        QCOMPARE(m_memo->GetLineCount(), 6); // the paragraph wraps to lines 1 to 3
        QCOMPARE(m_memo->LineIndex(4), static_cast<int>(7 + paragraph.size() + 2));

        const QRect text = m_memo->viewport()->geometry();
        // The vertical middle of a display line in the memo's coordinates: the viewport's top,
        // plus the line's y in the viewport, plus half a line.
        const auto lineY = [&](int line) {
            return text.top() + m_memo->PosFromChar(m_memo->LineIndex(line)).y() +
                   m_memo->fontMetrics().height() / 2;
        };
        // Four pixels left of the viewport, inside the strip.
        const QPoint press(text.left() - 4, lineY(pressLine));
        QTest::mousePress(m_memo.get(), Qt::LeftButton, Qt::NoModifier, press);
        QPoint release = press;
        if (moveLine >= 0) {
            // The drag first moves over the text on the pressed line, then on to the target line.
            release = QPoint(text.left() + 30, lineY(moveLine)); // over the text
            QTest::mouseMove(m_memo.get(), QPoint(text.left() + 30, lineY(pressLine)));
            QTest::mouseMove(m_memo.get(), release);
        }
        QTest::mouseRelease(m_memo.get(), Qt::LeftButton, Qt::NoModifier, release);
        QTest::mouseMove(m_memo.get(), QPoint(text.left() + 60, lineY(0))); // no button: no change

        const int start = m_memo->LineIndex(firstLine);
        // A selection that includes the last line runs to the end of the text, since no line
        // follows it.
        const int end = lastLine + 1 < m_memo->GetLineCount() ? m_memo->LineIndex(lastLine + 1)
                                                              : m_memo->GetTextLength();
        QCOMPARE(m_memo->selStart(), start);
        QCOMPARE(m_memo->selLength(), end - start);
        const QTextCursor cursor = m_memo->textCursor();
        // An upward drag leaves the caret at the start of the selection; otherwise the caret is at
        // its end.
        QCOMPARE(cursor.position() == cursor.selectionStart(), caretAtStart);
        QVERIFY(m_memo->hasFocus());
    }

    // The strip is there whenever LineSelect is, without an edit area and without wrap too.
    void theLineSelectStripNeedsNoEditArea() {
        // Runs with and without wrap; init gives a fresh memo each time, with LineSelect on and no
        // edit area.
        for (const bool wrap : {true, false}) {
            init();
            m_memo->setText("first\r\nsecond\r\nthird");
            m_memo->setWordWrap(wrap);
            showMemo(400, 300);
            QVERIFY(!m_memo->EditArea().enabled());
            const QRect text = m_memo->viewport()->geometry();
            QVERIFY2(text.left() >= 10, wrap ? "wrap" : "no wrap");
            const int lineHeight = m_memo->fontMetrics().height();
            const QPoint beside(text.left() - 9, text.top() + lineHeight + lineHeight / 2); // line 1
            QTest::mousePress(m_memo.get(), Qt::LeftButton, Qt::NoModifier, beside);
            const QPoint below(text.left() + 20, text.top() + 2 * lineHeight + lineHeight / 2);
            QTest::mouseMove(m_memo.get(), below);
            QTest::mouseRelease(m_memo.get(), Qt::LeftButton, Qt::NoModifier, below);
            QCOMPARE(m_memo->selStart(), 7);
            QCOMPARE(m_memo->selLength(), m_memo->GetTextLength() - 7);
            m_memo->setLineSelect(false);
            // Turning LineSelect off removes the 10-pixel strip, which moves the viewport left by
            // 10.
            QCOMPARE(m_memo->viewport()->geometry().left(), text.left() - 10);
        }
    }

    // Without LineSelect, a 10-pixel left margin is no strip, and clicks in it go unhandled.
    void withoutLineSelectTheLeftMarginSelectsNothing() {
        m_memo->setText("first\r\nsecond");
        showMemo(400, 300);
        m_memo->setLineSelect(false);
        m_memo->EditArea().Margin().setLeft(10);
        m_memo->EditArea().setWidth(200);
        m_memo->EditArea().setEnabled(true);
        m_memo->setSelection(3, 0);
        const QRect text = m_memo->viewport()->geometry();
        // Left to the parent, as a frame's clicks are.
        QTest::ignoreMessage(QtWarningMsg, "Mouse event \"MousePress\" not accepted by receiving widget");
        QTest::ignoreMessage(QtWarningMsg, "Mouse event \"MouseRelease\" not accepted by receiving widget");
        QTest::mouseClick(m_memo.get(), Qt::LeftButton, Qt::NoModifier, QPoint(text.left() - 4, text.top() + 2));
        QCOMPARE(m_memo->selStart(), 3);
        QCOMPARE(m_memo->selLength(), 0);
    }

    // 400 paragraphs of one line each, so every display line has the same height.
    void scrollingCountsDisplayLines() {
        std::string text;
        for (int i = 0; i < 400; ++i)
            text += "line " + std::to_string(i) + "\r\n";
        m_memo->setText(text);
        showMemo(400, 200);
        m_memo->setFirstVisibleLine(50);
        QCOMPARE(m_memo->GetFirstVisibleLine(), 50);
        // LineScroll(0, 5) moves the view five lines down.
        m_memo->LineScroll(0, 5);
        QCOMPARE(m_memo->GetFirstVisibleLine(), 55);
        m_memo->Scroll(TExtMemo::LineUp);
        QCOMPARE(m_memo->GetFirstVisibleLine(), 54);
        // A page is more than six lines here, and PageUp after PageDown returns to the same line.
        m_memo->Scroll(TExtMemo::PageDown);
        const int afterPage = m_memo->GetFirstVisibleLine();
        QVERIFY(afterPage > 60);
        m_memo->Scroll(TExtMemo::PageUp);
        QCOMPARE(m_memo->GetFirstVisibleLine(), 54);

        const int top = m_memo->GetFirstVisibleLine();
        QCOMPARE(m_memo->PosFromChar(m_memo->LineIndex(top)).y(), 0);
        // A line's height is the y of the next line, since the top line is at 0.
        const int lineHeight = m_memo->PosFromChar(m_memo->LineIndex(top + 1)).y();
        QVERIFY(lineHeight > 0);
        // Lines far below and far above the view, never painted, still get a y equal to their
        // distance in lines times the line height.
        QCOMPARE(m_memo->PosFromChar(m_memo->LineIndex(top + 100)).y(), 100 * lineHeight);
        QCOMPARE(m_memo->PosFromChar(m_memo->LineIndex(top - 20)).y(), -20 * lineHeight);
        const int byteOffset = m_memo->LineIndex(top + 3) + 2;
        QTextCursor cursor(m_memo->document());
        cursor.setPosition(m_memo->positionOfByteOffset(byteOffset));
        QCOMPARE(m_memo->PosFromChar(byteOffset), m_memo->cursorRect(cursor).topLeft());
        const QPoint at = m_memo->PosFromChar(byteOffset);
        // One pixel right of a character's top left and half a line down still hits that
        // character.
        QCOMPARE(m_memo->CharFromPos(at.x() + 1, at.y() + lineHeight / 2), byteOffset);

        m_memo->setSelStart(m_memo->LineIndex(300));
        m_memo->ScrollCaret();
        const int first = m_memo->GetFirstVisibleLine();
        QVERIFY(first <= 300 && 300 < first + m_memo->viewport()->height() / lineHeight);
    }

    // One paragraph of 800 double-byte characters wraps into many display lines.
    void firstVisibleLineInsideAWrappedParagraph() {
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += sjis("折り返し");
        text += "\r\nnext";
        m_memo->setText(text);
        showMemo(300, 100);
        useEditArea(100);
        QVERIFY(m_memo->GetLineCount() > 10);
        m_memo->setFirstVisibleLine(6);
        QCOMPARE(m_memo->GetFirstVisibleLine(), 6);
        // The block at the top left of the view is still block 0.
        QCOMPARE(m_memo->cursorForPosition(QPoint(0, 0)).blockNumber(), 0);
        QVERIFY(std::abs(m_memo->PosFromChar(m_memo->LineIndex(6)).y()) <= 1); // Qt scrolls in whole pixels
    }

    // The memo rewrites the preedit formats from the input method with its own IME colours.
    void imeColorsRewriteThePreedit() {
        showMemo();
        m_memo->setFocus();
        QTextCharFormat raw;
        raw.setFontUnderline(true);
        QTextCharFormat target; // as ibus and fcitx5 mark the clause being converted
        target.setBackground(Qt::darkBlue);
        target.setForeground(Qt::white);
        // Sends a two-character preedit with the given formats and returns the formats in the
        // layout of the caret's block, where the preedit's formats end up.
        const auto preeditFormats = [&](const QList<QInputMethodEvent::Attribute>& attributes) {
            QInputMethodEvent event(QStringLiteral("かな"), attributes);
            QApplication::sendEvent(m_memo.get(), &event);
            return m_memo->textCursor().block().layout()->formats();
        };
        // A TextFormat attribute for one character, starting at `start`.
        const auto clause = [](int start, const QTextCharFormat& format) {
            return QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, start, 1,
                                                QVariant::fromValue<QTextFormat>(format));
        };
        // Both clauses are only underlined, so no clause is marked as the target.
        const QList<QInputMethodEvent::Attribute> typing = {clause(0, raw), clause(1, raw)};
        // The first clause carries the target's background.
        const QList<QInputMethodEvent::Attribute> converting = {clause(0, target), clause(1, raw)};

        // Default colours.
        TImeColors defaults;
        m_memo->setImeColors(defaults); // the same sets: nothing is applied
        QList<QTextLayout::FormatRange> formats = preeditFormats(converting);
        QCOMPARE(formats.size(), 2);
        QCOMPARE(formats[0].format.background().color(), QColor(Qt::darkBlue));

        // Each set its own colours ($00BBGGRR): blue, green, red and magenta text.
        TImeColors colors;
        // Untransfered colours raw input, WatchingTransfered the target clause, and Transfered the
        // other converted clauses, which are also bold and underlined; WatchingUntransfered is set
        // but not checked here.
        colors.Untransfered().setIcText(0xFF0000);
        colors.WatchingTransfered().setIcText(0x00FF00);
        colors.WatchingTransfered().setIcBackground(0xFFFF00);
        colors.Transfered().setIcText(0x0000FF);
        colors.Transfered().setIcBackground(0xFFFFFF);
        colors.Transfered().setStyle(IniValues::fsBold | IniValues::fsUnderline);
        colors.WatchingUntransfered().setIcText(0xFF00FF);
        m_memo->setImeColors(colors);
        // With no target, every clause counts as raw input and gets the Untransfered text colour.
        formats = preeditFormats(typing);
        QCOMPARE(formats.size(), 2);
        for (const auto& range : formats)
            QCOMPARE(range.format.foreground().color(), QColor(Qt::blue)); // raw input
        // Once a target exists, the clause beside it counts as converted and takes the Transfered
        // colours and style.
        formats = preeditFormats(converting);
        QCOMPARE(formats.size(), 2);
        QCOMPARE(formats[0].format.foreground().color(), QColor(Qt::green)); // the target
        QCOMPARE(formats[0].format.background().color(), QColor(Qt::cyan));
        QCOMPARE(formats[1].format.foreground().color(), QColor(Qt::red)); // converted, not the target
        QCOMPARE(formats[1].format.background().color(), QColor(Qt::white));
        QCOMPARE(formats[1].format.fontWeight(), int(QFont::Bold));
        QVERIFY(formats[1].format.fontUnderline());

        // ibus underlines the whole composition and lays the target's colours over its clause.
        formats = preeditFormats({QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, 2,
                                                               QVariant::fromValue<QTextFormat>(raw)),
                                  clause(0, target)});
        // Ranges may overlap, so the check looks for a green range on the target clause and a red
        // range covering the second character, however the rewrite split them.
        bool targetShown = false;
        bool otherShown = false;
        for (const auto& range : formats) {
            const QColor text = range.format.foreground().color();
            targetShown |= range.start == 0 && range.length == 1 && text == QColor(Qt::green);
            otherShown |= range.start <= 1 && range.start + range.length > 1 && text == QColor(Qt::red);
        }
        QVERIFY(targetShown);
        QVERIFY(otherShown);

        // ImeColors gives the memo's own set, so a change made there applies to the next preedit
        // without calling setImeColors.
        m_memo->ImeColors().Transfered().setIcBackground(0x00FF00);
        QCOMPARE(preeditFormats(converting)[1].format.background().color(), QColor(Qt::green));
        QCOMPARE(m_memo->GetTextLength(), 0); // a preedit is not text
    }

    // The line after the caret's, told from the caret's block alone, is the one LineIndex
    // gives: inside a wrapped block, at a join, at a line break and on the last line.
    void nextLineIndexIsTheLineAfterTheCaret() {
        // Three joined blocks of letters, then "short", then a 300-byte last paragraph, all
        // wrapped at 200 pixels.
        const std::string text = letters(5000) + "\r\nshort\r\n" + letters(300);
        m_memo->setText(text);
        showMemo();
        useEditArea(200);
        // The byte offset of the first join, where block 1 starts.
        const int join =
            m_memo->byteOffsetOfPosition(m_memo->document()->findBlockByNumber(1).position());
        const int lastLine = m_memo->GetLineCount() - 1;
        QVERIFY(m_memo->LineFromChar(join - 1) > 2);
        // Offsets inside the first line, on both sides of the join, the CR at 5000, the start of
        // "short" at 5002, the start of the last paragraph at 5009, both sides of where its last
        // display line begins, and the end.
        for (const int at :
             {0, 7, join - 1, join, 5000, 5002, 5009, m_memo->LineIndex(lastLine) - 1,
              m_memo->LineIndex(lastLine), static_cast<int>(text.size())}) {
            m_memo->setSelStart(at);
            const int line = m_memo->GetCaretLine();
            QVERIFY2(m_memo->NextLineIndex() ==
                         (line == lastLine ? -1 : m_memo->LineIndex(line + 1)),
                     qPrintable(QString::number(at)));
        }
        // The loop ends with the caret at the end, on the last line, where no next line exists.
        QCOMPARE(m_memo->NextLineIndex(), -1);
    }

    // A long line is several display blocks with no break between them: the bytes, the byte
    // offsets and the lines after it are those of one line.
    void longLineIsShownInJoinedBlocks() {
        // 10000 letters make five blocks, "next" makes one, and 5000 kana (10000 bytes) make
        // three.
        const std::string longLetters = letters(10000);
        std::string kana;
        for (int i = 0; i < 5000; ++i)
            kana += sjis("あ");
        const std::string text = longLetters + "\r\nnext\r\n" + kana;
        m_memo->setText(text);
        showMemo();
        const QTextDocument* doc = m_memo->document();
        QCOMPARE(doc->blockCount(), 5 + 1 + 3); // display blocks of at most 2048 characters
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            QVERIFY(block.length() - 1 <= 2048);
        QCOMPARE(m_memo->text(), text);
        QCOMPARE(m_memo->GetTextLength(), static_cast<int>(text.size()));
        // Block 7 is the second kana block, a full 2048 characters.
        QCOMPARE(doc->findBlockByNumber(7).text(), QString(2048, QChar(u'あ')));

        // Both sides of a join are the same byte; the first byte after it starts the next block.
        const QTextBlock second = doc->findBlockByNumber(1);
        QCOMPARE(m_memo->byteOffsetOfPosition(second.position()), 2048);
        QCOMPARE(m_memo->byteOffsetOfPosition(second.position() - 1), 2048);
        // A byte at a join maps to the start of the later block, not to the end of the earlier
        // one.
        QCOMPARE(m_memo->positionOfByteOffset(2048), second.position());
        // Byte 10002 comes after the long line and its CR LF: it is the start of "next", block 5.
        QCOMPARE(m_memo->positionOfByteOffset(10002), doc->findBlockByNumber(5).position());
        // Byte 10008 comes after "next\r\n"; 2048 kana (4096 bytes) further on, block 7 begins.
        QCOMPARE(m_memo->positionOfByteOffset(10008 + 2048 * 2), doc->findBlockByNumber(7).position());
        QCOMPARE(m_memo->LineIndex(m_memo->LineFromChar(10002)), 10002);
        // The kana line directly follows "next".
        QCOMPARE(m_memo->LineFromChar(10008), m_memo->LineFromChar(10002) + 1);

        // Copied across a join: no line break appears.
        m_memo->setSelection(2042, 12);
        QCOMPARE(m_memo->selLength(), 12);
        // Bytes 2042 to 2053 span the first join, and the copy has no break in it.
        m_memo->copy();
        QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(longLetters.substr(2042, 12)));
        // Bytes 9998 to 10003 are the last two letters, the CR LF and the first two letters of
        // "next"; the clipboard shows the break as LF.
        m_memo->setSelection(9998, 6);
        m_memo->copy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("op\nne"));
    }

    // Keys and pastes at and across a join keep the text exact.
    void editsAtAJoinKeepTheText() {
        const std::string line = letters(6000); // blocks of 2048, 2048 and 1904: joins at 2048 and 4096
        // Each case names an edit and the bytes text() must return after it.
        struct Case {
            const char* name;
            std::function<void()> edit;
            std::string expected;
            std::string text = {}; // when not `line`
        };
        const auto caretAtByte = [&](int byteOffset) { m_memo->setSelStart(byteOffset); };
        // The caret at the end of block 1, before its join with block 2: the same byte, 4096, as
        // the start of block 2, reached from the other side.
        const auto caretBeforeJoin = [&] { putCaretAtPosition(endOfBlockBefore(2)); };
        const auto key = [&](Qt::Key k) { QTest::keyClick(m_memo.get(), k); };
        // Takes the text by value and returns it with `erase` bytes at `at` replaced by `insert`.
        const auto with = [&](std::string text, size_t at, size_t erase, const std::string& insert) {
            return text.replace(at, erase, insert);
        };
        // Backspace at the join removes byte 4095, while Delete on either side removes byte 4096.
        // Typing and Enter on either side both go in at byte 4096.
        const Case cases[] = {
            {"type at the join", [&] { caretAtByte(4096); QTest::keyClicks(m_memo.get(), "Z"); },
             with(line, 4096, 0, "Z")},
            {"type before the join", [&] { caretBeforeJoin(); QTest::keyClicks(m_memo.get(), "Z"); },
             with(line, 4096, 0, "Z")},
            {"Backspace at the join", [&] { caretAtByte(4096); key(Qt::Key_Backspace); }, with(line, 4095, 1, "")},
            {"Delete before the join", [&] { caretBeforeJoin(); key(Qt::Key_Delete); }, with(line, 4096, 1, "")},
            {"Delete at the join", [&] { caretAtByte(4096); key(Qt::Key_Delete); }, with(line, 4096, 1, "")},
            {"Enter at the join", [&] { caretAtByte(4096); key(Qt::Key_Return); }, with(line, 4096, 0, "\r\n")},
            {"Enter before the join", [&] { caretBeforeJoin(); key(Qt::Key_Return); }, with(line, 4096, 0, "\r\n")},
            {"Enter in a joined block", [&] { caretAtByte(5000); key(Qt::Key_Return); }, with(line, 5000, 0, "\r\n")},
            {"overwrite before the join",
             [&] { key(Qt::Key_Insert); caretBeforeJoin(); QTest::keyClicks(m_memo.get(), "Z"); key(Qt::Key_Insert); },
             with(line, 4096, 1, "Z")},
            {"type over a selection across the join",
             [&] { m_memo->setSelection(4090, 12); QTest::keyClicks(m_memo.get(), "Z"); }, with(line, 4090, 12, "Z")},
            {"delete a selection across the join",
             [&] { m_memo->setSelection(4090, 12); key(Qt::Key_Delete); }, with(line, 4090, 12, "")},
            {"paste lines at the join",
             [&] { caretAtByte(4096); QApplication::clipboard()->setText(QStringLiteral("p\nq")); m_memo->PasteSpecial(); },
             with(line, 4096, 0, "p\r\nq")},
            {"paste a long line",
             [&] { caretAtByte(100); QApplication::clipboard()->setText(QString(9000, QLatin1Char('Q'))); m_memo->PasteSpecial(); },
             with(line, 100, 0, std::string(9000, 'Q'))},
            {"paste a long line over the join, then undo it and redo it",
             [&] {
                 // 200 bytes over the join are replaced by a 9000-byte line and a break; the undo
                 // and then the redo must give the pasted text again.
                 m_memo->setSelection(4000, 200);
                 QApplication::clipboard()->setText(QString(9000, QLatin1Char('Q')) + QStringLiteral("\nr"));
                 m_memo->PasteSpecial();
                 m_memo->Undo();
                 m_memo->redo();
             },
             with(line, 4000, 200, std::string(9000, 'Q') + "\r\nr")},
            {"delete from a line start into a joined block",
             [&] { m_memo->setSelection(3, 4096); key(Qt::Key_Delete); }, "p\r\n" + line.substr(4096), "p\r\n" + line},
            {"cut from a joined block start into the next line",
             [&] { m_memo->setSelection(4096, 1906); m_memo->cut(); }, line.substr(0, 4096) + "q", line + "\r\nq"},
            {"type over from a line start into a joined block",
             [&] { m_memo->setSelection(3, 4100); QTest::keyClicks(m_memo.get(), "Z"); },
             "p\r\nZ" + line.substr(4100), "p\r\n" + line},
            {"line breaks put in through a cursor of the document",
             [&] {
                 QTextCursor cursor(m_memo->document());
                 cursor.setPosition(m_memo->positionOfByteOffset(5000));
                 cursor.insertText(QStringLiteral("x\ny"));
             },
             with(line, 5000, 0, "x\r\ny")},
            {"Enter at the join undone", [&] { caretAtByte(4096); key(Qt::Key_Return); m_memo->Undo(); }, line},
            {"drop a long line",
             [&] {
                 QMimeData data;
                 data.setText(QString(9000, QLatin1Char('Q')));
                 const QPoint at(1, 1);
                 QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(m_memo->viewport(), &enter);
                 QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(m_memo->viewport(), &move);
                 QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(m_memo->viewport(), &drop);
             },
             with(line, 0, 0, std::string(9000, 'Q'))},
        };
        // Each case starts from a fresh memo, shown and focused, so key events reach it and no
        // state passes from one case to the next.
        for (const Case& c : cases) {
            init();
            m_memo->setText(c.text.empty() ? line : c.text);
            showMemo();
            m_memo->setFocus();
            c.edit();
            // Both the bytes and the byte length must match, and the blocks must keep the
            // invariants that expectSoundBlocks checks.
            QVERIFY2(m_memo->text() == c.expected, c.name);
            QVERIFY2(m_memo->GetTextLength() == static_cast<int>(c.expected.size()), c.name);
            expectSoundBlocks(c.name);
            QCoreApplication::processEvents(); // nothing is left to mend later
            QVERIFY2(m_memo->text() == c.expected, c.name);
            // What is stored reads back as the same text.
            const std::string stored = m_memo->text();
            // Loading the stored bytes again must give them back, so the edit left nothing that
            // only the live memo can show.
            m_memo->setText(stored);
            QVERIFY2(m_memo->text() == c.expected, c.name);
        }
    }

    // Bytes put in place of the selection: one undo step, the caret after them, the memo
    // modified; line breaks and long lines as a load makes them.
    void setSelTextReplacesTheSelection() {
        const std::string line = letters(6000); // joins at 2048 and 4096
        // Each case gives a starting text, a byte selection, the bytes put in, the expected text
        // and the caret byte afterwards.
        struct Case {
            const char* name;
            std::string text;
            int selStart;
            int selLength;
            std::string inserted;
            std::string expected;
            int caret;
        };
        const std::string kanji = sjis("漢字");
        // Carets count the inserted bytes with every break as CR LF. "x\r\ny\rz\nw" becomes 10
        // bytes, so the caret lands at 11; "\n\r\r\n" is three breaks, six bytes.
        const Case cases[] = {
            {"at the caret", "abc\r\ndef", 2, 0, "XY", "abXYc\r\ndef", 4},
            {"over a selection across lines", "abc\r\ndef\r\nghi", 2, 6, "Z", "abZ\r\nghi", 3},
            {"over a selection across a join", line, 4090, 12, "Z", line.substr(0, 4090) + "Z" + line.substr(4102), 4091},
            {"right over one joined block", line, 2048, 2048, "Z", line.substr(0, 2048) + "Z" + line.substr(4096), 2049},
            {"nothing over one joined block", line, 2048, 2048, "", line.substr(0, 2048) + line.substr(4096), 2048},
            {"lines at a join", line, 4096, 0, "p\r\nq", line.substr(0, 4096) + "p\r\nq" + line.substr(4096), 4100},
            {"a long line", "ab", 1, 0, std::string(9000, 'Q'), "a" + std::string(9000, 'Q') + "b", 9001},
            {"a long line with a break over a join", line, 4000, 200, std::string(5000, 'Q') + "\nr",
             line.substr(0, 4000) + std::string(5000, 'Q') + "\r\nr" + line.substr(4200), 9003},
            {"CR LF, lone CR and lone LF", "ab", 1, 0, "x\r\ny\rz\nw", "ax\r\ny\r\nz\r\nwb", 11},
            {"a break at the end", "abc", 0, 3, "x\r\n", "x\r\n", 3},
            {"breaks only", "ab", 1, 0, "\n\r\r\n", "a\r\n\r\n\r\nb", 7},
            {"double-byte into double-byte", kanji, 2, 0, sjis("ｱ仮"), sjis("漢ｱ仮字"), 5},
            {"undecodable bytes", "ab", 1, 0, "\x80\xfd\xff\x81\x20\x88", "a\x80\xfd\xff\x81\x20\x88" "b", 7},
            {"nothing deletes the selection", "abc\r\ndef", 1, 5, "", "aef", 1},
        };
        // ClearUndo after loading leaves setSelText as the only undo step, which undo must take
        // back entirely.
        for (const Case& c : cases) {
            init();
            m_memo->setText(c.text);
            m_memo->ClearUndo();
            showMemo();
            m_memo->setSelection(c.selStart, c.selLength);
            QVERIFY2(m_memo->selLength() == c.selLength, c.name);
            m_memo->setSelText(c.inserted);
            QVERIFY2(m_memo->text() == c.expected, c.name);
            QVERIFY2(m_memo->GetTextLength() == static_cast<int>(c.expected.size()), c.name);
            // The caret sits just after the inserted bytes, with nothing selected.
            QVERIFY2(m_memo->selStart() == c.caret, c.name);
            QVERIFY2(m_memo->selLength() == 0, c.name);
            QVERIFY2(m_memo->isModified(), c.name);
            expectSoundBlocks(c.name);
            QCoreApplication::processEvents(); // nothing is left to mend later
            QVERIFY2(m_memo->text() == c.expected, c.name);
            m_memo->Undo();
            QVERIFY2(m_memo->text() == c.text, c.name);
            QVERIFY2(!m_memo->CanUndo(), c.name);
            // redo puts the same bytes back.
            m_memo->redo();
            QVERIFY2(m_memo->text() == c.expected, c.name);
        }
    }

    // Large and long insertions go in piece by piece; the blocks come out as inserting the text
    // whole and cutting it afterwards makes them, also where the cuts fall in the text before
    // or after the caret, across pieces and at double-byte characters and blanks near a cut.
    void setSelTextCutsBlocksAsAWholeInsertion() {
        // These inputs run to hundreds of thousands of bytes, so the insertion goes in as several
        // pieces and the blocks are cut at 2048 characters.
        const std::string kanji = sjis("漢字かな");
        std::string wide; // double-byte characters, with a blank now and then
        // Double-byte characters until 300000 bytes, with a blank in place of every 997th group.
        for (int i = 0; wide.size() < 300000; ++i)
            wide += i % 997 == 0 ? std::string(" ") : kanji;
        std::string odd; // raw lead bytes before CR, LF and ASCII, and an unassigned pair
        // Raw bytes and ASCII, repeated until 140000 bytes.
        for (int i = 0; odd.size() < 140000; ++i)
            odd += i % 5 == 0 ? "\x81 x\x85\x40" : "ab\xfc";
        // Blanks at varied distances from the block cuts, in a line of 75005 bytes.
        const std::string blanks = letters(2000) + "    " + letters(3000) + " " + letters(70000);
        struct Case {
            const char* name;
            std::string text;
            int selStart;
            int selLength;
            std::string inserted;
        };
        const Case cases[] = {
            {"a long line into an empty memo", "", 0, 0, letters(200000)},
            {"a long line into an empty memo, ended", "", 0, 0, letters(200000) + "\r\n"},
            {"double-byte characters across pieces", "ab", 1, 0, wide},
            {"raw bytes across pieces", "ab", 1, 0, odd + "\r" + odd + "\n" + odd},
            {"blanks near the cuts", "", 0, 0, blanks + "\r\n" + blanks},
            {"cuts in the text before the caret", letters(3000), 3000, 0, letters(5000)},
            {"cuts in the text after the caret", letters(3000), 0, 0, letters(1500)},
            {"cuts on both sides of a short text", letters(4000), 2000, 0, "x"},
            {"nothing between two halves", letters(3500), 1700, 0, ""},
            {"long lines around short ones", letters(3000), 1000, 10,
             letters(9000) + "\r\nshort\nlines\r" + letters(7000) + "\r\n" + letters(5000)},
            {"many short lines", "head\r\ntail", 6, 0, [] {
                 std::string lines;
                 for (int i = 0; i < 30000; ++i)
                     lines += "line " + std::to_string(i) + "\r\n";
                 return lines;
             }()},
            {"at a join, in a joined block", letters(6000), 2048, 0, "p\r\nq" + letters(3000)},
            {"inside a joined block", letters(6000), 3000, 1000, letters(2500) + "\nr"},
        };
        for (const Case& c : cases) {
            init();
            m_memo->setText(c.text);
            m_memo->ClearUndo();
            showMemo();
            m_memo->setSelection(c.selStart, c.selLength);
            // The selection in document positions, used to find the blocks it touches.
            const QTextCursor selection = m_memo->textCursor();
            const QTextBlock firstBlock = m_memo->document()->findBlock(selection.selectionStart());
            const QTextBlock lastBlock = m_memo->document()->findBlock(selection.selectionEnd());
            // The expected characters: breaks normalised to CR LF and decoded, then each CR LF
            // turned into one LF, since insertedWhole splits on LF.
            QString inserted = Cp932Codec::decode(withCrLf(c.inserted));
            inserted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // The blocks that inserting the text whole and then cutting it would give, computed
            // from the shape before the edit.
            const std::vector<BlockShape> expected =
                insertedWhole(blockShape(), firstBlock.blockNumber(), selection.selectionStart() - firstBlock.position(),
                              lastBlock.blockNumber(), selection.selectionEnd() - lastBlock.position(), inserted);
            const std::vector<BlockShape> old = blockShape();
            m_memo->setSelText(c.inserted);
            QVERIFY2(blockShape() == expected, c.name);
            // The caret moves forward by the inserted bytes, with every break counted as CR LF.
            QVERIFY2(m_memo->selStart() == c.selStart + static_cast<int>(withCrLf(c.inserted).size()), c.name);
            QVERIFY2(m_memo->selLength() == 0, c.name);
            QCoreApplication::processEvents();
            QVERIFY2(blockShape() == expected, c.name);
            // Undo restores the shape from before the edit and leaves nothing more to undo.
            m_memo->Undo();
            QVERIFY2(blockShape() == old, c.name);
            QVERIFY2(!m_memo->CanUndo(), c.name);
        }
    }

    // Lines read piece by piece go in as the same bytes given whole do, wherever the pieces
    // cut them: inside a CR LF, a double-byte character, a raw lead byte or a long line.
    void setSelLinesFromPiecesAsFromTheWholeBytes() {
        // Double-byte groups, each followed by a raw byte, until 9000 bytes.
        std::string wide;
        while (wide.size() < 9000)
            wide += sjis("漢字かな") + "\x81";
        // Texts with breaks of each kind, raw bytes next to breaks, long lines, and an empty text.
        const std::string texts[] = {"", "x", "x\r\n", "x\ry\nz\r", "\r\n\r\n", "\x81\r\n\x82", wide + "\r" + wide,
                                     letters(9000) + "\r\nshort\nlines\r" + letters(7000) + "\x88"};
        for (const std::string& text : texts) {
            init();
            m_memo->setText("ab");
            m_memo->setSelection(1, 0);
            // Giving the whole bytes at once yields the reference text, block shape and caret.
            m_memo->setSelLines(text);
            const std::string expected = m_memo->text();
            const std::vector<BlockShape> shape = blockShape();
            const int caret = m_memo->selStart();
            // Piece sizes that split CR LF, double-byte characters and raw lead bytes at every
            // position, plus one size larger than a block.
            for (const size_t pieceBytes : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(4097)}) {
                init();
                m_memo->setText("ab");
                m_memo->setSelection(1, 0);
                std::string_view rest = text;
                // The reader fills `into` with at most `byteCount` bytes and returns how many it
                // gave; once `rest` is empty it returns 0, which ends the input.
                m_memo->setSelLinesFrom([&rest, pieceBytes](char* into, size_t byteCount) {
                    const size_t n = std::min({byteCount, pieceBytes, rest.size()});
                    std::memcpy(into, rest.data(), n);
                    rest.remove_prefix(n);
                    return n;
                });
                const QByteArray name = QByteArray::number(text.size()) + " bytes in pieces of " +
                                        QByteArray::number(static_cast<qulonglong>(pieceBytes));
                QVERIFY2(m_memo->text() == expected, name.constData());
                QVERIFY2(blockShape() == shape, name.constData());
                QVERIFY2(m_memo->selStart() == caret, name.constData());
            }
        }
    }

    // A text template's lines: each line followed by a line break, the last one too when it is
    // not empty, as setSelText of the text form read whole puts them.
    void setSelLinesEndsTheLastLine() {
        struct Case {
            const char* name;
            std::string bytes;
            std::string expected;
            int caret;
        };
        // The caret ends after the inserted bytes: "x" becomes "x\r\n", so the caret is at 1 + 3 =
        // 4. An empty input inserts nothing.
        const Case cases[] = {
            {"nothing", "", "ab", 1},
            {"one word", "x", "ax\r\nb", 4},
            {"one ended line", "x\r\n", "ax\r\nb", 4},
            {"lone CR and lone LF", "x\ry\nz", "ax\r\ny\r\nz\r\nb", 10},
            {"an empty line at the end", "x\r\n\r\n", "ax\r\n\r\nb", 6},
            {"a long line", letters(5000), "a" + letters(5000) + "\r\nb", 5003},
        };
        for (const Case& c : cases) {
            init();
            m_memo->setText("ab");
            m_memo->ClearUndo();
            showMemo();
            m_memo->setSelStart(1);
            // Inserts at byte 1, between a and b.
            m_memo->setSelLines(c.bytes);
            QVERIFY2(m_memo->text() == c.expected, c.name);
            QVERIFY2(m_memo->selStart() == c.caret, c.name);
            expectSoundBlocks(c.name);
            m_memo->Undo();
            QVERIFY2(m_memo->text() == "ab", c.name);
        }
    }

    // A commit from the input method on a read-only memo neither changes the text nor leaves an
    // undo step or the modified flag.
    void anInputMethodCommitLeavesAReadOnlyMemo() {
        m_memo->setText("abc");
        m_memo->ClearUndo();
        m_memo->setReadOnly(true);
        m_memo->setSelection(1, 1);
        commitFromInputMethod(m_memo.get(), QStringLiteral("X"));
        QCOMPARE(m_memo->text(), std::string("abc"));
        QVERIFY(!m_memo->isModified());
        QVERIFY(!m_memo->CanUndo());
    }

    // setSelText on a read-only memo leaves the text, the selection and the flags as they were.
    void setSelTextLeavesAReadOnlyMemo() {
        m_memo->setText("abc\r\ndef");
        m_memo->ClearUndo();
        m_memo->setReadOnly(true);
        m_memo->setSelection(1, 4);
        m_memo->setSelText("XY");
        QCOMPARE(m_memo->text(), std::string("abc\r\ndef"));
        QCOMPARE(m_memo->selStart(), 1);
        QCOMPARE(m_memo->selLength(), 4);
        QVERIFY(!m_memo->isModified());
        QVERIFY(!m_memo->CanUndo());
    }

    // The line edited by the insertion is encoded anew; the others keep their loaded bytes.
    void setSelTextKeepsTheBytesOfOtherLines() {
        // The fixture holds characters in duplicate CP932 forms, as well as the words "typed
        // here".
        QFile file(QStringLiteral(QUILLBOX_FIXTURES "/duplicate-forms.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::string loaded = file.readAll().toStdString();
        m_memo->setText(loaded);
        // The byte just after "typed here".
        const size_t typed = loaded.find("typed here") + 10;
        m_memo->setSelStart(static_cast<int>(typed));
        // The inserted bytes are decoded and then encoded again, so they come out in the codec's
        // form.
        m_memo->setSelText("\xfa\x54!");
        std::string expected = loaded;
        expected.insert(typed, "\x81\xca!"); // FA 54 as the codec writes it
        QCOMPARE(m_memo->text(), expected);
        m_memo->Undo();
        QCOMPARE(m_memo->text(), loaded);
    }

    // A line pasted with the characters of loaded lines is new: it is encoded anew, and the
    // loaded lines, also the one broken off by the paste, keep their own bytes.
    void aPastedCopyLeavesTheLoadedLinesTheirBytes() {
        const std::string loaded = "\x87\x90\r\n\x81\xe0\r\ntail"; // "≒" twice, in two forms
        const struct {
            const char* name;
            int caret;
            QString pasted;
            std::string expected;
        } cases[] = {
            {"above the first", 0, QStringLiteral("\u2252\n"), "\x81\xe0\r\n" + loaded},
            {"after the first", 2, QStringLiteral("\n\u2252"), "\x87\x90\r\n\x81\xe0\r\n\x81\xe0\r\ntail"},
        };
        // Each case pastes the same character with Ctrl+V, once above the first line and once
        // after it; the new line takes the codec's form.
        for (const auto& c : cases) {
            init();
            m_memo->setText(loaded);
            showMemo();
            m_memo->setFocus();
            // Caret 2 is the end of the first line, just before its CR LF.
            m_memo->setSelStart(c.caret);
            QApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(m_memo.get(), Qt::Key_V, Qt::ControlModifier);
            QVERIFY2(m_memo->text() == c.expected, c.name);
            m_memo->Undo();
            QVERIFY2(m_memo->text() == loaded, c.name);
        }
    }

    // The selected bytes and those of a range: line breaks as CR LF, none at a join, loaded
    // bytes where kept.
    void selTextAndTextRangeGiveTheBytes() {
        QFile file(QStringLiteral(QUILLBOX_FIXTURES "/duplicate-forms.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::string duplicates = file.readAll().toStdString();
        const std::string line = letters(6000);
        struct Case {
            const char* name;
            std::string text;
            int selStart;
            int selLength;
            std::string expected;
        };
        // A range that ends inside double-byte characters snaps both ends back, so bytes 1 to 2 of
        // 漢字 become bytes 0 to 1. A range past the end stops at the end.
        const Case cases[] = {
            {"no selection", "abc", 1, 0, ""},
            {"across lines", "abc\r\ndef\r\nghi", 2, 6, "c\r\ndef"},
            {"lone breaks as CR LF", "a\nb\rc", 0, 7, "a\r\nb\r\nc"},
            {"across a join", line, 2040, 16, line.substr(2040, 16)},
            {"a whole long line and the next", line + "\r\nnext", 0, 6004, line + "\r\nne"},
            {"double-byte and undecodable bytes", sjis("漢") + "\x80\xfd" + sjis("字"), 0, 6,
             sjis("漢") + "\x80\xfd" + sjis("字")},
            {"loaded duplicate forms", duplicates, 0, 16, duplicates.substr(0, 16)},
            {"a line beside duplicate forms", duplicates, 0x3d, 10, "typed here"},
            {"a line of the same characters as duplicate forms", duplicates, 0x2d, 14,
             duplicates.substr(0x2d, 14)},
            {"the whole text with duplicate forms", duplicates, 0,
             static_cast<int>(duplicates.size()), duplicates},
            {"ends inside double-byte characters snap to their starts", sjis("漢字"), 1, 2,
             sjis("漢")},
            {"a range past the end is clamped", "abc\r\nd", 3, 100, "\r\nd"},
        };
        for (const Case& c : cases) {
            init();
            m_memo->setText(c.text);
            // The range reader reads the same bytes without touching the selection.
            m_memo->setSelection(1, 0);
            // The caret is at byte 1 with no selection, and textRange must leave it there.
            const int caret = m_memo->selStart();
            QVERIFY2(m_memo->textRange(c.selStart, c.selLength) == c.expected, c.name);
            QVERIFY2(m_memo->selStart() == caret && m_memo->selLength() == 0, c.name);
            m_memo->setSelection(c.selStart, c.selLength);
            QVERIFY2(m_memo->selText() == c.expected, c.name);
            // The range reader gives the same bytes without a selection.
            m_memo->setSelection(0, 0);
            // textRange gives the same bytes again after the selection has moved away.
            QVERIFY2(m_memo->textRange(c.selStart, c.selLength) == c.expected, c.name);
        }
        m_memo->setText("abc\r\ndef");
        // In "abc\r\ndef", byte 6 is e, and a length of 100 stops at the end.
        QCOMPARE(m_memo->textRange(6, 100), std::string("ef"));
        // The end is the start plus the length, taken before the start is clamped: -3 + 5 = 2, so
        // bytes 0 to 1.
        QCOMPARE(m_memo->textRange(-3, 5), std::string("ab"));
        // A negative length gives nothing.
        QCOMPARE(m_memo->textRange(2, -1), std::string());
    }

    // One caret step per key, also across a join; the last character of a block deleted.
    void caretKeysStepOverAJoin() {
        // 2049 letters make a block of 2048 and a joined block of one.
        m_memo->setText(letters(2049)); // blocks of 2048 and 1
        showMemo();
        m_memo->setFocus();
        m_memo->setSelStart(2049);
        QCOMPARE(m_memo->document()->blockCount(), 2);
        // From the end, Left passes the single character and stops at the join, byte 2048.
        QTest::keyClick(m_memo.get(), Qt::Key_Left);
        QCOMPARE(m_memo->selStart(), 2048);
        // The next Left moves back one character; the join does not count as a step of its own.
        QTest::keyClick(m_memo.get(), Qt::Key_Left);
        QCOMPARE(m_memo->selStart(), 2047);
        QTest::keyClick(m_memo.get(), Qt::Key_Right);
        QCOMPARE(m_memo->selStart(), 2048);
        QTest::keyClick(m_memo.get(), Qt::Key_Right);
        QCOMPARE(m_memo->selStart(), 2049);
        // Two Shift+Left presses select the last two bytes, one on each side of the join.
        QTest::keyClick(m_memo.get(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(m_memo.get(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(m_memo->selStart(), 2047);
        QCOMPARE(m_memo->selLength(), 2);
        m_memo->setSelStart(2049);
        // Backspace at the end removes the joined block's only character, and the block goes with
        // it.
        QTest::keyClick(m_memo.get(), Qt::Key_Backspace);
        QCOMPARE(m_memo->text(), letters(2048));
        QCOMPARE(m_memo->document()->blockCount(), 1); // no empty joined block is left
        QTest::keyClick(m_memo.get(), Qt::Key_Backspace);
        QCOMPARE(m_memo->text(), letters(2047));
    }

    // A text edited in one line keeps the bytes of the others, duplicate CP932 forms and all;
    // a line whose characters changed is encoded anew.
    void editedTextKeepsTheBytesOfOtherLines() {
        // The fixture with duplicate forms, edited here with real key events.
        QFile file(QStringLiteral(QUILLBOX_FIXTURES "/duplicate-forms.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray loaded = file.readAll();
        m_memo->setText(loaded.toStdString());
        showMemo();
        m_memo->setFocus();

        QByteArray expected = loaded;
        // Bytes typed after "typed here" appear as typed, and the rest of the file stays
        // unchanged.
        const qsizetype typed = loaded.indexOf("typed here") + 10;
        m_memo->setSelStart(static_cast<int>(typed));
        QTest::keyClicks(m_memo.get(), "!");
        expected.insert(typed, '!');
        QCOMPARE(QByteArray::fromStdString(m_memo->text()), expected);

        // Into the line of FA 54: that line is written as the codec writes its characters.
        const qsizetype ibm = loaded.indexOf("\xfa\x54");
        // Typing y before the pair changes that line's characters, so the whole line, the pair
        // included, goes out as the codec encodes it.
        m_memo->setSelStart(static_cast<int>(ibm));
        QTest::keyClicks(m_memo.get(), "y");
        expected.replace(ibm, 2, "y\x81\xca");
        QCOMPARE(QByteArray::fromStdString(m_memo->text()), expected);

        // The first line gone: the line of the same characters in the other form keeps its own.
        m_memo->setSelection(0, static_cast<int>(loaded.indexOf("\r\n") + 2));
        // Deleting the first line and its CR LF shifts the other lines without re-encoding them.
        QTest::keyClick(m_memo.get(), Qt::Key_Delete);
        expected.remove(0, loaded.indexOf("\r\n") + 2);
        QCOMPARE(QByteArray::fromStdString(m_memo->text()), expected);
        QCOMPARE(m_memo->GetTextLength(), expected.size());

        // Typed and taken back: the characters are those loaded, and so are the bytes.
        const qsizetype nec = expected.indexOf("\xed\x40");
        // Typing z before the ED 40 pair and deleting it again leaves the line's characters as
        // loaded, so its loaded bytes are written again.
        m_memo->setSelStart(static_cast<int>(nec));
        QTest::keyClicks(m_memo.get(), "z");
        QTest::keyClick(m_memo.get(), Qt::Key_Backspace);
        QCOMPARE(QByteArray::fromStdString(m_memo->text()), expected);
    }

    // Edits of every kind; the byte index must agree with the encoded text after each.
    void byteIndexFollowsEdits() {
        // Three lines with double-byte text; each edit below builds on the state the one before
        // left.
        m_memo->setText(sjis("一行目\r\n二行目 two\r\n三"));
        showMemo();
        m_memo->setFocus();
        // Typing, Enter, Backspace inside a line and at a line start, deleting a selection, a
        // paste with breaks, undo and redo, replacing a select-all, and clear.
        const std::function<void()> edits[] = {
            [&] { m_memo->setSelStart(3); typeText(m_memo.get(), QStringLiteral("挿入")); },
            [&] { QTest::keyClick(m_memo.get(), Qt::Key_Return); },
            [&] { QTest::keyClick(m_memo.get(), Qt::Key_Backspace); },
            [&] { m_memo->setSelStart(m_memo->LineIndex(1)); QTest::keyClick(m_memo.get(), Qt::Key_Backspace); },
            [&] { m_memo->setSelection(2, 9); QTest::keyClick(m_memo.get(), Qt::Key_Delete); },
            [&] { QApplication::clipboard()->setText(QStringLiteral("p\nｱ\n\n漢字")); m_memo->PasteSpecial(); },
            [&] { m_memo->Undo(); },
            [&] { m_memo->redo(); },
            [&] { m_memo->SelectAll(); typeText(m_memo.get(), QStringLiteral("全")); },
            [&] { m_memo->Undo(); },
            [&] { m_memo->clear(); },
        };
        int step = 0;
        for (const auto& edit : edits) {
            edit();
            const std::string bytes = m_memo->text();
            QVERIFY2(m_memo->GetTextLength() == static_cast<int>(bytes.size()), qPrintable(QString::number(step)));
            // toRawText keeps block separators as U+2029. This text has no long lines, so every
            // separator is a real break.
            const QString plain = m_memo->document()->toRawText();
            for (int position = 0; position <= plain.size(); ++position) {
                // The byte offset of a position is the CP932 length of the text before it, with
                // each separator written as CR LF.
                const int expected = static_cast<int>(
                    Cp932Codec::encode(plain.left(position).replace(QChar::ParagraphSeparator, QStringLiteral("\r\n")))
                        .size());
                QVERIFY2(m_memo->byteOffsetOfPosition(position) == expected,
                         qPrintable(QStringLiteral("step %1 position %2").arg(step).arg(position)));
                // positionOfByteOffset must give back the position from its offset.
                QCOMPARE(m_memo->positionOfByteOffset(expected), position);
            }
            ++step;
        }
    }
};

// isolateHome runs before the QApplication exists and Application::install after it; qExec then
// runs the test slots.
int main(int argc, char** argv) {
    isolateHome();
    QApplication app(argc, argv);
    Application::install();
    ExtMemoTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ExtMemoTest.moc"
