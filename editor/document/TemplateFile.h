#pragma once

#include "Result.h"

#include <QString>

#include <string>
#include <string_view>

class OutlineNode;
class OutlineTree;

// Template files: the tree form, pages of nodes as in the data file, and the text
// form, a plain text on CR LF lines.
namespace TemplateFile {

inline constexpr std::string_view Signature = "Quillbox Template File";
inline constexpr std::string_view Version = "Version 1.10";

// Error details, UTF-8, for the message box. Unsupported: the file is no template of
// ours (information); Malformed: it is damaged (error).
inline constexpr std::string_view NotTemplateMessage =
    "Quillbox のテンプレートファイルではありません。";
inline constexpr std::string_view VersionMessage = "テンプレートファイルのバージョンエラーです。";
inline constexpr std::string_view DamagedMessage =
    "テンプレートファイルの読み込み中にエラーが発生しました。\n"
    "ファイルが壊れている可能性があります。";

// Adds the pages as the last children of `anchor` (level 1) and below, each level-1
// node expanded with its subtree, and gives the number of pages read. An empty file
// reads nothing. On a damaged page reading stops there: the pages before it stay,
// the anchor's children from its former child count on. Selecting is the caller's.
Result<int> readTree(std::string_view bytes, OutlineTree& tree, OutlineNode* anchor);

// The nodes below `root` in tree order, `root`'s children at level 1.
std::string writeTree(const OutlineNode& root);

// The text form: each line, split at CR LF, lone CR or lone LF, followed by CR LF;
// 0x1A, which reading takes for the end, is dropped.
std::string writeText(std::string_view text);
// A text form file's bytes as inserted: up to the first 0x1A, each line followed by CR LF.
std::string readText(std::string_view bytes);
// The part of a text form file's bytes that is inserted: up to the first 0x1A. readText is
// these lines, each followed by CR LF.
std::string_view textLines(std::string_view bytes);

// Whole files: reads refuse what is no regular file; writes replace the old file only
// once the new one is complete.
Result<int> loadTree(const QString& path, OutlineTree& tree, OutlineNode* anchor);
Result<std::string> loadText(const QString& path);
Result<void> saveTree(const QString& path, const OutlineNode& root);
Result<void> saveText(const QString& path, std::string_view text);

} // namespace TemplateFile
