#include "MainUnit1.h"

#include "ClipbrdMon.h"
#include "CollectedText.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "MessageBox.h"
#include "OutlineTreeView.h"
#include "RetEdit.h"
#include "X11Windows.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QToolBar>

#include <optional>
#include <string>
#include <utility>

using namespace CollectedText;

namespace {

const QString CollectionSuffix = QStringLiteral(" [Collection]");

// A clipboard manager that takes our text over announces it once more, soon after.
constexpr int OwnEchoMilliseconds = 2000;

// The clipboard is still ours, or a clipboard manager holds it: the text it has now is our
// own coming back, not another program's copy.
bool isOwnTextComingBack() {
    return QGuiApplication::clipboard()->ownsClipboard() || X11Windows::clipboardHeldByManager();
}

// The clipboard's text as CP932 bytes, as the keyboard would have put it in; none when
// the clipboard holds no text.
std::optional<std::string> clipboardBytes() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return Cp932Codec::encode(Cp932Codec::filterInput(data->text()));
}

// The clipboard watch is the X11 clipboard's; a native Wayland session tells no client
// about another program's copies.
bool isNativeWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

void TMainForm1::buildMemoClipboard() {
    ClipboardMonitor1 = new TClipboardMonitor(this);
    ClipboardMonitor1->setObjectName(QStringLiteral("ClipboardMonitor1"));
    // Made enabled, stored disabled: it waits for collection mode.
    ClipboardMonitor1->SetEnabled(false);
    m_collectLater = new QTimer(this);
    m_collectLater->setSingleShot(true);
    m_collectLater->setInterval(50);
    connect(m_collectLater, &QTimer::timeout, this, &TMainForm1::ClipboardMonitor1Change);

    installHandler("tbUndoClick", [this] { tbUndoClick(); });
    installHandler("tbCutClick", [this] { tbCutClick(); });
    installHandler("tbCopyClick", [this] { tbCopyClick(); });
    installHandler("tbPasteClick", [this] { tbPasteClick(); });
    installHandler("SelectAll1Click", [this] { SelectAll1Click(); });
    installHandler("InstantMemoClick", [this] { InstantMemoClick(); });
    installHandler("CollectionModeClick", [this] { CollectionModeClick(); });
    // A checkable item flips itself before its command runs, also when the command is
    // refused: afterwards the checks follow the mode again.
    for (const char* name : {"CollectionMode", "tbCollectionMode"})
        if (QAction* item = action(name))
            connect(item, &QAction::triggered, this, &TMainForm1::showCollectionState);
    showCollectionState();
}

// ---- the edit commands ----

void TMainForm1::tbUndoClick() {
    MemoPane->Undo();
}

void TMainForm1::SelectAll1Click() {
    MemoPane->SelectAll();
}

void TMainForm1::tbCutClick() {
    // The cut's own notice would arrive while the selection is still there; the text is
    // collected once the cut is done.
    m_cutting = true;
    if (TitleEdit->hasFocus()) {
        if (!TitleEdit->isReadOnly())
            TitleEdit->cut();
    } else if (MemoPane->hasFocus()) {
        MemoPane->cut();
    }
    m_cutting = false;
    m_state.FModified = true;
    if (m_collecting) {
        ClipboardMonitor1Change();
        noteOwnClipboardText();
    }
}

void TMainForm1::tbCopyClick() {
    const bool shielded = m_collecting;
    if (shielded)
        attachClipboardMonitor(false);
    if (TitleEdit->hasFocus()) {
        const int start = TitleEdit->selectionStart();
        TitleEdit->copy();
        if (start >= 0)
            TitleEdit->setCursorPosition(start);
    } else if (MemoPane->hasFocus()) {
        const int start = MemoPane->selStart();
        MemoPane->copy();
        MemoPane->setSelection(start, 0);
    }
    if (shielded) {
        attachClipboardMonitor(true);
        noteOwnClipboardText();
    }
}

void TMainForm1::tbPasteClick() {
    if (TitleEdit->hasFocus()) {
        TitleEdit->paste();
    } else if (MemoPane->hasFocus()) {
        QString text = QGuiApplication::clipboard()->text();
        if (text.endsWith(QChar(0x1A))) {
            text.chop(1);
            putOnClipboardShielded(text);
        }
        MemoPane->PasteSpecial();
        MemoPane->setTabWidth(m_state.FTabSize);
        MemoPane->viewport()->update();
    }
    m_state.FModified = true;
}

void TMainForm1::putOnClipboardShielded(const QString& text) {
    // Our own rewrite of the clipboard is no new text to collect.
    const bool shielded = m_collecting;
    if (shielded)
        attachClipboardMonitor(false);
    QGuiApplication::clipboard()->setText(text);
    if (shielded) {
        attachClipboardMonitor(true);
        noteOwnClipboardText();
    }
}

void TMainForm1::noteOwnClipboardText() {
    m_ownClipboardText = clipboardBytes();
    m_ownClipboardClock.start();
}

