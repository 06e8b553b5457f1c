/*
 * Shows how the tree, title and memo panes will look with the chosen fonts and colours, and lets
 * the user change them. loadPreviews reads each pane's look from the ini into FTreeLook,
 * FTitleLook and FMemoLook and paints the tree and title samples; the memo sample is painted by
 * showSampleMemo. A font button passes its look to chooseFont, which edits it in place only when
 * accepted, then repaints that sample and enables Apply; a colour button does the same with the
 * back colour through chooseColor. m_sampleMemoFont keeps the memo font as painted, so
 * adjustSampleMemoHeight always rescales from the look's own font.
 */
#include "OptionDlg.h"

#include "ColorDialog.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "FontDialog.h"
#include "IniFile.h"
#include "SettingsSchema.h"
#include "VclColors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

using SettingsSchema::Reader;

// The sample memo below its first line, which names the font.
constexpr std::string_view SampleMemoRest =
    "\r\n0011223344|5566778899\r\n０１２３４|５６７８９\r\nabcdefghijklmnopqrstuvwxyz\r\n"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nａｂｃｄｅｆｇｈｉｊｋｌｍ\r\nｎｏｐｑｒｓｔｕｖｗｘｙｚ\r\n"
    "ＡＢＣＤＥＦＧＨＩＪＫＬＭ\r\nＮＯＰＱＲＳＴＵＶＷＸＹＺ\r\nあいうえおかきくけこさしす\r\n"
    "せそたちつてとなにぬねのん";

// Reads the five look keys of one section through the Options reader; Look needs fields fontName,
// fontSize, fontColor, fontStyle and backColor.
template <typename Look> Look readLook(const IniFile& ini, std::string_view section) {
    Look look;
    look.fontName = SettingsSchema::readText(ini, section, "FontName", Reader::Options);
    look.fontSize = SettingsSchema::readInteger(ini, section, "FontSize", Reader::Options);
    look.fontColor = SettingsSchema::readColor(ini, section, "FontColor", Reader::Options);
    look.fontStyle = SettingsSchema::readInteger(ini, section, "FontStyle", Reader::Options);
    look.backColor = SettingsSchema::readColor(ini, section, "BackColor", Reader::Options);
    return look;
}

template <typename Look> QFont fontOf(const Look& look) {
    // The stored family as given: Qt shows its substitute where the name is a Windows one.
    QFont font(Cp932Codec::decode(look.fontName));
    // A stored size of zero or less still gives a 1-point font.
    font.setPointSize(std::max(1, look.fontSize));
    // fontStyle is a bit set: each flag is tested alone, so bold and italic can both be on.
    font.setBold(look.fontStyle & IniValues::fsBold);
    font.setItalic(look.fontStyle & IniValues::fsItalic);
    font.setUnderline(look.fontStyle & IniValues::fsUnderline);
    font.setStrikeOut(look.fontStyle & IniValues::fsStrikeOut);
    return font;
}

template <typename Look> void paintLook(QWidget* widget, const Look& look) {
    widget->setFont(fontOf(look));
    QPalette palette = widget->palette();
    // Only the Active and Inactive groups are set, and an invalid colour leaves that role as the
    // widget already had it.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        if (const QColor back = toQColor(look.backColor); back.isValid())
            palette.setColor(group, QPalette::Base, back);
        if (const QColor text = toQColor(look.fontColor); text.isValid())
            palette.setColor(group, QPalette::Text, text);
    }
    widget->setPalette(palette);
}

// The stored name, and beside it the family the desktop shows for it when that is
// another (a Windows name such as "ＭＳ Ｐゴシック"); the stored name is kept.
template <typename Look> QString shownName(const Look& look) {
    const QString stored = Cp932Codec::decode(look.fontName);
    const QString used = QFontInfo(fontOf(look)).family();
    // For example, a stored "Foo" that the desktop matches to "Bar" gives "Foo (Bar)"; an empty
    // family, or one equal but for case, gives "Foo" alone.
    return used.isEmpty() || used.compare(stored, Qt::CaseInsensitive) == 0 ? stored
                                                                             : stored + QStringLiteral(" (%1)").arg(used);
}

