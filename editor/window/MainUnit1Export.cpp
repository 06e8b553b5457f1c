/*
 * Writes the outline out as a text file or hands it to an external print tool, and reads a text
 * file into the shown memo. SaveAsTextClick reads the export settings afresh and asks
 * TTextOutOptions for scope and layout. It then picks a destination, from the save dialog or the
 * program's Temp folder when printing, and writes CP932 text through TextExport, or a PDF for lp
 * and lpr, under a progress display. Finally it starts the tool or an editor preview. TextInClick
 * reads a file no larger than the memo has room for, converts it through ImportedText and replaces
 * the memo's selection with it.
 */
#include "MainUnit1.h"

#include "Beep.h"
#include "Cp932Codec.h"
#include "DataFileAccess.h"
#include "ExtMemo.h"
#include "FileDialog.h"
#include "ImportedText.h"
#include "IniFile.h"
#include "LongPath.h"
#include "MessageBox.h"
#include "NodeData.h"
#include "PrintPages.h"
#include "OutlineTreeView.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "ProgressDisplay.h"
#include "SettingsSchema.h"
#include "TextExport.h"
#include "TextOut1.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <string>

namespace {

using SettingsSchema::Reader;

// What every export reads from the settings file, afresh each time.
struct ExportSettings {
    // Holds PrintTool when printing and TextEditor otherwise.
    QString tool;
    // Read only when printing; otherwise it stays empty.
    QString printOption;
    TextExport::TitleMarks marks;
    // Only the starting layout shown in the options dialog; the dialog's answer is what gets used.
    TextExport::Layout preset;
    bool previewText = false;
};

// Decodes the stored CP932 bytes; used for tool paths and options, which are passed to QProcess as
// QStrings.
QString textSetting(const IniFile& ini, std::string_view section, std::string_view name) {
    return Cp932Codec::decode(SettingsSchema::readText(ini, section, name, Reader::Export));
}

// Every boolean export setting lives in the MemoPane section.
bool booleanSetting(const IniFile& ini, std::string_view name) {
    return SettingsSchema::readBoolean(ini, "MemoPane", name, Reader::Export);
}

ExportSettings readExportSettings(const IniFile& ini, bool printing) {
    ExportSettings s;
    if (printing) {
        s.tool = textSetting(ini, "Quillbox", "PrintTool");
        s.printOption = textSetting(ini, "Quillbox", "PrintOption");
    } else {
        s.tool = textSetting(ini, "Quillbox", "TextEditor");
    }
    // The marks are kept as the stored bytes, undecoded, since they go straight into the CP932
    // output.
    const auto text = [&ini](std::string_view name) {
        return SettingsSchema::readText(ini, "MemoPane", name, Reader::Export);
    };
    TextExport::TitleMarks& m = s.marks;
    m.outlineNumber = booleanSetting(ini, "SetOutlineNumber");
    if (m.outlineNumber)
        m.separator = text("SeparateChar");
    m.levelMark = booleanSetting(ini, "SetLevelMark");
    if (m.levelMark)
        for (size_t level = 0; level < m.levelMarks.size(); ++level)
            m.levelMarks[level] = text("LevelMark" + std::to_string(level + 1));
    // The three icon marks are read all together or not at all.
    if (booleanSetting(ini, "SetIconMark")) {
        m.categoryMark = text("CategoryMark");
        m.memoMark = text("MemoMark");
        m.resultMark = text("ResultMark");
    }
    // Brace order must follow the Layout fields: contents, empty line, ignore paper folder, forced
    // new page.
    s.preset = {booleanSetting(ini, "MakeContents"), booleanSetting(ini, "SetEmptyLine"),
                booleanSetting(ini, "IgnorePFolder"), booleanSetting(ini, "ForceNewPage")};
    s.previewText = booleanSetting(ini, "PreviewText");
    return s;
}

// CUPS's text filter reads UTF-8 only: CP932 would print as Latin-1 noise.
// The print spoolers' own text filter has no Japanese glyphs: they get pages laid out here.
bool printsPages(const QString& tool) {
    // Judged by file name alone, so /usr/bin/lp and lp both match, while lpr.sh does not.
    const QString name = QFileInfo(tool).fileName();
    return name == QLatin1String("lp") || name == QLatin1String("lpr");
}

} // namespace

