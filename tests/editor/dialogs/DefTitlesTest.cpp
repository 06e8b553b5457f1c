#include "DefTitles.h"
#include "MainWindowFixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QSize>
#include <QStyle>
#include <QWindow>
#include <QtTest>

// The editor of one default-title set, as the options page opens it.
class DefTitlesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The frame draws the caption in its bold title font beside the window's icon and
    // close button: the dialog is at least that wide, and no wider than it needs to be
    // for a short caption.
    void theDialogIsAsWideAsItsCaption() {
        QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        titleFont.setBold(true);
        const int button = std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), 18);
        for (const char* suffix : {"を追加", "を編集"}) {
            TDefTitles dialog(nullptr);
            dialog.setWindowTitle(dialog.windowTitle() + QString::fromUtf8(suffix));
            dialog.adjustSize(); // as the opener does before it places it
            const int caption = QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle());
            QVERIFY2(dialog.width() >= caption + 3 * button, suffix);
            QVERIFY2(dialog.minimumWidth() >= caption + 3 * button, suffix); // not narrowed by hand
            QVERIFY(dialog.CatEdit->width() > 100);
        }
        TDefTitles plain(nullptr);
        plain.setWindowTitle(QStringLiteral("x"));
        plain.adjustSize();
        QVERIFY(plain.width() < 400);
    }

    // A dialog border: neither the frame nor a grip resizes it, also once the opener has
    // named it and placed it.
    void theDialogHasOneSize() {
        TDefTitles dialog(nullptr);
        dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral("を追加"));
        dialog.adjustSize();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QSize shown = dialog.size();
        QCOMPARE(dialog.minimumSize(), shown);
        QCOMPARE(dialog.maximumSize(), shown);
        QCOMPARE(dialog.windowHandle()->minimumSize(), shown);
        QCOMPARE(dialog.windowHandle()->maximumSize(), shown);
        QVERIFY(!dialog.isSizeGripEnabled());
        dialog.resize(shown + QSize(80, 60));
        QCOMPARE(dialog.size(), shown);
        QVERIFY(shown.width() >= 230 && shown.height() >= 122);
        QVERIFY(dialog.CatEdit->width() > 100);
    }
};

int main(int argc, char** argv) {
    DefTitlesTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "DefTitlesTest.moc"
