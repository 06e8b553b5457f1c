#pragma once

#include <QAction>
#include <QKeySequence>
#include <QString>
#include <QWidget>

#include <utility>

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
