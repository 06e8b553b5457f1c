/*
 * Tests TWinRoller, which gives a window its own caption bar, makes the window frameless, and
 * rolls it up to that caption and back. RollDialog builds a small find dialog with a chosen kind
 * of content and an enabled roller, and finds the roller's caption, bottom frame and buttons by
 * object name. The tests roll with clicks on the roller button or with SetRoller, then compare
 * height, geometry, flags and OnRoller signals. The triangle helpers read the button's look from a
 * grab of the caption.
 */
#include "WinRoll.h"

#include "ActiveWindow.h"
#include "Application.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

namespace {

// How RollDialog places its widgets: fixed geometry with no layout, a plain layout, a layout with
// a set minimum size, or a fixed-size layout. The four differ in how the dialog's size limits are
// set.
enum class Content { NoLayout, Layout, LayoutWithMinimum, FixedSizeLayout };

// A find-like dialog with an enabled roller, as the find dialogs carry one.
struct RollDialog {
    // Owns the dialog; it is released only in the close test, where WA_DeleteOnClose deletes it.
    std::unique_ptr<QDialog> dialog;
    QLineEdit* edit = nullptr;
    // Stays null for NoLayout.
    QLayout* layout = nullptr;
    TWinRoller* roller = nullptr;

    explicit RollDialog(Content content = Content::Layout, Qt::WindowFlags flags = {})
        : dialog(std::make_unique<QDialog>(nullptr, flags)) {
        dialog->setWindowTitle(QStringLiteral("Find"));
        edit = new QLineEdit(dialog.get());
        auto* check = new QCheckBox(QStringLiteral("Match case"), dialog.get());
        auto* button = new QPushButton(QStringLiteral("Find next"), dialog.get());
        if (content == Content::NoLayout) {
            edit->setGeometry(10, 10, 160, 24);
            check->setGeometry(10, 40, 160, 24);
            button->setGeometry(10, 70, 100, 28);
            dialog->resize(240, 110);
        } else {
            layout = new QVBoxLayout(dialog.get());
            layout->addWidget(edit);
            layout->addWidget(check);
            layout->addWidget(button);
            if (content == Content::LayoutWithMinimum)
                dialog->setMinimumSize(320, 180);
            if (content == Content::FixedSizeLayout)
                layout->setSizeConstraint(QLayout::SetFixedSize);
        }
        // The roller is made after the content and enabled; a new roller starts disabled, as the
        // first test checks.
        roller = new TWinRoller(dialog.get());
        roller->SetEnabled(true);
    }

    bool show() {
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            return false;
        dialog->activateWindow();
        // Returns false instead of failing so the caller's QVERIFY reports it.
        return waitUntilActive(dialog.get());
    }

