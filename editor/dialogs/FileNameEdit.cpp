/*
 * A file-name box that the user fills only through the file dialog. A read-only line edit and a
 * tool button share a row with no margins. The button and Alt+Down in the edit both call
 * openDialog, which emits buttonClicked, runs the dialog from a copy of the stored request and
 * writes back an accepted, non-empty path. The edit's textChanged is forwarded as fileNameChanged,
 * so a chosen path reaches listeners too.
 */
#include "FileNameEdit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

FileNameEdit::FileNameEdit(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setReadOnly(true);
    m_edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_button = new QToolButton(this);
    m_button->setIcon(QIcon(QStringLiteral(":/icons/glyph-open.svg")));
    // The button takes no focus, so Tab stays on the edit; Alt+Down serves the keyboard instead.
    m_button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    // A label's access key only focuses a buddy that takes the focus itself.
    setFocusPolicy(m_edit->focusPolicy());
    // Save is the default mode; callers change it through dialogRequest.
    m_request.mode = FileDialog::Mode::Save;
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &FileNameEdit::fileNameChanged);
    connect(m_button, &QToolButton::clicked, this, &FileNameEdit::openDialog);
}

QString FileNameEdit::fileName() const {
    return m_edit->text();
}

void FileNameEdit::setFileName(const QString& path) {
    m_edit->setText(path);
}

void FileNameEdit::openDialog() {
    Q_EMIT buttonClicked();
    // Working on a copy leaves the stored request's own file name in place. An empty box keeps
    // whatever name the request holds.
    FileDialog::Request request = m_request;
    if (!fileName().isEmpty())
        request.fileName = fileName();
    const FileDialog::Response response = FileDialog::run(window(), request);
    // A cancelled dialog, or an empty path, leaves the box as it was.
    if (response.accepted && !response.path.isEmpty())
        setFileName(response.path);
}

bool FileNameEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked off, so Alt with the keypad's Down arrow opens the dialog too.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier) {
            openDialog();
            // The key is consumed, so the line edit does not also act on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
