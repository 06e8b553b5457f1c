/*
 * Returns a copy of the user's text with each ampersand doubled.
 */
#include "MenuText.h"

QString menuTextOf(const QString& userText) {
    QString text = userText;
    text.replace(u'&', QStringLiteral("&&"));
    return text;
}
