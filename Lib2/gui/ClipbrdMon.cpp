#include "ClipbrdMon.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtGlobal>

#include <exception>

TClipboardMonitor::TClipboardMonitor(QObject* parent) : QObject(parent) {
    // No one is connected yet, so the first notice of switching on reaches no one.
    SetEnabled(true);
}

TClipboardMonitor::~TClipboardMonitor() {
    disconnect(this, &TClipboardMonitor::OnChange, nullptr, nullptr);
    SetEnabled(false);
}

void TClipboardMonitor::SetEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        disconnect(m_connection);
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        // dataChanged is the clipboard alone; the selection has selectionChanged.
        m_connection =
            connect(clipboard, &QClipboard::dataChanged, this, &TClipboardMonitor::NotifyChange);
    }
    NotifyChange();
}

void TClipboardMonitor::Change() {
    Q_EMIT OnChange(this);
}

void TClipboardMonitor::NotifyChange() {
    try {
        Change();
    } catch (const std::exception& error) {
        qCritical("TClipboardMonitor: %s", error.what());
    } catch (...) {
        qCritical("TClipboardMonitor: unknown exception");
    }
}
