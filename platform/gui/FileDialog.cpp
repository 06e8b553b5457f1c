#include "FileDialog.h"

#include "FileNameIconProvider.h"
#include "MessageBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QPointer>
#include <QSortFilterProxyModel>

namespace FileDialog {
namespace {

Responder& responder() {
    static Responder instance;
    return instance;
}

// One for every dialog, for the life of the program: a dialog does not own its provider,
// and its model may still ask it while the dialog goes.
QAbstractFileIconProvider* iconProvider() {
    static FileNameIconProvider* const instance = new FileNameIconProvider;
    return instance;
}

// Linux executables carry no extension a name filter could pick: the permission decides.
class ExecutablesFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setActive(bool active) {
        m_active = active;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (!m_active)
            return true;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }

private:
    bool m_active = true;
};

// A save dialog takes a name only in a folder that is there: a file typed into a folder
// that is not would fail only later, when it is written.
class SaveFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (acceptMode() == AcceptSave && !chosen.isEmpty()) {
            const QFileInfo file(chosen.first());
            if (!file.isDir() && !QFileInfo(file.absolutePath()).isDir()) {
                MessageBox::show(this,
                                 QDir::toNativeSeparators(chosen.first()) +
                                     QStringLiteral("\r\nパスが存在しません。\r\nパスが正しいかどうか確認してください。"),
                                 windowTitle(), MessageBox::Icon::Warning);
                return;
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

void setResponder(Responder r) {
    responder() = std::move(r);
}

Response run(QWidget* parent, const Request& request) {
    if (responder())
        return responder()(request);

    // A folder that is gone would be taken for a file name: start in what is left of it.
    QString folder = request.folder;
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).path();
        if (up == folder)
            break;
        folder = up;
    }
    QPointer<QFileDialog> dialog = new SaveFileDialog(parent, request.caption, folder);
    // Before anything names a file: the list must never read one to draw it.
    dialog->setIconProvider(iconProvider());
    // Our own dialog, so the read-only box can sit in it.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    switch (request.mode) {
    case Mode::Open:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case Mode::Save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        break;
    case Mode::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (!request.filters.isEmpty()) {
        dialog->setNameFilters(request.filters);
        if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
            dialog->selectNameFilter(request.filters[request.filterIndex]);
    }
    if (request.executablesOnly && !request.filters.isEmpty()) {
        auto* filter = new ExecutablesFilter(dialog);
        dialog->setProxyModel(filter);
        const QString first = request.filters.constFirst();
        filter->setActive(dialog->selectedNameFilter() == first);
        QObject::connect(
            dialog, &QFileDialog::filterSelected, filter,
            [filter, first](const QString& chosen) { filter->setActive(chosen == first); });
    }
    if (!request.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog->selectFile(request.fileName);

    QCheckBox* readOnlyBox = nullptr;
    if (request.showReadOnlyBox) {
        readOnlyBox = new QCheckBox(QStringLiteral("読み取り専用ファイルとして開く(&R)"), dialog);
        readOnlyBox->setChecked(request.readOnly);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
            grid->addWidget(readOnlyBox, grid->rowCount(), 0, 1, grid->columnCount());
    }

    Response response;
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return response;
    if (accepted && !dialog->selectedFiles().isEmpty()) {
        response.accepted = true;
        response.path = dialog->selectedFiles().constFirst();
        response.readOnly = readOnlyBox && readOnlyBox->isChecked();
        response.filterIndex =
            static_cast<int>(request.filters.indexOf(dialog->selectedNameFilter()));
    }
    dialog->deleteLater();
    return response;
}

ScriptedResponder::ScriptedResponder()
    : ScriptedReplies(setResponder, [](const Request&, std::optional<Response> next) {
          return next.value_or(Response{});
      }) {}

} // namespace FileDialog
