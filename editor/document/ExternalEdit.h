#pragma once

#include "Result.h"

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

// The pieces of handing a memo to another program's editor that need no window.
namespace ExternalEdit {

// The caret's line from 1: one more than the CR LF pairs whose CR lies before it.
int caretLineNumber(std::string_view text, int selStart);

// The editor's arguments: the option with every "%LN%" replaced by the line, split as a
// command line is (quotes group, nothing else is interpreted), then the file by itself.
QStringList editorArguments(const QString& option, int line, const QString& workFile);

// The work file's name for a document and the selected node's absolute index:
// "plan.qxd" and 5 give "plan_5.qxw", no document "Untitled_5.qxw". The extension
// replaces the text's last dot on, so "a.b.qxd" gives "a.qxw".
QString workFileName(const QString& documentPath, int nodeIndex);

// Makes the work file new in `folder` (made when missing), readable by the user alone,
// holding `bytes`. A name already taken gets "-2", "-3", ... before its extension: no
// file is ever replaced. Gives the path made.
Result<QString> createWorkFile(const QString& folder, const QString& name,
                               const std::string& bytes);

} // namespace ExternalEdit
