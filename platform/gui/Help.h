#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <vector>

class QAbstractButton;
class QTextBrowser;
class QWidget;

// The help system: numbered topics are pages help/<n>.html among the shipped files,
// shown in one help window; a pop-up topic is the same page as What's This text.
namespace Help {

struct TopicEntry {
    int context;
    QString title;
};

// The page of a topic; empty when none is shipped.
QString topicPath(int context);
// Every shipped topic, by number, with the title of its page.
std::vector<TopicEntry> topics();
// The topics whose title or text holds `filter` (case-insensitive); all for an empty filter.
std::vector<TopicEntry> filterTopics(const std::vector<TopicEntry>& all, const QString& filter);

// Opens the help window at the topic, or raises it there when it is open.
void topic(int context);
// The topic as What's This text at a global position; returns the text shown (empty
// when the topic has no page, and then nothing shows).
QString popup(int context, QPoint globalPos);
// The topic's text for a control's What's This help: the page's body, up to its first
// <hr> when it has one (what follows shows only in the help window).
QString popupText(int context);
// Gives every child of `dialog` that has a "helpContext" property its topic as
// What's This text, so the caption's help button and Shift+F1 show it.
void attachPopups(QWidget* dialog);
// Gives the same controls the dialogs' pop-up menu of one item, "ヘルプ(&W)", which shows
// the control's topic as a pop-up where the menu was asked for.
void addHelpMenus(QWidget* dialog);
// F1 in `dialog`, unless its focused control takes the key: what its Help button does
// when it has one, else the topic of the focused control's help context, or of the
// nearest one around it up to the dialog's own. The help window opened so is usable
// while a modal dialog stays open (see topic()).
void addHelpKey(QWidget* dialog, QAbstractButton* helpButton = nullptr);
// The finder: the list of topics with a filter box; a chosen topic opens in the help window.
void finder();

// The windows while they are open, and the topic shown (for tests).
QWidget* helpWindow();
QTextBrowser* browser();
QWidget* finderWindow();
int shownTopic();
// Closes both windows.
void closeAll();

} // namespace Help
