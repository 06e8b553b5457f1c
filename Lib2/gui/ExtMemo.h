#pragma once

#include "ExtMemoOptions.h"
#include "KeptLineBytes.h"
#include "TextByteIndex.h"

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QResizeEvent;
class QTextDocument;
class QTimer;
class QWidget;

// The memo editor control: plain CP932 text addressed by byte offsets (each line break two
// bytes) and display lines (a wrapped paragraph counts as several), with the edit area,
// mark, marker and input-method options of the memo pane. It paints the edit marks, the
// caret-line underline and the wrap line over the text (ExtMemoPaint.cpp). A long line is
// kept as several display blocks joined without a line break, so laying out any one block
// stays cheap; bytes, text and line ends do not see the joins.
class TExtMemo : public QPlainTextEdit, public ExtMemoOptionTarget {
    Q_OBJECT
    Q_PROPERTY(bool InsertMode READ insertMode WRITE setInsertMode NOTIFY insertModeChanged)
    Q_PROPERTY(bool LineSelect READ lineSelect WRITE setLineSelect)
    Q_PROPERTY(bool Vertical READ vertical WRITE setVertical)
    Q_PROPERTY(int TabWidth READ tabWidth WRITE setTabWidth)

public:
    enum ScrollCode { LineUp, LineDown, PageUp, PageDown };

    explicit TExtMemo(QWidget* parent = nullptr);
    ~TExtMemo() override;

    // Lines joined with CR LF. A line holding the characters of a loaded line gives back the
    // bytes it was loaded from.
    std::string text() const;
    // Lines split at CR LF, lone CR or lone LF. A load: one undo step, modified flag cleared.
    // A long line is shown as several blocks, joined without a line break.
    void setText(std::string_view bytes);
    // setText and ClearUndo: the old text is dropped whole instead of removed for undo,
    // which a large text loads much quicker for. A large text left unedited stays built for a
    // while, so that loading the same bytes again shows it without building it anew.
    void loadText(std::string_view bytes);
    // Drops the texts kept built for loadText (the memory of a document closed).
    void forgetLoadedTexts();
    int GetTextLength() const { return m_byteIndex.totalByteCount(); }

    // Offsets are clamped to the text; one inside a double-byte character or a line break
    // snaps to its start. The caret goes to the end of a selection.
    int selStart() const;
    void setSelStart(int byteOffset);
    int selLength() const;
    void setSelLength(int byteCount);
    void setSelection(int byteOffset, int byteCount);
    // The selected bytes, line breaks as CR LF.
    std::string selText() const;
    // The bytes of a range, read as selText reads the selection (only the blocks it touches).
    std::string textRange(int byteOffset, int byteCount) const;
    // Replaces the selection with CP932 bytes, line breaks made as setText makes them, in one
    // undo step; the caret then stands after them. A read-only memo is left alone.
    void setSelText(std::string_view bytes);
    // As setSelText, with a line break after the last line too when that line is not empty.
    void setSelLines(std::string_view bytes);
    // Fills up to byteCount bytes and says how many; 0 at the end.
    using ByteSource = std::function<size_t(char* into, size_t byteCount)>;
    // As setSelLines, the bytes coming piece by piece, so that a large file is never held whole.
    void setSelLinesFrom(const ByteSource& read);

    // The most text the memo is given from a file: far inside what its int byte offsets and
    // Qt's text storage can address, and what the window can still lay out and answer with.
    static constexpr size_t MaxTextByteCount = size_t(256) << 20;
    // The bytes that may replace the selection without the text passing MaxTextByteCount.
    size_t roomForSelText() const;

    // A byte offset into the text as it was given to setText (lone CR or lone LF allowed) as
    // an offset into the memo, which shows every line break as two bytes.
    static int byteOffsetOfStored(std::string_view storedText, int storedByteOffset);
    // setSelection with the stored text's offsets.
    void setStoredSelection(std::string_view storedText, int byteOffset, int byteCount);

    // Display lines; each lays out only the blocks its answer needs.
    int GetCaretLine();
    // Whether GetCaretLine answers without laying out much text (a caret far down a long line
    // needs every block above it laid out, which takes seconds).
    bool caretLineKnownCheaply() const;
    // Lays out the text above the caret a slice at a time between events, and tells
    // linesCounted when the caret's line and the lines on screen are cheap to know.
    void countLinesLater();
    int GetCaretColumn();
    int GetLineCount();
    int GetFirstVisibleLine();
    int LineFromChar(int byteOffset);
    // The first byte of the line (a negative line: the caret's); -1 past the last line.
    int LineIndex(int line);
    // LineIndex of the line after the caret's, from the caret's block alone.
    int NextLineIndex();
    // Viewport coordinates of the character's top left.
    QPoint PosFromChar(int byteOffset);
    int CharFromPos(int x, int y);

