#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QtCore/qnamespace.h>

#include <cstdint>

class QEvent;
class QWidget;

namespace WinRollParts {
class CaptionBar;
class FrameEdge;
} // namespace WinRollParts

// What a roll did: 1 after rolling up, 0 after rolling down.
enum class TRollerMode : std::uint8_t { Down = 0, Up = 1 };

// Rolls a dialog up to its caption bar and down again with a button in that bar. Qt cannot
// put a button into the window manager's title bar, so the dialog goes frameless and the
// component draws the caption, the frame and the sizing grips itself.
class TWinRoller : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ isEnabled WRITE SetEnabled)
    Q_PROPERTY(bool Roller READ Roller WRITE SetRoller)
    Q_PROPERTY(bool Visible READ isVisible WRITE SetVisible)
    Q_PROPERTY(int RemainHeight READ RemainHeight WRITE SetRemainHeight)

public:
    // The owner must be a top-level window; any other owner gets an inert component.
    explicit TWinRoller(QWidget* owner);
    // Gives the dialog back its own frame and sizes, without an OnRoller.
    ~TWinRoller() override;
    TWinRoller(const TWinRoller&) = delete;
    TWinRoller& operator=(const TWinRoller&) = delete;

    // False: the button shows disabled and Roller cannot change.
    bool isEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Rolled up. Changes only while Enabled, and only to a new value.
    bool Roller() const { return m_roller; }
    void SetRoller(bool roller);
    // Whether the roller button is in the caption.
    bool isVisible() const { return m_visible; }
    void SetVisible(bool visible);
    // Extra pixels of the dialog left showing below the caption when rolled up.
    int RemainHeight() const { return m_remainHeight; }
    void SetRemainHeight(int remainHeight);

Q_SIGNALS:
    // After each roll, with the dialog already at its new height.
    void OnRoller(TWinRoller* sender, TRollerMode mode);
    // The caption's help button, shown for Qt::WindowContextHelpButtonHint.
    void helpRequested(TWinRoller* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What rolling up changed on the dialog, given back by rolling down.
    struct Unrolled {
        int height = 0;
        QSize minimumSize;
        QSize maximumSize;
        QSize layoutMinimum;
        bool hasLayout = false;
        bool layoutEnabled = true;
    };

    void attach();
    void detach();
    void makeFrameless();
    void reattachLater();
    void reattach();
    void refreshFrame();
    QList<QWidget*> bars() const;
    void placeBars();
    void raiseBars();
    void repaintBars();
    void updateTitle();
    void updateButtons();
    bool isSizeable() const;
    int rolledHeight() const;
    void rollUp();
    void applyRolledHeight();
    void rollDown();

    QPointer<QWidget> m_form;
    QPointer<WinRollParts::CaptionBar> m_caption;
    QPointer<WinRollParts::FrameEdge> m_leftEdge;
    QPointer<WinRollParts::FrameEdge> m_rightEdge;
    QPointer<WinRollParts::FrameEdge> m_bottomEdge;
    // The dialog's own flags and margins, without what the component adds.
    Qt::WindowFlags m_formFlags;
    QMargins m_formMargins;
    QMargins m_insets;
    Unrolled m_unrolled;
    bool m_enabled = false;
    bool m_roller = false;
    bool m_visible = true;
    int m_remainHeight = 0;
    // Our own window flag change is not the dialog's.
    bool m_settingFlags = false;
    bool m_reattachPosted = false;
};

// The unit's name.
using TWinRoll = TWinRoller;
