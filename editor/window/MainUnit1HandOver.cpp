#include "MainUnit1.h"

#include "Beep.h"
#include "Cp932Codec.h"
#include "DataFileAccess.h"
#include "ExternalEdit.h"
#include "IniFile.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "SettingsSchema.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

const QString OutCaption = QStringLiteral("- [Ext] Quillbox");
const QString HomeCaption = QStringLiteral("- Quillbox");

} // namespace

void TMainForm1::EditByEditorClick() {
    OutlineNode* selected = m_tree.selected();
    if (!selected || selected->level() == 0 || m_state.FReadOnly || m_memoOut) {
        beep();
        return;
    }
    if (QAction* collecting = action("CollectionMode"); collecting && collecting->isChecked())
        runHandler("CollectionModeClick", collecting);

    const IniFile ini(ProgramPaths::editorSettingsPath());
    const QString editor =
        Cp932Codec::decode(SettingsSchema::readText(ini, "Quillbox", "TextEditor"));
    const QString option =
        Cp932Codec::decode(SettingsSchema::readText(ini, "Quillbox", "TextOption"));
    const bool badEnvironment = SettingsSchema::readBoolean(ini, "Quillbox", "TextBadEnv");
    if (editor.isEmpty()) {
        MessageBox::show(this,
                         QStringLiteral("外部ツール（テキストエディタ）が指定されていません。\r\n"
                                        "オプションの「外部ツール」を設定してください。"),
                         QStringLiteral("お知らせ"), MessageBox::Icon::Information);
        return;
    }

    const std::string written = MemoPane->text();
    const int line = ExternalEdit::caretLineNumber(written, MemoPane->selStart());
    const QString fileName = ExternalEdit::workFileName(
        m_state.FFileName == QLatin1String("Untitled") ? QString() : m_state.FFileName,
        selected->absoluteIndex());
    const Result<QString> made = ExternalEdit::createWorkFile(
        m_state.FProgramFolder + QStringLiteral("/Temp"), fileName, written);
    if (!made) {
        MessageBox::show(this, QString::fromStdString(made.error().detail),
                         QStringLiteral("Quillbox"), MessageBox::Icon::Error);
        return;
    }
    m_state.FWorkFile = *made;

    // Out: until the memo is back, nothing may change the document or close the window.
    m_memoOut = true;
    if (!badEnvironment) {
        setWindowTitle(windowTitle().replace(HomeCaption, OutCaption));
        setEnabled(false);
        setWindowState(windowState() | Qt::WindowMinimized);
    }
    const std::optional<Process::Watched> started = Process::startWatched(
        editor, ExternalEdit::editorArguments(option, line, m_state.FWorkFile));
    if (!started) {
        restoreAfterHandOver();
        MessageBox::show(this, editor + QStringLiteral(" を起動できませんでした。"),
                         QStringLiteral("Quillbox"), MessageBox::Icon::Error);
    } else if (badEnvironment || waitForEditor(*started, written)) {
        // The editor keeps no hold on the file, or handed it on and ended: the user says when.
        restoreAfterHandOver();
        MessageBox::Request request;
        request.text = QStringLiteral("メモのテキストを外部エディタで編集中です。\r\n"
                                      "編集が終了したら［ＯＫ］ボタンを押してください。");
        request.caption = QStringLiteral("情報");
        request.icon = MessageBox::Icon::Information;
        request.topLeft = MemoPane->viewport()->mapToGlobal(QPoint(50, 50));
        MessageBox::show(this, request);
        MemoPane->setFocus();
    }
    if (started)
        takeBackWorkFile(written);
    restoreAfterHandOver();
    QFile::remove(m_state.FWorkFile);
    m_state.FWorkFile.clear();
    m_memoOut = false;
}

bool TMainForm1::waitForEditor(const Process::Watched& editor, const std::string& written) {
    const QString& path = m_state.FWorkFile;
    const auto unchanged = [&path, &written] {
        const Result<std::string> now = DataFileAccess::readRegularFile(path);
        return now && *now == written;
    };
    QEventLoop loop;
    QTimer poll;
    poll.setSingleShot(true);
    bool firstLook = true;
    bool handedOn = false;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        // A file gone is in nobody's hands.
        const bool held =
            editor.running() || (QFileInfo::exists(path) && DataFileAccess::isInUse(path));
        if (held) {
            firstLook = false;
            poll.start(800);
            return;
        }
        // Ended within the first wait and left the file as written: it went on to an editor
        // already running, which keeps no hold on it.
        handedOn = firstLook && unchanged();
        loop.quit();
    });
    poll.start(m_state.FWaitTime);
    m_handOverWait = &loop;
    loop.exec();
    m_handOverWait = nullptr;
    return handedOn; // Shift+Esc ends the wait as the editor's end would
}

void TMainForm1::takeBackWorkFile(const std::string& written) {
    const QString& path = m_state.FWorkFile;
    if (!QFileInfo::exists(path)) {
        MessageBox::show(this,
                         QStringLiteral("作業ファイルが削除されています。 "
                                        "勝手に作業ファイルを削除してはいけません（ーー；"),
                         QStringLiteral("お知らせ"), MessageBox::Icon::Information);
        return;
    }
    Result<std::string> now = DataFileAccess::readRegularFile(path);
    if (!now) {
        MessageBox::show(this, QString::fromStdString(now.error().detail),
                         QStringLiteral("Quillbox"), MessageBox::Icon::Error);
        return;
    }
    // Found by content: a save within the same second as our write counts too.
    if (*now == written)
        return;
    MemoPane->setText(*now);
    MemoPane->EraseCaretLine();
    // A load clears the flag; the text would not be stored when the node is left.
    MemoPane->setModified(true);
    m_state.FModified = true;
    MemoPaneSelectionChange();
}

void TMainForm1::restoreAfterHandOver() {
    setWindowTitle(windowTitle().replace(OutCaption, HomeCaption));
    setEnabled(true);
    // Never showNormal: a maximised window stays maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void TMainForm1::endHandOverWait() {
    if (m_handOverWait)
        m_handOverWait->quit();
}
