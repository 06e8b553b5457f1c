/*
 * Tests the key customisation dialog against a started main window. Each test opens a
 * TCustomizeForm on the fixture's window, picks a command in its menu tree, types into the hot-key
 * box, and clicks Define, Remove, OK, Cancel or Default. It then checks the item's record, the
 * warning label, the beep count, the settings file's [ShortCutKeys] section and the main window's
 * action texts. The form lives in m_form, so each open() replaces the last one and cleanup()
 * destroys it before the fixture ends. Both init and cleanup empty the shipped-file lookup, so a
 * test that points it at a private folder does not carry that into the next test.
 */
#include "ActiveWindow.h"
#include "Beep.h"
#include "ExtMemo.h"
#include "HotKeyEx.h"
#include "KeyCodes.h"
#include "KeyCust1.h"
#include "MainWindowFixture.h"
#include "MessageBox.h"
#include "OutlineTreeView.h"
#include "ProgramPaths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <string>

namespace {

// A key as the test types it: key, modifiers; the value the box ends with and whether
// Define gives it to the item.
struct KeyCase {
    // Used as the failure message of every check made for the case.
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    uint16_t typed;    // the box's value once the key is let go
    uint16_t boxValue; // after Define: 0 when a refusal emptied it
    uint16_t assigned; // the item's key after Define
    // Whether the warning label shows after Define; the test also expects exactly one beep for a
    // warned case and none otherwise.
    bool warned;
};

// In these values the low byte is the key and the high bits the modifiers, as the rows show:
// Shift+5 is 0x2000|0x35 = 0x2035, Ctrl+5 is 0x4035, Alt+5 is 0x8035, and Ctrl+Shift+9 is
// 0x4000|0x2000|0x39 = 0x6039. A refused row ends with 0 both in the box and on the item.
const KeyCase KeyCases[] = {
    {"Shift+5 is taken", Qt::Key_5, Qt::ShiftModifier, 0x2035, 0x2035, 0x2035, false},
    {"Alt+5 is taken", Qt::Key_5, Qt::AltModifier, 0x8035, 0x8035, 0x8035, false},
    {"Ctrl+5 is a bookmark key", Qt::Key_5, Qt::ControlModifier, 0x4035, 0, 0, true},
    {"Ctrl+Shift+9 clears a bookmark", Qt::Key_9, Qt::ControlModifier | Qt::ShiftModifier, 0x6039,
     0, 0, true},
    {"Ctrl+Shift+0 clears a bookmark", Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier, 0x6030,
     0, 0, true},
    {"Alt+Del by key-up", Qt::Key_Delete, Qt::AltModifier, 0x802E, 0x802E, 0x802E, false},
    {"Ctrl+Del by key-up is the delete command's", Qt::Key_Delete, Qt::ControlModifier, 0x402E, 0,
     0, true},
    {"Shift+Space by key-up", Qt::Key_Space, Qt::ShiftModifier, 0x2020, 0x2020, 0x2020, false},
    {"Ctrl+Enter by key-up", Qt::Key_Return, Qt::ControlModifier, 0x400D, 0x400D, 0x400D, false},
    {"Ctrl+Esc by key-up", Qt::Key_Escape, Qt::ControlModifier, 0x401B, 0x401B, 0x401B, false},
    {"Ctrl+- is the collapse command's minus key", Qt::Key_Minus, Qt::ControlModifier, 0x40BD, 0, 0,
     true},
    {"pad 5 is the pad's key", Qt::Key_5, Qt::KeypadModifier, 0x0065, 0x0065, 0x0065, false},
    {"Ctrl+Alt loses its modifiers", Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, 0x004A,
     0x004A, 0x004A, false},
};

// Returns the text from the "[ShortCutKeys]" header up to the next header, or to the end of the
// file; it returns an empty string when the header is absent.
QString sectionOf(const QByteArray& bytes) {
    const qsizetype start = bytes.indexOf("[ShortCutKeys]");
    if (start < 0)
        return {};
    // The search starts at the header, so an earlier section's break is never taken as the end.
    // The cut falls before the CRLF that precedes the next "[", so "[ShortCutKeys]\r\nS=1\r\n[B]"
    // yields "[ShortCutKeys]\r\nS=1". A section that ends the file keeps its final CRLF.
    const qsizetype end = bytes.indexOf("\r\n[", start);
    return QString::fromLatin1(bytes.mid(start, end < 0 ? -1 : end - start));
}

} // namespace

