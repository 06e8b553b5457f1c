/*
 * Checks that the main window's applyPaneLooks reads every look setting from the settings file and
 * applies it to the tree, title edit, memo, hints and icons. It also checks that removing the keys
 * brings the start look back, and that a fresh start gives the same look as a later call. Each
 * test starts the window through the fixture, writes keys with writeKeys and calls applyPaneLooks.
 * It then reads the result back through lookOf, which turns each look into one text line.
 * buildDeepOutline must run before lookOf, because lookOf looks up the row of m_deep.
 */
#include "ApplicationHints.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "IniDocument.h"
#include "IniFile.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "MessageBox.h"
#include "NodeData.h"
#include "OutlineModel.h"
#include "OutlineTreeView.h"
#include "VclColors.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <string>
#include <utility>
#include <vector>

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>; // "Section/Key", value

// Every look the settings change, away from its default.
const Keys OtherLooks = {
    {"Quillbox/ShowHint", "0"},
    {"Quillbox/HintPauseTime", "1234"},
    {"Quillbox/NoTreeIcons", "1"},
    {"Quillbox/NoMenuIcons", "1"},
    {"Quillbox/NoTitle", "1"},
    {"TreePane/FontName", "IPAGothic"},
    {"TreePane/FontSize", "13"},
    {"TreePane/FontStyle", "3"},
    {"TreePane/FontColor", "$000000FF"},
    {"TreePane/BackColor", "$00E0FFFF"},
    {"TreePane/RowSelect", "1"},
    {"TreePane/NoButtons", "1"},
    {"TreePane/HotTrack", "1"},
    {"TreePane/NoChipHint", "1"},
    {"TitleEdit/FontName", "IPAMincho"},
    {"TitleEdit/FontSize", "11"},
    {"TitleEdit/FontStyle", "4"},
    {"TitleEdit/FontColor", "$00008000"},
    {"TitleEdit/BackColor", "$00C0C0C0"},
    {"MemoPane/FontName", "IPAGothic"},
    {"MemoPane/FontSize", "16"},
    {"MemoPane/FontStyle", "8"},
    {"MemoPane/FontColor", "$00800000"},
    {"MemoPane/BackColor", "$00F0F0F0"},
    {"MemoPane/ShowCaretLine", "1"},
    {"MemoPane/LineColor", "clRed"},
    {"MemoPane/ShowReturn", "1"},
    {"MemoPane/CRLFColor", "clFuchsia"},
    {"MemoPane/ReverseMarks", "1"},
    {"MemoPane/TabSize", "6"},
    {"MemoPane/TabControl", "1"},
};

// QColor::name gives the lower-case "#rrggbb" form, so colours compare as plain text.
QString colorText(const QPalette& palette, QPalette::ColorRole role) {
    return palette.color(role).name();
}

// Packs a font into one line: family, point size, then bold, italic, underline and strike-out,
// each flag printing as 1 or 0.
QString fontText(const QFont& font) {
    return QStringLiteral("%1 %2pt b%3 i%4 u%5 s%6")
        .arg(font.family())
        .arg(font.pointSizeF())
        .arg(font.bold())
        .arg(font.italic())
        .arg(font.underline())
        .arg(font.strikeOut());
}

} // namespace

// The looks the settings file gives the window, at start and when the options dialog
// has written them: each read from the file, each undone by the next call.
class PaneLooksTest : public MainWindowFixture {
    Q_OBJECT

    OutlineNode* m_deep = nullptr;

    // Splits each "Section/Key" path at its first slash, then sets the value, or deletes the key
    // when remove is true. A path with no slash would give the whole path as both section and key,
    // since npos + 1 wraps to 0.
    static void writeKeys(const Keys& keys, bool remove = false) {
        IniFile ini = settings();
        const auto result = ini.update([&](IniDocument& doc) {
            for (const auto& [path, value] : keys) {
                const size_t slash = path.find('/');
                const std::string section = path.substr(0, slash);
                const std::string key = path.substr(slash + 1);
                if (remove)
                    doc.removeKey(section, key);
                else
                    doc.setValue(section, key, value);
            }
        });
        // The update's result must convert to true, or this check records a failure.
        QVERIFY(bool(result));
    }

