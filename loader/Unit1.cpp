/*
 * Runs the loader's hidden frame, a window that is never shown. It owns the tray icon with its two
 * menus, a global hot key and a quitter for the editor's windows. It also marks in the shared
 * settings file whether the loader runs. Construction builds the menus and the icon; FormCreate
 * then reads the default folder and the hot key and writes Loaded and Handle. A close, whether it
 * comes from a menu, the X11 delete request or the application's quit, writes them back to 0 once
 * and emits closed. The recent-file and New items start the editor as a detached process.
 */
#include "Unit1.h"

#include "Application.h"
#include "Beep.h"
#include "Cp932Codec.h"
#include "EditorQuitter.h"
#include "FileDialog.h"
#include "GlobalHotKey.h"
#include "IniFile.h"
#include "KeyCodes.h"
#include "MenuText.h"
#include "MessageBox.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "SettingsSchema.h"
#include "TrayIcon.h"
#include "X11Windows.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <functional>
#include <utility>

// Qt drops a window's WM_DELETE_WINDOW while an application-modal box blocks it; the
// editor's request to end the loader must not wait for the box to be answered.
class DeleteRequestFilter : public QAbstractNativeEventFilter {
public:
    // window is the X11 id of the one frame whose delete requests are caught.
    DeleteRequestFilter(uint32_t window, std::function<void()> onDelete)
        : m_window(window), m_onDelete(std::move(onDelete)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        // Only XCB events that X11Windows reports as a delete request for this window are taken;
        // every other event passes on to Qt.
        if (eventType != "xcb_generic_event_t" || !X11Windows::isDeleteRequest(message, m_window))
            return false;
        // Queued: the box's own loop is left before the frame closes.
        QTimer::singleShot(0, m_onDelete);
        // Returning true keeps Qt from handling the request itself.
        return true;
    }

private:
    uint32_t m_window;
    std::function<void()> m_onDelete;
};

// The order matters here. The menus exist before the icon takes them, and the icon and the hot key
// object exist before FormCreate shows the one and registers the other.
THiddenFrame::THiddenFrame(QString settingsPath, QString editorPath)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_ini(std::make_unique<IniFile>(std::move(settingsPath))),
      FEditorPath(std::move(editorPath)) {
    setObjectName(QStringLiteral("HiddenFrame"));
    setWindowTitle(QStringLiteral("QuillLoader"));
    buildMenus();
    TrayIcon1 = new TTrayIcon(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    const QString iconPath = ProgramPaths::shippedFile(QStringLiteral("icons/quillbox.svg"));
    TrayIcon1->setIcon(iconPath.isEmpty() ? style()->standardIcon(QStyle::SP_FileIcon)
                                          : QIcon(iconPath));
    TrayIcon1->setLBPopupMenu(PopupMenu1);
    TrayIcon1->setRBPopupMenu(PopupMenu2);
    TrayIcon1->setTipHelp(QStringLiteral("Quillbox"));
    TrayIcon1->OnMouseDown = [this](Qt::MouseButton, QPoint) { TrayIcon1MouseDown(); };
    m_quitAll = new EditorQuitter(this);
    m_hotKey = new GlobalHotKey(this);
    connect(m_hotKey, &GlobalHotKey::activated, this, &THiddenFrame::WMHotKey);
    // The session manager's quit closes only shown windows, never this one.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &THiddenFrame::WriteUnloaded);
    FormCreate();
    if (Application::isX11()) {
        // A queued call can run after the frame is gone; the QPointer then makes it do nothing.
        QPointer<THiddenFrame> self(this);
        // winId creates the native window without showing it and gives the id that the filter
        // matches.
        m_deleteFilter = std::make_unique<DeleteRequestFilter>(uint32_t(winId()), [self] {
            if (self)
                self->DeleteRequested();
        });
        qApp->installNativeEventFilter(m_deleteFilter.get());
    }
}

THiddenFrame::~THiddenFrame() {
    if (m_deleteFilter)
        qApp->removeNativeEventFilter(m_deleteFilter.get());
    // The global key is given back before the frame goes.
    UnregisterTrayHotKey();
}

void THiddenFrame::buildMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    New1 = PopupMenu1->addAction(QStringLiteral("新規作成(&N)"), this, &THiddenFrame::New1Click);
    New1->setObjectName(QStringLiteral("New1"));
    Open1 = PopupMenu1->addAction(QStringLiteral("開く(&O)..."), this, &THiddenFrame::Open1Click);
    Open1->setObjectName(QStringLiteral("Open1"));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    connect(PopupMenu1, &QMenu::aboutToShow, this, &THiddenFrame::PopupMenu1Popup);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QuitAll = PopupMenu2->addAction(QStringLiteral("すべての Quillbox を終了"), this,
                                    &THiddenFrame::QuitAllClick);
    QuitAll->setObjectName(QStringLiteral("QuitAll"));
    N4 = PopupMenu2->addSeparator();
    N4->setObjectName(QStringLiteral("N4"));
    Exit2 = PopupMenu2->addAction(QStringLiteral("常駐 Quillbox を終了"), this,
                                  &THiddenFrame::Exit2Click);
    Exit2->setObjectName(QStringLiteral("Exit2"));
}

