/*
 * Checks that a TExtMemo which kept the document it built for a large text shows it again the way
 * a fresh load of the same bytes would. Each test tags the shown document with a property and
 * reads the tag after a reload, to tell a kept document from a new build. A document shown again
 * is compared with a second memo loading the same bytes: text, selection, undo, layout, joins,
 * byte offsets and scrolling, both before and after the same edits and an undo. Other tests cover
 * texts edited before they were left, view settings changed while a text was away, how many large
 * texts stay kept, and read-only memos.
 */
#include "ExtMemo.h"

#include "Application.h"
#include "Cp932Codec.h"
#include "LetterLine.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFont>
#include <QInputMethodEvent>
#include <QList>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <memory>
#include <string>

// A memo shown again from its kept document must be what loading its bytes anew makes of it,
// and a text edited since, or changed outside, must never come back from a kept document.
namespace {

// Converts UTF-8 literals to the CP932 bytes that loadText is given here.
std::string sjis(const char* utf8) { return Cp932Codec::fromUtf8(utf8); }

// Short numbered lines of kana and kanji, over the size a memo keeps built.
std::string largeText(const char* tag, size_t byteCount = 100'000) {
    // Whole lines are added until the size is reached, so the result can pass byteCount by up to
    // one line. The tag makes texts of the same size differ in their bytes.
    std::string text;
    for (int line = 0; text.size() < byteCount; ++line)
        text += sjis("かなと漢字の行 ") + tag + " " + std::to_string(line) + "\r\n";
    return text;
}

// Marks the document shown, which a document built anew does not carry.
const char* const Mark = "quillbox-test-mark";
void markDocument(TExtMemo& memo, const char* name) { memo.document()->setProperty(Mark, QString::fromLatin1(name)); }
QString markOf(const TExtMemo& memo) { return memo.document()->property(Mark).toString(); }

} // namespace

class ExtMemoLoadedTextsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TExtMemo> m_memo;

    // Waits for the window to be exposed, so layout and scroll bars exist before anything reads
    // them.
    static void show(TExtMemo& memo) {
        memo.resize(320, 240);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
    }

    // Lists only blocks whose layout has lines, so two memos compare equal only when they laid out
    // the same blocks.
    static QList<int> laidOutBlocks(const TExtMemo& memo) {
        QList<int> numbers;
        for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
            if (block.layout() && block.layout()->lineCount() > 0)
                numbers.append(block.blockNumber());
        return numbers;
    }

    // Everything a user or a caller can read of the two memos agrees.
    static void compareMemos(TExtMemo& shown, TExtMemo& fresh) {
        QTest::qWait(50); // the scroll bars follow the text later
        QCOMPARE(laidOutBlocks(shown), laidOutBlocks(fresh)); // the lines shown, none more
        QCOMPARE(shown.text(), fresh.text());
        QCOMPARE(shown.GetTextLength(), fresh.GetTextLength());
        QCOMPARE(shown.CanUndo(), fresh.CanUndo());
        QCOMPARE(shown.isModified(), fresh.isModified());
        QCOMPARE(shown.selStart(), fresh.selStart());
        QCOMPARE(shown.selLength(), fresh.selLength());
        QVERIFY(shown.layoutKey() == fresh.layoutKey());
        QCOMPARE(shown.document()->blockCount(), fresh.document()->blockCount());
        // Walks both documents in step; the block counts compared just above keep `other` valid as
        // long as `block` is.
        for (QTextBlock block = shown.document()->begin(), other = fresh.document()->begin(); block.isValid();
             block = block.next(), other = other.next()) {
            QCOMPARE(block.blockFormat(), other.blockFormat()); // the joins
            QCOMPARE(shown.byteOffsetOfPosition(block.position()), fresh.byteOffsetOfPosition(other.position()));
        }
        QCOMPARE(shown.GetFirstVisibleLine(), fresh.GetFirstVisibleLine());
        QCOMPARE(shown.horizontalScrollBar()->value(), fresh.horizontalScrollBar()->value());
        QCOMPARE(shown.GetLineCount(), fresh.GetLineCount());
        const int last = shown.GetTextLength();
        // LineFromChar at the text's end also compares where the last display line falls.
        QCOMPARE(shown.LineFromChar(last), fresh.LineFromChar(last));
        QCOMPARE(shown.GetCaretLine(), fresh.GetCaretLine());
    }

