#pragma once

// The default beep of a command that has nothing to do. Counted, so tests can see it.
void beep();
int beepCount();