    void LineScroll(int columns, int lines);
    void Scroll(ScrollCode code);
    void ScrollCaret();
    void setFirstVisibleLine(int line);

    // The top of the view as a block and a display line within it, found and set without
    // laying out the text above it (for restoring a view already known to be exact).
    struct TopOfView {
        int blockNumber = 0;
        int lineInBlock = 0;
        // How far below that line the view starts: scrolled while it paints, Qt keeps the
        // text on the whole pixels it stood on, a fraction of a line height off the line.
        qreal fraction = 0;
        bool operator==(const TopOfView&) const = default;
    };
    TopOfView topOfView();
    // `firstVisibleLine`: the top's display line as counted before under the same layout key;
    // line queries below it then count from there instead of laying out the text above.
    void setTopOfView(TopOfView top, int firstVisibleLine);
    // Once the memo paints again: puts the view set by setTopOfView on the top's fraction,
    // scrolling to it from a line nearby, as the user's scrolling would.
    void settleTopOfView(TopOfView top);

    // What display lines depend on besides the text: counts made under one key hold while
    // the memo has the same key.
    struct LayoutKey {
        qreal textWidth = 0;
        QFont font;
        int wrapMode = 0;
        qreal tabStopDistance = 0;
        int optionFlags = 0;
        int cursorWidth = 0;
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };
    LayoutKey layoutKey() const;

    bool CanUndo() const;
    void Undo();
    void ClearUndo();
    bool CanPaste() const;
    void PasteSpecial();

    bool isModified() const;
    void setModified(bool modified);

    bool insertMode() const { return !overwriteMode(); }
    void setInsertMode(bool insertMode);

    // Erases the underline first when it can be shown, then selects all.
    void SelectAll();

    bool wordWrap() const { return lineWrapMode() != NoWrap; }
    void setWordWrap(bool wordWrap);

    int tabWidth() const { return m_tabWidth; }
    // Tab stops every `characters` widths of "M"; negative is refused. Keeps the modified flag.
    void setTabWidth(int characters);

    TEditArea& EditArea() { return m_editArea; }
    TEditMarks& EditMarks() { return m_editMarks; }
    const TEditMarks& EditMarks() const { return m_editMarks; }
    TImeColors& ImeColors() { return m_imeColors; }
    const TImeColors& ImeColors() const { return m_imeColors; }
    TMarker& CaretMarker() { return m_caretMarker; }
    TMarker& WordWrapMarker() { return m_wordWrapMarker; }
    TWordWrapOption& WordWrapOption() { return m_wordWrapOption; }
    void setEditArea(const TEditArea& area) { m_editArea.assign(area); }
    void setEditMarks(const TEditMarks& marks) { m_editMarks = marks; }
    // Assigns only when one of the four sets differs.
    void setImeColors(const TImeColors& colors);
    void setCaretMarker(const TMarker& marker) { m_caretMarker = marker; }
    void setWordWrapMarker(const TMarker& marker) { m_wordWrapMarker = marker; }
    void setWordWrapOption(const TWordWrapOption& option) { m_wordWrapOption.assign(option); }

    bool lineSelect() const { return m_lineSelect; }
    void setLineSelect(bool lineSelect);
    // Vertical text cannot be had here: the value is kept and switches the edit area off.
    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical);

    // The text rectangle in the coordinates of the area inside the frame and scroll bars.
    QRect GetEditRect() const;

    // Between byte offsets and QTextCursor positions.
    int byteOffsetOfPosition(int position) const;
    int positionOfByteOffset(int byteOffset) const;

    // The paint draws the marks from the text as it stands, so both passes only repaint the
    // cells of the marks of byte offsets from..to (both included) that are on screen: an erase
    // pass before an edit names the old cells, a draw pass after it the new ones.
    void DrawMarks(int from, int to, bool erase);
    // Moves the underline to the caret's display line (unfocused: the remembered line).
    void DrawCaretLine();
    void EraseCaretLine();
    void DrawWrapLine();
    // FCaretLine: n >= 0, the underline is under display line n; a negative v, none is drawn
    // and the last underlined line is (not v).
    int caretLineState() const { return m_caretLine; }
    // The underline goes under the caret's line at the next paint, also while another
    // window has the focus, as when the options have just turned it on.
    void placeCaretLineAtCaret();

    void UpdateEditRect() override;
    void ApplyImeColors(const TImeColors& colors) override;
    bool sendPunctuation(int kind, const std::string& characters) override;
    void sendWordWrapMode(int word) override;