template <typename Look> QString nameAndSize(const Look& look) {
    const QString stored = Cp932Codec::decode(look.fontName);
    const QString shown = shownName(look);
    // shown.mid(stored.size()) is the substitute suffix or nothing, so the size goes between them:
    // "Foo" at 10 matched to "Bar" gives "Foo 10pt (Bar)".
    return stored + QStringLiteral(" %1pt").arg(look.fontSize) + shown.mid(stored.size());
}

// Sets one role in every colour group, but only for a valid colour, so an unset colour keeps the
// current one.
void setBackground(QWidget* widget, QPalette::ColorRole role, IniValues::TColor color) {
    const QColor shown = toQColor(color);
    if (!shown.isValid())
        return;
    QPalette palette = widget->palette();
    palette.setColor(role, shown);
    widget->setPalette(palette);
}

} // namespace

void TOptionDialog::loadPreviews(const IniFile& ini) {
    FTreeLook = readLook<SampleLook>(ini, "TreePane");
    FTitleLook = readLook<SampleLook>(ini, "TitleEdit");
    FMemoLook = readLook<SampleLook>(ini, "MemoPane");
    showSampleTree();
    showSampleTitle();
}

void TOptionDialog::showSampleTree() {
    paintLook(SampleTree, FTreeLook);
    // Assumes the sample tree's first top item has at least three children: a label, the font name
    // and the size.
    QTreeWidgetItem* top = SampleTree->topLevelItem(0);
    top->child(0)->setText(0, QStringLiteral("ツリー"));
    top->child(1)->setText(0, shownName(FTreeLook));
    top->child(2)->setText(0, QStringLiteral("%1pt").arg(FTreeLook.fontSize));
    SampleTree->expandAll();
}

void TOptionDialog::showSampleTitle() {
    paintLook(SampleTitle, FTitleLook);
    SampleTitle->setText(QStringLiteral("タイトル ") + nameAndSize(FTitleLook));
}

void TOptionDialog::showSampleMemo() {
    paintLook(SampleMemo, FMemoLook);
    // Saved after painting and before any height change, so adjustSampleMemoHeight starts from the
    // look's font each time.
    m_sampleMemoFont = SampleMemo->font();
    // The first line names the font in CP932, and the fixed rest is converted from UTF-8 to the
    // same byte text.
    SampleMemo->setText(Cp932Codec::encode(QStringLiteral("メモ ") + nameAndSize(FMemoLook)) +
                        Cp932Codec::fromUtf8(SampleMemoRest));
    setBackground(Panel6, QPalette::Window, FMemoLook.backColor);
    setBackground(Edit3, QPalette::Base, FMemoLook.backColor);
    QPalette arrow = Edit3->palette();
    if (const QColor text = toQColor(FMemoLook.fontColor); text.isValid())
        arrow.setColor(QPalette::Text, text);
    Edit3->setPalette(arrow);
    SampleMemo->viewport()->update();
}

// As the memo pane's character height follows its font: the width of eight letters.
void TOptionDialog::adjustSampleMemoHeight() {
    if (m_sampleMemoFont.family() == QLatin1String("Terminal"))
        return;
    const int width = QFontMetrics(m_sampleMemoFont).horizontalAdvance(QStringLiteral("ABCDEFGH"));
    // Example: an eight-letter width of 96 pixels at 96 dpi gives 96 / 4 = 24, then 24 * 1440 / 96
    // = 360 twips, which is 18 points; the integer division by 4 drops any remainder.
    const int twips = (width / 4) * 1440 / std::max(1, SampleMemo->logicalDpiY());
    QFont adjusted = m_sampleMemoFont;
    adjusted.setPointSizeF(twips / 20.0);
    SampleMemo->setFont(adjusted);
}

