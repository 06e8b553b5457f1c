#pragma once

#include "IniValues.h"
#include "ScriptedReplies.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// The font dialog: family, style, size within limits, underline, strike-out and text
// colour. Tests install a responder that answers in place of the user.
namespace FontDialog {

struct Font {
    QString family;
    int pointSize = 9;
    int style = 0; // IniValues::FontStyleBit
    IniValues::TColor color = 0;
    bool operator==(const Font&) const = default;
};

struct Request {
    Font font;
    int minimumSize = 8;
    int maximumSize = 36;
};

struct Response {
    bool accepted = false;
    Font font;
};

// An untouched family comes back as given, even where Qt shows a substitute for it;
// an untouched colour keeps its stored value (system colours too).
Response run(QWidget* parent, const Request& request);

using Responder = std::function<Response(const Request&)>;
void setResponder(Responder responder);

// For tests: cancel when no response is left.
class ScriptedResponder : public ScriptedReplies<Request, Response> {
public:
    ScriptedResponder();

    void queue(const Font& font) { ScriptedReplies::queue(Response{true, font}); }
    void queueCancel() { ScriptedReplies::queue(Response{}); }
};

} // namespace FontDialog