// Every test starts the main window through the fixture and drives the dialog shown non-modally,
// so no nested event loop is needed.
class KeyCustTest : public MainWindowFixture {
    Q_OBJECT

    std::unique_ptr<TCustomizeForm> m_form;

    // The new form is built first; assigning it destroys the previous one. The returned reference
    // stays valid only until the next open() or cleanup().
    TCustomizeForm& open(TMainForm1& w) {
        m_form = std::make_unique<TCustomizeForm>(w);
        m_form->show();
        return *m_form;
    }

    // On a missing item, QVERIFY2 records the failure and returns from this helper only, so the
    // caller keeps running.
    static void select(TCustomizeForm& form, const char* name) {
        QTreeWidgetItem* item = form.itemOf(name);
        QVERIFY2(item, name);
        form.menuTree()->setCurrentItem(item);
    }

    static QPushButton* button(TCustomizeForm& form, const char* name) {
        return form.findChild<QPushButton*>(QLatin1String(name));
    }

    // Reads the record's ShortCut field, which Define and Remove change at once; the settings file
    // is written only on OK. The name must resolve to an item.
    static uint16_t keyOf(TCustomizeForm& form, const char* name) {
        return form.recordOf(form.itemOf(name))->ShortCut;
    }

private Q_SLOTS:
    // With an empty lookup the dialog searches for the shipped file itself, which
    // theShippedFileIsFoundAndRestoresTheTablesKeys relies on.
    void init() {
        initFixture();
        TCustomizeForm::setShippedFileLookup({});
    }
    // The form was built on the fixture's main window, so it is destroyed before the fixture tears
    // that window down.
    void cleanup() {
        m_form.reset();
        TCustomizeForm::setShippedFileLookup({});
        cleanupFixture();
    }

    void theTreeShowsTheMenusLevelsAndWhatTakesAKey() {
        TMainForm1& w = start();
        TCustomizeForm& form = open(w);
        QTreeWidgetItem* root = form.menuTree()->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("Quillbox"));
        // Six menus under the program's root item.
        QCOMPARE(root->childCount(), 6);
        QCOMPARE(root->child(0)->text(0), QStringLiteral("ファイル(F)"));
        QTreeWidgetItem* file = root->child(0);
        QCOMPARE(file->child(0)->text(0), QStringLiteral("新規作成(N)"));
        QCOMPARE(file->child(2)->text(0), QStringLiteral("開き直す(R)"));
        QCOMPARE(file->child(5)->text(0),
                 QStringLiteral("外部ツールで印刷(P)...")); // separators left out
        QVERIFY(root->isExpanded() && file->isExpanded());
        // Below a submenu only the two commands.
        QTreeWidgetItem* bookmarks = form.itemOf("BookmarkMenu");
        // The bookmark slot commands (such as N01) and the toolbar submenu get no items.
        QCOMPARE(bookmarks->childCount(), 1);
        QCOMPARE(bookmarks->child(0), form.itemOf("BookList"));
        QCOMPARE(form.itemOf("Template1")->childCount(), 1);
        QVERIFY(!form.itemOf("N01"));
        QVERIFY(!form.itemOf("mnToolbar1"));

