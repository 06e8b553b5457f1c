/*
 * Renders text into an in-memory PDF. The text is cut into pages at form feeds, and each page into
 * lines at CR LF, CR or LF. QTextLayout wraps each line to the printable width, and its layout
 * lines are drawn one below another. A fresh page starts whenever the next line would pass the
 * bottom.
 */
#include "PrintPages.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

namespace PrintPages {

QByteArray pdfOf(const QString& text, const QFont& font, const QString& title) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quillbox"));
        // At 300 dots per inch, the width, height and line step below are all in device pixels of
        // that resolution, because the metrics and layouts are built against the writer.
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        QPainter painter(&writer);
        painter.setFont(font);
        const QFontMetricsF metrics(font, &writer);
        const qreal width = writer.width();
        const qreal height = writer.height();
        const qreal lineStep = metrics.lineSpacing();
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Tab stops fall every eight widths of the digit zero.
        option.setTabStopDistance(8 * metrics.horizontalAdvance(QLatin1Char('0')));
        qreal y = 0;
        const auto nextLine = [&] {
            // The y > 0 test keeps a line taller than the page from producing an empty page. At
            // the top of a page the line is drawn anyway.
            if (y + lineStep > height && y > 0) {
                writer.newPage();
                y = 0;
            }
        };
        const QStringList pages = text.split(QChar(0x0C));
        for (qsizetype page = 0; page < pages.size(); ++page) {
            if (page > 0) {
                writer.newPage();
                y = 0;
            }
            QString body = pages[page];
            // The page's lines; the break that ends its last line makes no line of its own.
            static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
            QStringList lines = body.split(breaks);
            // For "a\nb\n" the split gives a, b and an empty string, and the empty one is dropped.
            // An empty page body splits to one empty string, which stays and is drawn as one blank
            // line.
            if (lines.size() > 1 && lines.last().isEmpty())
                lines.removeLast();
            for (const QString& line : lines) {
                // An empty string makes no layout line, so it is handled apart and only moves y
                // down by one line step.
                if (line.isEmpty()) {
                    nextLine();
                    y += lineStep;
                    continue;
                }
                QTextLayout layout(line, font, &writer);
                layout.setTextOption(option);
                layout.beginLayout();
                for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
                    part.setLineWidth(width);
                    // Every line keeps position zero; each one is placed by the offset passed to
                    // draw below.
                    part.setPosition(QPointF(0, 0));
                }
                layout.endLayout();
                for (int i = 0; i < layout.lineCount(); ++i) {
                    nextLine();
                    layout.lineAt(i).draw(&painter, QPointF(0, y));
                    y += lineStep;
                }
            }
        }
    }
    return pdf;
}

} // namespace PrintPages
