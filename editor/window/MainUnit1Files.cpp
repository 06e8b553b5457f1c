#include "MainUnit1.h"

#include "Cp932Codec.h"
#include "DataFile.h"
#include "DataFileAccess.h"
#include "FileAccess.h"
#include "HeapGrowth.h"
#include "MenuText.h"
#include "NodeData.h"
#include "OutlineTreeView.h"
#include "ProgressDisplay.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QStringList>

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr std::array<const char*, 10> BookmarkSlotItems = {"N01", "N110", "N26", "N31", "N41",
                                                           "N51", "N61", "N71", "N81", "N91"};

QString emptySlotCaption(int slot) { return QStringLiteral("&%1 （未設定）").arg(slot); }

} // namespace

// ---- the data file ----

bool TMainForm1::LockDataFile(const QString& fileName) {
    m_state.FLockHandle = DataFileAccess::FileLock::shared(fileName);
    m_state.FLockedPath = m_state.FLockHandle.held() ? fileName : QString();
    return m_state.FLockHandle.held();
}

void TMainForm1::UnlockDataFile() {
    m_state.FLockHandle.release();
    m_state.FLockedPath.clear();
}

bool TMainForm1::SaveDataFile(const QString& fileName) {
    const QString relock = m_state.FLockedPath;
    UnlockDataFile();
    std::string bytes;
    Result<DataFileAccess::FileLock> written = Error{ErrorCode::WriteFailed, {}};
    {
        ProgressDisplay progress(*this, m_tree.count());
        bytes = DataFile::write(m_tree, m_state.FBookmarks.empty() ? nullptr : &m_state.FBookmarks,
                                [&progress](int index) { progress.setPosition(index); });
        written = DataFileAccess::writeFileSafelyAndLock(fileName, bytes, savingCopyFolder());
        progress.setPosition(m_tree.count());
    }
    if (!written) {
        // The old file is untouched and stays this window's.
        if (!relock.isEmpty())
            LockDataFile(relock);
        if (written.error().code == ErrorCode::WriteFailed)
            MessageBox::show(this,
                             QStringLiteral("ファイルを保存できませんでした。\r\n") +
                                 QString::fromStdString(written.error().detail),
                             QStringLiteral("Quillbox"), MessageBox::Icon::Error);
        else
            MessageBox::show(this,
                             QStringLiteral("ファイルを保存できませんでした。\r\n"
                                            "保存しようとしたファイルは、他で使用されている可能性があります。"),
                             QStringLiteral("ファイル I/O エラー"), MessageBox::Icon::Error);
        return false;
    }
    m_state.FLockHandle = std::move(written.value());
    m_state.FLockedPath = m_state.FLockHandle.held() ? fileName : QString();
    for (OutlineNode* node = m_tree.getFirstNode(); node; node = node->getNext())
        if (node->data())
            node->data()->Modify = false;
    return true;
}

QString TMainForm1::savingCopyFolder() const {
    return m_state.FBackupFile ? m_state.FBackupFolder : QString();
}

bool TMainForm1::LoadDataFile(const QString& fileName) {
    // A copy an interrupted save left means the file may hold part old, part new bytes:
    // the user is told where the old ones are, and the backup is not replaced by it.
    const QStringList copies = DataFileAccess::savingCopiesOf(fileName, m_state.FBackupFolder);
    const bool read = readDataFile(fileName, copies.isEmpty());
    if (!copies.isEmpty())
        MessageBox::show(
            this,
            QStringLiteral(
                "前回の保存が中断されました。保存前の内容が次のファイルに残っています。\r\n") +
                copies.join(QStringLiteral("\r\n")),
            QStringLiteral("お知らせ"), MessageBox::Icon::Information);
    return read;
}

