/*
 * Saves, starts, opens and closes the outline document held in the main window, and shows the tree
 * once a file is loaded. Opening in this window first settles unsaved changes, through
 * SaveQuestion or, for a drop, its own question. Read-only mode is then decided from the dialog's
 * box, the file's own attribute and ConfirmReadOnlyOpen, before OpenDocument loads. The fields in
 * m_state tie these together: file name, read-only flag and lock. A writable, named document holds
 * a lock on its file, which is released when another file is loaded or the window goes untitled.
 * Files dropped on the window or its panes are handed to WMDropFiles through a zero-length timer.
 */
#include "MainUnit1.h"

#include "Beep.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "FileDialog.h"
#include "NodeData.h"
#include "OutlineTreeView.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "WaitCursor.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

namespace {

// Doubles as the file-name marker: FFileName equal to this means no file yet, so saving asks for a
// name and ResetToUntitled has no lock to release.
const QString Untitled = QStringLiteral("Untitled");

// Reads the keys held right now, not those of the event behind the click. Shift sends New and Open
// to a separate program instance and forces a recent file to open read-only.
bool shiftHeld() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }

// Only local paths are kept, so remote URLs are skipped. A null or URL-less payload gives an empty
// list, which every caller takes as a drop to refuse.
QStringList localFilesOf(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

} // namespace

// ---- saving ----

bool TMainForm1::tbSaveClick() {
    // A read-only document is never written, whoever asks.
    if (m_state.FReadOnly) {
        beep();
        return false;
    }
    // A title still open in the tree's editor is part of the document.
    TreePane->commitTitleEdit();
    // The selected node goes through TreePaneChanging, as on a selection change, so that handler's
    // work for the shown node is in the tree before it is written.
    if (OutlineNode* selected = m_tree.selected())
        TreePaneChanging(selected);
    MemoPane->setModified(false);
    // A named document is written in place, and FModified is cleared only on success, so a failed
    // write still counts as unsaved. An untitled one goes to the save dialog with "Untitled"
    // proposed.
    if (m_state.FFileName != Untitled) {
        const bool saved = SaveDataFile(m_state.FFileName);
        if (saved)
            m_state.FModified = false;
        return saved;
    }
    return saveUnderNewName(Untitled);
}

// Prepares the tree as tbSaveClick does, but always asks for a name, proposing the current file
// name.
bool TMainForm1::SaveAs1Click() {
    if (m_state.FReadOnly) {
        beep();
        return false;
    }
    // A title still open in the tree's editor is part of the document.
    TreePane->commitTitleEdit();
    if (OutlineNode* selected = m_tree.selected())
        TreePaneChanging(selected);
    MemoPane->setModified(false);
    return saveUnderNewName(m_state.FFileName);
}

// Returns false when the dialog is cancelled or the write fails. The dialog starts in
// m_saveFolder, which is not changed here, and asks before replacing an existing file.
bool TMainForm1::saveUnderNewName(const QString& proposed) {
    FileDialog::Request request;
    request.mode = FileDialog::Mode::Save;
    request.caption = QStringLiteral("Quillbox文書に名前を付けて保存");
    request.folder = m_saveFolder;
    request.fileName = proposed;
    request.filters = {QStringLiteral("Quillbox File (*.qxd)")};
    request.defaultSuffix = QStringLiteral("qxd");
    request.confirmOverwrite = true;
    SaveDialog1Show();
    const FileDialog::Response response = FileDialog::run(this, request);
    OpenDialog1Close();
    if (!response.accepted)
        return false;
    const QString path = QFileInfo(response.path).absoluteFilePath();
    // The file carries the document node's title: it takes the new name for the write,
    // and a failed save leaves the old name everywhere.
    OutlineNode* document = m_tree.getFirstNode();
    // Kept as the encoded bytes, so a failed save puts back exactly the title that was there.
    const std::string oldTitle = document ? document->text().str() : std::string();
    if (document)
        m_tree.setText(document, Cp932Codec::encode(QFileInfo(path).completeBaseName()));
    if (!SaveDataFile(path)) {
        if (document)
            m_tree.setText(document, oldTitle);
        return false;
    }
    // The caption and the modified flag change only after the write succeeded.
    SetDocumentCaption(path);
    m_state.FModified = false;
    return true;
}

// ---- new and close ----