private Q_SLOTS:
    // Each test gets a new memo, shown before any text is loaded into it.
    void init() {
        m_memo = std::make_unique<TExtMemo>();
        show(*m_memo);
    }
    void cleanup() { m_memo.reset(); }

    void aTextShownAgainIsAsLoadingItAnew_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("whileShown"); // loaded again without another text between
        // A fixture file whose bytes are repeated, each copy followed by CR LF and about 200 bytes
        // of short lines, until the text passes 100,000 bytes.
        QFile duplicates(QStringLiteral(QUILLBOX_FIXTURES "/duplicate-forms.txt"));
        QVERIFY(duplicates.open(QIODevice::ReadOnly));
        const QByteArray forms = duplicates.readAll();
        const auto bytes = [](const std::string& s) { return QByteArray::fromStdString(s); };
        QTest::newRow("short lines of kana and kanji") << bytes(largeText("A")) << false;
        QTest::newRow("loaded again while shown") << bytes(largeText("A")) << true;
        QByteArray kept;
        while (kept.size() < 100'000)
            kept += forms + "\r\n" + QByteArray::fromStdString(largeText("x", 200));
        QTest::newRow("lines whose duplicate forms keep their bytes") << kept << false;
        std::string joined;
        // Lines of letters(5000) alternate with a short line, the case the row's name calls lines
        // longer than a block. compareMemos compares the block formats that carry the joins.
        while (joined.size() < 100'000)
            joined += letters(5000) + "\r\n" + sjis("短い行") + "\r\n";
        QTest::newRow("lines longer than a block, joined") << bytes(joined) << false;
        QByteArray lone;
        while (lone.size() < 100'000)
            lone += "a\rb\nc\r\n\r\n";
        QTest::newRow("lone CR and lone LF") << lone << false;
    }

    void aTextShownAgainIsAsLoadingItAnew() {
        QFETCH(QByteArray, input);
        QFETCH(bool, whileShown);
        const std::string text = input.toStdString();
        // A caller reading the caret on every move, the document swaps included.
        bool caretInText = true;
        // The lambda holds caretInText by reference and checks the caret on each move, including
        // moves made while the kept document is swapped in. One position outside the text leaves
        // the flag false for good.
        connect(m_memo.get(), &QPlainTextEdit::cursorPositionChanged, this, [&] {
            caretInText = caretInText && m_memo->selStart() >= 0 && m_memo->selStart() <= m_memo->GetTextLength();
        });
        m_memo->loadText(text);
        markDocument(*m_memo, "first");
        // Left with the view, the caret and the flag moved, as a node is left.
        m_memo->setSelection(m_memo->GetTextLength() / 2, 5);
        m_memo->ScrollCaret();
        m_memo->setModified(true);
        // Without whileShown, another text is loaded in between, and its missing mark shows it was
        // built anew rather than taken from the first text's document.
        if (!whileShown) {
            m_memo->loadText(largeText("other"));
            QVERIFY(markOf(*m_memo).isEmpty());
        }
        m_memo->loadText(text);
        QCOMPARE(markOf(*m_memo), QStringLiteral("first")); // shown again, not built anew
        QVERIFY(caretInText);
        // Disconnected before the edits below, whose cursor moves would otherwise still run the
        // lambda.
        disconnect(m_memo.get(), &QPlainTextEdit::cursorPositionChanged, this, nullptr);

        TExtMemo fresh;
        show(fresh);
        fresh.loadText(text);
        compareMemos(*m_memo, fresh);

        // Edits after it reach the byte index and the undo as in a fresh load.
        for (TExtMemo* memo : {m_memo.get(), &fresh}) {
            memo->setFocus();
            memo->setSelStart(memo->GetTextLength() / 3);
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, "typed");
            memo->setSelStart(memo->GetTextLength());
            memo->setSelText(sjis("末尾"));
        }
        compareMemos(*m_memo, fresh);
        QVERIFY(m_memo->isModified());
        // The undo is compared too; the QVERIFY above shows the edits did set the modified flag.
        for (TExtMemo* memo : {m_memo.get(), &fresh})
            memo->Undo();
        compareMemos(*m_memo, fresh);
    }

    void aTextChangedSinceItsLoadIsBuiltAgainFromTheBytesGiven_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("a key typed") << QStringLiteral("key");
        QTest::newRow("a text put in") << QStringLiteral("setSelText");
        QTest::newRow("typed and taken back") << QStringLiteral("undone");
        QTest::newRow("pasted") << QStringLiteral("paste");
        QTest::newRow("text being composed") << QStringLiteral("preedit");
        QTest::newRow("emptied") << QStringLiteral("setText");
    }

    // Each row changes the text after its load, then leaves it and loads the same bytes again. The
    // missing mark shows a rebuild, and the rebuilt memo must hold the given bytes, be unmodified,
    // have no undo step and have its caret at 0.
    void aTextChangedSinceItsLoadIsBuiltAgainFromTheBytesGiven() {
        QFETCH(QString, change);
        const std::string text = largeText("A");
        m_memo->loadText(text);
        markDocument(*m_memo, "first");
        m_memo->setFocus();
        m_memo->setSelStart(10);
        if (change == QLatin1String("key")) {
            QTest::keyClick(m_memo.get(), Qt::Key_X);
        } else if (change == QLatin1String("setSelText")) {
            m_memo->setSelText("inserted");
        } else if (change == QLatin1String("undone")) {
            QTest::keyClick(m_memo.get(), Qt::Key_X);
            m_memo->Undo();
            // Undoing the key leaves the text equal to the loaded bytes, yet this row still
            // expects a rebuild.
            QCOMPARE(m_memo->text(), text);
        } else if (change == QLatin1String("paste")) {
            QApplication::clipboard()->setText(QStringLiteral("貼り付け"));
            QTest::keyClick(m_memo.get(), Qt::Key_V, Qt::ControlModifier);
            // Checked so the row fails if the paste never reached the memo.
            QVERIFY(m_memo->isModified());
        } else if (change == QLatin1String("preedit")) {
            // A composition is begun and never committed.
            QInputMethodEvent composing(QStringLiteral("か"), {});
            QApplication::sendEvent(m_memo.get(), &composing);
        } else {
            m_memo->setText({});
        }
        m_memo->loadText(largeText("other"));
        m_memo->loadText(text);
        QVERIFY(markOf(*m_memo).isEmpty());
        QCOMPARE(m_memo->text(), text);
        QVERIFY(!m_memo->isModified());
        QVERIFY(!m_memo->CanUndo());
        QCOMPARE(m_memo->selStart(), 0);
    }

    // The view's font, tabs, wrap and width changed while the text was away.
    void aTextKeptUnderOtherSettingsShowsUnderTheNewOnes() {
        std::string text;
        while (text.size() < 100'000)
            text += sjis("タブ\tの行 ") + letters(90) + "\r\n";
        m_memo->loadText(text);
        markDocument(*m_memo, "first");
        m_memo->loadText(largeText("other"));
        TExtMemo fresh;
        show(fresh);
        // The new settings go to both memos while the first text is away, before either memo loads
        // it.
        for (TExtMemo* memo : {m_memo.get(), &fresh}) {
            QFont font = memo->font();
            font.setPointSize(font.pointSize() + 5);
            memo->setFont(font);
            memo->setTabWidth(3);
            memo->setWordWrap(false);
            memo->resize(400, 300);
        }
        // The kept document comes back and must lay out as the fresh memo does under the new
        // settings.
        m_memo->loadText(text);
        QCOMPARE(markOf(*m_memo), QStringLiteral("first"));
        fresh.loadText(text);
        compareMemos(*m_memo, fresh);
        // Turning wrap back on after the load, with the caret at the end, must change both memos
        // alike.
        for (TExtMemo* memo : {m_memo.get(), &fresh}) {
            memo->setWordWrap(true);
            memo->setSelStart(memo->GetTextLength());
        }
        compareMemos(*m_memo, fresh);
    }

    // The four large texts left last stay built; small ones never, and none once forgotten.
    void onlyTheLastLargeTextsLeftStayBuilt() {
        // 4000 bytes keeps this text well under the 100,000 bytes the large texts use.
        const std::string small = largeText("small", 4000);
        m_memo->loadText(small);
        markDocument(*m_memo, "small");
        const char* const names[] = {"t1", "t2", "t3", "t4", "t5", "t6"};
        for (const char* name : names) {
            m_memo->loadText(largeText(name));
            markDocument(*m_memo, name);
        }
        m_memo->loadText(small);
        QVERIFY(markOf(*m_memo).isEmpty());
        // t1 is loaded again and comes back without a mark; the mark set next names this new
        // build.
        m_memo->loadText(largeText("t1"));
        QVERIFY(markOf(*m_memo).isEmpty());
        markDocument(*m_memo, "t1 again");
        m_memo->loadText(largeText("t4"));
        QCOMPARE(markOf(*m_memo), QStringLiteral("t4"));
        // Kept now: t3, t5, t6 and t1; t6's load pushed t1 out and small's t2.
        m_memo->loadText(largeText("t2"));
        QVERIFY(markOf(*m_memo).isEmpty());
        m_memo->loadText(largeText("t3")); // pushed out when t2's load kept t4
        QVERIFY(markOf(*m_memo).isEmpty());
        // The build marked after the second t1 load is the one that comes back.
        m_memo->loadText(largeText("t1"));
        QCOMPARE(markOf(*m_memo), QStringLiteral("t1 again"));
        // forgetLoadedTexts is called, after which t6 loads without a mark and holds t6's bytes.
        m_memo->forgetLoadedTexts();
        m_memo->loadText(largeText("t6"));
        QVERIFY(markOf(*m_memo).isEmpty());
        QCOMPARE(m_memo->text(), largeText("t6"));
    }

    // Every edit path tried here (a typed key, Return, Ctrl+V, PasteSpecial and a committed input
    // method string) must leave the reused read-only document's text and modified flag as loaded.
    void aReadOnlyMemoStaysSoForATextShownAgain() {
        const std::string text = largeText("A");
        m_memo->setReadOnly(true);
        m_memo->loadText(text);
        markDocument(*m_memo, "first");
        m_memo->loadText(largeText("other"));
        m_memo->loadText(text);
        QCOMPARE(markOf(*m_memo), QStringLiteral("first"));
        m_memo->setFocus();
        QTest::keyClick(m_memo.get(), Qt::Key_X);
        QTest::keyClick(m_memo.get(), Qt::Key_Return);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(m_memo.get(), Qt::Key_V, Qt::ControlModifier);
        m_memo->PasteSpecial();
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("確定"));
        QApplication::sendEvent(m_memo.get(), &commit);
        QCOMPARE(m_memo->text(), text);
        QVERIFY(!m_memo->isModified());
    }
};

int main(int argc, char** argv) {
    // The home is isolated before the QApplication exists, and Application::install runs before
    // the tests start.
    isolateHome();
    QApplication app(argc, argv);
    Application::install();
    ExtMemoLoadedTextsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ExtMemoLoadedTextsTest.moc"