    // The lookups search by object name each time, so once the roller has gone caption() returns
    // null.
    QWidget* caption() const { return dialog->findChild<QWidget*>(QStringLiteral("CaptionBar")); }
    QWidget* bottomEdge() const {
        return dialog->findChild<QWidget*>(QStringLiteral("FrameBottom"));
    }
    QAbstractButton* button(const char* name) const {
        return dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    QAbstractButton* rollerButton() const { return button("RollerButton"); }
    void clickRoller() const { QTest::mouseClick(rollerButton(), Qt::LeftButton); }

    // Only the caption shows, with the frame's bottom line under it.
    int captionOnlyHeight() const { return caption()->height() + bottomEdge()->height(); }
};

// How one of the button's two triangles is drawn, read from the caption: "filled", "open"
// (a chevron, whose widest row has a gap) or "none". The upper one lies above the middle row.
QString triangleLook(const QImage& image, QRgb ink, bool upper) {
    // Scans the half above or below the middle row, finding for each row the first and last ink
    // pixel and the number of ink pixels. The widest row decides: under 3 pixels is none, and
    // fewer ink pixels than its width is open; a row with ink from x 2 to 6 but only 3 ink pixels
    // is 5 wide and open.
    const int middle = image.height() / 2;
    int widest = 0;
    bool gapInWidest = false;
    for (int y = upper ? 0 : middle; y < (upper ? middle : image.height()); ++y) {
        int first = -1;
        int last = -1;
        int count = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Only RGB is compared; alpha is masked off.
            if ((image.pixel(x, y) & 0xFFFFFF) != (ink & 0xFFFFFF))
                continue;
            if (first < 0)
                first = x;
            last = x;
            ++count;
        }
        // Only a strictly wider row updates the gap flag, so among rows of equal width the first
        // one found decides.
        if (first >= 0 && last - first + 1 > widest) {
            widest = last - first + 1;
            gapInWidest = count < widest;
        }
    }
    if (widest < 3)
        return QStringLiteral("none");
    return gapInWidest ? QStringLiteral("open") : QStringLiteral("filled");
}

// Which way the filled triangle on the button points, with an open one the other way.
QString pointing(const RollDialog& roll) {
    QAbstractButton* button = roll.rollerButton();
    const QImage image = roll.caption()->grab(button->geometry()).toImage();
    // The ink is the palette's active HighlightedText, so the triangles are found by that colour
    // alone.
    const QRgb ink =
        roll.dialog->palette().color(QPalette::Active, QPalette::HighlightedText).rgb();
    const QString upper = triangleLook(image, ink, true);
    const QString lower = triangleLook(image, ink, false);
    if (upper == QStringLiteral("filled") && lower == QStringLiteral("open"))
        return QStringLiteral("up");
    if (upper == QStringLiteral("open") && lower == QStringLiteral("filled"))
        return QStringLiteral("down");
    // Any other mix comes back as "upper/lower", such as "filled/filled", so a failed compare
    // shows both looks.
    return upper + QLatin1Char('/') + lower;
}

QRgb captionBackground(const RollDialog& roll) {
    // One pixel at (2, 2) of the caption grab, RGB only, is compared with the palette's Highlight
    // colour.
    return roll.caption()->grab().toImage().pixel(2, 2) & 0xFFFFFF;
}

} // namespace

// Lets Content be used as a QTest data column.
Q_DECLARE_METATYPE(Content)

class WinRollTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsUnrolledAndDisabledUnderItsOwnCaption() {
        // The rolled dialog gets Tool and stays-on-top flags; a second, plain dialog gets a roller
        // that is never enabled.
        RollDialog roll(Content::Layout, Qt::Tool | Qt::WindowStaysOnTopHint);
        QDialog plain;
        auto* fresh = new TWinRoller(&plain);
        // A new roller is disabled, not rolled, visible, with no remain height and a disabled
        // button, and SetRoller(true) does nothing while it is disabled.
        QVERIFY(!fresh->isEnabled());
        QVERIFY(!fresh->Roller());
        QVERIFY(fresh->isVisible());
        QCOMPARE(fresh->RemainHeight(), 0);
        QAbstractButton* freshButton =
            plain.findChild<QAbstractButton*>(QStringLiteral("RollerButton"));
        QVERIFY(!freshButton->isEnabled());
        fresh->SetRoller(true);
        QVERIFY(!fresh->Roller());
        QVERIFY(roll.show());

        // Once shown the dialog is frameless but keeps its Tool type and stays-on-top hint, and
        // the caption spans its width from the top-left with the content below it.
        const Qt::WindowFlags flags = roll.dialog->windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(roll.caption());
        QCOMPARE(roll.caption()->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(roll.caption()->width(), roll.dialog->width());
        QVERIFY(roll.edit->geometry().top() >= roll.caption()->height());
        QVERIFY(roll.rollerButton()->isVisible());
        QVERIFY(roll.button("CloseButton")->isVisible());
        // The help button stays hidden without the context-help hint.
        QVERIFY(!roll.button("HelpButton")->isVisible());
        // The roller sits left of the close button.
        QVERIFY(roll.rollerButton()->x() < roll.button("CloseButton")->x());

        // Disabling greys the button and hiding removes it; SetRoller still rolls while the button
        // is hidden.
        roll.roller->SetEnabled(false);
        QVERIFY(!roll.rollerButton()->isEnabled());
        roll.roller->SetVisible(false);
        QVERIFY(!roll.rollerButton()->isVisible());
        roll.roller->SetEnabled(true);
        // Hidden, the button is gone, but code still rolls.
        roll.roller->SetRoller(true);
        QVERIFY(roll.roller->Roller());
        roll.roller->SetVisible(true);
        QVERIFY(roll.rollerButton()->isVisible());
    }

