#pragma once

class QWidget;

// Keeps a window, frame included, inside the work area of the screen it is on: no bigger
// than the area and moved into it, so its edges and buttons can be reached.
namespace ScreenFit {

void fitIntoWorkArea(QWidget* window);

} // namespace ScreenFit
