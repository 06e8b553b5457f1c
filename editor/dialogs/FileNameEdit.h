#pragma once

#include "FileDialog.h"

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

// A file name that is chosen, not typed: a read-only box with a button beside it that
// opens the file dialog (Alt+Down in the box too), as the file-name edits of the
// original dialogs work.
class FileNameEdit : public QWidget {
    Q_OBJECT
public:
    explicit FileNameEdit(QWidget* parent);
    FileNameEdit(const FileNameEdit&) = delete;
    FileNameEdit& operator=(const FileNameEdit&) = delete;

    QString fileName() const;
    void setFileName(const QString& path);
    // What the dialog is asked; the file name is the box's at each opening.
    FileDialog::Request& dialogRequest() { return m_request; }
    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* button() const { return m_button; }

    // Opens the dialog and takes the chosen name.
    void openDialog();

Q_SIGNALS:
    void fileNameChanged(const QString& path);
    // Before the dialog opens, so a handler can still set its folder.
    void buttonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QToolButton* m_button;
    FileDialog::Request m_request;
};