    void rollsOnlyOnAReleaseOverTheButton() {
        RollDialog roll;
        QVERIFY(roll.show());
        const int height = roll.dialog->height();
        QSignalSpy rolled(roll.roller, &TWinRoller::OnRoller);
        QAbstractButton* button = roll.rollerButton();

        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(button->isDown());
        // The press holds the button down; the release 30 pixels left of it, off the button, lets
        // it up without rolling or a signal, and the height stays.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-30, button->height() / 2));
        QVERIFY(!button->isDown());
        QVERIFY(!roll.roller->Roller());
        QCOMPARE(rolled.count(), 0);
        QCOMPARE(roll.dialog->height(), height);

        // Real clicks roll down to the caption-only height and back to the earlier height, with
        // one signal each.
        roll.clickRoller();
        QVERIFY(roll.roller->Roller());
        QCOMPARE(roll.dialog->height(), roll.captionOnlyHeight());
        roll.clickRoller();
        QVERIFY(!roll.roller->Roller());
        QCOMPARE(roll.dialog->height(), height);
        QCOMPARE(rolled.count(), 2);
    }

    // Widgets see a double click as press, release, double click, release.
    void doubleClickRollsOnce() {
        RollDialog roll;
        QVERIFY(roll.show());
        QSignalSpy rolled(roll.roller, &TWinRoller::OnRoller);
        QAbstractButton* button = roll.rollerButton();

        // mouseClick, then mouseDClick, then a release gives several presses and releases, but
        // only one roll, and the button is not left down.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseDClick(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(rolled.count(), 1);
        QVERIFY(roll.roller->Roller());
        QVERIFY(!button->isDown());

        roll.clickRoller();
        QCOMPARE(rolled.count(), 2);
        QVERIFY(!roll.roller->Roller());
    }

    void disabledChangesNothing() {
        // Disabled before showing: SetRoller, a click, and a drag begun on the button must change
        // neither the roll state, the height nor the position.
        RollDialog roll;
        roll.roller->SetEnabled(false);
        QVERIFY(roll.show());
        const int height = roll.dialog->height();
        const QPoint position = roll.dialog->pos();
        QSignalSpy rolled(roll.roller, &TWinRoller::OnRoller);

        roll.roller->SetRoller(true);
        roll.clickRoller();
        // A press on the disabled button is still the button's: no drag either.
        QAbstractButton* button = roll.rollerButton();
        const QPoint onButton = button->geometry().center();
        // The press goes to the caption at the button's centre, in caption coordinates, where a
        // drag would move the window if the caption took the press.
        QTest::mousePress(roll.caption(), Qt::LeftButton, {}, onButton);
        QTest::mouseMove(roll.caption(), onButton + QPoint(30, 20));
        QTest::mouseRelease(roll.caption(), Qt::LeftButton, {}, onButton + QPoint(30, 20));

        QVERIFY(!roll.roller->Roller());
        QCOMPARE(rolled.count(), 0);
        QCOMPARE(roll.dialog->height(), height);
        QCOMPARE(roll.dialog->pos(), position);

        // Rolled while enabled, disabling keeps it rolled up.
        roll.roller->SetEnabled(true);
        // Rolled up while enabled and then disabled, SetRoller(false) is ignored: the dialog stays
        // rolled, with the one signal from rolling up.
        roll.roller->SetRoller(true);
        roll.roller->SetEnabled(false);
        roll.roller->SetRoller(false);
        QVERIFY(roll.roller->Roller());
        QCOMPARE(rolled.count(), 1);
    }

    // SetRoller with the current value emits nothing and changes no height: false on an unrolled
    // dialog, and a second true, each leave the count as it was.
    void sameValueFiresNothing() {
        RollDialog roll;
        QVERIFY(roll.show());
        QSignalSpy rolled(roll.roller, &TWinRoller::OnRoller);
        roll.roller->SetRoller(false);
        QCOMPARE(rolled.count(), 0);
        roll.roller->SetRoller(true);
        const int rolledHeight = roll.dialog->height();
        roll.roller->SetRoller(true);
        QCOMPARE(rolled.count(), 1);
        QCOMPARE(roll.dialog->height(), rolledHeight);
    }

