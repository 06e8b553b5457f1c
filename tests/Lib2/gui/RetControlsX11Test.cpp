#include "RetEdit.h"

#include "X11TestMain.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// On a real display the pointer resting on a clipped list item brings its hint, which
// then stays: shown under the pointer, it makes the display tell the list the pointer left.
class RetControlsX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clippedItemsHintStaysUnderTheRestingPointer() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        QWidget window;
        auto* list = new TRetListBox(&window);
        const QString longText =
            QStringLiteral("a text far wider than the list can show").repeated(3);
        list->addItems({QStringLiteral("short"), longText});
        list->setGeometry(0, 0, 120, 200);
        window.resize(120, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());

        // The item's rectangle is as wide as its text, past the list's edge.
        const QRect item = list->visualRect(list->model()->index(1, 0));
        const QPoint overItem = list->viewport()->mapToGlobal(QPoint(20, item.center().y()));
        movePointer(overItem);
        QTest::qWait(50);
        movePointer(overItem + QPoint(1, 0));
        QLabel* hint = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((hint = shownHint()) != nullptr, 5000);
        QCOMPARE(hint->text(), longText);
        QTest::qWait(600);
        QVERIFY2(hint->isVisible(), "the hint went as it came");

        // The pointer really leaving the list takes it away.
        movePointer(window.mapToGlobal(QPoint(300, 300)));
        QTRY_VERIFY(!hint->isVisible());
    }

private:
    // As a hand moves it: xdotool's pointer is the XTEST device's.
    static void movePointer(QPoint to) {
        QProcess::execute(
            QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
    }
    static QLabel* shownHint() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("TListBoxHintWindow") && widget->isVisible())
                return qobject_cast<QLabel*>(widget);
        }
        return nullptr;
    }
};

int main(int argc, char** argv) {
    if (!prepareX11Tests())
        return 0;
    QApplication app(argc, argv);
    RetControlsX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "RetControlsX11Test.moc"
