/*
 * Shrinks a window so that it fits, frame included, in its screen's available area, then moves the
 * frame's corner inside that area. The margins are the gaps between the frame and client
 * rectangles, so they are zero before the window manager frames the window.
 */
#include "ScreenFit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ScreenFit {

void fitIntoWorkArea(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is known once the window manager has framed the window; none before.
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QSize largest = area.size().shrunkBy(margins);
    const QSize size = client.size().boundedTo(largest);
    if (size != client.size())
        window->resize(size);
    const QSize framed = size.grownBy(margins);
    // The +1 is needed because QRect's right and bottom are inclusive: for an area from x 0 to
    // 1919, a framed width of 800 allows a left edge from 0 to 1120.
    const int left = std::clamp(frame.left(), area.left(), area.right() - framed.width() + 1);
    const int top = std::clamp(frame.top(), area.top(), area.bottom() - framed.height() + 1);
    if (left != frame.left() || top != frame.top())
        window->move(left, top);
}

} // namespace ScreenFit
