/*
 * Drives the application's message, file, font and colour dialogs as a Qt Test suite. Most tests
 * register a callback with whenModalShows before the blocking call; the callback inspects the
 * modal, records what it saw in captured variables and answers it, and the test checks those
 * variables after the call returns. Scripted responders stand in for the dialogs: they give queued
 * answers and record each request. The file-dialog tests also watch the event loop with StillTime,
 * and use a leased file and a FIFO to catch any read of a file's contents while a folder is
 * listed.
 */
#include "Application.h"
#include "Beep.h"
#include "ColorDialog.h"
#include "FileDialog.h"
#include "FontDialog.h"
#include "MessageBox.h"
#include "ModalAnswer.h"
#include "OddFiles.h"
#include "TestEnvironment.h"
#include "VclColors.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// The names the file list of a dialog shows, sorted.
QStringList shownNames(QFileDialog* dialog) {
    // Reads the dialog's item view named "listView"; without one the list is empty, and sorting
    // makes comparisons independent of model order.
    QStringList shown;
    const auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!list)
        return shown;
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(root); ++row)
        shown << list->model()->index(row, 0, root).data().toString();
    shown.sort();
    return shown;
}

// The longest the event loop stood still from the show of a file dialog on. The clock starts
// at the show, not at a first tick: a wait can come before the first timer does.
class StillTime : public QObject {
public:
    // Installed on the application, the filter sees Show events of every object; the 10 ms ticker
    // measures the gaps between ticks, and a long gap means the event loop was blocked.
    StillTime() {
        qApp->installEventFilter(this);
        connect(&m_ticker, &QTimer::timeout, this, &StillTime::tick);
        m_ticker.start(10);
    }
    qint64 longestMs() const { return m_longestMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false lets every event through; only a file dialog's Show starts the clock.
        if (event->type() == QEvent::Show && qobject_cast<QFileDialog*>(watched))
            m_sinceTick.start();
        return false;
    }

private:
    void tick() {
        // No tick is measured until a file dialog has shown.
        if (!m_sinceTick.isValid())
            return;
        m_longestMs = std::max(m_longestMs, m_sinceTick.elapsed());
        m_sinceTick.start();
    }

    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longestMs = 0;
};

