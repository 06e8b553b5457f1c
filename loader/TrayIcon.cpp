/*
 * Wraps a QSystemTrayIcon. Activation reasons from Qt go to activate, which pops up the assigned
 * menu or calls the On handlers. Left ups pass through a SingleClick, whose deadline drives a
 * single-shot timer, so OnClick fires only after the wait. The clock, the cursor and tray
 * availability come through replaceable functions, so tests can drive them.
 */
#include "TrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>

namespace {

// Tooltip texts are cut to this many characters.
constexpr int TipHelpLimit = 62;

// This is a function-local static set through setTrayProbe; while it is empty, Qt's own check is
// used.
std::function<bool()>& trayProbe() {
    static std::function<bool()> probe;
    return probe;
}

bool trayAvailable() {
    return trayProbe() ? trayProbe()() : QSystemTrayIcon::isSystemTrayAvailable();
}

std::chrono::milliseconds singleClickWait() {
    return std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                                     50);
}

} // namespace

TTrayIcon::TTrayIcon(QObject* owner)
    : QObject(owner), m_tray(new QSystemTrayIcon(this)), m_waitTimer(new QTimer(this)),
      m_singleClick(singleClickWait()), m_clock([] { return SingleClick::Clock::now(); }),
      m_cursor([] { return QCursor::pos(); }) {
    m_waitTimer->setSingleShot(true);
    connect(m_waitTimer, &QTimer::timeout, this, &TTrayIcon::singleClickDone);
    connect(m_tray, &QSystemTrayIcon::activated, this, &TTrayIcon::activate);
    m_tray->setToolTip(m_tipHelp);
}

TTrayIcon::~TTrayIcon() = default;

QString TTrayIcon::registerError() {
    return QStringLiteral("タスクトレイにアイコンを登録できません。");
}

void TTrayIcon::setTrayProbe(std::function<bool()> probe) {
    trayProbe() = std::move(probe);
}

void TTrayIcon::setAnimateRate(int milliseconds) {
    // The rate is floored at 100 ms, so setAnimateRate(20) stores 100.
    m_animateRate = std::max(milliseconds, 100);
}

void TTrayIcon::setEnabled(bool on) {
    if (on == m_enabled)
        return;
    m_enabled = on;
    // Disabling drops a pending click. The timer may still fire, but waitEnded then finds nothing
    // pending and OnClick is not called.
    if (!on)
        m_singleClick.cancel();
}

void TTrayIcon::setIcon(const QIcon& icon) {
    m_icon = icon;
    m_tray->setIcon(icon);
    // A null icon also hides the entry and leaves m_visible false.
    if (icon.isNull())
        setVisible(false);
}

void TTrayIcon::setTipHelp(const QString& text) {
    const QString cut = text.left(TipHelpLimit);
    if (cut == m_tipHelp)
        return;
    m_tipHelp = cut;
    m_tray->setToolTip(cut);
}

bool TTrayIcon::setVisible(bool on) {
    // Without an image there is nothing to show.
    if (on && m_icon.isNull())
        on = false;
    // An unchanged state reports true without touching the tray, even if the area was missing when
    // the icon was first shown.
    if (on == m_visible)
        return true;
    m_visible = on;
    if (!on) {
        m_tray->hide();
        return true;
    }
    return updateNotifyIcon();
}

bool TTrayIcon::updateNotifyIcon() {
    const bool available = trayAvailable();
    // Shown even so: Qt docks it when a notification area appears.
    m_tray->show();
    return available;
}

QRect TTrayIcon::geometry() const {
    return m_tray->geometry();
}

bool TTrayIcon::waiting() const {
    return m_waitTimer->isActive();
}

void TTrayIcon::activate(QSystemTrayIcon::ActivationReason reason) {
    if (!m_enabled)
        return;
    const QPoint at = m_cursor();
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        // The left press: its down, then its up at once, as no release is reported.
        buttonDown(Qt::LeftButton, m_lbPopupMenu, at);
        leftUp();
        break;
    case QSystemTrayIcon::DoubleClick:
        m_singleClick.doubleClick();
        if (OnDblClick)
            OnDblClick();
        // doubleClick has just set pending, so this up clears it without a new deadline. The first
        // click's deadline still stands, and when it ends waitEnded finds nothing pending.
        leftUp();
        break;
    case QSystemTrayIcon::Context:
        buttonDown(Qt::RightButton, m_rbPopupMenu, at);
        break;
    case QSystemTrayIcon::MiddleClick:
        if (OnMouseDown)
            OnMouseDown(Qt::MiddleButton, at);
        break;
    case QSystemTrayIcon::Unknown:
        break;
    }
}

void TTrayIcon::buttonDown(Qt::MouseButton button, QMenu* menu, QPoint at) {
    if (menu && m_autoPopup) {
        // Popped by us, not through setContextMenu: Qt would pop that one itself.
        menu->popup(at);
        return;
    }
    if (OnMouseDown)
        OnMouseDown(button, at);
}

void TTrayIcon::leftUp() {
    m_singleClick.leftUp(m_clock(), static_cast<bool>(OnClick));
    scheduleWait();
}

void TTrayIcon::scheduleWait() {
    const auto deadline = m_singleClick.deadline();
    if (!deadline) {
        m_waitTimer->stop();
        return;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - m_clock());
    // A deadline already past starts the timer at 0, so singleClickDone runs on the next pass of
    // the loop.
    m_waitTimer->start(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

void TTrayIcon::singleClickDone() {
    // OnClick is tested at the end of the wait, not at the click, so a handler cleared during the
    // wait suppresses the click.
    if (m_singleClick.waitEnded(m_clock(), static_cast<bool>(OnClick)) && OnClick)
        OnClick();
    // If the timer came early, the deadline remains and the wait restarts for the time left.
    // Otherwise waitEnded has cleared the deadline and the timer stops.
    scheduleWait();
}