        struct Row {
            const char* name;
            bool assignable;
            const char* current;
        };
        // The current-key label writes keys with spaced plus signs, and Shift before Ctrl. An
        // empty string means the item has no key now.
        const Row rows[] = {
            {"Save1", true, "Ctrl + S"},    {"Open2", true, ""},
            {"Reopen1", true, ""}, // no recent files yet
            {"Toolbar1", false, ""},        {"Template1", false, ""},
            {"BookmarkMenu", false, ""},    {"TemplateReg", true, "Ctrl + T"},
            {"BookList", true, "Ctrl + K"}, {"NewChildCategory", true, "Shift + Ctrl + B"},
        };
        for (const Row& row : rows) {
            select(form, row.name);
            QVERIFY2(form.newHotKey()->isEnabled() == row.assignable, row.name);
            QVERIFY2(button(form, "DefineButton")->isEnabled() == row.assignable, row.name);
            QCOMPARE(form.currentKey()->text(), QString::fromUtf8(row.current));
        }
        select(form, "Save1");
        QCOMPARE(form.menuInfo()->text(), QStringLiteral("開いているファイルを保存します"));
        // The root is not assignable, so the box is disabled and no key is shown.
        form.menuTree()->setCurrentItem(root);
        QVERIFY(!form.newHotKey()->isEnabled());
        QCOMPARE(form.currentKey()->text(), QString());
        form.menuTree()->setCurrentItem(file);
        QVERIFY(!button(form, "RemoveButton")->isEnabled());
    }

    // The root and the menus stand out from the commands by pictures of their own; a
    // transparent square only keeps a caption in line.
    void theRootAndTheMenusShowTheirPictures() {
        TMainForm1& w = start();
        TCustomizeForm& form = open(w);
        // Rendered at 16x16 and converted to ARGB32, so qAlpha reads a real alpha channel for
        // every pixel.
        const auto picture = [](QTreeWidgetItem* node) {
            return node->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        };
        // True as soon as any pixel is not fully transparent.
        const auto painted = [](const QImage& image) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) != 0)
                        return true;
            return false;
        };
        QTreeWidgetItem* root = form.menuTree()->topLevelItem(0);
        const QImage program = picture(root);
        QVERIFY(!root->icon(0).isNull());
        QVERIFY(painted(program));
        QCOMPARE(root->childCount(), 6);
        const QImage menu = picture(root->child(0));
        QVERIFY(painted(menu));
        // Menus must differ from the root and all share one picture, as the loop below checks for
        // all six.
        QVERIFY(menu != program);
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* node = root->child(i);
            QVERIFY2(!node->icon(0).isNull(), qPrintable(node->text(0)));
            QVERIFY2(picture(node) == menu, qPrintable(node->text(0)));
        }
    }

    void keysAreTakenOrRefusedByTheirRules() {
        TMainForm1& w = start();
        // Each case gets a fresh form, so a key assigned in one case is never held when the next
        // case starts; Open2 starts without a key.
        for (const KeyCase& c : KeyCases) {
            TCustomizeForm& form = open(w);
            select(form, "Open2");
            form.newHotKey()->setFocus();
            QTest::keyClick(form.newHotKey(), static_cast<Qt::Key>(c.key), c.modifiers);
            QVERIFY2(form.newHotKey()->HotKey() == c.typed, c.name);
            // Beeps are counted across the Define click only, so a beep from typing is not
            // counted.
            const int beeps = beepCount();
            QTest::mouseClick(button(form, "DefineButton"), Qt::LeftButton);
            QVERIFY2(form.isVisible(), c.name); // Enter and Esc stay in the box
            QVERIFY2(form.newHotKey()->HotKey() == c.boxValue,
                     qPrintable(QStringLiteral("%1: %2")
                                    .arg(QLatin1String(c.name))
                                    .arg(form.newHotKey()->HotKey(), 0, 16)));
            QVERIFY2(keyOf(form, "Open2") == c.assigned, c.name);
            QVERIFY2(form.warningLabel()->isVisible() == c.warned, c.name);
            QVERIFY2(beepCount() - beeps == (c.warned ? 1 : 0), c.name);
            // shortCutToText gives "Ctrl+Del"; the label shows "Ctrl + Del", hence the replace.
            if (c.assigned)
                QCOMPARE(form.currentKey()->text(),
                         QString::fromStdString(KeyCodes::shortCutToText(c.assigned))
                             .replace(u'+', QStringLiteral(" + ")));
        }
        // Round trips between codes and text; 0x40BD, the minus key, must survive text and back.
        QCOMPARE(KeyCodes::shortCutToText(0x402E), std::string("Ctrl+Del"));
        QCOMPARE(int(KeyCodes::textToShortCut("Ctrl+Del")), 0x402E);
        QCOMPARE(int(KeyCodes::textToShortCut(KeyCodes::shortCutToText(0x40BD))), 0x40BD);
        QCOMPARE(KeyCodes::shortCutToText(0x0065),
                 std::string("5")); // the pad's digits read as plain ones
    }

    void ctrlAltIsTakenWhenTheSettingAllowsIt() {
        // The same Ctrl+Alt+J that KeyCases reduces to 0x004A keeps both modifiers here:
        // 0x4000|0x8000|0x4A = 0xC04A.
        writeSettings("[Quillbox]\r\nEnableCtrlAltKey=1\r\n");
        TMainForm1& w = start();
        TCustomizeForm& form = open(w);
        select(form, "Open2");
        QTest::keyClick(form.newHotKey(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
        QTest::mouseClick(button(form, "DefineButton"), Qt::LeftButton);
        QCOMPARE(int(keyOf(form, "Open2")), 0xC04A);
    }

    void aKeyInUseSelectsItsHolderAndChangesNothing() {
        TMainForm1& w = start();
        TCustomizeForm& form = open(w);
        struct Case {
            const char* name;
            const char* selected;
        };
        // Ctrl+S is Save1's key (0x4053). Whether it is typed on Open2 or on Save1 itself, the
        // tree jumps to Save1, warns with one beep, and nothing changes. Even Save1's Changed flag
        // stays false.
        for (const Case& c : {Case{"held elsewhere", "Open2"}, Case{"its own key", "Save1"}}) {
            select(form, c.selected);
            QTest::keyClick(form.newHotKey(), Qt::Key_S, Qt::ControlModifier);
            const int beeps = beepCount();
            QTest::mouseClick(button(form, "DefineButton"), Qt::LeftButton);
            QVERIFY2(form.menuTree()->currentItem() == form.itemOf("Save1"), c.name);
            QVERIFY2(form.warningLabel()->isVisible(), c.name);
            QCOMPARE(beepCount() - beeps, 1);
            QCOMPARE(int(keyOf(form, "Open2")), 0);
            QCOMPARE(int(keyOf(form, "Save1")), 0x4053);
            QVERIFY(!form.recordOf(form.itemOf("Save1"))->Changed);
        }
        // An empty box: a beep and nothing else.
        select(form, "Open2");
        const int beeps = beepCount();
        QTest::mouseClick(button(form, "DefineButton"), Qt::LeftButton);
        QCOMPARE(beepCount() - beeps, 1);
        QVERIFY(!form.warningLabel()->isVisible());
        QCOMPARE(form.menuTree()->currentItem(), form.itemOf("Open2"));
    }

    void removeThenCancelChangesNeitherFileNorMenu() {
        writeSettings("[Quillbox]\r\nControlIME=0\r\n");
        TMainForm1& w = start();
        // The baseline is taken after start(), so anything start writes is in it; Remove then
        // Cancel must leave the file byte for byte the same.
        const QByteArray before = bytesOf(settingsPath());
        TCustomizeForm& form = open(w);
        select(form, "Save1");
        QTest::mouseClick(button(form, "RemoveButton"), Qt::LeftButton);
        QCOMPARE(int(keyOf(form, "Save1")), 0);
        QCOMPARE(form.currentKey()->text(), QString());
        QTest::mouseClick(button(form, "CancelButton"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(bytesOf(settingsPath()), before);
        QCOMPARE(w.action("Save1")->text(), QStringLiteral("上書き保存(&S)\tCtrl+S"));
    }

    void okWritesTheWholeSetAndTheNewKeyWorksNowAndAfterARestart() {
        TMainForm1& w = start();
        TCustomizeForm& form = open(w);
        select(form, "GoTitle");
        QTest::mouseClick(button(form, "RemoveButton"), Qt::LeftButton);
        select(form, "ChangeFocus1");
        QTest::keyClick(form.newHotKey(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::mouseClick(button(form, "DefineButton"), Qt::LeftButton);
        select(form, "BookList");
        QTest::keyClick(form.newHotKey(), Qt::Key_F8);
        QTest::mouseClick(button(form, "DefineButton"), Qt::LeftButton);
        QTest::mouseClick(button(form, "OKButton"), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));

        // The section keeps the table's order, starting with New1, Open1 and Reopen1, and stores
        // decimal codes. For example, ChangeFocus1=24647 is 0x6047, Shift+Ctrl+G, and BookList=119
        // is the F8 defined above.
        const QString section = sectionOf(bytesOf(settingsPath()));
        QVERIFY(section.startsWith(
            QStringLiteral("[ShortCutKeys]\r\nNew1=16462\r\nOpen1=16463\r\nReopen1=0\r\n")));
        for (const char* line :
             {"\r\nGoTitle=0\r\n", "\r\nChangeFocus1=24647\r\n", "\r\nBookList=119\r\n",
              "\r\nTemplateReg=16468\r\n", "\r\nBookmarkMenu=0\r\n", "\r\nAbout1=0\r\n"})
            QVERIFY2(section.contains(QLatin1String(line)), line);
        // Bookmark slot commands are not written, though their actions carry keys (N51 shows
        // Ctrl+5); 68 entries make up the whole set.
        QVERIFY(!section.contains(QLatin1String("N01=")));
        QCOMPARE(section.count(u'='), 68);

        QCOMPARE(w.action("ChangeFocus1")->text(),
                 QStringLiteral("フォーカスペインの切り換え(&B)\tShift+Ctrl+G"));
        QCOMPARE(w.action("GoTitle")->text(), QStringLiteral("タイトル編集ボックス(&E)"));
        QCOMPARE(w.action("BookList")->text(), QStringLiteral("ブックマーク一覧(&L)...\tF8"));
        QCOMPARE(w.action("N51")->text(), QStringLiteral("&5 （未設定）\tCtrl+5"));
        // The dialog is destroyed first so the main window can become active and take the typed
        // keys.
        m_form.reset();
        w.activateWindow();
        QVERIFY(waitUntilActive(&w));
        w.memoPane()->setFocus();
        // With GoTitle's key removed, Ctrl+L leaves focus in the memo, while the new Shift+Ctrl+G
        // moves it to the tree.
        QTest::keyClick(w.memoPane(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(w.memoPane()->hasFocus());
        QTest::keyClick(w.memoPane(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(w.treePane()->hasFocus());

        // A fresh start reads the file just written, so the keys must come back from disk.
        QVERIFY(closeWindow());
        TMainForm1& again = start();
        again.activateWindow();
        QVERIFY(waitUntilActive(&again));
        QCOMPARE(again.action("ChangeFocus1")->text(),
                 QStringLiteral("フォーカスペインの切り換え(&B)\tShift+Ctrl+G"));
        QCOMPARE(again.action("GoTitle")->text(), QStringLiteral("タイトル編集ボックス(&E)"));
        QCOMPARE(again.action("N01")->text(), QStringLiteral("&0 （未設定）\tCtrl+0"));
        again.memoPane()->setFocus();
        QTest::keyClick(again.memoPane(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(again.treePane()->hasFocus());
    }

    void aFailedWriteKeepsTheOldSectionAndTheMenu() {
        writeSettings("[ShortCutKeys]\r\nSave1=16467\r\n");
        // A read-only settings file makes OK's write fail.
        QVERIFY(QFile::setPermissions(settingsPath(), QFile::ReadOwner));
        TMainForm1& w = start();
        const QByteArray before = bytesOf(settingsPath());
        TCustomizeForm& form = open(w);
        select(form, "Save1");
        QTest::mouseClick(button(form, "RemoveButton"), Qt::LeftButton);
        MessageBox::ScriptedResponder answers;
        QTest::mouseClick(button(form, "OKButton"), Qt::LeftButton);
        // The failed write shows a single error box; the file and Save1's Ctrl+S (16467 = 0x4053)
        // are untouched.
        QCOMPARE(answers.requests().size(), size_t(1));
        QCOMPARE(answers.requests()[0].icon, MessageBox::Icon::Error);
        QCOMPARE(bytesOf(settingsPath()), before);
        QCOMPARE(w.action("Save1")->text(), QStringLiteral("上書き保存(&S)\tCtrl+S"));
        // Gives the owner write access back.
        QFile::setPermissions(settingsPath(), QFile::ReadOwner | QFile::WriteOwner);
    }

    void restoreTakesTheShippedSet() {
        const QString folder = m_config->path() + QStringLiteral("/shipped");
        QDir().mkpath(folder);
        // Only files present in the private folder are found; any other name yields an empty path,
        // which the dialog treats as not found.
        TCustomizeForm::setShippedFileLookup([folder](const QString& name) {
            const QString path = folder + u'/' + name;
            return QFile::exists(path) ? path : QString();
        });
        // Save1=0 clears Save1's key, so its menu text has no shortcut; Old is a name no command
        // has.
        writeSettings(
            "[ShortCutKeys]\r\nSave1=0\r\nBookList=119\r\nOld=5\r\n[Quillbox]\r\nControlIME=0\r\n");
        TMainForm1& w = start();
        QCOMPARE(w.action("Save1")->text(), QStringLiteral("上書き保存(&S)"));

        // Missing: the error, nothing changed, the dialog stays.
        {
            MessageBox::ScriptedResponder answers;
            answers.queue(MessageBox::Button::Yes);
            TCustomizeForm& form = open(w);
            const QByteArray before = bytesOf(settingsPath());
            QTest::mouseClick(button(form, "DefaultButton"), Qt::LeftButton);
            // Two boxes: the Yes/No question, then the error about the missing file.
            QCOMPARE(answers.requests().size(), size_t(2));
            QCOMPARE(answers.requests()[0].text,
                     QStringLiteral("キー定義をデフォルトに戻しますか？"));
            QCOMPARE(answers.requests()[0].caption, QStringLiteral("キー定義を標準に戻す"));
            QCOMPARE(answers.requests()[0].buttons, MessageBox::Buttons::YesNo);
            QCOMPARE(
                answers.requests()[1].text,
                QStringLiteral("デフォルトのキー設定ファイル \"Default.key\" が見つかりません。\r\n"
                               "このファイルは Quillboxの配布アーカイブに含まれています。"));
            QCOMPARE(answers.requests()[1].caption, QStringLiteral("エラー"));
            QCOMPARE(answers.requests()[1].icon, MessageBox::Icon::Error);
            QVERIFY(form.isVisible());
            QCOMPARE(bytesOf(settingsPath()), before);
        }
        // No: nothing.
        writeFile(folder + QStringLiteral("/Default.key"), "[Other]\r\nA=1\r\n");
        {
            MessageBox::ScriptedResponder answers;
            answers.queue(MessageBox::Button::No);
            TCustomizeForm& form = open(w);
            const QByteArray before = bytesOf(settingsPath());
            QTest::mouseClick(button(form, "DefaultButton"), Qt::LeftButton);
            QVERIFY(form.isVisible());
            QCOMPARE(bytesOf(settingsPath()), before);
        }
        // Without the section: ours is erased, the menu keeps its keys.
        {
            MessageBox::ScriptedResponder answers;
            answers.queue(MessageBox::Button::Yes);
            TCustomizeForm& form = open(w);
            QTest::mouseClick(button(form, "DefaultButton"), Qt::LeftButton);
            // A file without [ShortCutKeys] still counts as a restore: the dialog closes accepted
            // and our section is erased. The Quillbox section stays, and the menu keeps its
            // current keys.
            QVERIFY(!form.isVisible());
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QVERIFY(!settings().sectionExists("ShortCutKeys"));
            QCOMPARE(settings().readString("Quillbox", "ControlIME"), std::string("0"));
            QCOMPARE(w.action("Save1")->text(), QStringLiteral("上書き保存(&S)"));
        }
        // Valid: copied as written; the second level takes it, the third waits for a start.
        writeSettings("[ShortCutKeys]\r\nSave1=0\r\nBookList=119\r\n");
        writeFile(folder + QStringLiteral("/Default.key"),
                  "[ShortCutKeys]\r\nSave1=$4053\r\nNew1=114\r\nBookList=16459\r\n");
        {
            MessageBox::ScriptedResponder answers;
            answers.queue(MessageBox::Button::Yes);
            TCustomizeForm& form = open(w);
            QTest::mouseClick(button(form, "DefaultButton"), Qt::LeftButton);
            QVERIFY(!form.isVisible());
            // The shipped section is copied verbatim, including the "$4053" form.
            QCOMPARE(
                sectionOf(bytesOf(settingsPath())),
                QStringLiteral("[ShortCutKeys]\r\nSave1=$4053\r\nNew1=114\r\nBookList=16459\r\n"));
            // Save1 and New1 (114, shown as F3) get their keys at once, and Open1, absent from the
            // file, has none. BookList still shows the old F8 rather than the file's 16459, and
            // N31 keeps Ctrl+3.
            QCOMPARE(w.action("Save1")->text(), QStringLiteral("上書き保存(&S)\tCtrl+S"));
            QCOMPARE(w.action("New1")->text(), QStringLiteral("新規作成(&N)\tF3"));
            QCOMPARE(w.action("Open1")->text(), QStringLiteral("開く(&O)..."));
            QCOMPARE(w.action("BookList")->text(), QStringLiteral("ブックマーク一覧(&L)...\tF8"));
            QCOMPARE(w.action("N31")->text(), QStringLiteral("&3 （未設定）\tCtrl+3"));
        }
        // Reopened before a start, the dialog shows the old third-level key.
        TCustomizeForm& form = open(w);
        // The record still holds 119 (F8), not the shipped value, until the program starts again.
        QCOMPARE(int(keyOf(form, "BookList")), 119);
    }

    void theShippedFileIsFoundAndRestoresTheTablesKeys() {
        // Save1=0 makes the restore's effect visible: Save1 gets 16467 back from the shipped file.
        writeSettings("[ShortCutKeys]\r\nSave1=0\r\n");
        TMainForm1& w = start();
        MessageBox::ScriptedResponder answers;
        answers.queue(MessageBox::Button::Yes);
        TCustomizeForm& form = open(w);
        QTest::mouseClick(button(form, "DefaultButton"), Qt::LeftButton);
        // Only the confirmation; the file was found without a lookup.
        QCOMPARE(answers.requests().size(), size_t(1));
        QCOMPARE(settings().readString("ShortCutKeys", "Save1"), std::string("16467"));
        QCOMPARE(w.action("Save1")->text(), QStringLiteral("上書き保存(&S)\tCtrl+S"));
    }

    void theMenuCommandOpensTheDialogModally() {
        TMainForm1& w = start();
        QVERIFY(w.action("KeyCustomize")->isEnabled());
        bool seen = false;
        // The single shot fires inside the dialog's own event loop, once it is the active modal
        // widget. Rejecting the form ends that loop, so trigger() returns.
        QTimer::singleShot(0, &w, [&seen] {
            auto* form = qobject_cast<TCustomizeForm*>(QApplication::activeModalWidget());
            seen = form && form->windowTitle() == QStringLiteral("キーカスタマイズ") &&
                   !QApplication::overrideCursor();
            if (form)
                form->reject();
        });
        w.action("KeyCustomize")->trigger();
        QVERIFY(seen);
        // After the modal run the dialog is gone and no TCustomizeForm remains under the main
        // window.
        QVERIFY(w.findChildren<TCustomizeForm*>().isEmpty());
    }
};

int main(int argc, char** argv) {
    KeyCustTest test;
    // The fixture's runner runs the test slots on this object and returns the failure status as
    // the exit code.
    return runMainWindowTests(argc, argv, test);
}

#include "KeyCustTest.moc"