// True only when the file opens and every byte is written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void realMessageBoxShowsJapaneseButtonsAndReturnsTheClickedOne() {
        QString yesText, caption;
        bool questionIcon = false;
        // The box is answered from the callback, so show returns; the captured values are read
        // afterwards.
        whenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            caption = box->windowTitle();
            questionIcon = box->icon() == QMessageBox::Question;
            yesText = box->button(QMessageBox::Yes)->text();
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        const MessageBox::Button answer = MessageBox::show(
            nullptr, QStringLiteral("保存しますか？"), QStringLiteral("確認"), MessageBox::Icon::Question,
            MessageBox::Buttons::YesNo);
        QCOMPARE(answer, MessageBox::Button::No);
        QCOMPARE(caption, QStringLiteral("確認"));
        QVERIFY(questionIcon);
        // contains rather than equality, since the button text may carry more than the word.
        QVERIFY2(yesText.contains(QStringLiteral("はい")), qPrintable(yesText));
    }

    // The second case has as many lines as the available area has pixels of height, which cannot
    // fit, so the box must cut the text and still stay on screen with OK reachable.
    void aBoxTallerThanTheScreenShowsItsFirstLinesAndTheRestInItsDetails() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        struct Case {
            const char* name;
            int lines;
            bool cut;
        } cases[] = {{"a few lines", 5, false}, {"a line per pixel", area.height(), true}};
        for (const Case& c : cases) {
            QStringList lines;
            for (int i = 1; i <= c.lines; ++i)
                lines << QStringLiteral("%1 番目の項目: name=value").arg(i);
            const QString text = lines.join(QStringLiteral("\r\n"));
            QRect frame;
            QString shown, details;
            bool okInside = false;
            whenModalShows([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                frame = box->frameGeometry();
                shown = box->text();
                details = box->detailedText();
                QAbstractButton* ok = box->button(QMessageBox::Ok);
                okInside = area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()));
                QTest::mouseClick(ok, Qt::LeftButton);
            });
            MessageBox::show(nullptr, text, QStringLiteral("テンプレート"), MessageBox::Icon::Error);
            QVERIFY2(area.contains(frame), c.name);
            QVERIFY2(okInside, c.name);
            if (c.cut) {
                QVERIFY2(shown.startsWith(lines.first()), c.name);
                QVERIFY2(shown.endsWith(QStringLiteral("…")), c.name);
                // The rest is there, in a box that scrolls; it shows CR LF as LF.
                QCOMPARE(details, QString(text).remove(u'\r'));
            } else {
                QCOMPARE(shown, text);
                QVERIFY2(details.isEmpty(), c.name);
            }
        }
    }

    void escapeOnYesNoCancelAnswersCancel() {
        // Escape must map to Cancel when the box offers one.
        whenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        QCOMPARE(MessageBox::show(nullptr, QStringLiteral("t"), QStringLiteral("c"), MessageBox::Icon::Question,
                                  MessageBox::Buttons::YesNoCancel),
                 MessageBox::Button::Cancel);
    }

    void aBoxAskedUnderAnHourglassShowsTheArrow() {
        // Runs once under a pushed wait cursor and once without one; the guard pops the pushed
        // cursor even when a check returns early.
        for (const bool hourglass : {true, false}) {
            if (hourglass)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto restore = qScopeGuard([hourglass] {
                if (hourglass)
                    QApplication::restoreOverrideCursor();
            });
            const QCursor* shown = nullptr;
            Qt::CursorShape shape = Qt::BlankCursor;
            whenModalShows([&](QWidget* modal) {
                shown = QApplication::overrideCursor();
                shape = shown ? shown->shape() : Qt::BlankCursor;
                QTest::keyClick(modal, Qt::Key_Escape);
            });
            MessageBox::show(nullptr, QStringLiteral("t"), QStringLiteral("c"),
                             MessageBox::Icon::Error);
            // While the box was up the arrow was on top, and afterwards the wait cursor is back,
            // so the box pushed its arrow and popped it again.
            if (hourglass) {
                QCOMPARE(shape, Qt::ArrowCursor);
                QVERIFY(QApplication::overrideCursor());
                QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            } else {
                QVERIFY(!shown); // nothing to undo
                QVERIFY(!QApplication::overrideCursor());
            }
        }
    }

    void scriptedResponderAnswersAndRecords() {
        MessageBox::ScriptedResponder responder;
        // Queued answers are used in order; the second call finds the queue empty.
        responder.queue(MessageBox::Button::No);
        QCOMPARE(MessageBox::show(nullptr, QStringLiteral("a"), QStringLiteral("b"), MessageBox::Icon::Error,
                                  MessageBox::Buttons::YesNoCancel),
                 MessageBox::Button::No);
        // Nothing queued: the default button, as Enter would answer.
        QCOMPARE(MessageBox::show(nullptr, QStringLiteral("c"), QStringLiteral("d"), MessageBox::Icon::Question,
                                  MessageBox::Buttons::YesNo, 1),
                 MessageBox::Button::No);
        // Both calls are recorded, including the one that used no queued answer.
        QCOMPARE(responder.requests().size(), size_t(2));
        QCOMPARE(responder.requests()[0].text, QStringLiteral("a"));
        QCOMPARE(responder.requests()[0].icon, MessageBox::Icon::Error);
    }

    void openDialogCarriesTheReadOnlyBox() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("memo.qxd")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        whenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            // The only check box in the dialog is the read-only box the request asked for.
            auto* box = dialog->findChild<QCheckBox*>();
            QVERIFY(box);
            box->setChecked(true);
            auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(nameEdit);
            nameEdit->setText(file.fileName());
            QTest::keyClick(nameEdit, Qt::Key_Return);
        });
        FileDialog::Request request;
        request.caption = QStringLiteral("開く");
        request.folder = dir.path();
        request.filters = {QStringLiteral("Quillbox データファイル (*.qxd)")};
        request.showReadOnlyBox = true;
        const FileDialog::Response response = FileDialog::run(nullptr, request);
        QVERIFY(response.accepted);
        QCOMPARE(response.path, file.fileName());
        QVERIFY(response.readOnly);
    }

    // Two levels of the folder are missing; the dialog must start in the nearest ancestor that
    // exists and leave the name field empty.
    void aFolderThatIsGoneStartsTheDialogInWhatIsLeftOfIt() {
        QTemporaryDir dir;
        QString shownFolder;
        QString shownName;
        whenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            shownFolder = dialog->directory().absolutePath();
            shownName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            dialog->reject();
        });
        FileDialog::Request request;
        request.mode = FileDialog::Mode::Save;
        request.folder = dir.filePath(QStringLiteral("Documents/old"));
        QVERIFY(!FileDialog::run(nullptr, request).accepted);
        QCOMPARE(shownFolder, dir.path());
        QCOMPARE(shownName, QString()); // not "Documents", taken for a file name
    }

    // A name in a folder that is not there is refused in the dialog, which stays open.
    void aSaveDialogRefusesAFolderThatIsNotThere() {
        QTemporaryDir dir;
        // Capturing the message box keeps the refusal from blocking the callback, and records its
        // caption and text.
        MessageBox::ScriptedResponder boxes;
        bool stayedOpen = false;
        whenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            // accept() is the dialog's slot, as the Save button calls it.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("gone/notes.txt"));
            // DirectConnection runs accept before the next line, so the visibility check sees
            // whether the dialog refused.
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            stayedOpen = dialog->isVisible();
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("notes.txt"));
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        });
        FileDialog::Request request;
        request.mode = FileDialog::Mode::Save;
        request.caption = QStringLiteral("テキストファイルに出力");
        request.folder = dir.path();
        const FileDialog::Response response = FileDialog::run(nullptr, request);
        QVERIFY(stayedOpen);
        QCOMPARE(boxes.requests().size(), size_t(1));
        QCOMPARE(boxes.requests()[0].caption, QStringLiteral("テキストファイルに出力"));
        QVERIFY(boxes.requests()[0].text.startsWith(dir.filePath(QStringLiteral("gone/notes.txt"))));
        QVERIFY(boxes.requests()[0].text.contains(QStringLiteral("パスが存在しません。")));
        QVERIFY(response.accepted);
        QCOMPARE(response.path, dir.filePath(QStringLiteral("notes.txt")));
    }

    // With executablesOnly, the first filter lists folders and executable files only; picking All
    // files lists everything.
    void theExecutablesFilterListsOnlyWhatMayRun() {
        QTemporaryDir dir;
        const auto make = [&dir](const char* name, bool executable) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            if (executable)
                file.setPermissions(file.permissions() | QFile::ExeOwner);
        };
        make("tool", true);
        make("notes.txt", false);
        QDir(dir.path()).mkdir(QStringLiteral("bin"));
        QStringList underFirst, underAll;
        whenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QVERIFY(dialog->findChild<QAbstractItemView*>(QStringLiteral("listView")));
            const auto names = [dialog] { return shownNames(dialog); };
            // QTRY_COMPARE waits, because the file model lists the folder asynchronously.
            QTRY_COMPARE(names(), (QStringList{"bin", "tool"}));
            underFirst = names();
            dialog->selectNameFilter(QStringLiteral("All files (*)"));
            // The signal is emitted by hand, as picking the filter in the dialog would emit it.
            Q_EMIT dialog->filterSelected(QStringLiteral("All files (*)"));
            QTRY_COMPARE(names().size(), 3);
            underAll = names();
            dialog->reject();
        });
        FileDialog::Request request;
        request.folder = dir.path();
        request.filters = {QStringLiteral("Executable File (*)"), QStringLiteral("All files (*)")};
        request.executablesOnly = true;
        QVERIFY(!FileDialog::run(nullptr, request).accepted);
        QCOMPARE(underFirst, (QStringList{"bin", "tool"}));
        QCOMPARE(underAll, (QStringList{"bin", "notes.txt", "tool"}));
    }

    // A dialog reads no file to draw its icon or name its type: a file whose read waits, as
    // /proc/kmsg while the kernel is quiet, held the window's thread for good. A leased file
    // stands for it; the FIFO beside it is not listed, and not opened either.
    void aFolderIsListedWithoutOpeningItsFiles() {
        QTemporaryDir dir;
        const QString waiting = dir.filePath(QStringLiteral("kernel.q9z"));
        QVERIFY(writeFile(waiting, "#!/bin/sh\n"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("memo.qxd")), "[Quillbox]\r\n"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        QVERIFY(makeFifo(dir.filePath(QStringLiteral("pipe"))));
        // The FIFO never appears, whatever the mode; kernel.q9z is written without execute
        // permission, so the executables filter hides it.
        const QStringList everything{"kernel.q9z", "memo.qxd", "sub"};
        struct Case {
            const char* name;
            FileDialog::Mode mode;
            QStringList filters;
            int filterIndex;
            bool executablesOnly;
            QStringList shown;
        };
        const Case cases[] = {
            {"open a data file",
             FileDialog::Mode::Open,
             {"Quillbox File (*.qxd)"},
             0,
             false,
             {"memo.qxd", "sub"}},
            {"open any file",
             FileDialog::Mode::Open,
             {"Text File (*.txt)", "All Files (*)"},
             1,
             false,
             everything},
            {"open a program",
             FileDialog::Mode::Open,
             {"Executable File (*)", "All files (*)"},
             0,
             true,
             {"sub"}},
            {"save",
             FileDialog::Mode::Save,
             {"Text File (*.txt)", "All Files (*)"},
             1,
             false,
             everything},
            {"choose a folder", FileDialog::Mode::Folder, {}, 0, false, {"sub"}},
        };
        for (const Case& c : cases) {
            const QString name = QString::fromLatin1(c.name);
            // The lease is taken afresh for each case; if the file system grants none, the whole
            // test is skipped.
            LeasedFile blocked(waiting);
            if (!blocked.held())
                QSKIP("This file system gives no leases, so no file here can make an open wait");
            FifoWatchdog fifo({dir.filePath(QStringLiteral("pipe"))});
            // Made before the dialog runs, so its filter sees the dialog's Show.
            const StillTime still;
            QStringList shown;
            whenModalShows([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                QVERIFY(dialog);
                QTRY_COMPARE(shownNames(dialog), c.shown);
                shown = shownNames(dialog);
                dialog->reject();
            });
            FileDialog::Request request;
            request.mode = c.mode;
            request.folder = dir.path();
            request.filters = c.filters;
            request.filterIndex = c.filterIndex;
            request.executablesOnly = c.executablesOnly;
            QVERIFY2(!FileDialog::run(nullptr, request).accepted, qPrintable(name));
            // The lease and the watchdog are ended once run has returned; their flags are read
            // afterwards.
            blocked.release();
            fifo.stop();
            // Any gap of a second or more between ticks counts as the window standing still.
            QVERIFY2(still.longestMs() < 1000,
                     qPrintable(name + QStringLiteral(": the window stood still for %1 ms")
                                           .arg(still.longestMs())));
            QVERIFY2(!blocked.fired(),
                     qPrintable(name + QStringLiteral(": the dialog waited on opening a file")));
            QVERIFY2(!fifo.fired(),
                     qPrintable(name + QStringLiteral(": the dialog waited on the FIFO")));
            QCOMPARE(shown, c.shown);
        }
    }

    // What a file holds does not name its type, its extension does; every row has an icon.
    void theListShowsTypesByExtensionAndIcons() {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("script.q9z")), "#!/bin/sh\necho hi\n"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("picture.txt")), "\x89PNG\r\n\x1a\n"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("picture.txt")),
                            dir.filePath(QStringLiteral("link.txt"))));
        const QMimeDatabase mimes;
        const auto typeName = [&mimes](const char* mimeName) {
            const QMimeType mime = mimes.mimeTypeForName(QLatin1String(mimeName));
            return mime.comment().isEmpty() ? mime.name() : mime.comment();
        };
        const struct {
            const char* name;
            QString type;
        } rows[] = {
            {"script.q9z", typeName("application/octet-stream")},
            {"picture.txt", typeName("text/plain")},
            {"link.txt", typeName("text/plain")},
            {"sub",
             QAbstractFileIconProvider().type(QFileInfo(dir.filePath(QStringLiteral("sub"))))},
        };
        whenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QTRY_COMPARE(shownNames(dialog).size(), 4);
            auto* files = dialog->findChild<QFileSystemModel*>();
            QVERIFY(files);
            for (const auto& row : rows) {
                const QModelIndex index = files->index(dir.filePath(QLatin1String(row.name)));
                QVERIFY2(index.isValid(), row.name);
                QCOMPARE(index.siblingAtColumn(2).data().toString(), row.type);
                // Each row must also carry an icon.
                QVERIFY2(!index.data(Qt::DecorationRole).value<QIcon>().isNull(), row.name);
            }
            dialog->reject();
        });
        FileDialog::Request request;
        request.folder = dir.path();
        request.filters = {QStringLiteral("All Files (*)")};
        QVERIFY(!FileDialog::run(nullptr, request).accepted);
    }

    void scriptedFileResponderCancelsWhenEmpty() {
        FileDialog::ScriptedResponder responder;
        // The second argument becomes the response's readOnly.
        responder.queuePath(QStringLiteral("/tmp/a.qxd"), true);
        const FileDialog::Response first = FileDialog::run(nullptr, FileDialog::Request{});
        QVERIFY(first.accepted);
        QVERIFY(first.readOnly);
        // With the queue empty the responder cancels; both requests are still recorded.
        QVERIFY(!FileDialog::run(nullptr, FileDialog::Request{}).accepted);
        QCOMPARE(responder.requests().size(), size_t(2));
    }

    void theFontDialogLimitsTheSizeAndKeepsAnUntouchedFamilyAndColour() {
        // The stored family may be one Qt substitutes; a system colour is in no list.
        const FontDialog::Font preset{QStringLiteral("ＭＳ Ｐゴシック"), 9, IniValues::fsBold,
                                      0x80000008u};
        int maximum = 0, minimum = 0;
        whenModalShows([&](QWidget* modal) {
            auto* size = modal->findChild<QSpinBox*>(QStringLiteral("size"));
            QVERIFY(size);
            minimum = size->minimum();
            maximum = size->maximum();
            // 99 is beyond the spin box's range, so it is clamped to 36.
            size->setValue(99);
            modal->findChild<QCheckBox*>(QStringLiteral("underline"))->setChecked(true);
            modal->findChild<QCheckBox*>(QStringLiteral("strikeOut"))->setChecked(true);
            auto* ok = modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        const FontDialog::Response kept = FontDialog::run(nullptr, FontDialog::Request{preset});
        QVERIFY(kept.accepted);
        QCOMPARE(minimum, 8);
        QCOMPARE(maximum, 36);
        QCOMPARE(kept.font.family, preset.family);
        QCOMPARE(kept.font.pointSize, 36);
        // Underline and strike-out are added to the preset's bold.
        QCOMPARE(kept.font.style, IniValues::fsBold | IniValues::fsUnderline | IniValues::fsStrikeOut);
        QCOMPARE(kept.font.color, 0x80000008u);

        QString picked;
        whenModalShows([&](QWidget* modal) {
            auto* family = modal->findChild<QFontComboBox*>(QStringLiteral("family"));
            // Picks whichever of the first two families is not current, so the family really
            // changes.
            family->setCurrentIndex(family->currentIndex() == 0 ? 1 : 0);
            picked = family->currentFont().family();
            auto* color = modal->findChild<QComboBox*>(QStringLiteral("color"));
            // Red is stored as BGR 0x0000FF, and style index 1 gives italic alone.
            color->setCurrentIndex(color->findText(QStringLiteral("赤")));
            auto* style = modal->findChild<QComboBox*>(QStringLiteral("style"));
            style->setCurrentIndex(1);
            QTest::keyClick(modal, Qt::Key_Return);
        });
        const FontDialog::Response changed = FontDialog::run(nullptr, FontDialog::Request{preset});
        QVERIFY(changed.accepted);
        QCOMPARE(changed.font.family, picked);
        QCOMPARE(changed.font.style, int(IniValues::fsItalic));
        QCOMPARE(changed.font.color, IniValues::TColor(0x0000FF));

        whenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        const FontDialog::Response cancelled = FontDialog::run(nullptr, FontDialog::Request{preset});
        QVERIFY(!cancelled.accepted);
        // Cancelling gives the preset back unchanged.
        QCOMPARE(cancelled.font, preset);
    }

    void theColorDialogTakesAndGivesBackTheCustomColours() {
        QStringList customs = ColorDialog::defaultCustomColors();
        customs[2] = QStringLiteral("ColorC=00123456");
        QColor shownC, shownStart;
        whenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            QVERIFY(dialog);
            shownC = QColorDialog::customColor(2);
            shownStart = dialog->currentColor();
            // Custom slot 5 comes back as the ColorF line, BGR 00302010; the untouched slots keep
            // their lines.
            QColorDialog::setCustomColor(5, QColor(0x10, 0x20, 0x30));
            dialog->setCurrentColor(QColor(0x11, 0x22, 0x33));
            dialog->accept();
        });
        const ColorDialog::Response chosen =
            ColorDialog::run(nullptr, ColorDialog::Request{0x0000FF, customs});
        QVERIFY(chosen.accepted);
        QCOMPARE(shownC, QColor(0x56, 0x34, 0x12)); // BGR as stored
        // The start colour 0x0000FF is BGR, so the dialog shows red.
        QCOMPARE(shownStart, QColor(Qt::red));
        QCOMPARE(chosen.color, IniValues::TColor(0x332211));
        QCOMPARE(chosen.customColors.size(), 16);
        QCOMPARE(chosen.customColors[2], QStringLiteral("ColorC=00123456"));
        QCOMPARE(chosen.customColors[5], QStringLiteral("ColorF=00302010"));
        QCOMPARE(chosen.customColors[15], QStringLiteral("ColorP=00FFFFFF"));

        // An untouched system colour comes back as stored.
        whenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
        // The system colour has no RGB form in the dialog; accepting untouched returns the stored
        // value.
        QCOMPARE(ColorDialog::run(nullptr, ColorDialog::Request{0x80000005u, customs}).color,
                 0x80000005u);
    }

    void customColourLinesReadHexAndFallBackOnWhite() {
        const QStringList lines = {QStringLiteral("ColorA=00FF0000"), QStringLiteral("ColorB=80FF"),
                                   QStringLiteral("ColorC=zz"), QStringLiteral("ColorD=")};
        const struct {
            const char* name;
            int index;
            IniValues::TColor expected;
        } cases[] = {{"eight digits", 0, 0xFF0000},
                     {"fewer digits", 1, 0x80FF},
                     {"not hex", 2, 0xFFFFFF},
                     {"empty", 3, 0xFFFFFF},
                     {"missing", 9, 0xFFFFFF}};
        // Index 9 is past the four lines and reads as white, as do non-hex and empty values;
        // "80FF" reads as 0x80FF.
        for (const auto& c : cases)
            QVERIFY2(ColorDialog::customColor(lines, c.index) == c.expected, c.name);
        QCOMPARE(ColorDialog::defaultCustomColors().front(), QStringLiteral("ColorA=00FFFFFF"));
        QCOMPARE(ColorDialog::defaultCustomColors().back(), QStringLiteral("ColorP=00FFFFFF"));
    }

    void fromQColorGivesTheStoredBgrValue() {
        const struct {
            const char* name;
            QColor color;
            IniValues::TColor expected;
        } cases[] = {{"red", QColor(255, 0, 0), 0x0000FF},
                     {"mixed", QColor(0x12, 0x34, 0x56), 0x563412},
                     {"from HSV", QColor::fromHsv(240, 255, 255), 0xFF0000},
                     {"invalid", QColor(), 0x1FFFFFFF}};
        for (const auto& c : cases) {
            // RGB is turned around into the stored BGR order: red 255,0,0 gives 0x0000FF.
            QVERIFY2(fromQColor(c.color) == c.expected, c.name);
            // Compared against toRgb because a colour made from HSV keeps that spec, and the round
            // trip gives RGB.
            if (c.color.isValid())
                QVERIFY2(toQColor(fromQColor(c.color)) == c.color.toRgb(), c.name);
        }
    }

    void scriptedFontAndColourRespondersAnswerAndRecord() {
        FontDialog::ScriptedResponder fonts;
        fonts.queue(FontDialog::Font{QStringLiteral("Terminal"), 12, 0, 0xFF});
        const FontDialog::Font preset{QStringLiteral("A"), 9, 0, 0};
        // The queued font answers the first run; the second, with nothing queued, cancels and
        // returns the preset.
        QCOMPARE(FontDialog::run(nullptr, {preset}).font.family, QStringLiteral("Terminal"));
        const FontDialog::Response none = FontDialog::run(nullptr, {preset});
        QVERIFY(!none.accepted);
        QCOMPARE(none.font, preset);
        QCOMPARE(fonts.requests().size(), size_t(2));

        ColorDialog::ScriptedResponder colors;
        colors.queue(0x00FF00);
        const QStringList customs = ColorDialog::defaultCustomColors();
        const ColorDialog::Response picked = ColorDialog::run(nullptr, {0xFF, customs});
        QCOMPARE(picked.color, IniValues::TColor(0x00FF00));
        // A scripted colour answer returns the custom colours it was given.
        QCOMPARE(picked.customColors, customs);
        QVERIFY(!ColorDialog::run(nullptr, {0xFF, customs}).accepted);
        // Each request is recorded with the colour it was opened with.
        QCOMPARE(colors.requests().back().color, IniValues::TColor(0xFF));
    }

    void beepIsCounted() {
        const int before = beepCount();
        beep();
        QCOMPARE(beepCount(), before + 1);
    }
};

// isolateHome runs before the QApplication is constructed, and Application::install after it,
// ahead of every test.
int main(int argc, char** argv) {
    isolateHome();
    QApplication app(argc, argv);
    Application::install();
    DialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DialogsTest.moc"