// ---- the instant memo ----

void TMainForm1::titleMemoFrom(std::string_view text) {
    TitleEdit->setText(Cp932Codec::decode(memoTitleOf(text)));
    if (OutlineNode* selected = m_tree.selected(); selected && selected->level() > 0)
        m_tree.setText(selected, Cp932Codec::encode(TitleEdit->text()));
    m_state.FModified = true;
}

void TMainForm1::InstantMemoClick() {
    if (m_state.FReadOnly)
        return;
    const std::optional<std::string> clipboard = clipboardBytes();
    if (!clipboard)
        return;
    tbNewMemoClick();
    const std::string text = instantMemoForm(withoutEofMark(*clipboard));
    MemoPane->setSelText(text);
    MemoPane->setFocus();
    MemoPane->setSelection(0, 0);
    MemoPaneSelectionChange();
    titleMemoFrom(text);
    if (Panel2->isVisible())
        TitleEdit->setFocus();
}

// ---- collection mode ----

void TMainForm1::attachClipboardMonitor(bool enabled) {
    // Detached first: switching on reports the clipboard at once, and that is no copy.
    disconnect(m_monitorConnection);
    ClipboardMonitor1->SetEnabled(enabled);
    if (enabled)
        m_monitorConnection = connect(ClipboardMonitor1, &TClipboardMonitor::OnChange, this,
                                      &TMainForm1::clipboardMonitorNotice);
}

void TMainForm1::showCollectionState() {
    for (const char* name : {"CollectionMode", "tbCollectionMode"})
        if (QAction* item = action(name); item && item->isChecked() != m_collecting)
            item->setChecked(m_collecting);
    m_commands.setEnabled("tbSingleMemoMode", m_collecting);
    m_commands.setEnabled("tbStackMemoMode", m_collecting);
}

void TMainForm1::CollectionModeClick() {
    const bool on = !m_collecting;
    if (on && isNativeWayland()) {
        MessageBox::show(
            this,
            QStringLiteral("コレクション モードは X11 のクリップボードを監視します。\r\n"
                           "X11 (XWayland) の上で起動してください。"),
            QStringLiteral("お知らせ"), MessageBox::Icon::Information);
        showCollectionState();
        return;
    }
    QToolBar* bar = toolbar("QuickMemoToolbar");
    if (on)
        m_state.FQuickMemoBarShown = bar && bar->isVisibleTo(this);
    m_collecting = on;
    if (!m_state.FQuickMemoBarShown && bar)
        bar->setVisible(on);
    showCollectionState();
    attachClipboardMonitor(on);
    m_ownClipboardText.reset();
    m_collectLater->stop();
    if (on)
        setWindowTitle(windowTitle() + CollectionSuffix);
    else
        setWindowTitle(windowTitle().remove(CollectionSuffix));
}

void TMainForm1::endCollectionMode() {
    if (m_collecting)
        CollectionModeClick();
}

void TMainForm1::clipboardMonitorNotice() {
    if (m_cutting)
        return; // the cut collects its text when it is done
    // Our own controls write the clipboard in the middle of an edit (Shift+Del in the memo):
    // their text is taken once that edit is over, and X11's second notice of it is skipped.
    if (QGuiApplication::clipboard()->ownsClipboard()) {
        QTimer::singleShot(0, this, [this] {
            ClipboardMonitor1Change();
            noteOwnClipboardText();
        });
        return;
    }
    ClipboardMonitor1Change();
}

void TMainForm1::ClipboardMonitor1Change() {
    if (!m_collecting || m_state.FReadOnly || m_memoOut)
        return;
    // A search reading the texts must not see them change; the text is taken after it.
    if (m_searchBusy) {
        m_collectLater->start();
        return;
    }
    const std::optional<std::string> clipboard = clipboardBytes();
    const std::optional<std::string> own = std::exchange(m_ownClipboardText, std::nullopt);
    if (!clipboard)
        return;
    if (own && *own == *clipboard && m_ownClipboardClock.elapsed() < OwnEchoMilliseconds &&
        isOwnTextComingBack())
        return;
    const bool stack = action("tbStackMemoMode")->isChecked();
    OutlineNode* selected = m_tree.selected();
    if (!selected || selected->level() == 0 || stack)
        tbNewMemoClick();
    std::string text = collectedForm(withoutEofMark(*clipboard));
    if (!stack) {
        // Collected texts are kept apart by an empty line, made in the same insert: one
        // edit of a long memo, not two.
        const int at = MemoPane->selStart();
        if (!lastLineIsEmpty(text, at == 0 || MemoPane->textRange(at - 2, 2) == "\r\n"))
            text += "\r\n";
        MemoPane->setSelText(text);
        return;
    }
    MemoPane->setSelText(text);
    titleMemoFrom(text);
    MemoPane->setSelection(0, 0);
    MemoPaneSelectionChange();
}
