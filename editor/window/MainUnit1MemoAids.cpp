#include "MainUnit1.h"

#include "AppUtilities.h"
#include "Beep.h"
#include "Cp932Codec.h"
#include "DataFileAccess.h"
#include "DateNames.h"
#include "ExtMemo.h"
#include "FormatDateTime.h"
#include "MemoAids.h"
#include "PhraseListModel.h"
#include "ProgramPaths.h"
#include "RetListView.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QModelIndex>
#include <QScrollBar>
#include <QStringList>
#include <QWheelEvent>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int WheelNotch = 120;

QString noPhraseList() {
    return QStringLiteral("文字列入力支援リストが定義されていません");
}

bool isEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// The aids' share of the window's events: every wheel turn of the window (taken before any
// control, since a read-only memo would zoom on Ctrl+wheel), the phrase list's keys and focus,
// the memo's Enter and Backspace, and the title box's mouse-up.
class TMainForm1::MemoAidsFilter : public QObject {
public:
    explicit MemoAidsFilter(TMainForm1* window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        TMainForm1& w = *m_window;
        const QEvent::Type type = event->type();
        if (type == QEvent::Wheel) {
            auto* widget = qobject_cast<QWidget*>(watched);
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (!widget || widget->window() != &w || wheel->angleDelta().y() == 0)
                return false;
            w.FormMouseWheel(wheel);
            return true;
        }
        if (watched == w.HelperList) {
            // A key the list swallows is no shortcut either: neither a menu's access key nor
            // Alt alone, which would take the focus to the menu bar, may get past it.
            if (type == QEvent::ShortcutOverride && w.HelperList->isVisible() &&
                w.FormShortCut(static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
            if (type == QEvent::KeyPress)
                return w.HelperListKeyDown(static_cast<QKeyEvent*>(event));
            if (type == QEvent::FocusOut)
                w.HelperListExit();
            return false;
        }
        if (watched == w.MemoPane && type == QEvent::KeyPress)
            return w.MemoPaneKeyPress(static_cast<QKeyEvent*>(event));
        if (watched == w.TitleEdit && type == QEvent::MouseButtonRelease)
            w.TitleEditMouseUp();
        return false;
    }

private:
    TMainForm1* m_window;
};

void TMainForm1::setUpMemoAids() {
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    AppActivate();
            });
    if (qApp->applicationState() == Qt::ApplicationActive)
        AppActivate();
    QFont listFont(QStringLiteral("ＭＳ Ｐゴシック"));
    listFont.setPixelSize(12);
    HelperList->setFont(listFont);
    HelperList->setProperty("helpContext", 169);
    connect(HelperList, &QAbstractItemView::doubleClicked, this, &TMainForm1::HelperListDblClick);
    // On the application, which sees every event of every control first.
    m_memoAidsFilter = new MemoAidsFilter(this);
    qApp->installEventFilter(m_memoAidsFilter);
    installHandler("tbDateInsertClick", [this] { tbDateInsertClick(); });
    installHandler("tbTimeInsertClick", [this] { tbTimeInsertClick(); });
    installHandler("EraseCRLF1Click", [this] { EraseCRLF1Click(); });
    installHandler("HelperList1Click", [this] { HelperList1Click(); });
}

// The window's members go before its controls: their events must not reach it then.
void TMainForm1::tearDownMemoAids() {
    qApp->removeEventFilter(m_memoAidsFilter);
}

void TMainForm1::AppActivate() {
    if (m_state.FEnDateStyle)
        AppUtilities::SetEnglishDateNames();
    else
        AppUtilities::RestoreDateNames();
    DateNames& names = dateNames();
    names.timeAMString = m_state.FEnTimeStyle ? "AM" : Cp932Codec::fromUtf8("午前");
    names.timePMString = m_state.FEnTimeStyle ? "PM" : Cp932Codec::fromUtf8("午後");
}

// ---- date and time ----

