#pragma once

#include <functional>
#include <initializer_list>

class QObject;

// Signals that ask a program to end (a logout, kill, a terminal), turned into a call on
// the event loop, where a window may ask its questions. Caught from the first call on: a
// signal that comes before anyone listens waits until then.
namespace EndSignals {

// Catches these signals from now on, once for the process.
void catchSignals(std::initializer_list<int> signalNumbers);
// Calls onSignal on the event loop for each batch of caught signals while context lives.
void whenCaught(QObject* context, std::function<void()> onSignal);

} // namespace EndSignals
