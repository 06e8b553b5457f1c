/*
 * A line edit that captures a pressed key and its modifiers as a 16-bit shortcut value instead of
 * taking typed text. Presses come through event(), which claims shortcut keys, and then
 * keyPressEvent, which turns them into a code with KeyCodes::fromKeyEvent and passes the code
 * through applyRule before storing it. While only modifiers are down, the text shows them as a
 * prefix, and keyReleaseEvent goes back to the stored value once they are released. showValue
 * rebuilds the text from m_hotKey every time, so the text always follows the value.
 */
#include "HotKeyEx.h"

#include "KeyEvents.h"

#include <QEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QString>

#include <string>

THotKeyEx::THotKeyEx(QWidget* parent) : QLineEdit(parent) {
    // Keys are captured, never typed, pasted or dropped.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    showValue();
}

// Emits no changed; that signal comes only from keys the user presses.
void THotKeyEx::setHotKey(uint16_t hotKey) {
    m_hotKey = hotKey;
    showValue();
}

// Shift, Ctrl and Alt add 1, 2 and 4 to the bit index; other modifier bits are ignored. For
// example, Ctrl+Alt gives 2|4 = 6, so the result is 1<<6, which is CombCtrlAlt, and a key with no
// modifiers gives CombNone.
THotKeyEx::Combination THotKeyEx::combinationOf(uint16_t shortCut) {
    unsigned bit = 0;
    if (shortCut & KeyCodes::scShift)
        bit |= 1;
    if (shortCut & KeyCodes::scCtrl)
        bit |= 2;
    if (shortCut & KeyCodes::scAlt)
        bit |= 4;
    return static_cast<Combination>(1u << bit);
}

// With the defaults (None and Shift refused, Alt as the replacement), a plain B is refused,
// becomes Alt+B, and CombAlt is allowed, so Alt+B is kept. A zero shortcut always passes through
// unchanged.
uint16_t THotKeyEx::applyRule(uint16_t shortCut, Combinations invalidKeys, uint16_t modifiers) {
    if (shortCut == 0 || !invalidKeys.testFlag(combinationOf(shortCut)))
        return shortCut;
    const auto replaced = static_cast<uint16_t>((shortCut & ~KeyCodes::scModifiers) |
                                                (modifiers & KeyCodes::scModifiers));
    // A replacement that is refused too gives no key: with none as the replacement, a
    // refused Ctrl+X must not become a plain X.
    return invalidKeys.testFlag(combinationOf(replaced)) ? 0 : replaced;
}

// Shift+Tab arrives as Backtab and still goes to the dialog; Tab with Ctrl or Alt is captured as a
// key.
bool THotKeyEx::isDialogKey(const QKeyEvent* event) const {
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    return !m_keepsDialogKeys &&
           (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape);
}

bool THotKeyEx::isModifierKey(int qtKey) {
    return qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt ||
           qtKey == Qt::Key_Meta || qtKey == Qt::Key_AltGr || qtKey == Qt::Key_Super_L ||
           qtKey == Qt::Key_Super_R;
}

// Accepting ShortcutOverride makes Qt deliver the key as a press to this box instead of firing the
// shortcut. Dialog keys fall through so the default button and Esc still work.
bool THotKeyEx::event(QEvent* event) {
    // The box takes window shortcuts too, so Ctrl+S is captured rather than run.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (!isDialogKey(keyEvent)) {
            keyEvent->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void THotKeyEx::keyPressEvent(QKeyEvent* event) {
    // Ignoring the event passes it on to the parent dialog.
    if (isDialogKey(event)) {
        event->ignore();
        return;
    }
    event->accept();
    const int key = event->key();
    if (isModifierKey(key)) {
        m_holdingModifiers = true;
        showHeldModifiers(event->modifiers());
        return;
    }
    m_holdingModifiers = false;
    uint16_t value = 0;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool plain =
        (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    // Only plain Backspace clears the value; Shift+Backspace and similar go through the rule like
    // any other key.
    if (!(plain && key == Qt::Key_Backspace)) {
        const uint16_t typed = KeyCodes::fromKeyEvent(*event);
        // This also replaces any modifier prefix that is still shown with the stored value's text.
        if (typed == 0) { // a key without a code leaves the value alone
            showValue();
            return;
        }
        // The rule can return 0, and then the value is cleared.
        value = applyRule(typed, m_invalidKeys, m_modifiers);
    }
    // Pressing the same combination again emits nothing.
    const bool differs = value != m_hotKey;
    m_hotKey = value;
    showValue();
    if (differs)
        Q_EMIT changed();
}

void THotKeyEx::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // After a key was taken the text stays while the modifiers are let go.
    if (!m_holdingModifiers || !isModifierKey(event->key()))
        return;
    // Some modifiers are still reported as held, so the shorter prefix is shown.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
        showHeldModifiers(event->modifiers());
    } else {
        m_holdingModifiers = false;
        showValue();
    }
}

void THotKeyEx::inputMethodEvent(QInputMethodEvent* event) {
    event->ignore();
}

void THotKeyEx::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    showValue();
}

void THotKeyEx::showValue() {
    const std::string text = KeyCodes::shortCutToText(m_hotKey);
    setText(QString::fromStdString(text));
    setCursorPosition(static_cast<int>(this->text().size()));
}

// Meta is not shown, so pressing Meta alone leaves the text empty.
void THotKeyEx::showHeldModifiers(Qt::KeyboardModifiers held) {
    // Same order as the shortcut text.
    QString prefix;
    if (held & Qt::ShiftModifier)
        prefix += QStringLiteral("Shift+");
    if (held & Qt::ControlModifier)
        prefix += QStringLiteral("Ctrl+");
    if (held & Qt::AltModifier)
        prefix += QStringLiteral("Alt+");
    setText(prefix);
    setCursorPosition(static_cast<int>(prefix.size()));
}
