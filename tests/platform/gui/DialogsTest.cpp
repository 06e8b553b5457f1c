#include "Application.h"
#include "Beep.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

// Runs `answer` on the modal dialog once it is up.
static void whenModalShows(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start(20);
}

class DialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void realMessageBoxShowsJapaneseButtonsAndReturnsTheClickedOne() {
        QString yesText, caption;
        bool questionIcon = false;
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
        QVERIFY2(yesText.contains(QStringLiteral("はい")), qPrintable(yesText));
    }

    void escapeOnYesNoCancelAnswersCancel() {
        whenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        QCOMPARE(MessageBox::show(nullptr, QStringLiteral("t"), QStringLiteral("c"), MessageBox::Icon::Question,
                                  MessageBox::Buttons::YesNoCancel),
                 MessageBox::Button::Cancel);
    }

    void scriptedResponderAnswersAndRecords() {
        MessageBox::ScriptedResponder responder;
        responder.queue(MessageBox::Button::No);
        QCOMPARE(MessageBox::show(nullptr, QStringLiteral("a"), QStringLiteral("b"), MessageBox::Icon::Error,
                                  MessageBox::Buttons::YesNoCancel),
                 MessageBox::Button::No);
        // Nothing queued: the default button, as Enter would answer.
        QCOMPARE(MessageBox::show(nullptr, QStringLiteral("c"), QStringLiteral("d"), MessageBox::Icon::Question,
                                  MessageBox::Buttons::YesNo, 1),
                 MessageBox::Button::No);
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

    void scriptedFileResponderCancelsWhenEmpty() {
        FileDialog::ScriptedResponder responder;
        responder.queuePath(QStringLiteral("/tmp/a.qxd"), true);
        const FileDialog::Response first = FileDialog::run(nullptr, FileDialog::Request{});
        QVERIFY(first.accepted);
        QVERIFY(first.readOnly);
        QVERIFY(!FileDialog::run(nullptr, FileDialog::Request{}).accepted);
        QCOMPARE(responder.requests().size(), size_t(2));
    }

    void beepIsCounted() {
        const int before = beepCount();
        beep();
        QCOMPARE(beepCount(), before + 1);
    }
};

int main(int argc, char** argv) {
    isolateHome();
    QApplication app(argc, argv);
    Application::install();
    DialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DialogsTest.moc"
