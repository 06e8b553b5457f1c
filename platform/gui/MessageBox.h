#pragma once

#include <QPoint>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// Message boxes with the captions, icons and buttons the program asks for. Tests
// install a responder that answers in place of the user.
namespace MessageBox {

enum class Icon { None, Information, Question, Warning, Error };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Button { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct Request {
    QString text;
    QString caption;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int defaultButton = 0; // 0-based among the buttons, as MB_DEFBUTTON1..3
    std::optional<QPoint> topLeft; // on the screen; else centred on the parent
};

Button show(QWidget* parent, const Request& request);
inline Button show(QWidget* parent, const QString& text, const QString& caption, Icon icon,
                   Buttons buttons = Buttons::Ok, int defaultButton = 0) {
    return show(parent, Request{text, caption, icon, buttons, defaultButton, {}});
}

using Responder = std::function<Button(const Request&)>;
// Replaces the real dialog; an empty responder restores it.
void setResponder(Responder responder);

// For tests: answers queued replies in order (the default button when the queue is
// empty) and records every request. Installs itself while it lives.
class ScriptedResponder {
public:
    ScriptedResponder();
    ~ScriptedResponder();
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;

    void queue(Button answer) { m_answers.push_back(answer); }
    const std::vector<Request>& requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

private:
    std::deque<Button> m_answers;
    std::vector<Request> m_requests;
};

std::vector<Button> buttonsOf(Buttons buttons);

} // namespace MessageBox