void TMainForm1::tbNewClick() {
    // The new instance gets -N, and this window's document and its lock are left untouched.
    if (shiftHeld()) {
        Process::startDetached(ProgramPaths::executablePath(), {QStringLiteral("-N")});
        return;
    }
    NewDocument();
}

// Close does the same as New: the window always keeps a document, so closing leaves an untitled
// one.
void TMainForm1::tbCloseClick() { NewDocument(); }

// If the user cancels the save question, nothing past endSpecialViews is reset. Once confirmed,
// the undo history, the find text and the restore-tree-state command go too, since they belong to
// the closed file.
void TMainForm1::NewDocument() {
    endSpecialViews();
    if (!SaveQuestion())
        return;
    ResetToUntitled();
    MemoPane->ClearUndo();
    MemoPaneSelectionChange();
    m_findDialog1.FindText.clear();
    m_commands.setEnabled("RestoreTreeState", false);
    endCollectionMode();
    m_state.FModified = false;
}

void TMainForm1::ResetToUntitled() {
    ClearBookmarks();
    ClearTree();
    // Only a named, writable document was locked, so an untitled or read-only one has no lock to
    // release.
    if (m_state.FFileName != Untitled && !m_state.FReadOnly)
        UnlockDataFile();
    InitNewTree();
    // Cleared after the new tree is built, so a new document is always writable, and
    // applyReadOnlyLook turns the editing commands back on.
    m_state.FReadOnly = false;
    applyReadOnlyLook();
    SetDocumentCaption(Untitled);
}

// ---- opening ----

void TMainForm1::tbOpenClick() {
    // Opening in another window leaves this document in place, so no save question is asked.
    if (shiftHeld()) {
        Open2Click();
        return;
    }
    if (!SaveQuestion())
        return;
    OpenWithDialog();
}

// Shared by OpenWithDialog and Open2Click. The caption comes from m_openDialogTitle, which
// Open2Click swaps for its own dialog only. The read-only box comes back as response.readOnly.
FileDialog::Request TMainForm1::openRequest() const {
    FileDialog::Request request;
    request.mode = FileDialog::Mode::Open;
    request.caption = m_openDialogTitle;
    request.folder = m_openFolder;
    request.fileName = QStringLiteral("*.qxd");
    request.filters = {QStringLiteral("Quillbox File (*.qxd)")};
    request.defaultSuffix = QStringLiteral("qxd");
    request.showReadOnlyBox = true;
    return request;
}

void TMainForm1::OpenWithDialog() {
    endCollectionMode();
    // Released so the open file itself can be chosen again without the in-use question;
    // taken back when nothing is opened after all.
    const QString relock = m_state.FLockedPath;
    UnlockDataFile();
    // Runs on every path that ends without opening, whether cancelled or answered No. An empty
    // relock means nothing was locked, so nothing is taken back.
    const auto keepCurrent = [&] {
        if (!relock.isEmpty())
            LockDataFile(relock);
    };
    const FileDialog::Response response = FileDialog::run(this, openRequest());
    OpenDialog1Close();
    if (!response.accepted) {
        keepCurrent();
        return;
    }
    const QString path = QFileInfo(response.path).absoluteFilePath();
    bool readOnly = response.readOnly;
    // A file chosen read-only in the dialog skips both the attribute check and the question, and
    // it does not move the remembered folders.
    if (!readOnly) {
        readOnly = IsReadOnlyFile(path);
        if (!readOnly) {
            // No abandons the open, Yes opens read-only, and any other answer opens writable.
            const ReadOnlyAnswer answer = ConfirmReadOnlyOpen(path);
            if (answer == ReadOnlyAnswer::No) {
                keepCurrent();
                return;
            }
            readOnly = answer == ReadOnlyAnswer::Yes;
        }
        const QString folder = QFileInfo(path).absolutePath();
        // Both the open and the save dialogs then start in the folder of the file just opened.
        if (folder != m_openFolder) {
            m_openFolder = folder;
            m_saveFolder = folder;
        }
    }
    OpenDocument(path, readOnly);
    // Cleared whether the load succeeded or fell back to an untitled document.
    m_state.FModified = false;
}

void TMainForm1::Open2Click() {
    // The new instance is started with -R when read-only was ticked, then -N and the absolute
    // path. This window's document, lock and title settle back to their defaults.
    m_openDialogTitle = QStringLiteral("別ウィンドウでファイルを開く");
    const FileDialog::Response response = FileDialog::run(this, openRequest());
    OpenDialog1Close();
    if (response.accepted) {
        QStringList arguments;
        if (response.readOnly)
            arguments << QStringLiteral("-R");
        arguments << QStringLiteral("-N") << QFileInfo(response.path).absoluteFilePath();
        Process::startDetached(ProgramPaths::executablePath(), arguments);
    }
    m_openDialogTitle = QStringLiteral("ファイルを開く");
}

