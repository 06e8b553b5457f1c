/*
 * Checks TTrayIcon: its property defaults and limits, and how activations become menu pops or the
 * OnMouseDown, OnClick and OnDblClick callbacks. init gives each test a fresh icon parented to
 * m_owner, a cursor probe fixed at 300,200 so positions are predictable, and two one-item menus.
 * listen wires the callbacks to append readable strings to m_events, which the tests compare
 * whole. activate is called directly in place of a report from the notification area. main sets a
 * tray probe answering true before any test runs, and a test that changes the static probe sets it
 * back.
 */
#include "TrayIcon.h"
#include "Application.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QStyleHints>
#include <QtTest>

#include <memory>
#include <vector>

// The tray icon's properties and how it turns what the notification area reports into
// events and menus.
class TrayIconTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QObject> m_owner;
    // Made with m_owner as its parent and never deleted through this pointer. cleanup resets
    // m_owner first and then the two menus.
    TTrayIcon* m_icon = nullptr;
    std::unique_ptr<QMenu> m_left;
    std::unique_ptr<QMenu> m_right;
    std::vector<QString> m_events;

    static QIcon anImage() {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::blue);
        return QIcon(pixmap);
    }

    void listen() {
        m_icon->OnClick = [this] { m_events.push_back(QStringLiteral("click")); };
        m_icon->OnDblClick = [this] { m_events.push_back(QStringLiteral("dblclick")); };
        // The button goes into the string as an int, so the expected strings read 1, 2 and 4 for
        // Qt's left, right and middle buttons.
        m_icon->OnMouseDown = [this](Qt::MouseButton button, QPoint at) {
            m_events.push_back(
                QStringLiteral("down %1 at %2,%3").arg(int(button)).arg(at.x()).arg(at.y()));
        };
    }

