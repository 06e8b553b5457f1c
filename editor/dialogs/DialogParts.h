#pragma once

#include "Result.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QString>
#include <QWidget>

#include <utility>

class QLineEdit;
class TWinRoller;

// What the find and replace dialogs build alike.
namespace DialogParts {

// A hint's short part is the tooltip, its long part the status text.
template <typename Widget> Widget* hinted(Widget* widget, const char* hint, int helpContext) {
    const QString text = QString::fromUtf8(hint);
    widget->setToolTip(text.section(u'|', 0, 0));
    widget->setStatusTip(text.section(u'|', 1));
    widget->setProperty("helpContext", helpContext);
    return widget;
}

template <typename Widget> Widget* hinted(Widget* widget, const char* name, const char* hint, int helpContext) {
    widget->setObjectName(QLatin1String(name));
    return hinted(widget, hint, helpContext);
}

// An editable box over a search history: what is typed stays as typed (no completion
// from the history, whatever its case), at most 128 bytes of CP932.
QComboBox* makeHistoryBox(QWidget* parent, const char* name, const char* hint, int helpContext);

// A one-line text as typed or pasted keeps what CP932 holds and no line breaks; with a
// byte count, what was just inserted is cut back to whole characters that fit.
void keepTypedLine(QLineEdit* edit, size_t byteCount = 0);

// The error box for a settings file that could not be written.
void showWriteError(QWidget* parent, const QString& path, const Error& error);

// The four search options both dialogs offer, with their captions, hints and help.
struct OptionBoxes {
    QCheckBox* matchCase;
    QCheckBox* matchByte;
    QCheckBox* ignoreCRLF;
    QCheckBox* wholeWord;
};

inline OptionBoxes makeOptionBoxes(QWidget* parent) {
    const auto check = [parent](const char* name, const char* caption, const char* hint, int help) {
        return hinted(new QCheckBox(QString::fromUtf8(caption), parent), name, hint, help);
    };
    return {check("cbMatchCase", "大文字/小文字を区別する(&C)",
                  "大文字/小文字を区別して検索|大文字/小文字を区別して検索します", 154),
            check("cbMatchByte", "全角/半角を区別しない(&S)", "全角/半角を区別せずに検索|全角/半角を区別せずに検索します",
                  225),
            check("cbIgnoreCRLF", "改行/スペースを無視する(&L)",
                  "改行/スペースを無視して検索|改行/スペースを無視して検索します", 226),
            check("cbWholeWord", "単語単位で探す(&O)", "単語単位で検索|単語単位で検索します", 227)};
}

// The hidden menu's keys: Ctrl+PgUp rolls the dialog up, Ctrl+PgDn down.
template <typename Up, typename Down> void addRollKeys(QWidget* dialog, Up up, Down down) {
    const auto add = [dialog](const char* name, const char* caption, int key) {
        auto* item = new QAction(QLatin1String(caption), dialog);
        item->setObjectName(QLatin1String(name));
        item->setShortcut(QKeySequence(Qt::ControlModifier | key));
        dialog->addAction(item);
        return item;
    };
    QObject::connect(add("RollUp1", "RollUp", Qt::Key_PageUp), &QAction::triggered, dialog, std::move(up));
    QObject::connect(add("RollDn1", "RollDn", Qt::Key_PageDown), &QAction::triggered, dialog, std::move(down));
}

} // namespace DialogParts