DateTimeParts TMainForm1::currentDateTime() const {
    if (m_clock)
        return m_clock();
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

void TMainForm1::insertAtFocus(const std::string& bytes) {
    if (TitleEdit->hasFocus()) {
        if (!TitleEdit->isReadOnly()) {
            TitleEdit->insert(Cp932Codec::decode(bytes));
            TitleEditChange(TitleEdit->text()); // as typing would: the node takes the title
        }
    } else if (MemoPane->hasFocus()) {
        MemoPane->setSelText(bytes);
    }
    m_state.FModified = true;
}

void TMainForm1::tbDateInsertClick() {
    insertAtFocus(FormatDateTime(m_state.FDateFormat, currentDateTime()));
}

void TMainForm1::tbTimeInsertClick() {
    insertAtFocus(FormatDateTime(m_state.FTimeFormat, currentDateTime()));
}

// ---- line breaks ----

void TMainForm1::EraseCRLF1Click() {
    if (MemoPane->isReadOnly() || MemoPane->selLength() == 0)
        return;
    MemoPane->setSelText(MemoAids::eraseLineBreaks(MemoPane->selText()));
}

// ---- the stock phrase list ----

void TMainForm1::HelperList1Click() {
    const QString path = ProgramPaths::programFolder() + QStringLiteral("/HelpList.dat");
    if (!QFileInfo::exists(path)) {
        beep();
        setPanelText(0, noPhraseList());
        return;
    }
    if (HelperList->count() == 0) {
        const Result<std::string> read = DataFileAccess::readRegularFile(path);
        if (read) {
            const std::vector<std::string> phrases = MemoAids::parseHelpList(*read);
            QStringList texts;
            texts.reserve(static_cast<qsizetype>(phrases.size()));
            for (const std::string& phrase : phrases)
                texts.append(Cp932Codec::decode(phrase));
            m_phrases->setPhrases(std::move(texts));
        }
    }
    if (HelperList->count() == 0) {
        beep();
        setPanelText(0, noPhraseList());
        return;
    }
    // From the tree or the title box too; the phrase goes to the memo's caret. In the
    // tree-only view there is no memo to open it at.
    if (Panel2->isHidden()) {
        beep();
        return;
    }
    MemoPane->EraseCaretLine();
    // The selection stays in sight while the list has the focus.
    m_memoPalette = MemoPane->palette();
    QPalette shown = m_memoPalette;
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        shown.setColor(QPalette::Inactive, role, shown.color(QPalette::Active, role));
    MemoPane->setPalette(shown);

    const QPoint caret = MemoPane->PosFromChar(MemoPane->selStart() + MemoPane->selLength());
    const QPoint p = MemoPane->viewport()->mapTo(Panel2, caret);
    const int lineHeight = memoLineHeight();
    const QRect memo = MemoPane->geometry();
    int left = p.x() + 2;
    int top = p.y() + lineHeight + 2;
    const int overRight = left + HelperList->width() - (memo.left() + memo.width());
    if (overRight > 0)
        left -= overRight;
    if (top + HelperList->height() > memo.top() + memo.height())
        top = p.y() - HelperList->height();
    HelperList->move(left, top);
    HelperList->scrollToTop();
    HelperList->setCurrentRow(-1, QItemSelectionModel::Clear);
    HelperList->show();
    HelperList->raise();
    HelperList->setFocus(Qt::OtherFocusReason);
}

void TMainForm1::setHelperPhrases(QStringList texts) {
    m_phrases->setPhrases(std::move(texts));
}

void TMainForm1::insertPhrase(int row) {
    MemoPane->setSelText(m_phrases->bytesAt(row));
}

bool TMainForm1::HelperListKeyDown(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && isEnterKey(event->key())) {
        const QModelIndexList chosen = HelperList->selectionModel()->selectedIndexes();
        if (!chosen.isEmpty())
            insertPhrase(chosen.first().row());
        return false; // the list moves the focus on, and losing it closes the list
    }
    // With no item chosen the first arrow key chooses the first item, not the one after it.
    if (plain && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) &&
        !HelperList->selectionModel()->hasSelection()) {
        HelperList->setCurrentRow(0);
        return true;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        HelperListExit();
        return true;
    }
    return false;
}

void TMainForm1::HelperListDblClick(const QModelIndex& index) {
    if (!index.isValid())
        return;
    insertPhrase(index.row());
    HelperListExit();
}

void TMainForm1::HelperListExit() {
    if (!HelperList->isVisible())
        return;
    MemoPane->setPalette(m_memoPalette);
    HelperList->hide();
    MemoPane->setFocus(Qt::OtherFocusReason);
}