    // After the height changed, with the sender and the mode: 1 up, 0 down.
    void eventsFireAfterEachRollInOrder() {
        RollDialog roll;
        QVERIFY(roll.show());
        const int height = roll.dialog->height();
        std::vector<std::pair<TRollerMode, int>> seen;
        // The slot records the mode together with the dialog's height at that moment, which shows
        // the height has already changed when the signal comes.
        connect(roll.roller, &TWinRoller::OnRoller, this,
                [&](TWinRoller* sender, TRollerMode mode) {
                    QCOMPARE(sender, roll.roller);
                    seen.emplace_back(mode, roll.dialog->height());
                });

        // A click rolls up, SetRoller(false) down, SetRoller(true) up again; each is recorded with
        // the height it left.
        roll.clickRoller();
        roll.roller->SetRoller(false);
        roll.roller->SetRoller(true);

        const int rolledHeight = roll.captionOnlyHeight();
        const std::vector<std::pair<TRollerMode, int>> expected{{TRollerMode::Up, rolledHeight},
                                                                {TRollerMode::Down, height},
                                                                {TRollerMode::Up, rolledHeight}};
        QCOMPARE(seen, expected);
        // The mode values are fixed: Up 1, Down 0.
        QCOMPARE(int(TRollerMode::Up), 1);
        QCOMPARE(int(TRollerMode::Down), 0);
    }

    void unrollGivesBackHeightAndMinimumSizes_data() {
        QTest::addColumn<Content>("content");
        QTest::newRow("no layout") << Content::NoLayout;
        QTest::newRow("layout") << Content::Layout;
        QTest::newRow("layout and an explicit minimum") << Content::LayoutWithMinimum;
        QTest::newRow("fixed-size layout") << Content::FixedSizeLayout;
    }

    void unrollGivesBackHeightAndMinimumSizes() {
        QFETCH(Content, content);
        RollDialog roll(content);
        QVERIFY(roll.show());
        // Except for the fixed-size layout, the dialog grows by 40 by 30 first, so the size to
        // give back is not the layout's own.
        if (content != Content::FixedSizeLayout)
            roll.dialog->resize(roll.dialog->width() + 40, roll.dialog->height() + 30);
        // Waits until the new size has been applied before the sizes are recorded.
        QTRY_VERIFY(roll.dialog->height() > roll.captionOnlyHeight());
        const QSize size = roll.dialog->size();
        const QSize minimum = roll.dialog->minimumSize();
        const QSize maximum = roll.dialog->maximumSize();
        const QRect editGeometry = roll.edit->geometry();

        roll.roller->SetRoller(true);
        // Rolled up, the width is kept and the height drops to the caption plus the bottom frame.
        QCOMPARE(roll.dialog->size(), QSize(size.width(), roll.captionOnlyHeight()));
        // Cut off, not squeezed into the strip.
        QCOMPARE(roll.edit->geometry(), editGeometry);
        // The edit's bottom-left lies outside the rolled dialog's rect.
        QVERIFY(!roll.dialog->rect().contains(roll.edit->geometry().bottomLeft()));

        roll.roller->SetRoller(false);
        // Unrolled, the size, minimum and maximum are all as before, so rolling leaves no lasting
        // change to the size limits.
        QCOMPARE(roll.dialog->size(), size);
        QCOMPARE(roll.dialog->minimumSize(), minimum);
        QCOMPARE(roll.dialog->maximumSize(), maximum);
        QCOMPARE(roll.edit->geometry(), editGeometry);

        // For the plain layout, a child with a 300-pixel minimum height must raise the dialog's
        // minimum by more than 250.
        if (content == Content::Layout) {
            // The minimum is still the layout's to keep up to date.
            auto* tall = new QWidget(roll.dialog.get());
            tall->setMinimumHeight(300);
            roll.layout->addWidget(tall);
            tall->show();
            QTRY_VERIFY(roll.dialog->minimumHeight() > minimum.height() + 250);
        }
    }

    void resizeWhileRolledKeepsItRolled() {
        RollDialog roll;
        QVERIFY(roll.show());
        const int height = roll.dialog->height();
        roll.roller->SetRoller(true);
        const int rolledHeight = roll.dialog->height();
        const int width = roll.dialog->width() + 80;

        // A resize to 400 high while rolled changes only the width; the caption follows the width
        // and the button stays within it, and unrolling gives the new width with the old height.
        roll.dialog->resize(width, 400);
        QTRY_COMPARE(roll.dialog->width(), width);
        QCOMPARE(roll.dialog->height(), rolledHeight);
        QVERIFY(roll.roller->Roller());
        QCOMPARE(roll.caption()->width(), width);
        QCOMPARE(roll.rollerButton()->geometry().right() < width, true);

        roll.roller->SetRoller(false);
        QCOMPARE(roll.dialog->size(), QSize(width, height));
    }

