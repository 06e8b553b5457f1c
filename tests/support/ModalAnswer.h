#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

// Runs `answer` on the next modal dialog once it is up and active (keys and focus need
// an active window): the dialog's own exec() holds the test until then. A failed check
// inside `answer` leaves the dialog open; it is closed then, so the test ends instead of
// waiting on it.
inline void whenModalShows(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            const QPointer<QWidget> shown(modal);
            // Offscreen the activation comes as an event after the show.
            (void)QTest::qWaitFor([&shown] { return !shown || shown->isActiveWindow(); });
            if (shown)
                answer(shown);
            if (shown && shown->isVisible() && QTest::currentTestFailed()) {
                if (auto* dialog = qobject_cast<QDialog*>(shown.data()))
                    dialog->reject();
                else
                    shown->close();
            }
        }
    });
    timer->start(10);
}