bool TMainForm1::readDataFile(const QString& fileName, bool makeBackup) {
    const auto refuse = [&](const QString& text, MessageBox::Icon icon) {
        MessageBox::show(this, text, QStringLiteral("ファイルエラー"), icon);
        RemoveFromMRU(fileName);
        return false;
    };
    m_state.FSavedSelIndex = 0;
    const QString cannotOpen =
        QStringLiteral("指定されたファイルを開けませんでした。\r\nファイルが存在しないか、ファイル名が無効です。");
    // The file is read piece by piece as its tree is built, never held whole. Its first
    // piece tells an empty or unreadable file before anything is shown.
    Result<DataFileAccess::PieceReader> file = DataFileAccess::PieceReader::open(fileName);
    if (!file)
        return refuse(cannotOpen, MessageBox::Icon::Information);
    if (file->empty())
        return refuse(QStringLiteral("ファイルにデータが含まれていません。"), MessageBox::Icon::Information);
    // The tree takes about as much memory as the file: its nodes and texts come in huge pages.
    HeapGrowth growth(file->sizeHint());
    const auto fill = [&file](char* into, size_t byteCount) { return file->read(into, byteCount); };
    DataFile::ReadResult read;
    {
        ProgressDisplay progress(*this, static_cast<int64_t>(file->sizeHint()));
        read = DataFile::read(fill, m_tree, [&progress, &growth](size_t at) {
            progress.setPosition(static_cast<int64_t>(at));
            growth.poll();
        });
    }
    // What the reader left unread (after a 0x1A, or past damage) must still be readable,
    // as when the whole file was read first. No other file is read past its first line.
    if (!file->atEnd() && read.status != DataFile::ReadStatus::NotDataFile) {
        std::string rest(size_t(64) << 10, '\0');
        while (file->read(rest.data(), rest.size()) > 0) {
        }
    }
    if (file->failure())
        return refuse(cannotOpen, MessageBox::Icon::Information);
    m_state.FOldFormat = read.oldFormat;
    m_state.FSavedSelIndex = read.savedSelIndex;
    if (read.status == DataFile::ReadStatus::NotDataFile)
        return refuse(QStringLiteral("Quillbox のデータファイルではありません。"), MessageBox::Icon::Information);
    if (read.status == DataFile::ReadStatus::Damaged)
        return refuse(QStringLiteral("データファイルの読み込み中にエラーが発生しました。\r\n"
                                     "ファイルが壊れている可能性があります。"),
                      MessageBox::Icon::Error);
    if (read.status == DataFile::ReadStatus::Truncated) {
        // Loaded, but the user must know; and a good older backup is not replaced by it.
        MessageBox::show(this, QStringLiteral("ファイルの途中でデータが終わっています。"), QStringLiteral("ファイルエラー"),
                         MessageBox::Icon::Information);
    } else if (m_state.FBackupFile && makeBackup) {
        const QFileInfo file(fileName);
        const QString backup = QDir(m_state.FBackupFolder).filePath(file.completeBaseName() + QStringLiteral(".~qx"));
        if (!DataFileAccess::sameFile(fileName, backup))
            (void)DataFileAccess::copyFileSafely(fileName, backup); // a failed copy says nothing
    }
    // The ten slots read stay even when all are empty, so the file keeps its bookmark lines.
    if (!read.oldFormat && m_state.FSaveBookmark && read.bookmarks) {
        m_state.FBookmarks.assign(BookmarkSlotItems.size(), nullptr);
        for (int slot = 0; slot < static_cast<int>(BookmarkSlotItems.size()); ++slot) {
            OutlineNode* node = (*read.bookmarks)[static_cast<size_t>(slot)] >= 0
                                    ? m_tree.item((*read.bookmarks)[static_cast<size_t>(slot)])
                                    : nullptr;
            // A top-level node or one already in an earlier slot leaves the slot empty.
            if (!node || node->level() == 0 ||
                std::find(m_state.FBookmarks.begin(), m_state.FBookmarks.end(), node) != m_state.FBookmarks.end())
                continue;
            m_state.FBookmarks[static_cast<size_t>(slot)] = node;
            m_tree.setStateIndex(node, slot + 1);
            SetMenuCaption(BookmarkSlotItems[static_cast<size_t>(slot)],
                           QStringLiteral("&%1 ").arg(slot) + menuTextOf(Cp932Codec::decode(node->text())));
        }
    }
    return true;
}

void TMainForm1::ClearBookmarks() {
    if (m_state.FBookmarks.empty())
        return;
    m_state.FBookmarks.clear();
    for (int slot = 0; slot < static_cast<int>(BookmarkSlotItems.size()); ++slot)
        SetMenuCaption(BookmarkSlotItems[static_cast<size_t>(slot)], emptySlotCaption(slot));
}

// ---- questions ----

bool TMainForm1::CheckFileExists(const QString& fileName) {
    if (QFileInfo::exists(fileName))
        return true;
    MessageBox::show(this,
                     QStringLiteral("指定されたファイル ") + fileName +
                         QStringLiteral(" を開けませんでした。\r\nファイルが存在しないか、ファイル名が無効です。"),
                     QStringLiteral("ファイルエラー"), MessageBox::Icon::Information);
    return false;
}

MessageBox::Button TMainForm1::ConfirmSaveChanges(const QString& fileName) {
    return MessageBox::show(this,
                            QStringLiteral("ファイル ") + fileName +
                                QStringLiteral(" の内容が変更されています。\r\n変更を保存しますか？"),
                            QStringLiteral("ファイル保存の確認"), MessageBox::Icon::Question,
                            MessageBox::Buttons::YesNoCancel);
}

