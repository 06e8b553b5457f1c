#pragma once

#include "SingleClick.h"

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>

class QTimer;

// One icon in the notification area, its clicks turned into events and its two
// menus popped up at the cursor.
class TTrayIcon : public QObject {
    Q_OBJECT

public:
    explicit TTrayIcon(QObject* owner);
    ~TTrayIcon() override;
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    // The text of the failure to add the icon.
    static QString registerError();

    QList<QIcon> AnimateIcons() const { return m_animateIcons; }
    void setAnimateIcons(const QList<QIcon>& icons) { m_animateIcons = icons; }
    int AnimateRate() const { return m_animateRate; }
    void setAnimateRate(int milliseconds);
    bool AutoPopup() const { return m_autoPopup; }
    void setAutoPopup(bool on) { m_autoPopup = on; }
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);
    QIcon Icon() const { return m_icon; }
    void setIcon(const QIcon& icon);
    QMenu* LBPopupMenu() const { return m_lbPopupMenu; }
    void setLBPopupMenu(QMenu* menu) { m_lbPopupMenu = menu; }
    QMenu* RBPopupMenu() const { return m_rbPopupMenu; }
    void setRBPopupMenu(QMenu* menu) { m_rbPopupMenu = menu; }
    QString TipHelp() const { return m_tipHelp; }
    void setTipHelp(const QString& text);
    bool Visible() const { return m_visible; }
    // False when the icon was to be added but no notification area takes it; it is
    // docked when one comes.
    bool setVisible(bool on);
    // Where the icon is on the screen; empty when not known.
    QRect geometry() const;

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(Qt::MouseButton, QPoint)> OnMouseDown;
    // Never fired: the notification area reports no release and no move.
    std::function<void(Qt::MouseButton, QPoint)> OnMouseUp;
    std::function<void(QPoint)> OnMouseMove;

    // What the notification area reports, as the icon hears it.
    void activate(QSystemTrayIcon::ActivationReason reason);

    // For tests: the clock of the single-click wait and the cursor.
    void setClock(std::function<SingleClick::Clock::time_point()> clock) {
        m_clock = std::move(clock);
    }
    void setCursorProbe(std::function<QPoint()> probe) { m_cursor = std::move(probe); }
    // For tests: whether a notification area is there.
    static void setTrayProbe(std::function<bool()> probe);
    // Whether the single-click wait runs.
    bool waiting() const;

private:
    void buttonDown(Qt::MouseButton button, QMenu* menu, QPoint at);
    void leftUp();
    void singleClickDone();
    void scheduleWait();
    bool updateNotifyIcon();

    QSystemTrayIcon* m_tray = nullptr;
    QTimer* m_waitTimer = nullptr;
    SingleClick m_singleClick;
    std::function<SingleClick::Clock::time_point()> m_clock;
    std::function<QPoint()> m_cursor;

    QList<QIcon> m_animateIcons;
    int m_animateRate = 500;
    bool m_autoPopup = true;
    bool m_enabled = true;
    QIcon m_icon;
    QPointer<QMenu> m_lbPopupMenu;
    QPointer<QMenu> m_rbPopupMenu;
    QString m_tipHelp = QStringLiteral("TipHelp");
    bool m_visible = false;
};
