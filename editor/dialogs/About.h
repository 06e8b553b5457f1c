#pragma once

#include <QDialog>
#include <QString>

class QColor;
class QLabel;
class QPushButton;
class QWidget;

// The version box: frameless, with a grey shadow, the program's icon, name and version.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(QWidget* parent, const QColor& background);

    // "Version " and the version compiled in; "Version: Error" when there is none.
    static QString versionText(const QString& version);

    QLabel* VersionInfo = nullptr;
    QPushButton* Button1 = nullptr;
};
