#include "Unit1.h"

#include "Beep.h"
#include "Cp932Codec.h"
#include "FileDialog.h"
#include "IniFile.h"
#include "MenuText.h"
#include "MessageBox.h"
#include "Process.h"
#include "SettingsSchema.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>

#include <utility>

THiddenFrame::THiddenFrame(QString settingsPath, QString editorPath)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_ini(std::make_unique<IniFile>(std::move(settingsPath))),
      FEditorPath(std::move(editorPath)) {
    setObjectName(QStringLiteral("HiddenFrame"));
    setWindowTitle(QStringLiteral("QuillLoader"));
    buildMenus();
    FormCreate();
}

THiddenFrame::~THiddenFrame() = default;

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
    QuitAll = PopupMenu2->addAction(QStringLiteral("すべての Quillbox を終了"));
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
    FHotKey =
        SettingsSchema::readInteger(*m_ini, "Quillbox", "HotKey", SettingsSchema::Reader::Loader);
    const std::string handle = Handle().toStdString();
    // A settings file that cannot be written leaves the loader running unannounced.
    (void)m_ini->update([&handle](IniDocument& doc) {
        doc.setValue("Quillbox", "Loaded", "1");
        doc.setValue("Quillbox", "Handle", handle);
    });
}

QString THiddenFrame::Handle() const {
    return QString::number(winId());
}

bool THiddenFrame::FormCloseQuery() {
    (void)m_ini->update([](IniDocument& doc) {
        doc.setValue("Quillbox", "Loaded", "0");
        doc.setValue("Quillbox", "Handle", "0");
    });
    return true;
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
    for (qsizetype i = 3; i < actions.size(); ++i) {
        PopupMenu1->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    const std::vector<std::string> files = SettingsSchema::readFileMru(*m_ini);
    for (size_t i = 0; i < files.size(); ++i) {
        const QString path = Cp932Codec::decode(files[i]);
        QAction* item =
            PopupMenu1->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(menuTextOf(path)));
        item->setData(path);
        connect(item, &QAction::triggered, this, [this, path] {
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
    m_dialogShowing = true;
    const FileDialog::Response response = FileDialog::run(nullptr, request);
    m_dialogShowing = false;
    if (response.accepted)
        OpenInEditor(response.path, response.readOnly);
}

void THiddenFrame::OpenInEditor(const QString& fileName, bool readOnly) {
    // The editor takes only a path with "/" for a document, so a relative entry is as lost
    // as a missing one.
    if (!fileName.isEmpty() && QFileInfo(fileName).isAbsolute() && QFileInfo(fileName).isFile()) {
        QStringList arguments{QStringLiteral("-N")};
        if (readOnly)
            arguments << QStringLiteral("-R");
        arguments << fileName;
        Process::startDetached(FEditorPath, arguments);
        return;
    }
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