    void remainHeightShowsAtOnceWhileRolled() {
        RollDialog roll;
        QVERIFY(roll.show());
        const int height = roll.dialog->height();
        // Unrolled, a remain height changes nothing; rolled, it adds that many pixels under the
        // caption at once.
        roll.roller->SetRemainHeight(10);
        QCOMPARE(roll.dialog->height(), height);

        roll.roller->SetRoller(true);
        QCOMPARE(roll.dialog->height(), roll.captionOnlyHeight() + 10);
        roll.roller->SetRemainHeight(25);
        QCOMPARE(roll.dialog->height(), roll.captionOnlyHeight() + 25);
        // Never taller rolled up than down.
        roll.roller->SetRemainHeight(5000);
        QCOMPARE(roll.dialog->height(), height);
        // A remain height of 0 gives the bare caption-only height again.
        roll.roller->SetRemainHeight(0);
        QCOMPARE(roll.dialog->height(), roll.captionOnlyHeight());

        roll.roller->SetRoller(false);
        QCOMPARE(roll.dialog->height(), height);
    }

    // A new font, like a Windows settings change, gives a new caption height.
    void fontChangeWhileRolledFollowsTheCaption() {
        RollDialog roll;
        QVERIFY(roll.show());
        // Made 400 high so the unrolled height is known.
        roll.dialog->resize(roll.dialog->width(), 400);
        QTRY_COMPARE(roll.dialog->height(), 400);
        roll.roller->SetRoller(true);
        const int captionHeight = roll.caption()->height();
        QFont big = roll.dialog->font();
        // Doubling the point size makes the caption taller, and the rolled height follows it at
        // once.
        big.setPointSize(big.pointSize() * 2);
        roll.dialog->setFont(big);

        const int growth = roll.caption()->height() - captionHeight;
        QVERIFY(growth > 0);
        QCOMPARE(roll.dialog->height(), roll.captionOnlyHeight());
        // The part under the caption comes back as it was.
        roll.roller->SetRoller(false);
        // The unrolled height is 400 plus the caption's growth, so 408 if the caption grew by 8,
        // and the content stays below the new caption.
        QCOMPARE(roll.dialog->height(), 400 + growth);
        QVERIFY(roll.edit->geometry().top() >= roll.caption()->height());
    }

    void captionFollowsTheTitle() {
        RollDialog roll;
        QVERIFY(roll.show());
        // The caption's accessible name follows the title; the [*] marker is left out, and shows
        // as * once the window is modified.
        QCOMPARE(roll.caption()->accessibleName(), QStringLiteral("Find"));
        roll.dialog->setWindowTitle(QStringLiteral("Search and replace"));
        QCOMPARE(roll.caption()->accessibleName(), QStringLiteral("Search and replace"));
        roll.dialog->setWindowTitle(QStringLiteral("Memo[*]"));
        QCOMPARE(roll.caption()->accessibleName(), QStringLiteral("Memo"));
        roll.dialog->setWindowModified(true);
        QCOMPARE(roll.caption()->accessibleName(), QStringLiteral("Memo*"));
    }

    void triangleShowsWhereTheNextClickRolls() {
        RollDialog roll;
        QVERIFY(roll.show());
        // Unrolled, the filled triangle points up; rolled, it points down; a second click turns it
        // back.
        QCOMPARE(pointing(roll), QStringLiteral("up"));
        roll.clickRoller();
        QCOMPARE(pointing(roll), QStringLiteral("down"));
        roll.clickRoller();
        QCOMPARE(pointing(roll), QStringLiteral("up"));
    }

    void closeButtonClosesTheDialog() {
        RollDialog roll;
        roll.dialog->setAttribute(Qt::WA_DeleteOnClose);
        QVERIFY(roll.show());
        // The dialog is rolled before the close. The unique_ptr gives it up because
        // WA_DeleteOnClose deletes it, and the QPointer turns null once that has happened.
        roll.clickRoller();
        QAbstractButton* close = roll.button("CloseButton");
        QPointer<QDialog> dialog = roll.dialog.release();
        QSignalSpy rejected(dialog.data(), &QDialog::rejected);

        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(rejected.count(), 1);
        QTRY_VERIFY(dialog.isNull());
    }

