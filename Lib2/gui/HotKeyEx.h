#pragma once

#include "KeyCodes.h"

#include <QFlags>
#include <QLineEdit>

#include <cstdint>

class QEvent;
class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QWidget;

// Hot-key box: a key pressed with its modifiers becomes the shortcut value and shows as
// its text ("Shift+Ctrl+B"). A modifier combination listed as invalid is replaced by the
// replacement modifiers, as the Windows hot-key control does. Enter, Esc and Tab stay with
// the dialog; plain Backspace clears the value.
class THotKeyEx : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int HotKey READ HotKey WRITE setHotKey NOTIFY changed)
    Q_PROPERTY(Combinations InvalidKeys READ invalidKeys WRITE setInvalidKeys)
    Q_PROPERTY(int Modifiers READ modifiers WRITE setModifiers)

public:
    // One bit per modifier combination: bit (Shift 1 | Ctrl 2 | Alt 4).
    enum Combination : unsigned {
        CombNone = 1u << 0,
        CombShift = 1u << 1,
        CombCtrl = 1u << 2,
        CombShiftCtrl = 1u << 3,
        CombAlt = 1u << 4,
        CombShiftAlt = 1u << 5,
        CombCtrlAlt = 1u << 6,
        CombShiftCtrlAlt = 1u << 7,
    };
    Q_DECLARE_FLAGS(Combinations, Combination)
    Q_FLAG(Combinations)

    explicit THotKeyEx(QWidget* parent = nullptr);

    uint16_t HotKey() const { return m_hotKey; }
    // Shown as given: the invalid-combination rule applies to keys typed.
    void setHotKey(uint16_t hotKey);

    Combinations invalidKeys() const { return m_invalidKeys; }
    void setInvalidKeys(Combinations combinations) { m_invalidKeys = combinations; }
    // KeyCodes::scShift | scCtrl | scAlt bits that replace an invalid combination.
    uint16_t modifiers() const { return m_modifiers; }
    void setModifiers(uint16_t modifiers) { m_modifiers = modifiers & KeyCodes::scModifiers; }
    // On, the box takes Enter and Esc as keys too, leaving only Tab to the dialog.
    bool keepsDialogKeys() const { return m_keepsDialogKeys; }
    void setKeepsDialogKeys(bool keeps) { m_keepsDialogKeys = keeps; }

    // The combination bit of a shortcut's modifiers.
    static Combination combinationOf(uint16_t shortCut);
    // What a typed shortcut becomes under the rule.
    static uint16_t applyRule(uint16_t shortCut, Combinations invalidKeys, uint16_t modifiers);

Q_SIGNALS:
    // The user changed the value.
    void changed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool isDialogKey(const QKeyEvent* event) const;
    static bool isModifierKey(int qtKey);
    void showValue();
    void showHeldModifiers(Qt::KeyboardModifiers held);

    uint16_t m_hotKey = 0;
    Combinations m_invalidKeys = Combinations(CombNone | CombShift);
    uint16_t m_modifiers = KeyCodes::scAlt;
    // Modifiers pressed and no key yet: the text shows them.
    bool m_holdingModifiers = false;
    bool m_keepsDialogKeys = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(THotKeyEx::Combinations)