void TMainForm1::ReopenItemClick() {
    // The QAction that fired carries the file's path as its data.
    const QAction* item = m_commandSender;
    if (!item)
        return;
    const QString path = item->data().toString();
    endCollectionMode();
    if (!SaveQuestion())
        return;
    // A recent file that no longer exists is dropped from the list instead of opened.
    if (!CheckFileExists(path)) {
        RemoveFromMRU(path);
        return;
    }
    bool readOnly = IsReadOnlyFile(path);
    if (!readOnly) {
        const ReadOnlyAnswer answer = ConfirmReadOnlyOpen(path);
        if (answer == ReadOnlyAnswer::No)
            return;
        readOnly = answer == ReadOnlyAnswer::Yes;
    }
    // Shift held at this moment forces read-only, even after the user answered to open writable.
    readOnly = readOnly || shiftHeld();
    OpenDocument(path, readOnly);
    m_state.FModified = false;
}

void TMainForm1::WMDropFiles(const QStringList& files) {
    // Drops are ignored while a search runs.
    if (files.isEmpty() || refuseWhileSearching())
        return;
    // A title still open in the tree's editor is part of the document.
    TreePane->commitTitleEdit();
    // Only the first file of a multi-file drop is opened.
    const QString path = QFileInfo(files.first()).absoluteFilePath(); // taken whole
    // With FNoConfirm the document is saved silently. Otherwise Yes saves and No goes on without
    // saving. A save that fails or is refused stops the open.
    if (documentModified() && !m_state.FReadOnly) {
        bool goOn = true;
        if (m_state.FNoConfirm) {
            goOn = tbSaveClick();
        } else if (MessageBox::show(this,
                                    QStringLiteral("ファイル ") + m_state.FFileName +
                                        QStringLiteral(" の内容が変更されています。\r\n変更を保存しますか？"),
                                    QStringLiteral("ファイル保存の確認"), MessageBox::Icon::Question,
                                    MessageBox::Buttons::YesNo) == MessageBox::Button::Yes) {
            goOn = tbSaveClick();
        }
        if (!goOn)
            return;
    }
    // A drop has no dialog box, so read-only comes only from the file's attribute and the
    // question.
    bool readOnly = IsReadOnlyFile(path);
    if (!readOnly) {
        const ReadOnlyAnswer answer = ConfirmReadOnlyOpen(path);
        if (answer == ReadOnlyAnswer::No)
            return;
        readOnly = answer == ReadOnlyAnswer::Yes;
    }
    // A drop leaves collection mode on, but no text may go into a read-only document.
    if (readOnly)
        endCollectionMode();
    OpenDocument(path, readOnly);
    m_state.FModified = false;
}

// The tree is cleared and loaded inside an update bracket and a wait cursor, and both end before
// applyReadOnlyLook runs. On success the old lock is released, the read-only state is settled and
// a writable file is locked. On failure the window falls back to an untitled document.
void TMainForm1::OpenDocument(const QString& fileName, bool readOnly) {
    {
        OutlineTree::UpdateBracket bracket(m_tree);
        WaitCursor wait;
        ClearBookmarks();
        ClearTree();
        if (LoadDataFile(fileName)) {
            // A held lock belongs to the document being replaced and is released before the new
            // file's lock is taken.
            if (m_state.FLockHandle.held() && !m_state.FReadOnly)
                UnlockDataFile();
            m_state.FReadOnly = readOnly;
            if (!readOnly) {
                // Even when writable was asked for, the file's attribute wins. The notice is
                // skipped when FNoConfirm is set.
                m_state.FReadOnly = IsReadOnlyFile(fileName);
                if (m_state.FReadOnly && !m_state.FNoConfirm)
                    MessageBox::show(this, QStringLiteral("選択されたファイルは読み取り専用です。"),
                                     QStringLiteral("お知らせ"), MessageBox::Icon::Information);
            }
            if (!m_state.FReadOnly)
                LockDataFile(fileName);
            SetDocumentCaption(fileName);
        } else {
            // Clears whatever the failed load left in the tree.
            ClearTree();
            // The document left is gone: so is its lock.
            UnlockDataFile();
            InitNewTree();
            SetDocumentCaption(Untitled);
        }
        // Runs after a failed load too, so the fallback tree is selected and expanded the same
        // way.
        showOpenedTree();
    }
    applyReadOnlyLook();
}