    void helpButtonOnlyWithTheHelpHint() {
        // With the context-help hint the buttons run roller, help, close from left to right, and a
        // help click emits helpRequested with the roller and leaves the dialog open.
        RollDialog roll(Content::Layout, Qt::Dialog | Qt::WindowTitleHint |
                                             Qt::WindowCloseButtonHint |
                                             Qt::WindowContextHelpButtonHint);
        QVERIFY(roll.show());
        QAbstractButton* help = roll.button("HelpButton");
        QVERIFY(help->isVisible());
        QVERIFY(help->x() < roll.button("CloseButton")->x());
        QVERIFY(roll.rollerButton()->x() < help->x());
        QSignalSpy asked(roll.roller, &TWinRoller::helpRequested);
        QTest::mouseClick(help, Qt::LeftButton);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(0).value<TWinRoller*>(), roll.roller);
        QVERIFY(roll.dialog->isVisible());

        // With CustomizeWindowHint and only a title hint, neither help nor close shows, but the
        // roller button does.
        RollDialog plain(Content::Layout,
                         Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        QVERIFY(plain.show());
        QVERIFY(!plain.button("HelpButton")->isVisible());
        QVERIFY(!plain.button("CloseButton")->isVisible());
        QVERIFY(plain.rollerButton()->isVisible());
    }

    void draggingTheCaptionMovesTheWindow_data() {
        QTest::addColumn<QPoint>("start");
        QTest::newRow("on the primary screen") << QPoint(100, 80);
        // This start is left of the primary screen, so the move is checked at a negative x.
        QTest::newRow("left of the primary screen") << QPoint(-400, 80);
    }

    // Offscreen there is no window manager move, so this is the move by hand.
    void draggingTheCaptionMovesTheWindow() {
        QFETCH(QPoint, start);
        RollDialog roll;
        roll.dialog->move(start);
        QVERIFY(roll.show());
        QTRY_COMPARE(roll.dialog->pos(), start);
        QWidget* caption = roll.caption();
        const QPoint grab(40, caption->height() / 2);

        // Press, move and release on the caption, offset by 30, 20, must move the window by the
        // same offset without rolling it.
        QTest::mousePress(caption, Qt::LeftButton, {}, grab);
        QTest::mouseMove(caption, grab + QPoint(30, 20));
        QTest::mouseRelease(caption, Qt::LeftButton, {}, grab + QPoint(30, 20));
        QTRY_COMPARE(roll.dialog->pos(), start + QPoint(30, 20));
        QVERIFY(!roll.roller->Roller());
    }

    void onlyASizeableDialogResizesByItsFrame() {
        RollDialog sizeable;
        QVERIFY(sizeable.show());
        const QSize size = sizeable.dialog->size();
        QWidget* bottom = sizeable.bottomEdge();
        // Grabbed 2 pixels in from the right end of the bottom frame and dragged by 40, 30; the
        // dialog must grow by exactly that, with the frame staying at its bottom.
        const QPoint corner(bottom->width() - 2, bottom->height() / 2);
        QTest::mousePress(bottom, Qt::LeftButton, {}, corner);
        QTest::mouseMove(bottom, corner + QPoint(40, 30));
        QTest::mouseRelease(bottom, Qt::LeftButton, {}, corner + QPoint(40, 30));
        QTRY_COMPARE(sizeable.dialog->size(), size + QSize(40, 30));
        QCOMPARE(sizeable.bottomEdge()->y() + sizeable.bottomEdge()->height(),
                 sizeable.dialog->height());

        RollDialog fixed(Content::FixedSizeLayout);
        QVERIFY(fixed.show());
        const QSize fixedSize = fixed.dialog->size();
        bottom = fixed.bottomEdge();
        // A fixed-size dialog's bottom frame is thinner than a sizeable one's, and dragging from
        // it leaves the size as it was.
        QVERIFY(bottom->height() < sizeable.bottomEdge()->height());
        QTest::mousePress(bottom, Qt::LeftButton, {}, QPoint(bottom->width() - 2, 0));
        QTest::mouseMove(bottom, QPoint(bottom->width() + 38, 30));
        QTest::mouseRelease(bottom, Qt::LeftButton, {}, QPoint(bottom->width() + 38, 30));
        QCOMPARE(fixed.dialog->size(), fixedSize);
    }