void TMainForm1::SaveAsTextClick() {
    if (refuseWhileSearching())
        return;
    // A title still open in the tree's editor is part of the document.
    TreePane->commitTitleEdit();
    OutlineNode* selected = m_tree.selected();
    // With two nodes or fewer, the command only beeps.
    if (!selected || m_tree.count() <= 2) {
        beep();
        return;
    }
    // Printing is told apart from saving by which action fired.
    const bool printing =
        m_commandSender && m_commandSender->objectName() == QLatin1String("PrintByEditor");
    TreePaneChanging(selected);

    const ExportSettings settings =
        readExportSettings(IniFile(ProgramPaths::editorSettingsPath()), printing);
    // Saving needs the editor too, even when no preview follows.
    if (settings.tool.trimmed().isEmpty()) {
        MessageBox::show(this,
                         QStringLiteral("外部ツール（テキストエディタ）が指定されていません。\r\n"
                                        "オプションの「外部ツール」を設定してください。"),
                         QStringLiteral("お知らせ"), MessageBox::Icon::Information);
        return;
    }

    // Checked after exec: if the pointer was cleared while the dialog ran, nothing more is done.
    // Scope and layout are copied out before the delete, which happens whether or not the dialog
    // was accepted.
    TextOutOptions = new TTextOutOptions(this);
    TextOutOptions->setWindowTitle(printing ? QStringLiteral("外部ツールで印刷")
                                            : QStringLiteral("テキストとして保存"));
    TextOutOptions->presetLayout(settings.preset);
    TextOutOptions->setSelectedNode(selected->level(), selected->hasChildren());
    const bool accepted = TextOutOptions->exec() == QDialog::Accepted;
    if (!TextOutOptions)
        return;
    const TTextOutOptions::Scope scope = TextOutOptions->scope();
    const TextExport::Layout layout = TextOutOptions->layout();
    delete TextOutOptions;
    if (!accepted)
        return;

    QString path;
    if (printing) {
        const QString temp = m_state.FProgramFolder + QStringLiteral("/Temp");
        QDir().mkpath(temp);
        // For lp and lpr, chopped(4) drops the last four characters, so a name ending in .txt ends
        // in .pdf instead.
        path = temp + u'/' + QFileInfo(TextExport::textPathFor(m_state.FFileName)).fileName();
        if (printsPages(settings.tool))
            path = path.chopped(4) + QStringLiteral(".pdf");
    } else {
        FileDialog::Request request;
        request.mode = FileDialog::Mode::Save;
        request.caption = QStringLiteral("テキストファイルに出力");
        request.folder = m_saveFolder;
        request.fileName = TextExport::textPathFor(m_state.FFileName);
        request.filters = {QStringLiteral("Text File (*.txt)")};
        request.defaultSuffix = QStringLiteral("txt");
        request.confirmOverwrite = true;
        const FileDialog::Response response = FileDialog::run(this, request);
        if (!response.accepted)
            return;
        path = ExpandLongPath(QFileInfo(response.path).absoluteFilePath());
    }

    // The whole tree by default, the selected node's subtree for SelTree, and that node alone for
    // SelMemo.
    TextExport::Range range = TextExport::wholeRange(m_tree);
    if (scope == TTextOutOptions::Scope::SelTree)
        range = TextExport::selectedTreeRange(*selected);
    else if (scope == TTextOutOptions::Scope::SelMemo)
        range = TextExport::nodeRange(*selected);
    int maximum = range.last;
    // When the paper folder's nodes are skipped, the bar's top is lowered by their count.
    if (scope == TTextOutOptions::Scope::AllFile && layout.ignorePaperFolder)
        maximum = range.last - TextExport::paperFolderNodeCount(m_tree);

    Result<void> written;
    {
        ProgressDisplay progress(*this, maximum);
        std::string bytes =
            TextExport::write(m_tree, range, settings.marks, layout,
                              [&progress](int index) { progress.setPosition(index); });
        if (printing && printsPages(settings.tool)) {
            const QString title = QFileInfo(m_state.FFileName).completeBaseName();
            // The PDF is laid out from the decoded text, in m_memoBaseFont unless its family is
            // empty, in which case the memo pane's font is used.
            bytes = PrintPages::pdfOf(Cp932Codec::decode(bytes), m_memoBaseFont.family().isEmpty() ? MemoPane->font() : m_memoBaseFont, title)
                        .toStdString();
        }
        // The whole file or nothing: a failed write leaves what was there.
        written = DataFileAccess::writeFileSafely(path, bytes);
        // Shows the bar full once the write has finished, even if it failed.
        progress.setPosition(maximum);
    }
    if (!written) {
        MessageBox::show(
            this, path + QStringLiteral("\r\n") + QString::fromStdString(written.error().detail),
            QStringLiteral("Quillbox"), MessageBox::Icon::Error);
        return;
    }

    // The option is split into arguments and the path is one of its own: no shell
    // ever reads them, so no quoting is added.
    if (printing) {
        // For example, the option "-d office -o sides=two-sided" becomes four arguments, and the
        // file path is added last.
        QStringList arguments = QProcess::splitCommand(settings.printOption.trimmed());
        arguments << path;
        if (!Process::startDetached(settings.tool, arguments))
            MessageBox::show(this, settings.tool + QStringLiteral(" を起動できませんでした。"),
                             QStringLiteral("Quillbox"), MessageBox::Icon::Error);
    } else if (settings.previewText) {
        // The file is CP932: an editor left to guess shows it garbled.
        QStringList arguments = QProcess::splitCommand(QString::fromStdString(
            SettingsSchema::previewOptionFor(Cp932Codec::encode(settings.tool))));
        arguments << path;
        // A preview editor that fails to start is not reported, unlike the print tool.
        Process::startDetached(settings.tool, arguments);
    } else if (!m_state.FNoConfirm) {
        MessageBox::show(
            this, QStringLiteral("テキストファイルへの出力を完了しました。\r\nファイル名：") + path,
            QStringLiteral("お知らせ"), MessageBox::Icon::Information);
    }
}