void THiddenFrame::FormCreate() {
    m_defaultFolder = Cp932Codec::decode(SettingsSchema::readText(
        *m_ini, "Quillbox", "DefaultFolder", SettingsSchema::Reader::Loader));
    // A plain or one-modifier key would be taken from every program on the display.
    FHotKey = KeyCodes::hotKeyOf(
        SettingsSchema::readInteger(*m_ini, "Quillbox", "HotKey", SettingsSchema::Reader::Loader));
    // Handle is stored as the decimal window id.
    const std::string handle = Handle().toStdString();
    // A settings file that cannot be written leaves the loader running unannounced.
    (void)m_ini->update([&handle](IniDocument& doc) {
        doc.setValue("Quillbox", "Loaded", "1");
        doc.setValue("Quillbox", "Handle", handle);
    });
    // A hot key of zero or less from the settings means that none is registered.
    if (FHotKey > 0)
        RegisterTrayHotKey(FHotKey);
    // Said once the loop runs, so the end signals are heard while the box shows.
    if (!TrayIcon1->setVisible(true)) {
        QTimer::singleShot(0, this, [] {
            MessageBox::show(nullptr, TTrayIcon::registerError(), QStringLiteral("QuillLoader"),
                             MessageBox::Icon::Error);
        });
    }
}

QString THiddenFrame::Handle() const {
    return QString::number(winId());
}

// The close always goes on; the only work here is the unloaded write.
bool THiddenFrame::FormCloseQuery() {
    WriteUnloaded();
    return true;
}

void THiddenFrame::WriteUnloaded() {
    // closeEvent and aboutToQuit both come here, and the flag keeps the second call from writing
    // the file again.
    if (m_unloadedWritten)
        return;
    m_unloadedWritten = true;
    (void)m_ini->update([](IniDocument& doc) {
        doc.setValue("Quillbox", "Loaded", "0");
        doc.setValue("Quillbox", "Handle", "0");
    });
}

void THiddenFrame::DeleteRequested() {
    // Each box answered as cancelled, so whatever asked it goes its cancelled way.
    for (int boxes = 0; boxes < 8; ++boxes) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    // The frame then closes through closeEvent, the same way the exit items close it.
    close();
}

void THiddenFrame::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // The frame is never shown, so no last-window rule ends the program.
    Q_EMIT closed();
}

void THiddenFrame::PopupMenu1Popup() {
    const QList<QAction*> actions = PopupMenu1->actions();
    // New, Open and the first separator, at indexes 0 to 2, stay. The previous recent files, the
    // separator and the exit item are removed, and they are freed through deleteLater because the
    // menu is about to show.
    for (qsizetype i = 3; i < actions.size(); ++i) {
        PopupMenu1->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    // The editor keeps nine; of more, the first nine, never a menu too long to build.
    const std::vector<std::string> files =
        SettingsSchema::readFileMru(*m_ini, SettingsSchema::RecentFileCount);
    for (size_t i = 0; i < files.size(); ++i) {
        const QString path = Cp932Codec::decode(files[i]);
        QAction* item =
            PopupMenu1->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(menuTextOf(path)));
        item->setData(path);
        connect(item, &QAction::triggered, this, [this, path] {
            // The modifiers are read when the item is chosen, and Shift held at that moment opens
            // the file read-only.
            RecentFileClick(path,
                            QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
        });
    }
    // Two separators in a row show as one.
    if (!PopupMenu1->actions().constLast()->isSeparator())
        PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("常駐 Quillbox を終了(&X)"), this,
                          &THiddenFrame::Exit2Click);
}

void THiddenFrame::RecentFileClick(const QString& fileName, bool readOnly) {
    OpenInEditor(fileName, readOnly);
}

void THiddenFrame::New1Click() {
    Process::startDetached(FEditorPath, {QStringLiteral("-N")});
}

void THiddenFrame::Open1Click() {
    FileDialog::Request request;
    request.mode = FileDialog::Mode::Open;
    request.caption = QStringLiteral("Quillbox 文書ファイルを開く");
    request.folder = m_defaultFolder;
    request.fileName = QStringLiteral("*.qxd");
    request.filters = {QStringLiteral("Quillbox Data File (*.qxd)")};
    request.defaultSuffix = QStringLiteral("qxd");
    request.showReadOnlyBox = true;
    request.readOnly = false;
    // The menus are taken away while the modal dialog runs and given back afterwards, whatever the
    // answer.
    OpenDialog1Show();
    const FileDialog::Response response = FileDialog::run(nullptr, request);
    OpenDialog1Close();
    if (response.accepted)
        OpenInEditor(response.path, response.readOnly);
}

void THiddenFrame::OpenDialog1Show() {
    m_dialogShowing = true;
    // Clicks then reach TrayIcon1MouseDown instead of popping a menu over the dialog.
    TrayIcon1->setLBPopupMenu(nullptr);
    TrayIcon1->setRBPopupMenu(nullptr);
}

