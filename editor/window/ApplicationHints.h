#pragma once

class QWidget;

// The application's hint switch and delay: tool tips shown or swallowed program-wide,
// each after the delay the options set.
namespace ApplicationHints {

void setShowHint(bool shown);
bool showHint();
// Milliseconds the mouse rests before a tool tip shows.
void setHintPause(int milliseconds);
int hintPause();
// The tool tips this widget receives follow a switch of their own, so hints off spares them.
void exempt(QWidget* widget);

} // namespace ApplicationHints
