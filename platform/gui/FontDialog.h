#pragma once

#include "IniValues.h"

#include <QString>

#include <deque>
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

// For tests: answers queued responses in order (cancel when none is left) and
// records every request. Installs itself while it lives.
class ScriptedResponder {
public:
    ScriptedResponder();
    ~ScriptedResponder();
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;

    void queue(const Font& font) { m_responses.push_back(Response{true, font}); }
    void queueCancel() { m_responses.push_back(Response{}); }
    const std::vector<Request>& requests() const { return m_requests; }

private:
    std::deque<Response> m_responses;
    std::vector<Request> m_requests;
};

} // namespace FontDialog