// Restores the saved expand state when the file format and settings allow it. It then expands the
// document node and its next sibling, or their whole subtrees with FExpandAll, scrolls the
// document to the top and picks the selection.
void TMainForm1::showOpenedTree() {
    if (!m_state.FOldFormat && m_state.FSaveTreeState)
        RestoreExpandState();
    const auto expand = [this](OutlineNode* top) {
        if (!top)
            return;
        m_tree.setExpanded(top, true);
        if (!m_state.FExpandAll)
            return;
        // A top-level node's subtree ends where the next top-level node begins.
        const OutlineNode* end = top->getNextSibling();
        // When top has no next sibling, end is null and the walk runs to the last node of the
        // tree.
        for (OutlineNode* node = top->getNext(); node && node != end; node = node->getNext())
            m_tree.setExpanded(node, true);
    };
    OutlineNode* document = m_tree.getFirstNode();
    if (document) {
        m_tree.select(document);
        m_tree.setImageIndex(document, nkDocument);
        m_tree.setSelectedIndex(document, nkDocument);
        expand(document);
        if (OutlineNode* paperFolder = document->getNextSibling()) {
            // Only a temporary selection: the final one is made below.
            m_tree.select(paperFolder);
            expand(paperFolder);
        }
        m_tree.setTopItem(document);
    }
    if (m_state.FOldFormat || !m_state.FSaveCurrentNode) {
        // Index 1 is the node right after the first in the tree's item order.
        m_tree.select(m_tree.item(1));
    } else {
        OutlineNode* current = m_tree.item(m_state.FSavedSelIndex);
        m_tree.select(current ? current : document); // a node the file does not hold: the document
        // Steps the tree's horizontal scroll back by one page toward its start.
        TreePane->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    }
}

// Mirrors FReadOnly on the title editor, on tree dragging, and on the listed commands that create
// nodes or enter collection mode. Call it after every change to FReadOnly, as OpenDocument and
// ResetToUntitled do.
void TMainForm1::applyReadOnlyLook() {
    const bool writable = !m_state.FReadOnly;
    TitleEdit->setReadOnly(m_state.FReadOnly);
    TreePane->setDragAllowed(writable);
    for (const char* name : {"NewCategory", "NewChildCategory", "NewMemo", "NewChildMemo", "Template1", "MemoWizard",
                             "InstantMemo", "CollectionMode", "pmChildMemo", "tbNewCategory", "tbNewMemo",
                             "tbInstantMemo", "tbCollectionMode"})
        m_commands.setEnabled(name, writable);
}

void TMainForm1::RestoreTreeStateClick() {
    {
        OutlineTree::UpdateBracket bracket(m_tree);
        // Nodes may have come or gone since: an index past the last node leaves things be.
        if (OutlineNode* selected = m_tree.item(m_state.FSavedSelIndex))
            m_tree.select(selected);
        RestoreExpandState();
        if (OutlineNode* top = m_tree.item(m_state.FSavedTopIndex))
            m_tree.setTopItem(top);
    }
    TreePane->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
}

// ---- dropped files ----

bool TMainForm1::acceptsDrop(const QMimeData* data) const { return !localFilesOf(data).isEmpty(); }

// Accepts the drag only when it holds at least one local file.
void TMainForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
}

void TMainForm1::dropEvent(QDropEvent* event) {
    const QStringList files = localFilesOf(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // Questions and the open run after the drop: the drag's source is not kept waiting.
    QTimer::singleShot(0, this, [this, files] { WMDropFiles(files); });
}

// Returning true consumes the event, so the child widget does not handle it itself. Returning
// false leaves the child its own behaviour, including when the window takes no drops at all.
bool TMainForm1::filterDrop(QEvent* event) {
    // Files dropped on the panes and the title box open as on the window itself.
    if (!acceptDrops())
        return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // The cast is valid for both types, since QDragEnterEvent derives from QDragMoveEvent.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!acceptsDrop(drag->mimeData()))
            return false;
        drag->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = localFilesOf(drop->mimeData());
        if (files.isEmpty())
            return false;
        drop->acceptProposedAction();
        QTimer::singleShot(0, this, [this, files] { WMDropFiles(files); });
        return true;
    }
    return false;
}
