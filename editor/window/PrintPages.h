#pragma once

#include <QByteArray>
#include <QString>

class QFont;

// The exported text laid out on A4 pages as a PDF, in the given font, for a print spooler
// (lp, lpr) whose own text filter has no Japanese glyphs: each line wrapped to the page,
// a new page at each form feed.
namespace PrintPages {

QByteArray pdfOf(const QString& text, const QFont& font, const QString& title);

} // namespace PrintPages
