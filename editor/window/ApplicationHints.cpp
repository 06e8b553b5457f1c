/*
 * Turns tool tips on and off program-wide and sets how long they wait. An event filter on the
 * application swallows tool tip events while hints are off, except those sent to widgets in its
 * exempt list. A proxy style wrapped around the style in force answers Qt's wake-up delay query.
 * Both are made on first use, and the style is found again later by its type.
 */
#include "ApplicationHints.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// Swallows every tool tip while hints are off, except those of the exempt widgets.
class HintFilter : public QObject {
public:
    using QObject::QObject;

    bool shown = true;
    std::vector<QPointer<QWidget>> exempt;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (shown || event->type() != QEvent::ToolTip)
            return false;
        // Returning true swallows the event, so the tip is dropped unless the watched object is
        // one of the exempt widgets.
        return std::none_of(
            exempt.begin(), exempt.end(),
            [watched](const QPointer<QWidget>& widget) { return widget == watched; });
    }
};

// Qt asks the style how long the mouse must rest before a tool tip shows.
class HintStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int wakeUpDelay = 300;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay)
            return wakeUpDelay;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

HintFilter* filter() {
    // The filter is a child of qApp, so the QPointer goes null with the application. Before any
    // QApplication exists the result is null, and showHint then reports hints as shown.
    static QPointer<HintFilter> instance;
    if (!instance && qApp) {
        instance = new HintFilter(qApp);
        qApp->installEventFilter(instance);
    }
    return instance;
}

HintStyle* hintStyle() {
    // An installed HintStyle is reused, so repeated calls never stack one proxy on another.
    if (auto* style = dynamic_cast<HintStyle*>(QApplication::style()))
        return style;
    // The same look as before, under the proxy: a fresh copy of the style in force.
    const QString name = QApplication::style() ? QApplication::style()->name() : QString();
    auto* style = new HintStyle(name.isEmpty() ? nullptr : QStyleFactory::create(name));
    QApplication::setStyle(style);
    return style;
}

} // namespace

namespace ApplicationHints {

void setShowHint(bool shown) {
    HintFilter* hints = filter();
    if (!hints || hints->shown == shown)
        return;
    hints->shown = shown;
    // The filter stops only tips still to come, so a tip already showing is hidden here.
    if (!shown)
        QToolTip::hideText();
}

bool showHint() {
    const HintFilter* hints = filter();
    return !hints || hints->shown;
}

void setHintPause(int milliseconds) {
    // A negative pause is clamped, so -50 becomes 0.
    hintStyle()->wakeUpDelay = std::max(0, milliseconds);
}

int hintPause() {
    // The answer comes through the style, so before any setHintPause it is the plain style's own
    // delay.
    return QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
}

void exempt(QWidget* widget) {
    HintFilter* hints = filter();
    if (!hints || !widget)
        return;
    // Destroyed widgets are pruned first, and the find below keeps each widget in the list only
    // once.
    std::erase_if(hints->exempt, [](const QPointer<QWidget>& kept) { return kept.isNull(); });
    if (std::find(hints->exempt.begin(), hints->exempt.end(), widget) == hints->exempt.end())
        hints->exempt.emplace_back(widget);
}

} // namespace ApplicationHints