void TMainForm1::TextInClick() {
    if (refuseWhileSearching())
        return;
    // Acts on the shown memo, whatever node a popup was opened on.
    const OutlineNode* selected = m_tree.selected();
    // The top-level node takes no text, and neither does a read-only document.
    if (!selected || selected->level() == 0 || m_state.FReadOnly) {
        beep();
        return;
    }
    FileDialog::Request request;
    request.mode = FileDialog::Mode::Open;
    request.caption = QStringLiteral("テキストファイルの読み込み");
    request.folder = m_openFolder;
    request.fileName = QStringLiteral("*.txt");
    // Linux files often have no extension: "*" stands for "*.*".
    request.filters = {QStringLiteral("Text File (*.txt)"), QStringLiteral("All Files (*)")};
    request.defaultSuffix = QStringLiteral("txt");
    const FileDialog::Response response = FileDialog::run(this, request);
    if (!response.accepted)
        return;
    const QString path = ExpandLongPath(QFileInfo(response.path).absoluteFilePath());
    Result<std::string> bytes =
        DataFileAccess::readRegularFileWithin(path, MemoPane->roomForSelText());
    if (!bytes && bytes.error().code == ErrorCode::TooLarge)
        return refuseTextTooLarge();
    if (!bytes) {
        MessageBox::show(
            this, path + QStringLiteral("\r\n") + QString::fromStdString(bytes.error().detail),
            QStringLiteral("Quillbox"), MessageBox::Icon::Error);
        return;
    }
    // The unheldCount characters that Shift-JIS cannot hold are replaced with '?', as the notice
    // below reports.
    ImportedText imported = ImportedText::fromFile(std::move(bytes.value()));
    std::string& text = imported.bytes;
    // Drops one trailing Ctrl-Z (0x1A), the end-of-file marker found in DOS text files.
    if (!text.empty() && text.back() == '\x1a')
        text.pop_back();
    MemoPane->setSelText(text);
    // Raises the document's modified flag only; this never clears it.
    if (MemoPane->isModified())
        m_state.FModified = true;
    MemoPaneSelectionChange();
    if (imported.unheldCount > 0)
        MessageBox::show(this,
                         QStringLiteral("UTF-8 のテキストを Shift-JIS に変換して読み込みました。\r\n"
                                        "Shift-JIS で表せない %1 文字は「?」になりました。")
                             .arg(imported.unheldCount),
                         QStringLiteral("お知らせ"), MessageBox::Icon::Information);
}
