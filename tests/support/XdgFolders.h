#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <string>

// A home and XDG tree of a test's own for the life of the object: HOME, the user's data
// and config folders, and one system data folder standing in for /usr/share. The
// variables it changes are restored afterwards.
class XdgFolders {
public:
    XdgFolders() {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"})
            m_saved[name] = qgetenv(name);
        qputenv("HOME", QFile::encodeName(home()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(systemData()));
        QDir().mkpath(home());
        QDir().mkpath(systemData());
    }
    ~XdgFolders() {
        for (const auto& [name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name.c_str());
            else
                qputenv(name.c_str(), value);
        }
    }
    XdgFolders(const XdgFolders&) = delete;
    XdgFolders& operator=(const XdgFolders&) = delete;

    bool isValid() const { return m_root.isValid(); }
    QString root() const { return m_root.path(); }
    QString home() const { return m_root.filePath(QStringLiteral("home")); }
    QString dataHome() const { return home() + QStringLiteral("/.local/share"); }
    QString configHome() const { return home() + QStringLiteral("/.config"); }
    QString systemData() const { return m_root.filePath(QStringLiteral("usr/share")); }

private:
    QTemporaryDir m_root;
    std::map<std::string, QByteArray> m_saved;
};
