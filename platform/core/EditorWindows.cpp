#include "EditorWindows.h"

#include <QFileInfo>

namespace EditorWindows {

bool isEditorWindow(const WindowRecord& window, const Identity& editor) {
    // During the hand-over the title ends in "- [Ext] Quillbox" and is left alone.
    if (!window.name.contains(QStringLiteral(" - Quillbox")) || window.transient)
        return false;
    return isOwnedBy(window, editor);
}

bool isOwnedBy(const WindowRecord& window, const Identity& editor) {
    if (window.clientMachine != editor.host || window.pid <= 0)
        return false;
    if (!window.processUid || *window.processUid != editor.uid || window.processExe.isEmpty())
        return false;
    // By the program's name, so the copies of other install folders (a build beside the
    // installed one) are ours too: they share the settings file.
    const QString program = QFileInfo(window.processExe).fileName();
    const QString canonical = QFileInfo(QFileInfo(editor.editorPath).canonicalFilePath()).fileName();
    return program == QFileInfo(editor.editorPath).fileName() || (!canonical.isEmpty() && program == canonical);
}

std::vector<uint32_t> editorWindows(const std::vector<WindowRecord>& windows,
                                    const Identity& editor) {
    std::vector<uint32_t> chosen;
    for (const WindowRecord& window : windows)
        if (isEditorWindow(window, editor))
            chosen.push_back(window.id);
    return chosen;
}

} // namespace EditorWindows
