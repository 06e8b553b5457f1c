#pragma once

#include "ScriptedReplies.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

// Open, save and folder dialogs. Tests install a responder that answers in place
// of the user.
namespace FileDialog {

enum class Mode { Open, Save, Folder };

struct Request {
    Mode mode = Mode::Open;
    QString caption;
    QString folder;
    QString fileName;
    QStringList filters; // "データファイル (*.qxd)", ...
    int filterIndex = 0;
    QString defaultSuffix;
    bool showReadOnlyBox = false; // an "open as read-only" check box under the file list
    bool readOnly = false;
    bool confirmOverwrite = true;
    // Under the first filter, only files the user may run are listed (folders stay).
    bool executablesOnly = false;
};

struct Response {
    bool accepted = false;
    QString path;
    bool readOnly = false;
    int filterIndex = 0;
};

Response run(QWidget* parent, const Request& request);

using Responder = std::function<Response(const Request&)>;
void setResponder(Responder responder);

// For tests: cancel when no response is left.
class ScriptedResponder : public ScriptedReplies<Request, Response> {
public:
    ScriptedResponder();

    void queuePath(const QString& path, bool readOnly = false) { queue(Response{true, path, readOnly, 0}); }
};

} // namespace FileDialog
