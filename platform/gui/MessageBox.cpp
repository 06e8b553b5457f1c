/*
 * Builds a QMessageBox from a Request, maps the program's icons and button sets to Qt's, and maps
 * the pressed button back. A responder set by tests answers instead, and then no box appears. One
 * escape answer for each button set chooses both the Escape button and the result when exec
 * returns no known button. Texts too tall for the screen are shortened by a binary search over
 * their lines.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScopeGuard>
#include <QStringList>

namespace MessageBox {
namespace {

Responder& responder() {
    static Responder instance;
    return instance;
}

QMessageBox::StandardButton standardButton(Button button) {
    switch (button) {
    case Button::Ok: return QMessageBox::Ok;
    case Button::Cancel: return QMessageBox::Cancel;
    case Button::Yes: return QMessageBox::Yes;
    case Button::No: return QMessageBox::No;
    case Button::Retry: return QMessageBox::Retry;
    case Button::Abort: return QMessageBox::Abort;
    case Button::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// What closing the box by Escape or the title bar answers, as on Windows.
Button escapeAnswer(Buttons buttons) {
    // OkCancel, YesNoCancel and RetryCancel answer Cancel. Each answer is one of the buttons
    // buttonsOf gives for the same set, so the box always holds the escape button.
    switch (buttons) {
    case Buttons::Ok: return Button::Ok;
    case Buttons::YesNo: return Button::No;
    case Buttons::AbortRetryIgnore: return Button::Abort;
    default: return Button::Cancel;
    }
}

// A text taller than the screen allows shows its first lines; the whole of it is in the
// box's details, which scroll.
void fitText(QMessageBox& box, const QString& text) {
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The limit for the box's hinted height is two thirds of the screen's free height.
    const int limit = screen->availableGeometry().height() * 2 / 3;
    if (box.sizeHint().height() <= limit)
        return;
    const QStringList lines = text.split(u'\n');
    const auto shown = [&lines](qsizetype count) {
        return QStringList(lines.first(count)).join(u'\n') + QStringLiteral("\n…");
    };
    box.setDetailedText(text);
    // fits counts lines known to fit (0 taken as fitting), and tooMany counts lines known not to,
    // starting from the whole text that measured too tall; halving ends with tooMany = fits + 1.
    // Example: with 10 lines of which up to 6 fit, the search tries 5 (fits), 7 (too tall) and 6
    // (fits), then shows 6 lines and an ellipsis.
    qsizetype fits = 0;
    qsizetype tooMany = lines.size();
    while (tooMany - fits > 1) {
        const qsizetype count = (fits + tooMany) / 2;
        box.setText(shown(count));
        (box.sizeHint().height() <= limit ? fits : tooMany) = count;
    }
    box.setText(shown(fits));
}

} // namespace

std::vector<Button> buttonsOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok: return {Button::Ok};
    case Buttons::OkCancel: return {Button::Ok, Button::Cancel};
    case Buttons::YesNo: return {Button::Yes, Button::No};
    case Buttons::YesNoCancel: return {Button::Yes, Button::No, Button::Cancel};
    case Buttons::RetryCancel: return {Button::Retry, Button::Cancel};
    case Buttons::AbortRetryIgnore: return {Button::Abort, Button::Retry, Button::Ignore};
    }
    return {Button::Ok};
}

void setResponder(Responder r) { responder() = std::move(r); }

Button show(QWidget* parent, const Request& request) {
    // A box asked under an hourglass waits for the user, not for the program: the arrow
    // while it is up, the hourglass again afterwards.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    // The arrow is pushed only over an existing override cursor, and the scope guard pops it on
    // every return, including the responder's.
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto restore = qScopeGuard([waiting] {
        if (waiting)
            QApplication::restoreOverrideCursor();
    });
    if (responder())
        return responder()(request);
    const std::vector<Button> buttons = buttonsOf(request.buttons);
    // A QPointer, because exec runs an event loop during which the parent may delete the box.
    QPointer<QMessageBox> box = new QMessageBox(qtIcon(request.icon), request.caption, request.text,
                                                QMessageBox::NoButton, parent);
    for (Button b : buttons)
        box->addButton(standardButton(b));
    // A negative or out-of-range defaultButton falls back to the first button: YesNo with 2 gives
    // Yes.
    const size_t defaultIndex = request.defaultButton >= 0 && static_cast<size_t>(request.defaultButton) < buttons.size()
                                    ? static_cast<size_t>(request.defaultButton)
                                    : 0;
    box->setDefaultButton(standardButton(buttons[defaultIndex]));
    box->setEscapeButton(box->button(standardButton(escapeAnswer(request.buttons))));
    fitText(*box, request.text);
    if (request.topLeft) {
        box->adjustSize();
        box->move(*request.topLeft);
    }
    const int result = box->exec();
    if (box)
        box->deleteLater();
    // exec returns the StandardButton value of the button pressed; any other result is read as the
    // escape answer.
    for (Button b : buttons)
        if (standardButton(b) == result)
            return b;
    return escapeAnswer(request.buttons);
}

ScriptedResponder::ScriptedResponder()
    : ScriptedReplies(setResponder, [](const Request& request, std::optional<Button> next) {
          if (next)
              return *next;
          const std::vector<Button> buttons = buttonsOf(request.buttons);
          // A negative defaultButton converts to a huge index and, like any index past the end,
          // picks the first button.
          const auto index = static_cast<size_t>(request.defaultButton);
          return index < buttons.size() ? buttons[index] : buttons.front();
      }) {}

} // namespace MessageBox
