/*
 * Guards for the one-line edits of the find and replace dialogs. An editable history box keeps its
 * line edit within 128 CP932 bytes; keepTypedLine strips what cleanTitle removes and trims an
 * insertion to a byte count; showWriteError reports a settings file that could not be written.
 * Both guards listen to textEdited, which Qt emits only for user edits and not for setText, so
 * their own corrections do not run them again.
 */
#include "DialogParts.h"

#include "AppUtilities.h"
#include "Cp932Codec.h"
#include "MessageBox.h"
#include "TitleText.h"

#include <QLineEdit>

namespace DialogParts {

namespace {

constexpr size_t HistoryByteCount = 128;

// What was just typed or pasted shows as it is searched for and stored: "?" for a
// character CP932 cannot hold. Before the cursor it is then cut back until the text
// fits, as a byte-limited edit refuses the overflow of an insertion.
void limitBytes(QLineEdit* edit, size_t byteCount) {
    // The filtered text may differ from what was typed, so the cursor is re-derived from the
    // filtered part before it and stays after the same characters.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, byteCount](const QString& typed) {
        const QString text = Cp932Codec::holds(typed) ? typed : Cp932Codec::filterInput(typed);
        int cursor = edit->cursorPosition();
        if (text != typed)
            cursor =
                static_cast<int>(Cp932Codec::filterInput(QStringView(typed).left(cursor)).size());
        size_t used = Cp932Codec::encode(text).size();
        if (used <= byteCount) {
            if (text != typed) {
                edit->setText(text);
                edit->setCursorPosition(cursor);
            }
            return;
        }
        // Too long: the text after the cursor is kept whole. Characters before it are then kept
        // from the start while they fit beside that text, and the rest before the cursor, which
        // holds the insertion, is dropped. Example: a limit of 128, 10 bytes after the cursor and
        // 60 two-byte characters before it keeps 59 of them (118 + 10 = 128).
        used = Cp932Codec::encode(QStringView(text).mid(cursor)).size();
        int kept = 0;
        while (kept < cursor) {
            // A high surrogate and its low partner are kept or dropped together, so no half pair
            // is left.
            const int width = kept + 1 < cursor && text[kept].isHighSurrogate() ? 2 : 1;
            const auto bytes = static_cast<size_t>(Cp932Codec::byteCountOf(text, kept));
            if (used + bytes > byteCount)
                break;
            used += bytes;
            kept += width;
        }
        edit->setText(text.left(kept) + text.mid(cursor));
        edit->setCursorPosition(kept);
    });
}

} // namespace

QComboBox* makeHistoryBox(QWidget* parent, const char* name, const char* hint, int helpContext) {
    QComboBox* box = hinted(new QComboBox(parent), name, hint, helpContext);
    box->setEditable(true);
    // NoInsert stops Enter from adding the text to the list; the caller updates the history
    // itself.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    limitBytes(box->lineEdit(), HistoryByteCount);
    return box;
}

void keepTypedLine(QLineEdit* edit, size_t byteCount) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, byteCount](const QString& text) {
        const int cursor = edit->cursorPosition();
        // Each half is cleaned separately, so the new cursor position is simply the cleaned first
        // half's length.
        QString before = cleanTitle(QStringView(text).left(cursor));
        const QString after = cleanTitle(QStringView(text).mid(cursor));
        if (byteCount) {
            const size_t afterBytes = Cp932Codec::encode(after).size();
            const std::string bytes = Cp932Codec::encode(before);
            if (bytes.size() + afterBytes > byteCount) {
                // The room left before the cursor is clamped at 0 when the text after it already
                // fills the limit. Example: a limit of 20 with 8 bytes after the cursor leaves 12
                // bytes.
                const int room =
                    static_cast<int>(byteCount > afterBytes ? byteCount - afterBytes : 0);
                before = Cp932Codec::decode(AppUtilities::MbCopy(bytes, 1, room));
            }
        }
        // When nothing was removed the edit is left alone, and the cursor and selection stay where
        // the user put them.
        if (before + after == text)
            return;
        edit->setText(before + after);
        edit->setCursorPosition(static_cast<int>(before.size()));
    });
}

void showWriteError(QWidget* parent, const QString& path, const Error& error) {
    MessageBox::show(parent,
                     QStringLiteral("設定ファイル %1 に書き込めませんでした。\r\n%2")
                         .arg(path, QString::fromStdString(error.detail)),
                     QStringLiteral("エラー"), MessageBox::Icon::Error);
}

} // namespace DialogParts
