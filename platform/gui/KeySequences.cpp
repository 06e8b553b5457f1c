#include "KeySequences.h"

namespace KeyCodes {

// Converts a shortcut through toQt and gives an empty sequence when Qt's key is unknown.
QKeySequence toKeySequence(ShortCut shortCut) {
    const QKeyCombination combination = toQt(shortCut);
    return combination.key() == Qt::Key_unknown ? QKeySequence() : QKeySequence(combination);
}

} // namespace KeyCodes