bool TMainForm1::FormShortCut(QKeyEvent* event) {
    if (HelperList->isVisible()) {
        static constexpr int Passed[] = {Qt::Key_Return, Qt::Key_Enter,    Qt::Key_Escape,
                                         Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,
                                         Qt::Key_Home,   Qt::Key_Up,       Qt::Key_Down};
        const bool held =
            event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const bool passed =
            std::find(std::begin(Passed), std::end(Passed), event->key()) != std::end(Passed);
        return held || !passed;
    }
    // The application's filter sees key presses of a disabled window too: no shortcut may run
    // while the memo is out.
    return !isEnabled();
}

// ---- indentation ----

bool TMainForm1::MemoPaneKeyPress(QKeyEvent* event) {
    if (MemoPane->isReadOnly())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (isEnterKey(event->key()) &&
        (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        // Shift+Enter would put a line separator into the block, which the file cannot keep.
        if (!m_state.FAutoIndent) {
            if (modifiers == Qt::NoModifier)
                return false;
            MemoPane->setSelText("\r\n");
            return true;
        }
        std::string inserted = "\r\n";
        const int column = MemoPane->GetCaretColumn();
        if (column > 0) {
            const std::string before = MemoPane->textRange(MemoPane->LineIndex(-1), column);
            inserted.append(before, 0, MemoAids::leadingIndentBytes(before));
        }
        MemoPane->setSelText(inserted);
        MemoPane->ensureCursorVisible();
        return true;
    }
    if (event->key() == Qt::Key_Backspace && m_state.FBSUnindent &&
        !(modifiers & Qt::ShiftModifier))
        return unindentAtCaret();
    return false;
}

bool TMainForm1::unindentAtCaret() {
    // Decided before the key: the caret right at the end of the line's indentation. Looking
    // after the control's own Backspace would also take the indent of "\t\ta" off at its "a".
    if (MemoPane->selLength() > 0)
        return false;
    const int column = MemoPane->GetCaretColumn();
    if (column <= 0)
        return false;
    // The caret's block alone tells its line's bounds; the line's number would need the
    // text above laid out.
    const int lineStart = MemoPane->LineIndex(-1);
    const int next = MemoPane->NextLineIndex();
    const int lineEnd = next < 0 ? MemoPane->GetTextLength() : next;
    // Two bytes past the caret tell whether the indentation goes on after it.
    const std::string head =
        MemoPane->textRange(lineStart, std::min(column + 2, lineEnd - lineStart));
    if (MemoAids::leadingIndentBytes(head) != static_cast<size_t>(column))
        return false;
    MemoPane->setSelection(lineStart, column);
    MemoPane->setSelText({});
    return true;
}

// ---- wheel, character height, title box ----

int TMainForm1::memoLineHeight() const {
    const QFont& font = m_memoBaseFont.family().isEmpty() ? MemoPane->font() : m_memoBaseFont;
    return std::max(1, QFontInfo(font).pointSize() * MemoPane->logicalDpiY() / 72);
}

void TMainForm1::FormMouseWheel(QWheelEvent* event) {
    event->accept();
    m_wheelDelta += event->angleDelta().y();
    const int notches = m_wheelDelta / WheelNotch;
    m_wheelDelta %= WheelNotch;
    if (notches == 0)
        return;
    const int visible = MemoPane->viewport()->height() / memoLineHeight();
    // Counting display lines lays out the whole text: more blocks than fit never all fit.
    if (MemoPane->document()->blockCount() <= visible && visible >= MemoPane->GetLineCount())
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        for (int i = 0; i < std::abs(notches); ++i)
            MemoPane->Scroll(notches > 0 ? TExtMemo::PageUp : TExtMemo::PageDown);
        return;
    }
    MemoPane->LineScroll(0, -notches * QApplication::wheelScrollLines());
}

void TMainForm1::AdjustMemoCharHeight() {
    // The font as set, not as this adjusted it last time.
    const QFont font = MemoPane->font() == m_memoAdjustedFont ? m_memoBaseFont : MemoPane->font();
    m_memoBaseFont = font;
    if (font.family() == QLatin1String("Terminal"))
        return;
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("ABCDEFGH"));
    const int twips = (width / 4) * 1440 / std::max(1, MemoPane->logicalDpiY());
    QFont adjusted = font;
    adjusted.setPointSizeF(twips / 20.0);
    m_memoAdjustedFont = adjusted;
    const bool modified = MemoPane->isModified();
    MemoPane->setFont(adjusted);
    MemoPane->setModified(modified);
}

void TMainForm1::TitleEditMouseUp() {
    setClipboardCommands(TitleEdit->hasSelectedText());
}
