/*
 * Runs the help system on a few file-level pointers: one help window with its text browser, and
 * one finder window. Each window is made on first need and deleted when closed, and QPointer makes
 * the globals read null afterwards. A topic number names a page file, and that page feeds the help
 * window, the What's This pop-ups (its body up to the first rule) and the finder's title and text
 * search. topic() first re-parents the help window onto any open modal dialog through OwnerWatch,
 * then loads the page and raises the window. The dialog helpers read each child's "helpContext"
 * property to wire pop-ups, context menus and F1.
 */
#include "Help.h"

#include "ProgramPaths.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <algorithm>

namespace Help {
namespace {

// Null again once the closed window's WA_DeleteOnClose deletion has run; topic() checks this to
// build a new one.
QPointer<QWidget> g_window;
QPointer<QTextBrowser> g_browser;
QPointer<QWidget> g_finder;
// The topic last asked for, or last reached by a numbered link in the browser; shownTopic()
// reports it only while the window exists.
int g_shown = 0;

QString helpFolder() {
    return ProgramPaths::shippedFile(QStringLiteral("help"));
}

// An empty path gives an empty string without touching the file system, and an unreadable file
// reads as empty too, which callers take as no page; the bytes are decoded as UTF-8.
QString readPage(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Takes the first title element, matched lazily and across lines; a page with none gives an empty
// string, which topics() replaces by the topic number.
QString titleOf(const QString& html) {
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    return title.match(html).captured(1).trimmed();
}

// What a pop-up shows: the page's body, without its head.
QString bodyOf(const QString& html) {
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    // The match is greedy, so everything up to the last closing body tag is kept; a page with no
    // body element is returned whole.
    const QRegularExpressionMatch match = body.match(html);
    return match.hasMatch() ? match.captured(1).trimmed() : html.trimmed();
}

// A page's topic is the base of its file name as a whole number: "12.html" gives 12, while
// "intro.html" or "12.old.html" fail to parse and give 0, which every caller treats as no topic.
int contextOfPath(const QString& path) {
    bool ok = false;
    const int context = QFileInfo(path).completeBaseName().toInt(&ok);
    return ok ? context : 0;
}

// Records the topic before loading, so shownTopic() reports it even when its page is missing; for
// a real page the window title is set later by the sourceChanged handler.
void showPage(int context) {
    const QString path = topicPath(context);
    g_shown = context;
    if (path.isEmpty()) {
        // Not a failure the user can act on: say which topic is missing, in the window itself.
        g_browser->setHtml(
            QStringLiteral("<p>トピック %1 のヘルプは見つかりませんでした。</p>").arg(context));
        g_window->setWindowTitle(QStringLiteral("Quillbox ヘルプ"));
        return;
    }
    g_browser->setSource(QUrl::fromLocalFile(path));
}

void makeWindow() {
    // A top-level window with no parent, so it outlives the dialog that asked for it; OwnerWatch
    // may later give it a dialog as owner.
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("HelpWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Quillbox ヘルプ"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* browser = new QTextBrowser(window);
    browser->setObjectName(QStringLiteral("HelpBrowser"));
    browser->setOpenExternalLinks(true);
    const QString folder = helpFolder();
    // With the help folder as search path, relative links between pages resolve there.
    if (!folder.isEmpty())
        browser->setSearchPaths({folder});
    layout->addWidget(browser);
    QObject::connect(
        browser, &QTextBrowser::sourceChanged, window, [window, browser](const QUrl& url) {
            // Links followed inside the browser move the shown topic along when they lead to a
            // numbered page; other pages keep the last number, and the title follows the loaded
            // page's own title.
            if (const int context = contextOfPath(url.path()))
                g_shown = context;
            const QString title = browser->documentTitle();
            window->setWindowTitle(title.isEmpty() ? QStringLiteral("Quillbox ヘルプ")
                                                   : title + QStringLiteral(" - Quillbox ヘルプ"));
        });
    window->resize(640, 480);
    // Beside the window that asked, not wherever the window manager puts a new one.
    if (const QWidget* asking = QApplication::activeWindow()) {
        const QRect screen = asking->screen()->availableGeometry();
        QRect place(QPoint(), window->size());
        place.moveCenter(asking->frameGeometry().center() + QPoint(120, 80));
        // Clamps the window's corner into the screen's free area; std::max keeps the upper bound
        // no lower than the lower one when the window is wider or taller than the screen, so the
        // corner then sticks to the left or top edge. On an area from x 0 to 1919, a 640-wide
        // window can start at most at 1279.
        place.moveLeft(std::clamp(place.left(), screen.left(),
                                  std::max(screen.left(), screen.right() - place.width())));
        place.moveTop(std::clamp(place.top(), screen.top(),
                                 std::max(screen.top(), screen.bottom() - place.height())));
        window->move(place.topLeft());
    }
    // Stored only once the window is fully built, so a null g_window means no window exists.
    g_window = window;
    g_browser = browser;
}

// The list of the finder, filled from the topics that hold the filter.
class FinderWindow : public QWidget {
public:
    // Reads the topic list once, at creation; pages added later show only in a new finder.
    FinderWindow() : QWidget(nullptr, Qt::Window), m_all(topics()) {
        setObjectName(QStringLiteral("HelpFinder"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("トピックの検索"));
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringLiteral("検索する語句(&S)："), this);
        m_filter = new QLineEdit(this);
        m_filter->setObjectName(QStringLiteral("FilterEdit"));
        label->setBuddy(m_filter);
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("TopicList"));
        layout->addWidget(label);
        layout->addWidget(m_filter);
        layout->addWidget(m_list, 1);
        // Every edit of the filter refills the list from m_all.
        connect(m_filter, &QLineEdit::textChanged, this, &FinderWindow::refill);
        connect(m_list, &QListWidget::itemActivated, this,
                [](const QListWidgetItem* item) { topic(item->data(Qt::UserRole).toInt()); });
        m_filter->installEventFilter(this);
        refill();
        resize(360, 420);
    }

protected:
    // Up, Down and Enter in the filter box walk and choose in the list.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_filter && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // Moves one row up or down within the list: Up on row 0 stays at 0, and an empty
                // list bounds the row at 0. The key is consumed, so the caret in the box does not
                // move.
                const int row = std::clamp(m_list->currentRow() + (key == Qt::Key_Up ? -1 : 1), 0,
                                           std::max(0, m_list->count() - 1));
                m_list->setCurrentRow(row);
                return true;
            }
            // Enter with no row selected falls through to the line edit.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentItem()) {
                topic(m_list->currentItem()->data(Qt::UserRole).toInt());
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    void refill() {
        m_list->clear();
        for (const TopicEntry& entry : filterTopics(m_all, m_filter->text())) {
            auto* item = new QListWidgetItem(entry.title, m_list);
            item->setData(Qt::UserRole, entry.context);
        }
        // Selecting the top row lets Enter open the first match without pressing Down first.
        if (m_list->count() > 0)
            m_list->setCurrentRow(0);
    }

    std::vector<TopicEntry> m_all;
    QLineEdit* m_filter = nullptr;
    QListWidget* m_list = nullptr;
};

} // namespace

QString topicPath(int context) {
    // Numbers of zero or below have no page and give an empty path without a lookup.
    if (context <= 0)
        return {};
    return ProgramPaths::shippedFile(QStringLiteral("help/%1.html").arg(context));
}

std::vector<TopicEntry> topics() {
    std::vector<TopicEntry> entries;
    const QString folder = helpFolder();
    if (folder.isEmpty())
        return entries;
    for (const QFileInfo& page :
         QDir(folder).entryInfoList({QStringLiteral("*.html")}, QDir::Files)) {
        // Only *.html files whose base name is a positive number become topics; each page is read
        // once, for its title.
        const int context = contextOfPath(page.fileName());
        if (context <= 0)
            continue;
        const QString title = titleOf(readPage(page.filePath()));
        entries.push_back({context, title.isEmpty() ? QString::number(context) : title});
    }
    // Ordered by title, with ties broken by number; QString's operator< compares code units, not
    // by locale.
    std::sort(entries.begin(), entries.end(), [](const TopicEntry& a, const TopicEntry& b) {
        return a.title == b.title ? a.context < b.context : a.title < b.title;
    });
    return entries;
}

// Blanks around the filter are ignored, and an all-blank filter keeps every topic. A title hit is
// enough; otherwise the page is read from disk on every call and its body is turned into plain
// text, so tags never match. The finder makes such a call on each keystroke.
std::vector<TopicEntry> filterTopics(const std::vector<TopicEntry>& all, const QString& filter) {
    const QString wanted = filter.trimmed();
    if (wanted.isEmpty())
        return all;
    std::vector<TopicEntry> kept;
    for (const TopicEntry& entry : all) {
        if (entry.title.contains(wanted, Qt::CaseInsensitive)) {
            kept.push_back(entry);
            continue;
        }
        const QString text =
            QTextDocumentFragment::fromHtml(bodyOf(readPage(topicPath(entry.context))))
                .toPlainText();
        if (text.contains(wanted, Qt::CaseInsensitive))
            kept.push_back(entry);
    }
    return kept;
}

namespace {

// A modal dialog blocks every window but its own: the help asked for while one is open
// becomes a window of that dialog, and goes back to the one under it, or to none, once
// the dialog hides.
class OwnerWatch : public QObject {
public:
    // Parented to the help window, so the watch is deleted along with it.
    OwnerWatch(QWidget* window, QWidget* owner) : QObject(window), m_window(window), m_owner(owner) {
        owner->installEventFilter(this);
    }

