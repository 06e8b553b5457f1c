#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class IniFile;
class QAction;
class GlobalHotKey;
class EditorQuitter;
class QCloseEvent;
class QMenu;
class TTrayIcon;
class DeleteRequestFilter;

// The loader's form: never shown; it owns the menus and announces the loader in the
// shared settings file while it lives.
class THiddenFrame : public QWidget {
    Q_OBJECT

public:
    // editorPath: the editor started by the menus.
    THiddenFrame(QString settingsPath, QString editorPath);
    ~THiddenFrame() override;
    THiddenFrame(const THiddenFrame&) = delete;
    THiddenFrame& operator=(const THiddenFrame&) = delete;

    // The window the editor sends its close request to, as the settings file names it.
    QString Handle() const;
    const QString& editorPath() const { return FEditorPath; }
    QMenu* popupMenu1() const { return PopupMenu1; }
    QMenu* popupMenu2() const { return PopupMenu2; }
    TTrayIcon* trayIcon1() const { return TrayIcon1; }

    void PopupMenu1Popup();
    void New1Click();
    void Open1Click();
    void RecentFileClick(const QString& fileName, bool readOnly);
    void OpenInEditor(const QString& fileName, bool readOnly);
    void Exit2Click();
    void QuitAllClick();
    void TrayIcon1MouseDown();
    void WMHotKey();
    QPoint GetTrayMenuPoint() const;
    int hotKey() const { return FHotKey; }

    // Where the left menu pops up for the hot key: beside the icon on the side away from
    // the screen's edge; empty icon geometry: nowhere known.
    static std::optional<QPoint> trayMenuPoint(const QRect& icon, const QRect& workArea);

Q_SIGNALS:
    // The close was accepted and written: the program is to end.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    bool FormCloseQuery();
    // Loaded=0, Handle=0; once, from whichever end comes first.
    void WriteUnloaded();
    // A close request from another program, heard even while a modal box blocks the frame.
    void DeleteRequested();
    void buildMenus();
    void OpenDialog1Show();
    void OpenDialog1Close();
    // While the open dialog shows, the icon and the hot key only bring it forward.
    bool bringDialogForward();
    bool RegisterTrayHotKey(int shortCut);
    void UnregisterTrayHotKey();

    std::unique_ptr<IniFile> m_ini;
    QString FEditorPath;
    QString m_defaultFolder;
    int FHotKey = 0;
    bool m_dialogShowing = false;
    bool m_unloadedWritten = false;
    std::unique_ptr<DeleteRequestFilter> m_deleteFilter;

    TTrayIcon* TrayIcon1 = nullptr;
    GlobalHotKey* m_hotKey = nullptr;
    EditorQuitter* m_quitAll = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* N1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* QuitAll = nullptr;
    QAction* N4 = nullptr;
    QAction* Exit2 = nullptr;
};
