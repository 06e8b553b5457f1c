#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class IniFile;
class QAction;
class QCloseEvent;
class QMenu;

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

    void PopupMenu1Popup();
    void New1Click();
    void Open1Click();
    void RecentFileClick(const QString& fileName, bool readOnly);
    void OpenInEditor(const QString& fileName, bool readOnly);
    void Exit2Click();

Q_SIGNALS:
    // The close was accepted and written: the program is to end.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    bool FormCloseQuery();
    void buildMenus();

    std::unique_ptr<IniFile> m_ini;
    QString FEditorPath;
    QString m_defaultFolder;
    int FHotKey = 0;
    bool m_dialogShowing = false;

    QMenu* PopupMenu1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* N1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* QuitAll = nullptr;
    QAction* N4 = nullptr;
    QAction* Exit2 = nullptr;
};