    // A memo four levels below the document node, every level open.
    void buildDeepOutline(TMainForm1& w) {
        OutlineNode* node = userNode(w, "level 1", "text");
        for (int level = 2; level <= 4; ++level) {
            // The new child goes under the selected node, so selecting the node just made nests
            // each level one deeper.
            w.tree().select(node);
            node = w.AddChildNode(nkMemo, ("level " + std::to_string(level)).c_str());
            // Opening each parent keeps the deepest row on view, and lookOf reads that row's icon.
            w.tree().setExpanded(node->parent(), true);
        }
        m_deep = node;
        // Lets pending idle work finish before any look is read.
        runIdle();
    }

    // The File toolbar's button for the tbNew action, or null if that widget is not a QToolButton;
    // it is the widget whose tooltip and style the tests read.
    QToolButton* newButton(TMainForm1& w) const {
        return qobject_cast<QToolButton*>(
            w.toolbar("FileToolbar")->widgetForAction(w.action("tbNew")));
    }

    // The title band's caption.
    static QLabel* titleLabel(TMainForm1& w) {
        // Matches the caption by its exact text among the band's child labels.
        for (QLabel* label : w.titleEdit()->parentWidget()->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Title :"))
                return label;
        return nullptr;
    }

    // What a user sees of the looks, one line each, so a failure names the look.
    QStringList lookOf(TMainForm1& w) {
        const OutlineTreeView* tree = w.treePane();
        const TExtMemo* memo = w.memoPane();
        TExtMemo& marks = *w.memoPane();
        // The deep row's index is what carries the tree icon, so m_deep must already exist.
        const QModelIndex deepRow = tree->outlineModel()->indexOf(m_deep);
        QAction* menuItem = nullptr; // a main-menu item with a picture of its own
        for (QAction* item : w.menu("File1")->actions())
            if (!menuItem && item->property("imageIndex").toInt() > 0)
                menuItem = item;
        QToolButton* button = newButton(w);
        QStringList look;
        // Most lines pair what a widget shows with the window state field behind it. For example,
        // "deep icon 10" means the row has an icon and FNoTreeIcons is 0. "tree rows" is four
        // digits for row select, lines, buttons and hot tracking.
        look << "hints " + QString::number(ApplicationHints::showHint()) + " " +
                    QString::number(w.state().FShowHint)
             << "hint delay " + QString::number(ApplicationHints::hintPause()) + " " +
                    QString::number(button->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay,
                                                               nullptr, button)) +
                    " " + QString::number(w.state().FHintPauseTime)
             << "tree font " + fontText(tree->font())
             << "tree colours " + colorText(tree->palette(), QPalette::Base) + " " +
                    colorText(tree->palette(), QPalette::Text)
             << "tree rows " + QString::number(tree->rowSelect()) +
                    QString::number(tree->showLines()) + QString::number(tree->showButtons()) +
                    QString::number(tree->hotTrack())
             << "chip hints " + QString::number(tree->toolTips()) +
                    QString::number(w.state().FTreeToolTips)
             << "deep icon " +
                    QString::number(!deepRow.data(Qt::DecorationRole).value<QIcon>().isNull()) +
                    QString::number(w.state().FNoTreeIcons)
             << "menu icon " + QString::number(menuItem && !menuItem->icon().isNull()) +
                    QString::number(w.state().FNoMenuIcons)
             << "title caption " +
                    QString::number(titleLabel(w)->isVisibleTo(w.titleEdit()->parentWidget())) +
                    QString::number(w.state().FNoTitle) + " width " +
                    QString::number(w.titleEdit()->width())
             << "title font " + fontText(w.titleEdit()->font())
             << "title colours " + colorText(w.titleEdit()->palette(), QPalette::Base) + " " +
                    colorText(w.titleEdit()->palette(), QPalette::Text)
             << "memo font " + fontText(memo->font())
             << "memo colours " + colorText(memo->palette(), QPalette::Base) + " " +
                    colorText(memo->palette(), QPalette::Text)
             << QStringLiteral("caret line %1 %2 area %3")
                    .arg(marks.CaretMarker().Enabled)
                    .arg(marks.CaretMarker().Color)
                    .arg(marks.EditArea().enabled())
             << QStringLiteral("marks %1 %2 %3 %4 %5 %6")
                    .arg(marks.EditMarks().CrLf.Enabled)
                    .arg(marks.EditMarks().CrLf.Color)
                    .arg(marks.EditMarks().CrLf.Reversed)
                    .arg(marks.EditMarks().Eot.Enabled)
                    .arg(marks.EditMarks().Eot.Color)
                    .arg(marks.EditMarks().Eot.Reversed)
             << QStringLiteral("tabs %1 %2 %3")
                    .arg(memo->tabWidth())
                    .arg(w.state().FTabSize)
                    .arg(memo->tabChangesFocus());
        // The order of lines is fixed, which lets the first test compare the two looks index by
        // index.
        return look;
    }

private Q_SLOTS:
    // Every test gets a fresh fixture and tears it down after.
    void init() { initFixture(); }
    void cleanup() { cleanupFixture(); }

