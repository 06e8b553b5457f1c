/*
 * Drives the options dialog offscreen on top of MainWindowFixture. Each test writes settings,
 * starts or reuses the main window, opens a TOptionDialog through open() and inspects its children
 * by object name. init() gives each test a fresh fixture and a started window. cleanup() deletes
 * any dialog still open, closes help windows and only then tears the fixture down. The tests cover
 * the default folders, how the dialog fits the screen, how the Option1 command runs it modally or
 * refuses it, page choice by tree and keys, captions, help contexts and spin ranges, the enabling
 * rules that loaded values set, and which controls turn Apply on.
 */
#include "OptionDlg.h"
#include "ActiveWindow.h"
#include "Beep.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "Help.h"
#include "HotKeyEx.h"
#include "InstanceLock.h"
#include "MainWindowFixture.h"
#include "ProgramPaths.h"
#include "RetCheckListBox.h"
#include "SeekDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

// The options dialog's frame and pages, driven offscreen.
class OptionDlgTest : public MainWindowFixture {
    Q_OBJECT

    QPointer<TOptionDialog> m_dialog;

    // Creates the dialog over the current main window, shows it and waits until it is active.
    // m_dialog is a QPointer, so it reads null once the dialog is deleted, and a later delete
    // through it does nothing. The QVERIFY sits in a lambda because QVERIFY returns from the
    // function it is in, and that function must return void. A failed wait ends only the lambda,
    // while the failure is still recorded for the test.
    TOptionDialog& open() {
        m_dialog = new TOptionDialog(*m_window);
        m_dialog->show();
        activate(m_dialog);
        [&] { QVERIFY(waitUntilActive(m_dialog)); }();
        return *m_dialog;
    }
    // Offscreen, a new dialog shares its parent's activation and is never made the
    // active window itself: its keys would go to the main window's focus.
    static void activate(QWidget* dialog) {
        QApplication::setActiveWindow(dialog);
        // QTRY_COMPARE keeps processing events until the activation has gone through, and fails
        // after its timeout.
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
    }
    template <typename T> T* child(const char* name) const {
        // Searches the whole child tree below the dialog and returns null when no child has that
        // name and type.
        return m_dialog->findChild<T*>(QLatin1String(name));
    }

private Q_SLOTS:
    void init() {
        // Every test starts from a fresh fixture and a running main window; tests that need other
        // settings write them before opening the dialog.
        initFixture();
        start();
    }
    void cleanup() {
        // Does nothing when the test already deleted the dialog, because the QPointer is then
        // null; the dialog goes before cleanupFixture runs.
        delete m_dialog;
        Help::closeAll();
        cleanupFixture();
    }