    // Returns at once when the owner is unchanged. Otherwise the previous watch stops filtering
    // and is deleted later, since it may be inside its own eventFilter when this runs. Reparenting
    // with Qt::Window hides the widget and may move it, hence the saved geometry and the show
    // afterwards. A null owner leaves the window ownerless, with no watch.
    static void keepWith(QWidget* window, QWidget* owner) {
        if (window->parentWidget() == owner)
            return;
        if (OwnerWatch* watch = current()) {
            if (watch->m_owner)
                watch->m_owner->removeEventFilter(watch);
            watch->deleteLater();
            current() = nullptr;
        }
        const bool wasVisible = window->isVisible();
        const QRect place = window->geometry();
        window->setParent(owner, Qt::Window);
        window->setGeometry(place);
        if (owner)
            current() = new OwnerWatch(window, owner);
        if (wasVisible)
            window->show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // At once: a dialog closed is often deleted next, with its windows.
        if (watched == m_owner && event->type() == QEvent::Hide && !event->spontaneous()) {
            // Only hides the program makes count; a spontaneous hide from the window system, such
            // as minimizing, leaves the help window attached. If the closing dialog still reports
            // as the active modal widget, the help window goes ownerless rather than back to it.
            QWidget* next = QApplication::activeModalWidget(); // the dialog under it, if any
            keepWith(m_window, next == m_owner ? nullptr : next);
        }
        // Never consumes the event, so the dialog hides as usual.
        return false;
    }

private:
    // The one live watch, shared by every call; QPointer clears it when the help window, and with
    // it the watch, is deleted.
    static QPointer<OwnerWatch>& current() {
        static QPointer<OwnerWatch> watch;
        return watch;
    }