    void aLaterCallSetsEveryLookAndTheNextUndoesIt() {
        TMainForm1& w = start();
        buildDeepOutline(w);
        const QStringList startLook = lookOf(w);
        // Spot checks of the start look: a 300 ms hint delay, lines and buttons shown, icons on
        // and a tab width of 2.
        for (const char* line : {"hints 1 1", "hint delay 300 300 300", "tree rows 0110",
                                 "chip hints 11", "deep icon 10", "menu icon 10", "tabs 2 2 0"})
            QVERIFY2(startLook.contains(QLatin1String(line)), line);

        // Kept so the test can show that hiding the caption widens the title edit.
        const int startTitleWidth = w.titleEdit()->width();
        writeKeys(OtherLooks);
        // The call reads the file again; nothing is restarted.
        w.applyPaneLooks();
        const QStringList other = lookOf(w);
        QCOMPARE(other.size(), startLook.size());
        // Every line changes: no look is left out of the call.
        for (int i = 0; i < other.size(); ++i)
            QVERIFY2(other[i] != startLook[i], qPrintable(other[i]));
        // The low byte of a "$" colour is red: tree FontColor "$000000FF" shows as #ff0000, and
        // BackColor "$00E0FFFF" as #ffffe0. Named colours read back as numbers, clRed as 255 and
        // clFuchsia as 16711935, and the end-of-text mark takes the CR-LF colour. The font lines
        // are checked field by field below.
        const QStringList expected = {
            QStringLiteral("hints 0 0"),
            QStringLiteral("hint delay 1234 1234 1234"),
            QStringLiteral("tree colours #ffffe0 #ff0000"),
            QStringLiteral("tree rows 1001"),
            QStringLiteral("chip hints 00"),
            QStringLiteral("deep icon 01"),
            QStringLiteral("menu icon 01"),
            QStringLiteral("title colours #c0c0c0 #008000"),
            QStringLiteral("memo colours #f0f0f0 #000080"),
            QStringLiteral("caret line 1 255 area 1"),
            QStringLiteral("marks 1 16711935 1 1 16711935 1"),
            QStringLiteral("tabs 6 6 1"),
        };
        for (const QString& line : expected)
            QVERIFY2(other.contains(line), qPrintable(line + " not in " + other.join(" | ")));
        // FontStyle acts as flags: 3 gives bold and italic on the tree, 4 underline on the title
        // and 8 strike-out on the memo.
        QCOMPARE(w.treePane()->font().family(), QStringLiteral("IPAGothic"));
        QCOMPARE(w.treePane()->font().pointSize(), 13);
        QVERIFY(w.treePane()->font().bold() && w.treePane()->font().italic());
        QVERIFY(w.titleEdit()->font().underline());
        QVERIFY(w.memoPane()->font().strikeOut());
        QVERIFY(!titleLabel(w)->isVisibleTo(w.titleEdit()->parentWidget()));
        QVERIFY(w.titleEdit()->width() > startTitleWidth);

        // Deleting the keys rather than writing default values shows that each call re-reads every
        // look and does not keep what the last call set.
        writeKeys(OtherLooks, true);
        w.applyPaneLooks();
        QCOMPARE(lookOf(w), startLook);
    }

    void aStartGivesTheLookOfALaterCall() {
        writeSettings("");
        start();
        // The keys are written after the start, so only the later call picks them up. The file
        // stays for the second start.
        writeKeys(OtherLooks);
        buildDeepOutline(*m_window);
        m_window->applyPaneLooks();
        const QStringList later = lookOf(*m_window);
        // The close asks whether to save; the queued No answers it.
        MessageBox::ScriptedResponder responder;
        responder.queue(MessageBox::Button::No); // the outline built is not saved
        QVERIFY(closeWindow());

        // The second start reads the same file, and the whole look must match line for line.
        TMainForm1& w = start();
        buildDeepOutline(w);
        QCOMPARE(lookOf(w), later);
    }