    // The folders a file lacks are the program folder, the backup folder the default
    // folder shown; a Japanese name comes through whole.
    // An OK that changes nothing must not move the user's files: absent folders show
    // the folder the window itself uses, whose name may be Japanese.
    void absentFoldersShowTheFolderTheWindowUses() {
        // The window is dropped here and started again below, so that it is built after the
        // user-dirs file exists.
        m_window.reset();
        const QString documents = m_files->filePath(QStringLiteral("文書"));
        QVERIFY(QDir().mkpath(documents));
        // The user-dirs.dirs file under XDG_CONFIG_HOME names the XDG documents folder. Here that
        // folder has a Japanese name, written in the file system's encoding by QFile::encodeName.
        QFile dirs(QFile::decodeName(qgetenv("XDG_CONFIG_HOME")) +
                   QStringLiteral("/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n");
        dirs.close();
        QCOMPARE(ProgramPaths::userFolder(), documents);
        // No DefaultFolder, BackupFolder or TemplateFolder key is written, so all three edits must
        // fall back to the documents folder that the window itself uses.
        writeSettings("[Quillbox]\r\nBackupFile=1\r\n");
        start();
        QCOMPARE(m_window->state().FDefaultFolder, documents);
        TOptionDialog& d = open();
        QCOMPARE(d.DefaultFolder->text(), documents);
        QCOMPARE(d.BackupFolder->text(), documents);
        QCOMPARE(d.TemplateFolder->text(), documents);
        // Deleted so that the settings written next are read by a new dialog; the window is not
        // restarted for this second half.
        delete m_dialog;

        const QString chosen = m_files->filePath(QStringLiteral("メモ置き場"));
        // DefaultFolder is stored as CP932 bytes. With no BackupFolder key, the backup edit then
        // follows the chosen default folder rather than the documents folder.
        writeSettings("[Quillbox]\r\nDefaultFolder=" +
                      QByteArray::fromStdString(Cp932Codec::encode(chosen)) + "\r\n");
        TOptionDialog& again = open();
        QCOMPARE(again.DefaultFolder->text(), chosen);
        QCOMPARE(again.BackupFolder->text(), chosen);
    }

    // A format of the user's own as long as a paragraph: the dialog still fits the screen,
    // the sample is cut and shown whole as a tip, and the format stays chosen.
    void aLongStoredDateFormatLeavesTheDialogInsideTheScreen() {
        const QByteArray format(400, 'x'); // no format letter: shown as it stands
        writeSettings("[Quillbox]\r\nDateFormat=" + format + "\r\n");
        TOptionDialog& d = open();
        // availableGeometry is the screen area left for windows. frameGeometry includes the window
        // frame, so the whole frame must fit. The failure message gives the dialog's size.
        const QRect area = d.screen()->availableGeometry();
        QVERIFY2(area.contains(d.frameGeometry()),
                 qPrintable(QStringLiteral("%1 x %2").arg(d.width()).arg(d.height())));
        // Each bottom button is mapped to global coordinates and checked as well, so none of them
        // can sit outside the usable screen area.
        for (const char* name : {"OKButton", "CancelButton", "ApplyButton", "HelpButton"}) {
            const auto* button = child<QPushButton>(name);
            QVERIFY2(area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())), name);
        }
        // The 400-character format comes back whole as the combo's current text.
        QCOMPARE(d.cbDateFormat->currentText(), QString::fromLatin1(format));
        auto* sample = child<QLabel>("SampleDate");
        // The label holds the whole sample, and the tooltip repeats it.
        QCOMPARE(sample->text(), QString(400, u'x'));
        QCOMPARE(sample->toolTip(), sample->text());
        // A short one is neither cut nor tipped.
        d.cbDateFormat->setCurrentIndex(0);
        QVERIFY(sample->toolTip().isEmpty());
    }

    // Option1Click runs the dialog modally, so the checks are queued on a zero-delay timer and run
    // inside the dialog's own event loop. The scope guard clicks Cancel whichever check fails, so
    // exec returns and the test does not hang.
    void theCommandOpensTheDialogModallyWithTheMemosImeColours() {
        // A distinctive IME text colour on the memo pane shows that the opened dialog was given
        // the memo's IME colours.
        m_window->memoPane()->ImeColors().Transfered().setIcText(0x123456);
        QVERIFY(m_window->action("Option1")->isEnabled());
        bool seen = false;
        QTimer::singleShot(0, m_window.get(), [&] {
            auto* dialog = qobject_cast<TOptionDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Declared after the null check, so the guard never clicks through a null dialog.
            const auto close = qScopeGuard([dialog] { dialog->CancelButton->click(); });
            activate(dialog);
            seen = true;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("オプション設定"));
            QCOMPARE(dialog->imeColors().Transfered().icText(), IniValues::TColor(0x123456));
            // OptionDialog is a global pointer that must name the modal dialog while it is shown
            // and be null once exec has returned.
            QCOMPARE(OptionDialog.data(), dialog);
            QVERIFY(!dialog->ApplyButton->isEnabled());
            QVERIFY(dialog->TreeView1->hasFocus());
        });
        m_window->Option1Click();
        // seen proves that the queued checks actually ran inside the modal loop.
        QVERIFY(seen);
        QVERIFY(OptionDialog.isNull()); // deleted after exec
    }

    // Options change no document: a read-only one does not stop them, a running search does.
    void theCommandIsRefusedOnlyWhileASearchRuns() {
        TMainForm1& w = *m_window;
        // Ten memos with two hits each, and an event at every hit, keep the search busy long
        // enough for the queued check to run while it is still going.
        for (int i = 0; i < 10; ++i)
            userNode(w, "M", "hit hit\r\n");
        w.tree().select(w.tree().getFirstNode());
        w.setSearchEventInterval(0); // events at every hit
        // Records the dialog and closes it, so that a refusal that fails cannot hang.
        bool opened = false;
        // Each call queues only one check, so it must be armed again before each trigger.
        const auto closeWhenUp = [&opened] {
            QTimer::singleShot(0, qApp, [&opened] {
                if (auto* dialog =
                        qobject_cast<TOptionDialog*>(QApplication::activeModalWidget())) {
                    opened = true;
                    dialog->reject();
                }
            });
        };

        // A read-only document must still let the dialog open, and the check rejects it.
        w.state().FReadOnly = true;
        closeWhenUp();
        w.action("Option1")->trigger();
        QVERIFY(opened);
        w.state().FReadOnly = false;

        opened = false;
        // Opens the seek dialog. SeekButtonClick below starts the search, and the timer queued
        // before it fires from the search's own event processing.
        w.Replace1Click();
        TSeekDialog& seek = *SeekDialog;
        seek.FindEdit->setEditText(QStringLiteral("hit"));
        int beeps = -1;
        // The beep count is taken before and after the trigger, so the difference shows that the
        // refusal beeped exactly once.
        QTimer::singleShot(0, &w, [&] {
            QVERIFY(w.isSearchBusy());
            const int before = beepCount();
            closeWhenUp();
            w.action("Option1")->trigger();
            beeps = beepCount() - before;
        });
        seek.SeekButtonClick();
        // Lets the armed check run; it finds no modal options dialog, so opened stays false.
        QCoreApplication::processEvents();
        QCOMPARE(beeps, 1);
        QVERIFY(!opened);
        seek.close();
    }

    void thePageShownIsTheSelectedNodesPreOrderIndex() {
        TOptionDialog& d = open();
        // The dialog opens on page 0.
        QCOMPARE(d.activePage(), 0);
        const struct {
            const char* node;
            const char* sheet;
        } cases[] = {{"フォルダ", "TabSheet11"},
                     {"フォントと表示色", "TabSheet3"},
                     {"その他", "TabSheet4"},
                     {"変換の色", "TabSheet5"},
                     {"全般", "TabSheet1"}};
        // Each node is found by its exact caption anywhere in the tree and clicked at the centre
        // of its row. The stacked widget must then show the sheet with the listed object name.
        for (const auto& c : cases) {
            const CaseTrace trace{c.node};
            const QList<QTreeWidgetItem*> found = d.TreeView1->findItems(
                QString::fromUtf8(c.node), Qt::MatchExactly | Qt::MatchRecursive);
            // Each caption must be unique, or the click could land on another node.
            QCOMPARE(found.size(), 1);
            const QRect row = d.TreeView1->visualItemRect(found.front());
            QTest::mouseClick(d.TreeView1->viewport(), Qt::LeftButton, {}, row.center());
            QCOMPARE(d.PageControl1->currentWidget()->objectName(), QLatin1String(c.sheet));
        }
        QCOMPARE(d.TreeView1->topLevelItem(0)->child(0)->text(0), QStringLiteral("フォルダ"));
        // There are eleven top-level nodes, and the first of them has the folders node as its
        // first child. The key test below treats page 11 as the last page.
        QCOMPARE(d.TreeView1->topLevelItemCount(), 11);
    }

    void pageKeysCycleThroughTheTreeAndStillReachTheFocusedControl() {
        TOptionDialog& d = open();
        const struct {
            const char* name;
            int from;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int to;
        } cases[] = {
            {"Ctrl+Tab on the last wraps", 11, Qt::Key_Tab, Qt::ControlModifier, 0},
            {"Ctrl+Tab goes into the child", 0, Qt::Key_Tab, Qt::ControlModifier, 1},
            {"Ctrl+Tab out of the child", 1, Qt::Key_Tab, Qt::ControlModifier, 2},
            {"Ctrl+PgDn", 4, Qt::Key_PageDown, Qt::ControlModifier, 5},
            {"Ctrl+PgUp on the first wraps", 0, Qt::Key_PageUp, Qt::ControlModifier, 11},
            {"Ctrl+Shift+Tab on the first", 0, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier,
             11},
            {"Ctrl+Shift+Backtab as X11 sends it", 3, Qt::Key_Backtab,
             Qt::ControlModifier | Qt::ShiftModifier, 2},
            {"Ctrl+Shift+PgDn does nothing", 3, Qt::Key_PageDown,
             Qt::ControlModifier | Qt::ShiftModifier, 3},
            {"Ctrl+Alt+Tab does nothing", 3, Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier, 3},
        };
        // Each case sets page from, presses the key and expects both activePage and the stacked
        // widget's index to equal to. Wrapping runs from 11 to 0 and from 0 to 11, and extra Shift
        // or Alt modifiers on PgDn or Tab leave the page alone.
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            d.setActivePage(c.from);
            // From page 11 the focus goes to BitBtn3 instead of the tree, which shows that the
            // page keys also work while a control other than the tree has the focus.
            QWidget* focus = c.from == 11 ? static_cast<QWidget*>(d.BitBtn3) : d.TreeView1;
            focus->setFocus();
            QTest::keyClick(focus, c.key, c.modifiers);
            QCOMPARE(d.activePage(), c.to);
            QCOMPARE(d.PageControl1->currentIndex(), c.to);
        }
        // Tab alone moves the focus, not the page.
        d.setActivePage(3);
        // On page 3, plain Tab must follow the tab order from cbSaveTreeState to
        // cbSaveCurrentNode.
        d.cbSaveTreeState->setFocus();
        QTest::keyClick(d.cbSaveTreeState, Qt::Key_Tab);
        QCOMPARE(d.activePage(), 3);
        QVERIFY(d.cbSaveCurrentNode->hasFocus());
    }

    void controlsCarryTheirCaptionsHelpAndRanges() {
        // Hints, backups and every mark are switched off, so the controls that those options would
        // enable load disabled.
        writeSettings(
            "[Quillbox]\r\nShowHint=0\r\nBackupFile=0\r\n[MemoPane]\r\nShowReturn=0\r\n"
            "ShowCaretLine=0\r\nSetOutlineNumber=0\r\nSetLevelMark=0\r\nSetIconMark=0\r\n");
        open();
        const struct {
            const char* name;
            const char* caption;
            int help;
        } cases[] = {
            {"cbShowHint", "ヒントを表示する(&I)", 76},
            {"cbTaskTray", "Quillboxを常駐する(&R)", 111},
            {"cbBackupFile", "バックアップファイルを作成(&B)", 61},
            {"TreeFontButton", "ツリー(&T)...", 112},
            {"MemoColorButton", "メモ(&K)...", 205},
            {"cbHotTrack", "HotTrackを有効にする(&K)", 48},
            {"cbControlTab", "タブ文字の入力に[Ctrl]+[Tab]キーを使う(&T)", 224},
            {"AddButton", "追加(&D)...", 145},
            {"rbDateEn", "英語(&E)", 90},
            {"rbTimeEn", "英語(&N)", 90},
            {"cbSortList", "ABC順(&S)", 171},
            {"rbNodeLevels", "ツリーの階層レベルによって記号を付ける(&V)", 207},
            {"cbTextPreview", "テキスト出力後にテキストエディターで表示(&T)", 128},
            {"cbBadEnv", "外部エディターで編集を開始しても Quillboxにすぐ戻ってしまう(&B)", 180},
            {"cbTFLine", "下線(&R)", 99},
            {"BitBtn6", "検索・置換の履歴を削除する ...", 120},
            {"ApplyButton", "&Apply", 109},
        };
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            // Each listed button must exist and carry its caption, with its mnemonic, and its help
            // topic number.
            auto* w = child<QAbstractButton>(c.name);
            QVERIFY(w);
            QCOMPARE(w->text(), QString::fromUtf8(c.caption));
            // helpContext is a dynamic property; a widget without it reads as 0.
            QCOMPARE(w->property("helpContext").toInt(), c.help);
        }
        const struct {
            const char* name;
            int minimum, maximum, step;
        } spins[] = {{"seHintPauseTime", 0, 900, 100},
                     {"seIndentSize", 2, 8, 2},
                     {"seWaitTime", 100, 5000, 100}};
        // Each spin box's minimum, maximum and step must match the table; for example, the hint
        // pause runs from 0 to 900 in steps of 100.
        for (const auto& s : spins) {
            const CaseTrace trace{s.name};
            auto* box = child<QSpinBox>(s.name);
            QVERIFY(box);
            QCOMPARE(box->minimum(), s.minimum);
            QCOMPARE(box->maximum(), s.maximum);
            QCOMPARE(box->singleStep(), s.step);
        }
        // Disabled in the form until the rules run.
        for (const char* name :
             {"seHintPauseTime", "TrayHotKey", "Label35", "cbReverse", "cbLineColor", "EditButton",
              "DeleteButton", "sbDataUp", "HelperString", "SepChar", "mkCategory"}) {
            const CaseTrace trace{name};
            QVERIFY(!child<QWidget>(name)->isEnabled());
        }
        // Label37 stays hidden unless a running loader holds its lock, as the loader test below
        // shows.
        QVERIFY(child<QLabel>("Label37")->isHidden());
        // The sample memo is filled with eleven lines.
        QCOMPARE(m_dialog->SampleMemo->document()->blockCount(), 11);
    }

    void theHotKeyBoxRefusesKeysWithFewerThanTwoModifiers() {
        TOptionDialog& d = open();
        // The hot key box loads disabled, so it is enabled by hand before it can take keys.
        d.TrayHotKey->setEnabled(true);
        d.setActivePage(TOptionDialog::General);
        const struct {
            const char* name;
            Qt::KeyboardModifiers modifiers;
            uint16_t stored;
        } cases[] = {
            {"plain key", Qt::NoModifier, 0},
            {"Ctrl+X", Qt::ControlModifier, 0},
            {"Shift+X", Qt::ShiftModifier, 0},
            {"Alt+X", Qt::AltModifier, 0},
            {"Ctrl+Alt+X", Qt::ControlModifier | Qt::AltModifier,
             KeyCodes::scCtrl | KeyCodes::scAlt | 'X'},
            {"Shift+Ctrl+X", Qt::ControlModifier | Qt::ShiftModifier,
             KeyCodes::scCtrl | KeyCodes::scShift | 'X'},
        };
        // Each case starts from a stored Ctrl+Alt+Q and types X with the case's modifiers. With
        // fewer than two modifiers the stored code becomes 0, so even the preset key is cleared,
        // and the box then shows the text for shortcut 0.
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            d.TrayHotKey->setHotKey(KeyCodes::scCtrl | KeyCodes::scAlt | 'Q');
            d.TrayHotKey->setFocus();
            QTest::keyClick(d.TrayHotKey, Qt::Key_X, c.modifiers);
            QCOMPARE(d.TrayHotKey->HotKey(), c.stored);
            if (!c.stored)
                QCOMPARE(d.TrayHotKey->text(), QString::fromStdString(KeyCodes::shortCutToText(0)));
        }
    }

    void loadedValuesSetTheEnablingRulesAndLeaveApplyOff() {
        const struct {
            const char* name;
            const char* settings;
            std::vector<const char*> enabled;
            std::vector<const char*> disabled;
        } cases[] = {
            {"hints, backups and marks on",
             "[Quillbox]\r\nShowHint=1\r\nBackupFile=1\r\n[MemoPane]\r\nShowReturn="
             "1\r\nShowCaretLine=1\r\n",
             {"seHintPauseTime", "Label4", "BackupFolder", "Label35", "cbCRColor", "cbReverse",
              "cbLineColor"},
             {}},
            {"tree state saved",
             "[TreePane]\r\nSaveTreeState=1\r\n[Quillbox]\r\nExpandAll=1\r\n",
             {},
             {"cbExpandAll"}},
            {"level marks",
             "[MemoPane]\r\nSetOutlineNumber=0\r\nSetLevelMark=1\r\nSetIconMark=0\r\n",
             {"cbNodeLevel", "mkNodeLevel"},
             {"SepChar", "mkCategory", "mkResult"}},
            {"no loader beside the program",
             "[Quillbox]\r\nInTaskTray=1\r\n",
             {},
             {"cbTaskTray", "TrayHotKey"}},
        };
        // Each case writes its settings, opens a new dialog, checks the named widgets' enabled
        // states and that loading did not turn Apply on, and then deletes the dialog so the next
        // case loads afresh.
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            writeSettings(c.settings);
            TOptionDialog& d = open();
            for (const char* name : c.enabled)
                QVERIFY2(child<QWidget>(name)->isEnabled(), name);
            for (const char* name : c.disabled)
                QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
            QVERIFY(!d.ApplyButton->isEnabled());
            delete m_dialog;
        }
        // ExpandAll=1 is stored together with SaveTreeState=1, and the category mark is stored as
        // CP932 bytes.
        writeSettings(
            "[TreePane]\r\nSaveTreeState=1\r\n[Quillbox]\r\nExpandAll=1\r\nHotKey=16472\r\n"
            "[MemoPane]\r\nCategoryMark=\x81\x9c\r\n");
        TOptionDialog& d = open();
        QCOMPARE(d.mkCategory->text(), QStringLiteral("●")); // stored as CP932
        QVERIFY(!d.cbExpandAll->isChecked());
        QCOMPARE(d.TrayHotKey->HotKey(), uint16_t(0)); // Ctrl+X alone is no hot key
    }

    void onlyARunningLoaderLocksTheHotKey() {
        // Runs once with the loader's instance lock taken and once with only Loaded=1 left in the
        // settings. The hot key box is disabled and Label37 shown only in the first run.
        for (const bool running : {true, false}) {
            const CaseTrace trace{running ? "a loader holds its lock"
                                          : "Loaded left by a killed loader"};
            std::unique_ptr<InstanceLock> lock;
            if (running) {
                // Holds the loader lock for the rest of this iteration; the unique_ptr releases it
                // when the iteration ends.
                lock = std::make_unique<InstanceLock>(InstanceLock::loaderLockPath());
                QCOMPARE(lock->state(), InstanceLock::State::Taken);
            }
            writeSettings("[Quillbox]\r\nInTaskTray=1\r\nLoaded=1\r\n");
            TOptionDialog& d = open();
            // No loader lies beside the test program: the box is enabled by hand, and
            // clicked twice to run its rule.
            d.cbTaskTray->setEnabled(true);
            d.cbTaskTray->click();
            d.cbTaskTray->click();
            // Two clicks leave the box checked as it was loaded, while its rule has now run.
            QVERIFY(d.cbTaskTray->isChecked());
            QCOMPARE(d.TrayHotKey->isEnabled(), !running);
            QCOMPARE(!d.Label37->isHidden(), running);
            delete m_dialog;
        }
    }

    void onlyTheListedControlsEnableApply() {
        // Two passes follow. First, every checkbox in the loop is flipped starting with Apply off,
        // and Apply must stay off. Then each case makes one change, again starting with Apply off,
        // and Apply must end as enables says.
        TOptionDialog& d = open();
        // Sets the opposite state without a click.
        const auto flip = [](QCheckBox* box) { box->setChecked(!box->isChecked()); };
        const auto nextEntry = [](QComboBox* box) {
            // Steps to the next entry and wraps from the last entry to the first.
            box->setCurrentIndex((box->currentIndex() + 1) % box->count());
        };
        const struct {
            const char* name;
            std::function<void()> change;
            bool enables;
        } cases[] = {
            {"cbNoTreeIcon", [&] { d.cbNoTreeIcon->click(); }, true},
            {"cbShowHint", [&] { d.cbShowHint->click(); }, true},
            {"cbExpandAll", [&] { d.cbSaveTreeState->setChecked(false), d.cbExpandAll->click(); },
             true},
            {"seIndentSize",
             [&] { d.seIndentSize->setValue(d.seIndentSize->value() == 4 ? 6 : 4); }, true},
            {"cbTaskTray", [&] { d.cbTaskTray->setEnabled(true), d.cbTaskTray->click(); }, false},
            {"cbAutoIndent", [&] { d.cbAutoIndent->click(); }, false},
            {"cbSaveData", [&] { d.cbSaveData->click(); }, false},
            {"cbMakeContents", [&] { d.cbMakeContents->click(); }, false},
            {"cbNoMenuIcon", [&] { flip(d.cbNoMenuIcon); }, true},
            {"cbNoTitle", [&] { flip(d.cbNoTitle); }, true},
            {"cbShowReturn", [&] { flip(d.cbShowReturn); }, true},
            {"cbReverse", [&] { flip(d.cbReverse); }, true},
            {"cbCaretMarker", [&] { flip(d.cbCaretMarker); }, true},
            {"cbCRColor", [&] { nextEntry(d.cbCRColor); }, true},
            {"cbLineColor", [&] { nextEntry(d.cbLineColor); }, true},
            {"rbDateEn", [&] { d.rbDateEn->setChecked(true); }, true},
            {"cbDateFormat", [&] { nextEntry(d.cbDateFormat); }, true},
            {"rbTimeEn", [&] { d.rbTimeEn->setChecked(true); }, true},
            {"cbTimeFormat", [&] { nextEntry(d.cbTimeFormat); }, true},
            {"seHintPauseTime", [&] { d.seHintPauseTime->stepUp(); }, false},
            {"seWaitTime", [&] { d.seWaitTime->stepUp(); }, false},
            {"TrayHotKey",
             [&] { d.TrayHotKey->setHotKey(KeyCodes::scCtrl | KeyCodes::scAlt | 'Q'); }, false},
            {"DefaultFolder", [&] { QTest::keyClicks(d.DefaultFolder, "x"); }, false},
            {"Parameter", [&] { QTest::keyClicks(d.Parameter, "x"); }, false},
            {"mkCategory", [&] { d.mkCategory->setText(QStringLiteral("x")); }, false},
            {"cbNodeLevel", [&] { nextEntry(d.cbNodeLevel); }, false},
            {"rbNodeLevels", [&] { d.rbNodeLevels->setChecked(true); }, false},
            {"cbSortList", [&] { flip(d.cbSortList); }, false},
            {"TitleCheckList", [&] { d.TitleCheckList->addCheckItem(QStringLiteral("a,b,c")); },
             false},
            {"ccbWUText", [&] { nextEntry(d.imeRows[0].text); }, false},
            {"cbWULine", [&] { flip(d.imeRows[0].line); }, false},
        };
        for (QCheckBox* box :
             {d.cbNoConfDlg, d.cbControlIME, d.cbBackupFile, d.cbSaveTreeState, d.cbSaveCurrentNode,
              d.cbSaveBookmark, d.cbNoChipHint, d.cbSkipClosedTree, d.cbRowSelect, d.cbNoButtons,
              d.cbHotTrack, d.cbBSUnindent, d.cbControlTab, d.cbEmptyLine, d.cbIgnorePaperFolder,
              d.cbNewPage, d.cbTextPreview, d.cbBadEnv}) {
            const QByteArray name = box->objectName().toLatin1();
            const CaseTrace trace{name.constData()};
            // Set again before each flip, because a flip of cbSaveTreeState may change it.
            d.cbExpandAll->setChecked(false); // else saving the tree state clears it
            d.ApplyButton->setEnabled(false);
            flip(box);
            QVERIFY(!d.ApplyButton->isEnabled());
        }
        // The cases run in table order on one dialog, so each change builds on the state the
        // earlier ones left.
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            d.ApplyButton->setEnabled(false);
            c.change();
            QCOMPARE(d.ApplyButton->isEnabled(), c.enables);
        }
    }

    void theHelpButtonOpensTheActivePagesTopic() {
        TOptionDialog& d = open();
        // The help button must open the topic of the active page; for the tree pane page that
        // topic is 158.
        d.setActivePage(TOptionDialog::TreePanePage);
        d.HelpButton->click();
        QCOMPARE(Help::shownTopic(), 158);
    }
};

// Hands the test object to runMainWindowTests; its result becomes the process's exit code.
int main(int argc, char** argv) {
    OptionDlgTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "OptionDlgTest.moc"
