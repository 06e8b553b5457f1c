#pragma once

#include <QPointer>
#include <QWidget>

// The window shown while the editor loads: borderless, on top, released as soon
// as it loses activation (and at the main window's first show at the latest).
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    TSplashForm();
    void FormDeactivate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// The one splash window, while it lives.
extern QPointer<TSplashForm> SplashForm;
void showSplash();
void releaseSplash();