TMainForm1::ReadOnlyAnswer TMainForm1::ConfirmReadOnlyOpen(const QString& fileName) {
    // This window's own lock is no other user's: it is let go for the test and taken back.
    const QString own = m_state.FLockedPath;
    bool inUse = false;
    if (!own.isEmpty() && DataFileAccess::sameFile(fileName, own)) {
        UnlockDataFile();
        inUse = DataFileAccess::isInUse(fileName);
        LockDataFile(own);
    } else {
        inUse = DataFileAccess::isInUse(fileName);
    }
    if (!inUse)
        return ReadOnlyAnswer::NoQuestion;
    const MessageBox::Button answer = MessageBox::show(
        this,
        QStringLiteral("ファイル ") + fileName +
            QStringLiteral(" は\r\n別の Quillbox または他のユーザーによって編集されています。\r\n"
                           "このファイルを読み取り専用で開きますか？"),
        QStringLiteral("ファイルは使用中です..."), MessageBox::Icon::Question, MessageBox::Buttons::YesNo);
    return answer == MessageBox::Button::Yes ? ReadOnlyAnswer::Yes : ReadOnlyAnswer::No;
}

bool TMainForm1::IsReadOnlyFile(const QString& fileName) {
    const QFileInfo file(fileName);
    return (file.exists() || file.isSymLink()) && !isWritableByUser(fileName);
}

bool TMainForm1::documentModified() {
    if (MemoPane->isModified())
        m_state.FModified = true;
    return m_state.FModified;
}

bool TMainForm1::SaveQuestion() {
    // A title still open in the tree's editor is part of the document.
    TreePane->commitTitleEdit();
    // A read-only document has nothing to save, so nothing to ask.
    if (!documentModified() || m_state.FReadOnly)
        return true;
    // A save that fails or is cancelled stops the command: nothing unsaved is dropped
    // unless the user said No. Without questions, a save that fails still asks, so the
    // user can give the changes up.
    if (m_state.FNoConfirm && tbSaveClick())
        return true;
    switch (ConfirmSaveChanges(m_state.FFileName)) {
    case MessageBox::Button::Yes:
        return tbSaveClick();
    case MessageBox::Button::No:
        return true;
    default:
        return false;
    }
}

// ---- recent files ----

void TMainForm1::AddToMRU(const QString& fileName) {
    // A path with a line break cannot be one settings line; it stays out of the list.
    const bool storable = !fileName.contains(u'\r') && !fileName.contains(u'\n') && !fileName.contains(QChar(0));
    if (fileName == QLatin1String("Untitled") || !storable) {
        rebuildReopenMenu(0); // nothing was added: every entry is another file
        return;
    }
    const qsizetype known = m_state.FMRUList.indexOf(fileName);
    if (known >= 0)
        m_state.FMRUList.move(known, 0);
    else
        m_state.FMRUList.prepend(fileName);
    rebuildReopenMenu(1); // the first entry is the document now open
}

void TMainForm1::RemoveFromMRU(const QString& fileName) {
    if (!m_state.FMRUList.removeOne(fileName))
        return;
    rebuildReopenMenu(0);
}

void TMainForm1::rebuildReopenMenu(int firstEntry) {
    QMenu* reopen = menu("Reopen1");
    for (QAction* old : reopen->actions())
        delete old;
    int number = 0;
    for (qsizetype i = firstEntry; i < m_state.FMRUList.size() && number < 9; ++i) {
        const QString& path = m_state.FMRUList[i];
        ++number;
        auto* item = new QAction(QStringLiteral("&%1 ").arg(number) + menuTextOf(path), reopen);
        item->setData(path); // the caption is only for show
        item->setStatusTip(QStringLiteral("ファイル ") + path + QStringLiteral(" を開きます"));
        item->setProperty("handler", QByteArray("ReopenItemClick"));
        connect(item, &QAction::triggered, this, [this, item] { runHandler("ReopenItemClick", item); });
        reopen->addAction(item);
        refreshAction(item);
    }
    m_commands.setEnabled("Reopen1", number > 0);
}

// ---- tree state ----

void TMainForm1::SaveExpandState() {
    for (OutlineNode* node = m_tree.getFirstNode(); node; node = node->getNext())
        if (node->level() > 0 && node->data())
            node->data()->TrOpen = node->expanded();
}

void TMainForm1::RestoreExpandState() {
    {
        OutlineTree::UpdateBracket bracket(m_tree);
        for (OutlineNode* node = m_tree.getFirstNode(); node; node = node->getNext())
            if (node->level() > 0 && node->data())
                m_tree.setExpanded(node, node->data()->TrOpen);
    }
    m_commands.setEnabled("RestoreTreeState", false);
}