private Q_SLOTS:
    void init() {
        m_owner = std::make_unique<QObject>();
        m_icon = new TTrayIcon(m_owner.get());
        // With a fixed cursor, menu placement and down-event coordinates can be checked exactly:
        // every expected point below is 300,200.
        m_icon->setCursorProbe([] { return QPoint(300, 200); });
        m_left = std::make_unique<QMenu>();
        m_left->addAction(QStringLiteral("left"));
        m_right = std::make_unique<QMenu>();
        m_right->addAction(QStringLiteral("right"));
        m_events.clear();
    }

    void cleanup() {
        m_owner.reset();
        m_left.reset();
        m_right.reset();
    }

    void itsPropertiesKeepTheirRules() {
        QCOMPARE(m_icon->AnimateRate(), 500);
        QVERIFY(m_icon->AutoPopup());
        QVERIFY(m_icon->Enabled());
        QCOMPARE(m_icon->TipHelp(), QStringLiteral("TipHelp"));
        QVERIFY(!m_icon->Visible());

        // The test expects a rate of 50 to come back raised to 100 while 250 is kept. It expects a
        // 70-character tip to be cut to 62 characters.
        m_icon->setAnimateRate(50);
        QCOMPARE(m_icon->AnimateRate(), 100);
        m_icon->setAnimateRate(250);
        QCOMPARE(m_icon->AnimateRate(), 250);
        m_icon->setTipHelp(QString(70, QLatin1Char('x')));
        QCOMPARE(m_icon->TipHelp(), QString(62, QLatin1Char('x')));

        // No image, no icon.
        m_icon->setVisible(true);
        // Showing without an image leaves the icon hidden, and clearing the image later hides an
        // icon that was shown.
        QVERIFY(!m_icon->Visible());
        m_icon->setIcon(anImage());
        m_icon->setVisible(true);
        QVERIFY(m_icon->Visible());
        m_icon->setIcon(QIcon());
        QVERIFY(!m_icon->Visible());
    }

    void aMissingNotificationAreaIsSaid() {
        m_icon->setIcon(anImage());
        // With the probe reporting no notification area, setVisible returns false while Visible
        // still reads true. The probe is static and shared by all tests, so it is set back to true
        // at the end.
        TTrayIcon::setTrayProbe([] { return false; });
        QVERIFY(!m_icon->setVisible(true));
        QVERIFY(m_icon->Visible());
        TTrayIcon::setTrayProbe([] { return true; });
    }

    void pressesPopTheirMenusAtTheCursorOrReachTheDownEvent() {
        listen();
        m_icon->setLBPopupMenu(m_left.get());
        m_icon->setRBPopupMenu(m_right.get());
        // Trigger pops the left menu and Context pops the right one, at the cursor point, and
        // neither reaches OnMouseDown. QTRY_VERIFY keeps running the event loop until the menu
        // shows.
        m_icon->activate(QSystemTrayIcon::Trigger);
        QTRY_VERIFY(m_left->isVisible());
        QCOMPARE(m_left->pos(), QPoint(300, 200));
        m_left->hide();
        m_icon->activate(QSystemTrayIcon::Context);
        QTRY_VERIFY(m_right->isVisible());
        m_right->hide();
        QCOMPARE(m_events, std::vector<QString>{});

        // With no menus attached, each activation, middle click included, falls through to
        // OnMouseDown with its button and the cursor point.
        m_icon->setLBPopupMenu(nullptr);
        m_icon->setRBPopupMenu(nullptr);
        m_icon->activate(QSystemTrayIcon::Trigger);
        m_icon->activate(QSystemTrayIcon::Context);
        m_icon->activate(QSystemTrayIcon::MiddleClick);
        QCOMPARE(m_events, (std::vector<QString>{QStringLiteral("down 1 at 300,200"),
                                                 QStringLiteral("down 2 at 300,200"),
                                                 QStringLiteral("down 4 at 300,200")}));
        QVERIFY(!m_left->isVisible());

        // AutoPopup off: the down event, not the menu.
        m_events.clear();
        m_icon->setLBPopupMenu(m_left.get());
        m_icon->setAutoPopup(false);
        m_icon->activate(QSystemTrayIcon::Trigger);
        QCOMPARE(m_events, std::vector<QString>{QStringLiteral("down 1 at 300,200")});
        QVERIFY(!m_left->isVisible());
    }

    void aDestroyedMenuIsDetached() {
        m_icon->setLBPopupMenu(m_left.get());
        // Destroying an attached menu must leave the icon pointing at no menu. The next Trigger
        // then falls through to the down event instead of using the destroyed menu.
        m_left.reset();
        QCOMPARE(m_icon->LBPopupMenu(), nullptr);
        listen();
        m_icon->activate(QSystemTrayIcon::Trigger);
        QCOMPARE(m_events.front(), QStringLiteral("down 1 at 300,200"));
    }

    void aSingleClickIsReportedAfterTheWaitADoubleClickNever() {
        listen();
        // OnMouseDown is cleared so the only strings expected here are click and dblclick.
        m_icon->OnMouseDown = nullptr;
        // The wait is the platform's double-click interval plus 50 ms. With an interval of 400 ms
        // the click must not come before 450 ms, and 5 ms is allowed below that for timer slack.
        const int wait = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50;
        QElapsedTimer timer;
        timer.start();
        m_icon->activate(QSystemTrayIcon::Trigger);
        QVERIFY(m_icon->waiting());
        QTRY_COMPARE_WITH_TIMEOUT(m_events, std::vector<QString>{QStringLiteral("click")}, 5000);
        QVERIFY(timer.elapsed() >= wait - 5);

        m_events.clear();
        m_icon->activate(QSystemTrayIcon::Trigger);
        // A double click inside the wait must report dblclick at once and drop the pending click.
        // Waiting 100 ms past the interval shows that no late click follows.
        m_icon->activate(QSystemTrayIcon::DoubleClick);
        QCOMPARE(m_events, std::vector<QString>{QStringLiteral("dblclick")});
        QTest::qWait(wait + 100);
        QCOMPARE(m_events, std::vector<QString>{QStringLiteral("dblclick")});
    }

    void aDisabledIconHearsNothing() {
        listen();
        m_icon->setLBPopupMenu(m_left.get());
        m_icon->activate(QSystemTrayIcon::Trigger);
        m_left->hide();
        // Once disabled, none of the four reasons may produce an event or a menu. The wait past
        // the double-click interval catches a click that would otherwise be reported late.
        m_icon->setEnabled(false);
        for (const auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick,
                                  QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick})
            m_icon->activate(reason);
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 150);
        QCOMPARE(m_events, std::vector<QString>{});
        QVERIFY(!m_left->isVisible());
    }
};

int main(int argc, char** argv) {
    isolateHome();
    Application::preparePlatform();
    QApplication app(argc, argv);
    // Answers true so visibility in these tests does not depend on the desktop the tests run
    // under.
    TTrayIcon::setTrayProbe([] { return true; });
    TrayIconTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TrayIconTest.moc"
