#pragma once

#include <QString>

// A menu caption made from what the user wrote (a file name, a template name, a
// title): every "&" doubled, so it shows as typed and never becomes an access key.
QString menuTextOf(const QString& userText);