    void inactiveCaptionLooksInactive() {
        RollDialog roll;
        QVERIFY(roll.show());
        const QRgb active =
            roll.dialog->palette().color(QPalette::Active, QPalette::Highlight).rgb() & 0xFFFFFF;
        // While active the caption background is the palette's active Highlight; it changes once
        // another window is active and comes back when the dialog is activated again.
        QCOMPARE(captionBackground(roll), active);

        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(waitUntilActive(&other));
        QTRY_VERIFY(!roll.dialog->isActiveWindow());
        QVERIFY(captionBackground(roll) != active);

        roll.dialog->activateWindow();
        QVERIFY(waitUntilActive(roll.dialog.get()));
        QCOMPARE(captionBackground(roll), active);
    }

    void newFlagsOfTheDialogGetTheCaptionBack_data() {
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("window shown before") << true;
        QTest::newRow("window not made yet") << false;
    }

    // The dialog sets flags of its own: the roller takes them and goes frameless again once
    // the re-attach it posted has run.
    void newFlagsOfTheDialogGetTheCaptionBack() {
        // Whether or not the dialog was shown first, after setWindowFlags it is frameless again
        // once the posted re-attach has run, keeps the Tool type, shows help for the help hint and
        // still rolls.
        QFETCH(bool, shownBefore);
        RollDialog roll;
        if (shownBefore)
            QVERIFY(roll.show());
        roll.dialog->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                    Qt::WindowContextHelpButtonHint);
        roll.dialog->show();
        QTRY_VERIFY(roll.dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(roll.dialog->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(QTest::qWaitForWindowExposed(roll.dialog.get()));
        QVERIFY(roll.button("HelpButton")->isVisible());
        roll.clickRoller();
        QVERIFY(roll.roller->Roller());
    }

    void removingTheRollerGivesTheDialogBack() {
        RollDialog roll;
        QVERIFY(roll.show());
        // Grown first so the size to give back is not the layout's own.
        roll.dialog->resize(roll.dialog->size() + QSize(60, 40));
        QTRY_VERIFY(roll.dialog->height() > roll.captionOnlyHeight() + 40);
        const QSize size = roll.dialog->size();
        const int captionHeight = roll.caption()->height();
        const int frame = roll.bottomEdge()->height();
        const QSize editSize = roll.edit->size();
        roll.roller->SetRoller(true);
        QSignalSpy rolled(roll.roller, &TWinRoller::OnRoller);

        // Deleted through deleteLater while rolled; the QPointer turns null once it has gone.
        QPointer<TWinRoller> roller = roll.roller;
        roller->deleteLater();
        QTRY_VERIFY(roller.isNull());
        // Removal emits no OnRoller, brings the frame back, clears the contents margins and leaves
        // the layout enabled.
        QCOMPARE(rolled.count(), 0);
        QVERIFY(!roll.dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(roll.dialog->contentsMargins(), QMargins());
        QVERIFY(roll.layout->isEnabled());
        // Down again, less the caption and frame the roller had added.
        QTRY_COMPARE(roll.dialog->size(),
                     QSize(size.width() - 2 * frame, size.height() - captionHeight - frame));
        // The edit keeps its size, so only the roller's caption and frame go: a 300 by 200 dialog
        // with a 4-pixel frame and a 20-pixel caption comes back 292 by 176.
        QCOMPARE(roll.edit->size(), editSize);
        QTRY_VERIFY(!roll.caption());
    }

    void noWindowNoRoller() {
        QWidget window;
        auto* child = new QWidget(&window);
        QTest::ignoreMessage(QtWarningMsg,
                             "TWinRoller: the owner is not a window; the roller does nothing");
        // A roller whose owner is a child widget warns, stays unrolled, emits nothing, and adds
        // neither a caption nor the frameless flag to the window.
        auto* roller = new TWinRoller(child);
        roller->SetEnabled(true);
        QSignalSpy rolled(roller, &TWinRoller::OnRoller);
        roller->SetRoller(true);
        QVERIFY(!roller->Roller());
        QCOMPARE(rolled.count(), 0);
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("CaptionBar")));
        QVERIFY(!window.windowFlags().testFlag(Qt::FramelessWindowHint));
    }
};

int main(int argc, char** argv) {
    // Home is isolated before the QApplication exists, and Application::install runs once it does,
    // before the tests start.
    isolateHome();
    QApplication app(argc, argv);
    Application::install();
    WinRollTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WinRollTest.moc"