void THiddenFrame::OpenDialog1Close() {
    m_dialogShowing = false;
    TrayIcon1->setLBPopupMenu(PopupMenu1);
    TrayIcon1->setRBPopupMenu(PopupMenu2);
}

// Returns whether the open dialog is running. A tray click or the hot key then only raises the
// dialog and beeps.
bool THiddenFrame::bringDialogForward() {
    if (!m_dialogShowing)
        return false;
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->raise();
        dialog->activateWindow();
    }
    beep();
    return true;
}

bool THiddenFrame::RegisterTrayHotKey(int shortCut) {
    const GlobalHotKey::Outcome outcome =
        m_hotKey->registerKey(static_cast<KeyCodes::ShortCut>(shortCut));
    if (outcome == GlobalHotKey::Outcome::Registered) {
        FHotKey = shortCut;
        return true;
    }
    // A failed key leaves FHotKey at 0, the same as no key.
    FHotKey = 0;
    // NotX11 is told as the platform having no global keys. Any other failure is told as the key
    // being taken by another program.
    const bool elsewhere = outcome == GlobalHotKey::Outcome::NotX11;
    // Boxes wait for the loop, so the end signals are heard while one shows.
    QTimer::singleShot(0, this, [elsewhere] {
        if (elsewhere)
            MessageBox::show(nullptr,
                             QStringLiteral("この環境ではシステム全体のホットキーを使えません。"),
                             QStringLiteral("QuillLoader"), MessageBox::Icon::Information);
        else
            MessageBox::show(
                nullptr,
                QStringLiteral(
                    "指定のホットキーを登録できませんでした。\r\nホットキーは他のアプリケー"
                    "ションで使われています。"),
                QStringLiteral("ホットキーの登録エラー"), MessageBox::Icon::Information);
    });
    return false;
}

void THiddenFrame::UnregisterTrayHotKey() {
    if (m_hotKey)
        m_hotKey->unregisterKey();
    FHotKey = 0;
}

void THiddenFrame::WMHotKey() {
    if (bringDialogForward())
        return;
    // The menu opens at the icon's corner, or at the cursor when the icon's place is unknown.
    PopupMenu1->popup(GetTrayMenuPoint());
}

// For example, with the icon at (1880,1050,24,24) in the work area (0,0,1920,1040): the right edge
// 1904 fits, so x = 1904. The bottom edge 1074 passes 1040, so y = 1050, the icon's top.
std::optional<QPoint> THiddenFrame::trayMenuPoint(const QRect& icon, const QRect& workArea) {
    // An empty geometry means no point, and GetTrayMenuPoint falls back to the cursor.
    if (icon.isEmpty())
        return std::nullopt;
    // Right and bottom as the edges past the last pixel.
    const int iconRight = icon.x() + icon.width(), iconBottom = icon.y() + icon.height();
    const int areaRight = workArea.x() + workArea.width(),
              areaBottom = workArea.y() + workArea.height();
    int x = iconRight > areaRight ? icon.x() : iconRight;
    int y = iconBottom > areaBottom ? icon.y() : iconBottom;
    // A negative coordinate is moved to 2.
    if (x < 0)
        x = 2;
    if (y < 0)
        y = 2;
    return QPoint(x, y);
}

QPoint THiddenFrame::GetTrayMenuPoint() const {
    const QRect icon = TrayIcon1->geometry();
    // The screen at the icon's centre is used, else the primary screen. With neither, the work
    // area is empty, which sends x and y to the icon's own corner.
    const QScreen* screen = QGuiApplication::screenAt(icon.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect();
    return trayMenuPoint(icon, workArea).value_or(QCursor::pos());
}

void THiddenFrame::TrayIcon1MouseDown() {
    // This is reached only when no menu pops up, as while the open dialog runs; the result is not
    // needed.
    bringDialogForward();
}

void THiddenFrame::OpenInEditor(const QString& fileName, bool readOnly) {
    // The editor takes only a path with "/" for a document, so a relative entry is as lost
    // as a missing one.
    if (!fileName.isEmpty() && QFileInfo(fileName).isAbsolute() && QFileInfo(fileName).isFile()) {
        QStringList arguments{QStringLiteral("-N")};
        // -R for read-only comes before the path, which is always the last argument.
        if (readOnly)
            arguments << QStringLiteral("-R");
        arguments << fileName;
        Process::startDetached(FEditorPath, arguments);
        return;
    }
    // An empty, relative or missing path, or a folder, gets a warning that names it.
    MessageBox::show(
        nullptr,
        QStringLiteral("指定されたファイルを開けませんでした。\r\nファイルが移動・削除されたか、"
                       "ネットワークが接続されていない可能性があります。\r\nFile: ") +
            fileName,
        QStringLiteral("ファイルエラー"), MessageBox::Icon::Warning);
}

void THiddenFrame::Exit2Click() {
    close();
}

void THiddenFrame::QuitAllClick() {
    // Only a false result from start brings up the box.
    if (m_quitAll->start(X11Windows::identityFor(FEditorPath)))
        return;
    MessageBox::show(nullptr, QStringLiteral("この環境では Quillbox のウィンドウを探せません。"),
                     QStringLiteral("QuillLoader"), MessageBox::Icon::Information);
}