    // ShowHint off silences toolbar tooltips, while the tree's chip tips for a long title follow
    // NoChipHint alone.
    void hintsOffSwallowToolTipsButSpareTheTreesTitleChips() {
        TMainForm1& w = start();
        w.tree().select(w.tree().topLevel(0));
        // A very long title, so its row has a chip tip to show.
        const QString title = QStringLiteral("とても長い題名").repeated(30);
        // Titles are stored as CP932 bytes; the chip must show the decoded title, as compared
        // below.
        OutlineNode* longTitle = w.AddChildNode(nkMemo, Cp932Codec::encode(title));
        w.tree().setExpanded(w.tree().topLevel(0), true);
        runIdle();
        QToolButton* button = newButton(w);
        QVERIFY(button && !button->toolTip().isEmpty());
        // Hides any visible tip and waits for it to go, then sends a ToolTip help event at pos and
        // waits 20 ms. It returns the shown text, or empty when no tip appeared. "(a tip stayed)"
        // fails any comparison.
        const auto tipOf = [](QWidget* widget, QPoint pos) -> QString {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return QStringLiteral("(a tip stayed)");
            QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
            QApplication::sendEvent(widget, &event);
            QTest::qWait(20);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        const auto buttonTip = [&] { return tipOf(button, button->rect().center()); };
        const auto chipTip = [&] {
            return tipOf(w.treePane()->viewport(), w.treePane()->labelRect(longTitle).center());
        };

        struct Case {
            const char* name;
            Keys keys;
            bool buttonTipShown;
            bool chipShown;
        };
        // Every case writes both keys, so no case depends on the one before. The last case brings
        // back the start settings.
        const Case cases[] = {
            {"hints on, chips on",
             {{"Quillbox/ShowHint", "1"}, {"TreePane/NoChipHint", "0"}},
             true,
             true},
            {"hints off, chips on",
             {{"Quillbox/ShowHint", "0"}, {"TreePane/NoChipHint", "0"}},
             false,
             true},
            {"hints off, chips off",
             {{"Quillbox/ShowHint", "0"}, {"TreePane/NoChipHint", "1"}},
             false,
             false},
            {"hints on, chips off",
             {{"Quillbox/ShowHint", "1"}, {"TreePane/NoChipHint", "1"}},
             true,
             false},
            {"back to the start",
             {{"Quillbox/ShowHint", "1"}, {"TreePane/NoChipHint", "0"}},
             true,
             true},
        };
        for (const Case& c : cases) {
            const QByteArray name(c.name);
            writeKeys(c.keys);
            w.applyPaneLooks();
            QVERIFY2(buttonTip() == (c.buttonTipShown ? button->toolTip() : QString()), name);
            QVERIFY2(chipTip() == (c.chipShown ? title : QString()), name);
        }
    }

    // A drag turns the tree's tooltips off whatever the setting. The release must restore the
    // setting on both the view and FTreeToolTips.
    void chipHintsStayAsSetAcrossADrag() {
        TMainForm1& w = start();
        OutlineNode* first = userNode(w, "first", "");
        OutlineNode* second = userNode(w, "second", "");
        runIdle();
        OutlineTreeView* view = w.treePane();
        QWidget* port = view->viewport();
        // The first pass runs with chips off and the second with chips on, so both values are
        // restored after a drag.
        for (const bool off : {true, false}) {
            writeKeys({{"TreePane/NoChipHint", off ? "1" : "0"}});
            w.applyPaneLooks();
            const QPoint from = view->labelRect(second).center();
            const QPoint to = view->labelRect(first).center();
            // Selecting the node first makes the press on its label start a drag of it.
            clickNode(w, second);
            QTest::mousePress(port, Qt::LeftButton, {}, from);
            // A move with the left button held and no button change, sent straight to the
            // viewport.
            QMouseEvent move(QEvent::MouseMove, QPointF(to), port->mapToGlobal(QPointF(to)),
                             Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(port, &move);
            QVERIFY(view->isDragging());
            QVERIFY(!view->toolTips()); // no tips while dragging
            QTest::mouseRelease(port, Qt::LeftButton, {}, to);
            QVERIFY(!view->isDragging());
            QCOMPARE(view->toolTips(), !off);
            QCOMPARE(w.state().FTreeToolTips, !off);
        }
    }

    void memoLooksLeaveTheTextAloneAndOutlastAPaste() {
        TMainForm1& w = start();
        std::string text;
        // 20000 lines with tabs and CR-LF endings, enough text for a rewrite of the content to
        // show.
        for (int line = 0; line < 20000; ++line)
            text += "line\tof text\r\n";
        OutlineNode* node = userNode(w, "long", text);
        runIdle();
        clickNode(w, node);
        TExtMemo* memo = w.memoPane();
        // Waits for the memo to load; equal sizes show the CR-LF endings are kept.
        QTRY_COMPARE(memo->text().size(), text.size());
        QVERIFY(!memo->isModified());
        // Applying looks must add no undo step, leave the memo unmodified and keep the text byte
        // for byte.
        const int undoSteps = memo->document()->availableUndoSteps();

        writeKeys({{"MemoPane/TabSize", "6"},
                   {"MemoPane/FontName", "IPAGothic"},
                   {"MemoPane/FontSize", "12"}});
        w.applyPaneLooks();
        QCOMPARE(memo->tabWidth(), 6);
        QCOMPARE(memo->document()->availableUndoSteps(), undoSteps);
        QVERIFY(!memo->isModified());
        QCOMPARE(memo->text(), text);

        memo->setFocus();
        QTextCursor cursor = memo->textCursor();
        cursor.movePosition(QTextCursor::End);
        memo->setTextCursor(cursor);
        QApplication::clipboard()->setText(QStringLiteral("pasted\ttab"));
        // The paste goes through the toolbar handler and modifies the memo. The tab width must
        // survive it.
        w.tbPasteClick();
        QVERIFY(memo->isModified());
        QCOMPARE(memo->tabWidth(), 6);
        // A tab width of 6 means six advances of 'M' in the memo's current font.
        QCOMPARE(memo->tabStopDistance(),
                 6 * QFontMetricsF(memo->font()).horizontalAdvance(QLatin1Char('M')));
    }

    // One setting must reach the application style, the toolbar button's style and the tree
    // viewport's style.
    void theHintDelayIsTheStylesWakeUpDelay() {
        TMainForm1& w = start();
        QToolButton* button = newButton(w);
        // 300 is last, so the test ends on the start delay.
        for (const char* pause : {"50", "2500", "300"}) {
            writeKeys({{"Quillbox/HintPauseTime", pause}});
            w.applyPaneLooks();
            const int expected = QByteArray(pause).toInt();
            QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), expected);
            QCOMPARE(button->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, button),
                     expected);
            QCOMPARE(w.treePane()->viewport()->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay),
                     expected);
        }
    }

    void theDialogsImeColoursReachTheMemo() {
        TMainForm1& w = start();
        TImeColors colors;
        // Starts from a copy of what the memo shows, whose transferred style is underline at
        // start.
        colors.assign(w.memoPane()->ImeColors());
        // A reference into the memo, so it shows each change setImeColors makes.
        const TImeColors& shown = w.memoPane()->ImeColors();
        QCOMPARE(shown.Transfered().style(), uint8_t(IniValues::fsUnderline));

        // Three different fields change at once, and the comparison below covers them all.
        colors.WatchingUntransfered().setIcText(0x0000FF);
        colors.Transfered().setStyle(0);
        colors.Untransfered().setIcBackground(0x00FF00);
        w.setImeColors(colors);
        QVERIFY(shown == colors);
        QCOMPARE(shown.WatchingUntransfered().icText(), IniValues::TColor(0x0000FF));
        QCOMPARE(shown.Transfered().style(), uint8_t(0));

        // Setting underline again checks that a second call overwrites the first.
        colors.Transfered().setStyle(IniValues::fsUnderline);
        w.setImeColors(colors);
        QCOMPARE(shown.Transfered().style(), uint8_t(IniValues::fsUnderline));
    }
};

int main(int argc, char** argv) {
    PaneLooksTest test;
    // Runs this object's test slots through the fixture's shared runner and returns its result.
    return runMainWindowTests(argc, argv, test);
}

#include "PaneLooksTest.moc"