    QWidget* m_window;
    QPointer<QWidget> m_owner;
};

} // namespace

void topic(int context) {
    if (!g_window)
        makeWindow();
    // Re-parents before showing, so the window opens as a window of whichever modal dialog is open
    // now, or of none.
    OwnerWatch::keepWith(g_window, QApplication::activeModalWidget());
    showPage(context);
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
}

QString popupText(int context) {
    const QString html = readPage(topicPath(context));
    if (html.isEmpty())
        return {};
    // A page longer than a pop-up holds its details below a rule; the pop-up stops there.
    static const QRegularExpression rule(QStringLiteral("<hr\\b[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString body = bodyOf(html);
    // A missing or empty page gives an empty string. Example: the body "<p>A</p><hr
    // class=x><p>B</p>" gives "<p>A</p>"; a body with no rule is returned whole.
    const qsizetype end = body.indexOf(rule);
    return end < 0 ? body : body.left(end).trimmed();
}

QString popup(int context, QPoint globalPos) {
    const QString text = popupText(context);
    // An empty text shows nothing, so callers can test the returned string to know whether
    // anything appeared.
    if (!text.isEmpty())
        QWhatsThis::showText(globalPos, text);
    return text;
}

void attachPopups(QWidget* dialog) {
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        const int context = control->property("helpContext").toInt();
        // Text a control already has is kept; a topic with no page leaves it empty.
        if (context > 0 && control->whatsThis().isEmpty())
            control->setWhatsThis(popupText(context));
    }
}

void addHelpMenus(QWidget* dialog) {
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        const int context = control->property("helpContext").toInt();
        // Controls with any other menu policy keep their own menu handling.
        if (context <= 0 || control->contextMenuPolicy() != Qt::DefaultContextMenu)
            continue;
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(control, &QWidget::customContextMenuRequested, control,
                         [control, context](QPoint at) {
                             // A new menu for each request, owned by the control and deleted when
                             // it closes.
                             auto* menu = new QMenu(control);
                             menu->setObjectName(QStringLiteral("PopupMenu1"));
                             menu->setAttribute(Qt::WA_DeleteOnClose);
                             // The position is taken when the menu opens, so the pop-up appears
                             // where the menu was asked for, not where the item was clicked.
                             const QPoint globalPos = control->mapToGlobal(at);
                             QAction* item = menu->addAction(QStringLiteral("ヘルプ(&W)"));
                             item->setObjectName(QStringLiteral("Help1"));
                             QObject::connect(item, &QAction::triggered, control,
                                              [context, globalPos] { popup(context, globalPos); });
                             menu->popup(globalPos);
                         });
    }
}

void addHelpKey(QWidget* dialog, QAbstractButton* helpButton) {
    auto* key = new QAction(dialog);
    key->setObjectName(QStringLiteral("HelpKey"));
    key->setShortcut(QKeySequence(Qt::Key_F1));
    // With window context, F1 fires from any child of the dialog's window unless the focused
    // widget takes the key itself.
    key->setShortcutContext(Qt::WindowShortcut);
    dialog->addAction(key);
    // Guarded, so that after the button is deleted F1 falls back to the walk over help contexts.
    const QPointer<QAbstractButton> button(helpButton);
    QObject::connect(key, &QAction::triggered, dialog, [dialog, button] {
        if (button) {
            button->click(); // a disabled button does nothing, as when clicked
            return;
        }
        // Walks from the focused control outward, and the first positive helpContext wins. The
        // walk stops at the dialog, so widgets around it are never asked; with no context
        // anywhere, F1 does nothing.
        const QWidget* control = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        for (; control; control = control->parentWidget()) {
            if (const int context = control->property("helpContext").toInt(); context > 0) {
                topic(context);
                return;
            }
            if (control == dialog)
                return;
        }
    });
}

void finder() {
    // One finder at a time: a second call only raises the one that is open.
    if (!g_finder)
        g_finder = new FinderWindow;
    g_finder->show();
    g_finder->raise();
    g_finder->activateWindow();
}

QWidget* helpWindow() {
    return g_window;
}
QTextBrowser* browser() {
    return g_browser;
}
QWidget* finderWindow() {
    return g_finder;
}
int shownTopic() {
    // Gives 0 once the help window is gone, although g_shown keeps its last value.
    return g_window ? g_shown : 0;
}

void closeAll() {
    // Closing sets off each window's WA_DeleteOnClose deletion; once it has run, the accessors
    // return null. Any What's This text still shown is hidden as well.
    if (g_window)
        g_window->close();
    if (g_finder)
        g_finder->close();
    QWhatsThis::hideText();
}

} // namespace Help
