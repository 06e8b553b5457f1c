/*
 * Converts stored TColor values to QColor and back. A plain value packs red in the low byte, with
 * green and blue in the bytes above it. A value with the system flag names a palette role by its
 * low byte and reads it from the application's active palette. Two fixed values give an invalid
 * QColor, and an invalid QColor is stored as the first of them. colorSwatch paints a color as a
 * small framed icon.
 */
#include "VclColors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

QPalette::ColorRole systemRole(unsigned index) {
    switch (index) {
    case 1: // clBackground
    case 12: // clAppWorkSpace
    case 15: // clBtnFace
    case 4: // clMenu
    case 22: // cl3DLight
    case 20: // clBtnHighlight
        // Examples: 15 (clBtnFace) gives Window and 20 gives Light; an index with no case falls to
        // Mid.
        return index == 20 || index == 22 ? QPalette::Light : QPalette::Window;
    case 5: return QPalette::Base;
    case 7: return QPalette::WindowText;
    case 8: return QPalette::Text;
    case 2: // clActiveCaption
    case 13: return QPalette::Highlight;
    case 9: // clCaptionText
    case 14: return QPalette::HighlightedText;
    case 6: // clWindowFrame
    case 21: return QPalette::Shadow;
    case 16: return QPalette::Dark;
    case 18: return QPalette::ButtonText;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    case 17: // clGrayText
    case 19: return QPalette::PlaceholderText;
    default: return QPalette::Mid;
    }
}

} // namespace

QColor toQColor(IniValues::TColor color) {
    if (color == 0x1FFFFFFFu || color == 0x20000000u)
        return {};
    if (color & IniValues::SystemColorFlag) {
        const QPalette palette = QGuiApplication::palette();
        // Only the low byte picks the role; the other bits below the flag are ignored.
        return palette.color(QPalette::Active, systemRole(color & 0xFF));
    }
    // Example: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

IniValues::TColor fromQColor(const QColor& color) {
    if (!color.isValid())
        return 0x1FFFFFFFu;
    const QColor rgb = color.toRgb();
    // Packs in the same byte order toQColor reads, so a plain color makes the round trip
    // unchanged.
    return static_cast<IniValues::TColor>(rgb.red()) |
           static_cast<IniValues::TColor>(rgb.green()) << 8 |
           static_cast<IniValues::TColor>(rgb.blue()) << 16;
}

QIcon colorSwatch(IniValues::TColor color) {
    // A 16×12 pixmap filled with the color; the black rectangle from (0,0) to (15,11) draws a
    // one-pixel frame on its outermost pixels.
    QPixmap picture(16, 12);
    picture.fill(toQColor(color));
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 15, 11);
    return QIcon(picture);
}
