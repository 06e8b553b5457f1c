#pragma once

#include "ScriptedReplies.h"

#include <QPoint>
#include <QString>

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

// For tests: the default button when no reply is left.
class ScriptedResponder : public ScriptedReplies<Request, Button> {
public:
    ScriptedResponder();
};

std::vector<Button> buttonsOf(Buttons buttons);

} // namespace MessageBox