Q_SIGNALS:
    void insertModeChanged(bool insertMode);
    void linesCounted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Text rectangle: left, top and right in client pixels, bottom as a margin.
    struct EditRect {
        int left;
        int top;
        int right;
        int bottomMargin;
    };

    // A text loaded and left unedited, kept built with what indexes it (ExtMemoLoadedTexts.cpp).
    struct LoadedText {
        std::string bytes;
        std::unique_ptr<QTextDocument> document;
        TextByteIndex byteIndex;
        KeptLineBytes keptLines;
        std::vector<int> lineOrigins;
    };
    std::vector<LoadedText>::iterator findLoadedText(std::string_view bytes);
    // Shows the kept text of these bytes, if there is one, as a load of them would leave it.
    bool showLoadedText(std::string_view bytes);
    void showAsLoaded();
    bool shownTextIsAsLoaded() const;
    // Before a load builds a text: the one shown is kept and an empty document takes its place,
    // when it is as it was loaded.
    void setShownTextAside();
    // The shown text's state, which leaves the memo for its kept copy.
    LoadedText takeShownText();
    void keepLoadedText(LoadedText text);
    // Shows `incoming` with the shown document's settings; the outgoing document is given
    // back when `keepOutgoing`, else deleted.
    std::unique_ptr<QTextDocument> showDocument(QTextDocument* incoming, bool keepOutgoing);
    void connectDocument();
    void noteLoadedBytes(std::string_view bytes);

    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void rebuildByteIndex();
    void noteLinesSharingKeptOnes();
    // Cuts blocks first..last longer than `limitChars` into joined display blocks.
    void cutLongBlocks(int firstBlock, int lastBlock, int limitChars, bool joinPreviousEdit);
    bool linesMayKeepBytes(int fromPosition, int toPosition) const;
    std::string textBetween(int firstPosition, int endPosition) const;
    void replaceSelectionWithBytes(std::string_view bytes, bool breakAfterLastLine);
    static constexpr size_t LargestPieceBytes = size_t(1) << 20;
    // Reads through a buffer of bufferBytes; it holds back at most two bytes of a piece.
    void replaceSelectionWithPieces(const ByteSource& read, bool breakAfterLastLine,
                                    size_t bufferBytes = LargestPieceBytes);
    // Text with LF breaks in place of the cursor's selection, one edit.
    void replaceSelection(QTextCursor& cursor, const QString& text);
    // Keys that would step over or delete a join alone act on the character beyond it.
    void stepOverJoin(QKeyEvent* event);
    void afterTyping();
    void applyJoinRepairs();
    void noteBlocksChanged(int firstBlock, int oldLastBlock, int newLastBlock, int blockDelta);

    bool layoutPrefixIntact() const;
    void ensureLaidOutThrough(int blockNumber);
    // The block holding display line `line` and the line it starts on; no block past the end.
    struct LineBlock {
        QTextBlock block;
        int firstLine = 0;
    };
    LineBlock blockOfLine(int line);
    // The same from the laid-out prefix alone, which the scroll bar's line count needs.
    QTextBlock prefixBlockOfLine(int line);
    // The exact display line the block starts on, from the laid-out prefix or from the anchor,
    // whichever leaves fewer blocks to lay out.
    int firstLineOfBlock(const QTextBlock& block);
    // How many blocks firstLineOfBlock lays out to reach block `number`.
    int layOutCostTo(int number) const;
    int prefixLayOutCost(int number) const;
    // The same weighed by the bytes of those blocks; none over the limit when cheap.
    bool linesKnownCheaplyThrough(int number) const;
    int64_t bytesOfBlocks(int first, int end) const;
    void layOutSlice();
    // The display lines of the whole text, laying out only the blocks that may wrap.
    int countLinesLayingOutWrappable();
    // The widest the block's text can be, each character at its own advance; none when a
    // character may join or change shape with its neighbours.
    std::optional<qreal> widestOneLine(const QTextBlock& block);
    int lineOfPosition(int position);
    // The first byte of a display line of a block, from that block's layout alone.
    int lineStartByte(const QTextBlock& block, int lineInBlock) const;
    bool anchorHolds() const;
    void forgetLayout();

    void applyEditRect();
    void dropEditRect();
    void recreateWindow();
    QSize clientSize() const;
    void applyTabStops();
    static bool isTargetClause(const QTextFormat& inputMethodFormat);
    QTextCharFormat imeFormatFor(const QTextFormat& inputMethodFormat, bool converting) const;

    // Painting (ExtMemoPaint.cpp).
    struct MarkCell {
        const TEditMark* mark;
        QChar glyph;
        bool controlFont;
        QRect cell; // viewport pixels, filled before the glyph is drawn
        int ascent;
    };
    struct SelectionSeen {
        int anchor = 0;
        int position = 0;
        int revision = -1;
        friend bool operator==(const SelectionSeen&, const SelectionSeen&) = default;
    };
    void updateMarkFonts();
    // The marks of document positions from..to on the lines that meet `area`; with
    // `withHidden` also those a selection hides (to repaint their cells).
    template <typename Visit>
    void visitMarks(const QRect& area, int fromPosition, int toPosition, bool withHidden,
                    Visit&& visit);
    void paintMarks(QPainter& painter, const QRect& area);
    void paintFrameStrips(const QRect& area);
    void onSelectionChange();
    void onVerticalScroll();
    void repaintMarksAt(int fromPosition, int toPosition);
    std::optional<std::pair<int, int>> trailingBlanksAtCaret() const;
    bool caretLineEnabled() const;
    bool wrapLineEnabled() const;
    int wrapLineX() const;
    int lastVisibleLine();
    std::optional<QRect> caretLineRect(int line);
    void repaintCaretLine(int line);

    // The LineSelect strip (ExtMemoLineSelect.cpp).
    bool lineSelectEvent(QEvent* event);
    bool isInLineSelectStrip(QPoint widgetPoint) const;
    int displayLineAt(QPoint widgetPoint);
    std::pair<int, int> displayLineSpan(int line);
    void selectDisplayLines(int anchorLine, int line);

    TextByteIndex m_byteIndex;
    // What the shown document was loaded from, while it is a large text as loaded.
    std::optional<std::string> m_shownBytes;
    std::vector<LoadedText> m_loadedTexts; // the most recently left last
    QObject* m_documentOwner = nullptr; // Qt's owner of the shown document
    KeptLineBytes m_keptLines;
    std::vector<int> m_lineOrigins; // per block, its loaded line; -1 once edited (kept lines only)
    // A removal from the start of a block leaves the merged block the format of the last block
    // it reached; the block keeps its own join (in the index at once, in the document here).
    struct JoinRepair {
        QTextCursor at;
        bool joined;
    };
    std::vector<JoinRepair> m_joinRepairs;
    bool m_freshEdit = false; // the change under way is a new edit, not an undo or redo
    bool m_makingJoins = false; // the edit under way makes its blocks' formats itself
    bool m_loadingText = false; // loadText indexes the blocks it makes
    TEditArea m_editArea{this};
    TEditMarks m_editMarks;
    TImeColors m_imeColors{this};
    TMarker m_caretMarker;
    TMarker m_wordWrapMarker;
    TWordWrapOption m_wordWrapOption{this};
    bool m_lineSelect = true;
    bool m_vertical = false;
    int m_tabWidth = 8;
    int m_caretLine = -1;

    QFont m_markFont;
    QFont m_ctrlMarkFont;
    int m_squareWidth = 0;                // of "□" in the memo's font
    QHash<quint64, QPixmap> m_markGlyphs; // glyph and colours to its drawn cell
    qreal m_markGlyphRatio = 0;
    bool m_placingInPaint = false;
    bool m_hadSelection = false;
    SelectionSeen m_selectionSeen;

    std::optional<int> m_lineSelectAnchor; // the display line a strip drag started on

    std::optional<EditRect> m_editRect;
    bool m_applyingEditRect = false;

    std::array<QTextCharFormat, 4> m_imeFormats;
    bool m_imeColorsApplied = false;

    // Blocks [0, m_laidOutBlocks) have a layout for the current width and font, except the
    // edited range m_dirtyFirst..m_dirtyLast (none while m_dirtyFirst < 0).
    int m_laidOutBlocks = 0;
    int m_dirtyFirst = -1;
    int m_dirtyLast = -1;
    // A block whose first display line the caller told (none while block < 0): valid under
    // its key until the text at or before it changes.
    struct LineAnchor {
        int block = -1;
        int firstLine = 0;
        LayoutKey key;
    };
    LineAnchor m_anchor;
    QTimer* m_layOutLater = nullptr;
    // Advances of single characters in m_advanceFont, -1 until asked.
    QFont m_advanceFont;
    std::vector<float> m_advances;
};