bool TOptionDialog::chooseFont(SampleLook& look) {
    FontDialog::Request request;
    // Only the low byte of the style goes to the dialog; the higher bits are kept and merged back
    // below.
    request.font = {Cp932Codec::decode(look.fontName), look.fontSize, look.fontStyle & 0xFF,
                    look.fontColor};
    const FontDialog::Response answer = FontDialog::run(this, request);
    // On cancel the look is left exactly as it was.
    if (!answer.accepted)
        return false;
    // An untouched family keeps its stored bytes.
    if (answer.font.family != request.font.family)
        look.fontName = Cp932Codec::encode(answer.font.family);
    look.fontSize = answer.font.pointSize;
    look.fontStyle = (look.fontStyle & ~0xFF) | answer.font.style;
    look.fontColor = answer.font.color;
    return true;
}

bool TOptionDialog::chooseColor(IniValues::TColor& color) {
    // The custom colours are kept even when the dialog is cancelled, and go into the next call.
    const ColorDialog::Response answer = ColorDialog::run(this, {color, FCustomColors});
    FCustomColors = answer.customColors;
    if (!answer.accepted)
        return false;
    color = answer.color;
    return true;
}

void TOptionDialog::TreeFontButtonClick() {
    if (!chooseFont(FTreeLook))
        return;
    showSampleTree();
    enableApply();
}

void TOptionDialog::TitleFontButtonClick() {
    if (!chooseFont(FTitleLook))
        return;
    showSampleTitle();
    enableApply();
}

void TOptionDialog::MemoFontButtonClick() {
    if (!chooseFont(FMemoLook))
        return;
    showSampleMemo();
    // The height rule runs after showSampleMemo, since it starts from the font that call saves.
    adjustSampleMemoHeight();
    enableApply();
}

void TOptionDialog::TreeColorButtonClick() {
    if (!chooseColor(FTreeLook.backColor))
        return;
    // Updates are off while the palette and font change and the tree expands, so it repaints once
    // when they come back on.
    SampleTree->setUpdatesEnabled(false);
    paintLook(SampleTree, FTreeLook);
    SampleTree->expandAll();
    SampleTree->setUpdatesEnabled(true);
    enableApply();
}

void TOptionDialog::TitleColorButtonClick() {
    if (!chooseColor(FTitleLook.backColor))
        return;
    paintLook(SampleTitle, FTitleLook);
    enableApply();
}

void TOptionDialog::MemoColorButtonClick() {
    if (!chooseColor(FMemoLook.backColor))
        return;
    // The height rule's font stays: only the colours change.
    QPalette palette = SampleMemo->palette();
    // Only Base changes, as only the back colour was chosen; the memo's text colour stays.
    if (const QColor back = toQColor(FMemoLook.backColor); back.isValid())
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::Base, back);
    SampleMemo->setPalette(palette);
    setBackground(Panel6, QPalette::Window, FMemoLook.backColor);
    setBackground(Edit3, QPalette::Base, FMemoLook.backColor);
    enableApply();
}

void TOptionDialog::cbCRColorChange() {
    TEditMarks& marks = SampleMemo->EditMarks();
    // The line-end and end-of-text marks share the cbCRColor colour; the caret marker takes
    // cbLineColor. Both combos call this handler.
    marks.CrLf.Color = marks.Eot.Color = comboColor(cbCRColor);
    SampleMemo->CaretMarker().Color = comboColor(cbLineColor);
    SampleMemo->viewport()->update();
    enableApply();
}

void TOptionDialog::cbReverseClick() {
    TEditMarks& marks = SampleMemo->EditMarks();
    marks.CrLf.Reversed = marks.Eot.Reversed = cbReverse->isChecked();
    SampleMemo->viewport()->update();
    enableApply();
}
