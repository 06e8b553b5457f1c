#pragma once

#include <QMetaObject>
#include <QObject>

// Reports every change of the clipboard (not the X11 selection) through OnChange while
// Enabled. Switching it on reports once at once, as joining the Windows viewer chain did.
class TClipboardMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ isEnabled WRITE SetEnabled)

public:
    explicit TClipboardMonitor(QObject* parent = nullptr);
    ~TClipboardMonitor() override;
    TClipboardMonitor(const TClipboardMonitor&) = delete;
    TClipboardMonitor& operator=(const TClipboardMonitor&) = delete;

    bool isEnabled() const { return m_enabled; }
    // Nothing when unchanged. True reports the current content through OnChange before it
    // returns, so a caller that wants no first notice connects afterwards.
    void SetEnabled(bool enabled);

Q_SIGNALS:
    void OnChange(TClipboardMonitor* sender);

protected:
    // Descendants override it to react without the signal.
    virtual void Change();

private:
    void NotifyChange();

    QMetaObject::Connection m_connection;
    bool m_enabled = false;
};
