/*
 * Serves the dialog's shell buttons: links to the editor on the desktop, in startup and in the
 * send-to menu, registering the data and template file types, and keeping the tray loader in step
 * with the tray option. Each button asks first, then reports success or the failure detail in a
 * message box. OK calls LoaderControl after applyOptionsToMain, because it reads FInTaskTray from
 * the main window's state.
 */
#include "OptionDlg.h"

#include "FileTypes.h"
#include "IniFile.h"
#include "InstanceLock.h"
#include "MainUnit1.h"
#include "MessageBox.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "SettingsSchema.h"
#include "ShellLinks.h"
#include "X11Windows.h"

#include <QPushButton>

#include <cstdint>
#include <string>

namespace {

using MessageBox::Buttons;
using MessageBox::Icon;

const QString Confirm = QStringLiteral("確認");
const QString Notice = QStringLiteral("お知らせ");
const QString Stopped = QStringLiteral("関連付けを中止しました");

// The loader is expected beside the editor's executable.
QString loaderPath() {
    return ProgramPaths::executableFolder() + QStringLiteral("/qxLoader");
}

bool confirmed(QWidget* parent, const QString& question) {
    return MessageBox::show(parent, question, Confirm, Icon::Question, Buttons::YesNo) ==
           MessageBox::Button::Yes;
}

void showFailure(QWidget* parent, const QString& what, const std::string& detail) {
    MessageBox::show(parent, what + QStringLiteral("\r\n") + QString::fromStdString(detail),
                     QStringLiteral("Quillbox"), Icon::Error);
}

// A link button: the question, the link, then the notice; a link that could not be
// written says so instead of the notice.
void linkCommand(QWidget* parent, ShellLinks::Folder folder, bool minimizedNew,
                 const QString& question, const QString& done) {
    // A No returns silently, with no link and no notice.
    if (!confirmed(parent, question))
        return;
    const Result<void> written = ShellLinks::CreateShellLink(
        QStringLiteral("Quillbox"), ProgramPaths::executablePath(), folder, minimizedNew);
    if (!written) {
        showFailure(parent, QStringLiteral("ショートカットアイコンを作成できませんでした。"),
                    written.error().detail);
        return;
    }
    MessageBox::show(parent, done, Notice, Icon::Information);
}

} // namespace

void TOptionDialog::connectShellButtons() {
    connect(BitBtn1, &QPushButton::clicked, this, &TOptionDialog::SpeedButton1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TOptionDialog::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TOptionDialog::BitBtn5Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TOptionDialog::SpeedButton2Click);
}

void TOptionDialog::SpeedButton1Click() {
    linkCommand(this, ShellLinks::Folder::Desktop, false,
                QStringLiteral("デスクトップにショートカットアイコンを作成しますか？"),
                QStringLiteral("デスクトップにショートカットアイコンを作成しました。"));
}

void TOptionDialog::BitBtn4Click() {
    // Only the startup link passes true for minimizedNew.
    linkCommand(this, ShellLinks::Folder::Startup, true,
                QStringLiteral("スタートアップにショートカットアイコンを登録しますか？"),
                QStringLiteral("スタートアップにショートカットアイコンを登録しました。"));
}

void TOptionDialog::BitBtn5Click() {
    linkCommand(this, ShellLinks::Folder::SendTo, false,
                QStringLiteral("「送る」メニューにショートカットアイコンを登録しますか？"),
                QStringLiteral("「送る」メニューにショートカットアイコンを登録しました。"));
}

// associate reports the data type and the template type separately. The data outcome is always
// shown. The template's is shown only when the type is already claimed or registering it failed,
// so a template that registered adds no second message.
void TOptionDialog::SpeedButton2Click() {
    if (!confirmed(this, QStringLiteral("関連付けを実行しますか？")))
        return;
    const FileTypes::Association done = FileTypes::associate(ProgramPaths::executablePath());
    const QString failed = QStringLiteral("関連付けを完了できませんでした。");
    using Kind = FileTypes::Outcome::Kind;
    switch (done.data.kind) {
    case Kind::Claimed:
        MessageBox::show(this,
                         QStringLiteral("Quillboxのデータタイプ(*.qxd)はすでに登録されています。"),
                         Stopped, Icon::Information);
        break;
    case Kind::Registered:
        MessageBox::show(
            this, QStringLiteral("データファイルを Windowsに登録して関連付けを完了しました。"),
            Notice, Icon::Information);
        break;
    case Kind::Failed:
        showFailure(this, failed, done.data.detail);
        break;
    }
    if (done.templ.kind == Kind::Claimed) {
        MessageBox::show(
            this,
            QStringLiteral("Quillbox テンプレートのデータタイプ(*.qxt)はすでに登録されています。"),
            Stopped, Icon::Information);
    } else if (done.templ.kind == Kind::Failed) {
        // One cause, such as a missing tool, is told once.
        if (done.data.kind != Kind::Failed || done.data.detail != done.templ.detail)
            showFailure(this, failed, done.templ.detail);
    }
}

// With the tray on, it writes a startup link to the loader and starts the loader when its lock is
// free. With the tray off, it removes the startup shortcut and, if a loader holds the lock, closes
// that loader's window. Link failures are reported but never stop the rest.
void TOptionDialog::LoaderControl() {
    const QString loader = loaderPath();
    // The lock, not "Loaded" as read at opening, says whether a loader runs now.
    const bool running = InstanceLock::isHeld(InstanceLock::loaderLockPath());
    if (m_main.state().FInTaskTray) {
        const Result<void> written = ShellLinks::CreateShellLink(
            QStringLiteral("Quillbox Startup"), loader, ShellLinks::Folder::Startup, false);
        if (!written)
            showFailure(this,
                        QStringLiteral("スタートアップに常駐 Quillbox を登録できませんでした。"),
                        written.error().detail);
        // A failed start is silent: the next start of the editor tries again.
        if (!running)
            Process::startDetached(loader, {}, ProgramPaths::executableFolder());
        return;
    }
    if (const Result<void> removed = ShellLinks::DeleteStartupShortcut(); !removed)
        showFailure(this, QStringLiteral("スタートアップの常駐 Quillbox を削除できませんでした。"),
                    removed.error().detail);
    if (!running)
        return;
    // The handle as the running loader wrote it, which may be newer than at opening;
    // only a window that proves to be that loader's gets the close.
    const IniFile shared(ProgramPaths::sharedSettingsPath());
    // Read from the shared settings file, not the editor's own.
    const int32_t handle =
        SettingsSchema::readInteger(shared, "Quillbox", "Handle", SettingsSchema::Reader::Options);
    // A handle of zero or below gets no close.
    if (handle > 0)
        X11Windows::closeVerified(static_cast<uint32_t>(handle), QStringLiteral("qxLoader"),
                                  loader);
}
