#pragma once

#include "IniValues.h"
#include "ScriptedReplies.h"

#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

// The colour dialog, fully open, with its sixteen custom colours kept as the settings
// hold them: "ColorA=00FFFFFF" .. "ColorP=...", BGR hex. Tests install a responder.
namespace ColorDialog {

struct Request {
    IniValues::TColor color = 0;
    QStringList customColors;
};

struct Response {
    bool accepted = false;
    IniValues::TColor color = 0;
    QStringList customColors; // the list as the dialog left it, also after Cancel
};

// An accepted colour equal to the one shown at the start keeps its stored value.
Response run(QWidget* parent, const Request& request);

// The colour of custom slot `index` (0 = "ColorA") in such a list; white when the line
// is missing or not hex.
IniValues::TColor customColor(const QStringList& lines, int index);
// Sixteen lines, A to P, eight upper-case hex digits each.
QStringList customColorLines(const std::vector<IniValues::TColor>& colors);
QStringList defaultCustomColors();

using Responder = std::function<Response(const Request&)>;
void setResponder(Responder responder);

// For tests: cancel when no response is left; a queued response without custom colours
// leaves the request's as they were.
class ScriptedResponder : public ScriptedReplies<Request, Response> {
public:
    ScriptedResponder();

    void queue(IniValues::TColor color, QStringList customColors = {}) {
        ScriptedReplies::queue(Response{true, color, std::move(customColors)});
    }
    void queueCancel() { ScriptedReplies::queue(Response{}); }
};

} // namespace ColorDialog
