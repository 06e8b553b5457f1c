/*
 * Drives the list pages of the options dialog: default title sets, stock phrases, date and time
 * formats, export level marks and the composition colour rows, and connects every page control to
 * its handler. loadListPages and loadFormats fill the controls from the ini, runLoadedPreviews
 * runs each preview handler once, and FormShow fills the colour rows from FImeColors, paints the
 * memo sample and disables Apply, which those handlers enable. Edits go into working fields such
 * as FImeColors, FLevelMarks and FCustomColors. m_titleChecking stops the check handler from
 * reacting to checks the code sets itself, and m_focusInside holds the last focused control inside
 * the dialog so leave and enter actions run only on moves between its own controls.
 */
#include "OptionDlg.h"

#include "AppUtilities.h"
#include "ColorDialog.h"
#include "Cp932Codec.h"
#include "DataFileAccess.h"
#include "DateNames.h"
#include "DefTitles.h"
#include "DialogParts.h"
#include "FormatDateTime.h"
#include "IniFile.h"
#include "IniValues.h"
#include "MemoAids.h"
#include "ProgramPaths.h"
#include "RetCheckListBox.h"
#include "RetEdit.h"
#include "SettingsSchema.h"
#include "VclColors.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <string>

namespace {

using SettingsSchema::Reader;

// Joins three titles into the one comma text a list row shows; titlesFromSet splits it back in
// runTitleEditor.
QString setText(const std::array<std::string, 3>& titles) {
    return Cp932Codec::decode(IniValues::joinCommaText({titles.begin(), titles.end()}));
}

// Maps a colour row to its set in FImeColors; rows 0 to 2 are named, and any other row gets the
// Transfered set.
TImeColor& imeSet(TImeColors& colors, int row) {
    switch (row) {
    case 0:
        return colors.WatchingUntransfered();
    case 1:
        return colors.Untransfered();
    case 2:
        return colors.WatchingTransfered();
    default:
        return colors.Transfered();
    }
}

// The current local time split into the parts FormatDateTime takes.
DateTimeParts now() {
    const QDateTime moment = QDateTime::currentDateTime();
    return {moment.date().year(), moment.date().month(),  moment.date().day(),
            moment.time().hour(), moment.time().minute(), moment.time().second()};
}

// A drop-down list is a window of its own: its focus still belongs to its combo box.
bool isInside(const QWidget* widget, const QWidget* box) {
    for (const QWidget* w = widget; w && box; w = w->parentWidget()) {
        if (w == box)
            return true;
        // Reaching a top-level window other than a popup ends the walk with false; a null widget
        // or box also gives false.
        if (w->isWindow() && w->windowType() != Qt::Popup)
            return false;
    }
    return false;
}

} // namespace

void TOptionDialog::loadListPages(const IniFile& ini) {
    // Default titles: as many sets as the count names and the section holds.
    if (ini.sectionExists("DefaultTitles")) {
        TitleCheckList->clear();
        const int count = SettingsSchema::readInteger(ini, "DefaultTitles", "TitleCount");
        // Stops at the first missing key, so TitleCount 5 with keys for indexes 0, 1 and 3 loads
        // two sets.
        for (int index = 0; index < count; ++index) {
            const std::string key = IniValues::formatInteger(index);
            if (!ini.valueExists("DefaultTitles", key))
                break;
            TitleCheckList->addCheckItem(
                setText(SettingsSchema::titlesFromSet(ini.readString("DefaultTitles", key))));
        }
        // An empty result falls back to the built-in set, so this branch leaves at least one set.
        if (TitleCheckList->count() == 0)
            TitleCheckList->addCheckItem(Cp932Codec::decode(SettingsSchema::BuiltInTitleSet));
    }
    const int checked = SettingsSchema::readInteger(ini, "DefaultTitles", "CheckIndex");
    // A CheckIndex outside the list, negative or too large, checks row 0 instead.
    TitleCheckList->setChecked(checked >= 0 && checked < TitleCheckList->count() ? checked : 0,
                               true);

    HelperStringList->clear();
    const QString phrases = ProgramPaths::programFolder() + QStringLiteral("/HelpList.dat");
    // When the phrase file can't be read the list stays empty.
    if (const Result<std::string> read = DataFileAccess::readRegularFile(phrases))
        for (const std::string& phrase : MemoAids::parseHelpList(*read))
            HelperStringList->addItem(Cp932Codec::decode(phrase));
    if (cbSortList->isChecked())
        cbSortListClick();

    // Defaults stand unless the section exists; then each of the 16 custom colours is taken from
    // its key=value lines by ColorDialog::customColor.
    FCustomColors = ColorDialog::defaultCustomColors();
    if (ini.sectionExists("CustomColors")) {
        QStringList stored;
        for (const auto& [key, value] : ini.readSectionValues("CustomColors"))
            stored << QString::fromStdString(key + "=" + value);
        std::vector<IniValues::TColor> colors;
        for (int index = 0; index < 16; ++index)
            colors.push_back(ColorDialog::customColor(stored, index));
        FCustomColors = ColorDialog::customColorLines(colors);
    }
}

void TOptionDialog::setFormats(QComboBox* formats, FormatList list, const QString& stored) {
    formats->clear();
    formats->addItems(formatList(list));
    // A null stored text, as the radio handlers pass, picks the first built-in format.
    int row = stored.isNull() ? 0 : formats->findText(stored);
    if (row < 0) {
        // A format of the user's own stays chosen, so that OK writes it back.
        formats->addItem(stored);
        row = formats->count() - 1;
    }
    formats->setCurrentIndex(row);
}

void TOptionDialog::loadFormats(const IniFile& ini) {
    const auto stored = [&ini](std::string_view key) {
        return Cp932Codec::decode(SettingsSchema::readText(ini, "Quillbox", key, Reader::Options));
    };
    const bool enDate =
        SettingsSchema::readBoolean(ini, "Quillbox", "EnDateStyle", Reader::Options);
    (enDate ? rbDateEn : rbDateJp)->setChecked(true);
    setFormats(cbDateFormat, enDate ? FormatList::DateEn : FormatList::DateJp,
               stored("DateFormat"));
    const bool enTime =
        SettingsSchema::readBoolean(ini, "Quillbox", "EnTimeStyle", Reader::Options);
    (enTime ? rbTimeEn : rbTimeJp)->setChecked(true);
    setFormats(cbTimeFormat, enTime ? FormatList::TimeEn : FormatList::TimeJp,
               stored("TimeFormat"));
}

// Runs each page handler once so samples, marks and button states follow the loaded values without
// a user event.
void TOptionDialog::runLoadedPreviews() {
    cbCRColorChange();
    cbReverseClick();
    cbDateFormatChange();
    cbTimeFormatChange();
    TitleCheckList1Click();
    HelperStringListClick();
}

void TOptionDialog::FormShow() {
    for (int row = 0; row < 4; ++row) {
        ImeRow& r = imeRows[row];
        const TImeColor& set = imeSet(FImeColors, row);
        {
            // Signals are blocked while the row is filled so the row handlers don't write back
            // into FImeColors; the sample is painted directly below instead.
            const QSignalBlocker text(r.text), back(r.back), line(r.line);
            setComboColor(r.text, set.icText());
            setComboColor(r.back, set.icBackground());
            r.line->setChecked(set.style() & IniValues::fsUnderline);
        }
        QPalette palette = r.sample->palette();
        palette.setColor(QPalette::Text, toQColor(comboColor(r.text)));
        palette.setColor(QPalette::Base, toQColor(comboColor(r.back)));
        r.sample->setPalette(palette);
        QFont font = r.sample->font();
        font.setUnderline(r.line->isChecked());
        r.sample->setFont(font);
    }
    showSampleMemo();
    setActivePage(General);
    // Apply is disabled last, so the dialog opens with nothing to apply.
    ApplyButton->setEnabled(false);
}

// ---- default titles ----

void TOptionDialog::TitleCheckList1Click() {
    const bool selected =
        TitleCheckList->currentItem() && TitleCheckList->currentItem()->isSelected();
    EditButton->setEnabled(selected);
    // Delete needs two sets or more, so the last set can't be removed; DeleteButtonClick keeps the
    // same rule.
    DeleteButton->setEnabled(selected && TitleCheckList->count() >= 2);
}

void TOptionDialog::TitleCheckList1ClickCheck(QListWidgetItem* item) {
    if (m_titleChecking || !item)
        return;
    // setChecked below fires itemChanged again; the flag makes those calls return at once.
    m_titleChecking = true;
    // One set is always checked: checking one moves the check there, unchecking the
    // checked one checks it again.
    const int changed = TitleCheckList->row(item);
    for (int row = 0; row < TitleCheckList->count(); ++row)
        TitleCheckList->setChecked(row, row == changed);
    m_titleChecking = false;
}

void TOptionDialog::runTitleEditor(bool editing) {
    const int row = TitleCheckList->currentRow();
    if (editing && row < 0)
        return;
    DefTitles = new TDefTitles(this);
    DefTitles->setWindowTitle(DefTitles->windowTitle() +
                              (editing ? QStringLiteral("を編集") : QStringLiteral("を追加")));
    DefTitles->adjustSize();
    // The editor is placed right-aligned with the Delete button, 12 pixels under it.
    const QPoint origin = DeleteButton->mapToGlobal(QPoint(0, 0));
    DefTitles->move(origin.x() + DeleteButton->width() - DefTitles->width(),
                    origin.y() + DeleteButton->height() + 12);
    // The check state is read before the edit so the rewritten row keeps it.
    const bool wasChecked = editing && TitleCheckList->isChecked(row);
    if (editing) {
        const std::array<std::string, 3> titles =
            SettingsSchema::titlesFromSet(Cp932Codec::encode(TitleCheckList->item(row)->text()));
        for (const std::string& title : titles)
            DefTitles->FTitles << Cp932Codec::decode(title);
        DefTitles->CatEdit->setText(DefTitles->FTitles[0]);
        DefTitles->MemEdit->setText(DefTitles->FTitles[1]);
        DefTitles->ResEdit->setText(DefTitles->FTitles[2]);
    }
    const bool accepted = DefTitles->exec() == QDialog::Accepted;
    if (!DefTitles)
        return;
    if (accepted) {
        std::vector<std::string> titles;
        for (const QString& title : DefTitles->FTitles)
            titles.push_back(Cp932Codec::encode(title));
        const QString text = Cp932Codec::decode(IniValues::joinCommaText(titles));
        // Guarded so the itemChanged from the new text or item doesn't move the check.
        m_titleChecking = true;
        if (editing) {
            TitleCheckList->item(row)->setText(text);
            TitleCheckList->setChecked(row, wasChecked);
        } else {
            TitleCheckList->addCheckItem(text);
        }
        m_titleChecking = false;
    }
    delete DefTitles;
}

void TOptionDialog::AddButtonClick() {
    runTitleEditor(false);
}

void TOptionDialog::EditButtonClick() {
    runTitleEditor(true);
}

void TOptionDialog::DeleteButtonClick() {
    const int row = TitleCheckList->currentRow();
    if (row < 0 || TitleCheckList->count() < 2)
        return;
    const bool wasChecked = TitleCheckList->isChecked(row);
    m_titleChecking = true;
    delete TitleCheckList->takeItem(row);
    // A deleted checked row passes the check to row 0, so one set stays checked.
    if (wasChecked)
        TitleCheckList->setChecked(0, true);
    m_titleChecking = false;
    // Clearing current row and selection disables Edit and Delete through TitleCheckList1Click.
    TitleCheckList->setCurrentRow(-1, QItemSelectionModel::Clear);
    TitleCheckList1Click();
    TitleCheckList->setFocus();
}

// ---- date and time formats ----

void TOptionDialog::rbDateJpClick() {
    // Radio handlers act only on becoming checked; this one also restores the Japanese date names
    // and reloads the list at its first format.
    if (!rbDateJp->isChecked())
        return;
    AppUtilities::RestoreDateNames();
    setFormats(cbDateFormat, FormatList::DateJp, {});
}

void TOptionDialog::rbDateEnClick() {
    if (!rbDateEn->isChecked())
        return;
    AppUtilities::SetEnglishDateNames();
    setFormats(cbDateFormat, FormatList::DateEn, {});
}

void TOptionDialog::rbTimeJpClick() {
    if (!rbTimeJp->isChecked())
        return;
    // The AM and PM strings are set as CP932 text converted from UTF-8.
    dateNames().timeAMString = Cp932Codec::fromUtf8("午前");
    dateNames().timePMString = Cp932Codec::fromUtf8("午後");
    setFormats(cbTimeFormat, FormatList::TimeJp, {});
}

void TOptionDialog::rbTimeEnClick() {
    if (!rbTimeEn->isChecked())
        return;
    dateNames().timeAMString = "AM";
    dateNames().timePMString = "PM";
    setFormats(cbTimeFormat, FormatList::TimeEn, {});
}

void TOptionDialog::showFormatSample(QComboBox* formats, QLabel* sample) {
    const QString text =
        Cp932Codec::decode(FormatDateTime(Cp932Codec::encode(formats->currentText()), now()));
    sample->setText(text);
    // Cut at the dialog's edge, a long sample shows whole as a tip.
    const bool cut = sample->fontMetrics().horizontalAdvance(text) > sample->width();
    sample->setToolTip(cut ? text : QString());
    // Any format change counts as a change to apply.
    enableApply();
}

void TOptionDialog::cbDateFormatChange() {
    showFormatSample(cbDateFormat, SampleDate);
}

void TOptionDialog::cbTimeFormatChange() {
    showFormatSample(cbTimeFormat, SampleTime);
}

// ---- stock phrases ----

void TOptionDialog::HelperStringListClick() {
    // A row counts only when the current item is also selected.
    const int row = HelperStringList->currentItem() && HelperStringList->currentItem()->isSelected()
                        ? HelperStringList->currentRow()
                        : -1;
    const bool selected = row >= 0;
    EditButton2->setEnabled(selected);
    DeleteButton2->setEnabled(selected);
    // Up is off on the first row and Down on the last.
    sbDataUp->setEnabled(row > 0);
    sbDataDn->setEnabled(selected && row < HelperStringList->count() - 1);
    // The edit field is disabled before its text is set, so HelperStringChange ignores this fill
    // and the item isn't rewritten.
    Label23->setEnabled(false);
    HelperString->setEnabled(false);
    HelperString->setText(selected ? HelperStringList->item(row)->text() : QString());
}

void TOptionDialog::sortPhrases(QStringList& phrases) {
    // Stable and case-insensitive: phrases equal but for case keep their order.
    std::stable_sort(phrases.begin(), phrases.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

void TOptionDialog::cbSortListClick() {
    if (cbSortList->isChecked()) {
        // As a sorted list box orders its items: case-insensitively; later changes keep
        // their places.
        QStringList texts;
        for (int row = 0; row < HelperStringList->count(); ++row)
            texts << HelperStringList->item(row)->text();
        const QString current =
            HelperStringList->currentItem() ? HelperStringList->currentItem()->text() : QString();
        const bool hadSelection = HelperStringList->currentRow() >= 0;
        sortPhrases(texts);
        // Only the item texts are rewritten, in sorted order; the current row is found again by
        // its text, the first match where phrases repeat.
        for (int row = 0; row < texts.size(); ++row)
            HelperStringList->item(row)->setText(texts[row]);
        if (hadSelection)
            HelperStringList->setCurrentRow(static_cast<int>(texts.indexOf(current)));
    }
    // The buttons and edit field are refreshed only when a row is current.
    if (HelperStringList->currentRow() >= 0)
        HelperStringListClick();
}

void TOptionDialog::sbDataUpClick() {
    const int row = HelperStringList->currentRow();
    if (row <= 0)
        return;
    // A move by hand unchecks sorting, since sorting would undo it; the toggled handler then does
    // no sort.
    cbSortList->setChecked(false);
    // takeItem and insertItem move the item itself, text and all.
    QListWidgetItem* item = HelperStringList->takeItem(row);
    HelperStringList->insertItem(row - 1, item);
    HelperStringList->setCurrentRow(row - 1);
    HelperStringList->setFocus();
    HelperStringListClick();
}

void TOptionDialog::sbDataDnClick() {
    const int row = HelperStringList->currentRow();
    if (row < 0 || row >= HelperStringList->count() - 1)
        return;
    cbSortList->setChecked(false);
    QListWidgetItem* item = HelperStringList->takeItem(row);
    HelperStringList->insertItem(row + 1, item);
    HelperStringList->setCurrentRow(row + 1);
    HelperStringList->setFocus();
    HelperStringListClick();
}

void TOptionDialog::AddButton2Click() {
    // The blank phrase goes after the selected row, or at the top when none is selected.
    const int row = HelperStringList->currentItem() && HelperStringList->currentItem()->isSelected()
                        ? HelperStringList->currentRow() + 1
                        : 0;
    HelperStringList->insertItem(row, QString());
    // Selecting the new row runs HelperStringListClick, which disables the edit field, so it is
    // enabled again after.
    HelperStringList->setCurrentRow(row);
    Label23->setEnabled(true);
    HelperString->setEnabled(true);
    // With the field enabled, each keystroke writes into the new item through HelperStringChange.
    HelperString->clear();
    HelperString->setFocus();
}

void TOptionDialog::EditButton2Click() {
    Label23->setEnabled(true);
    HelperString->setEnabled(true);
    HelperString->setFocus();
}

void TOptionDialog::HelperStringChange() {
    if (!HelperString->isEnabled())
        return;
    // Runs on each keystroke while the field is enabled, rewriting the current item's text.
    if (QListWidgetItem* item = HelperStringList->currentItem())
        item->setText(HelperString->text());
}

void TOptionDialog::HelperStringExit() {
    // Called from the focus handler when focus leaves HelperString; the typed text is already in
    // the item.
    Label23->setEnabled(false);
    HelperString->setEnabled(false);
}

void TOptionDialog::DeleteButton2Click() {
    const int row = HelperStringList->currentRow();
    if (row < 0)
        return;
    delete HelperStringList->takeItem(row);
    // Clearing the selection leaves no current phrase, so the buttons and field reset through
    // HelperStringListClick.
    HelperStringList->setCurrentRow(-1, QItemSelectionModel::Clear);
    HelperStringListClick();
}

// ---- text export ----

void TOptionDialog::GroupBox3Enter() {
    // Focus goes to the checked one of the three ways of marking; with none checked it stays where
    // it is.
    for (QRadioButton* b : {rbOutlineNumbers, rbNodeLevels, rbIconMarks})
        if (b->isChecked()) {
            b->setFocus(Qt::TabFocusReason);
            return;
        }
}

void TOptionDialog::cbNodeLevelChange() {
    const int level = cbNodeLevel->currentIndex();
    // setText fires textChanged, so mkNodeLevelChange writes the same text back to this level. A
    // level outside FLevelMarks is ignored.
    if (level >= 0 && level < FLevelMarks.size())
        mkNodeLevel->setText(FLevelMarks[level]);
}

void TOptionDialog::mkNodeLevelChange() {
    const int level = cbNodeLevel->currentIndex();
    // Each edit of the mark is stored at once for the level chosen in cbNodeLevel.
    if (level >= 0 && level < FLevelMarks.size())
        FLevelMarks[level] = mkNodeLevel->text();
}

// ---- composition colours: the working copy only ----

void TOptionDialog::imeTextChange(int row) {
    const IniValues::TColor color = comboColor(imeRows[row].text);
    QPalette palette = imeRows[row].sample->palette();
    palette.setColor(QPalette::Text, toQColor(color));
    imeRows[row].sample->setPalette(palette);
    // The colour goes into the working FImeColors as well as the sample.
    imeSet(FImeColors, row).setIcText(color);
}

void TOptionDialog::imeBackChange(int row) {
    const IniValues::TColor color = comboColor(imeRows[row].back);
    QPalette palette = imeRows[row].sample->palette();
    palette.setColor(QPalette::Base, toQColor(color));
    imeRows[row].sample->setPalette(palette);
    imeSet(FImeColors, row).setIcBackground(color);
}

void TOptionDialog::imeLineClick(int row) {
    const uint8_t style = imeRows[row].line->isChecked() ? IniValues::fsUnderline : 0;
    QFont font = imeRows[row].sample->font();
    font.setUnderline(style);
    imeRows[row].sample->setFont(font);
    // The style becomes the underline flag or 0, replacing the set's whole style value.
    imeSet(FImeColors, row).setStyle(style);
}

void TOptionDialog::limitBytes(QLineEdit* edit, int byteCount) {
    // The limit is in CP932 bytes; the edit's own counts UTF-16 units.
    edit->setMaxLength(32767);
    DialogParts::keepTypedLine(edit, static_cast<size_t>(byteCount));
}

void TOptionDialog::connectPageHandlers() {
    connect(TreeFontButton, &QPushButton::clicked, this, &TOptionDialog::TreeFontButtonClick);
    connect(TitleFontButton, &QPushButton::clicked, this, &TOptionDialog::TitleFontButtonClick);
    connect(MemoFontButton, &QPushButton::clicked, this, &TOptionDialog::MemoFontButtonClick);
    connect(TreeColorButton, &QPushButton::clicked, this, &TOptionDialog::TreeColorButtonClick);
    connect(TitleColorButton, &QPushButton::clicked, this, &TOptionDialog::TitleColorButtonClick);
    connect(MemoColorButton, &QPushButton::clicked, this, &TOptionDialog::MemoColorButtonClick);
    for (QComboBox* b : {cbCRColor, cbLineColor})
        connect(b, &QComboBox::currentIndexChanged, this, &TOptionDialog::cbCRColorChange);
    connect(cbReverse, &QCheckBox::toggled, this, &TOptionDialog::cbReverseClick);

    connect(TitleCheckList, &QListWidget::itemSelectionChanged, this,
            &TOptionDialog::TitleCheckList1Click);
    connect(TitleCheckList, &QListWidget::itemChanged, this,
            &TOptionDialog::TitleCheckList1ClickCheck);
    connect(AddButton, &QPushButton::clicked, this, &TOptionDialog::AddButtonClick);
    connect(EditButton, &QPushButton::clicked, this, &TOptionDialog::EditButtonClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TOptionDialog::DeleteButtonClick);

    // Both buttons of a pair report a toggle; each acts only when it becomes checked.
    connect(rbDateJp, &QRadioButton::toggled, this, &TOptionDialog::rbDateJpClick);
    connect(rbDateEn, &QRadioButton::toggled, this, &TOptionDialog::rbDateEnClick);
    connect(rbTimeJp, &QRadioButton::toggled, this, &TOptionDialog::rbTimeJpClick);
    connect(rbTimeEn, &QRadioButton::toggled, this, &TOptionDialog::rbTimeEnClick);
    connect(cbDateFormat, &QComboBox::currentIndexChanged, this,
            &TOptionDialog::cbDateFormatChange);
    connect(cbTimeFormat, &QComboBox::currentIndexChanged, this,
            &TOptionDialog::cbTimeFormatChange);

    connect(HelperStringList, &QListWidget::itemSelectionChanged, this,
            &TOptionDialog::HelperStringListClick);
    connect(cbSortList, &QCheckBox::toggled, this, &TOptionDialog::cbSortListClick);
    connect(sbDataUp, &QPushButton::clicked, this, &TOptionDialog::sbDataUpClick);
    connect(sbDataDn, &QPushButton::clicked, this, &TOptionDialog::sbDataDnClick);
    connect(AddButton2, &QPushButton::clicked, this, &TOptionDialog::AddButton2Click);
    connect(EditButton2, &QPushButton::clicked, this, &TOptionDialog::EditButton2Click);
    connect(DeleteButton2, &QPushButton::clicked, this, &TOptionDialog::DeleteButton2Click);
    connect(HelperString, &QLineEdit::textChanged, this, &TOptionDialog::HelperStringChange);

    connect(cbNodeLevel, &QComboBox::currentIndexChanged, this, &TOptionDialog::cbNodeLevelChange);
    connect(mkNodeLevel, &QLineEdit::textChanged, this, &TOptionDialog::mkNodeLevelChange);

    for (int row = 0; row < 4; ++row) {
        connect(imeRows[row].text, &QComboBox::currentIndexChanged, this,
                [this, row] { imeTextChange(row); });
        connect(imeRows[row].back, &QComboBox::currentIndexChanged, this,
                [this, row] { imeBackChange(row); });
        connect(imeRows[row].line, &QCheckBox::toggled, this, [this, row] { imeLineClick(row); });
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!isVisible()) // also while the pages are being taken down
            return;
        // Only a move between the dialog's own controls leaves one and enters another: a
        // focus that goes to another window or program comes back where it was.
        if (!isInside(now, this) || now == m_focusInside)
            return;
        // The previous inside control decides what leaves: leaving HelperString ends its editing.
        QWidget* const old = m_focusInside;
        m_focusInside = now;
        if (old == HelperString)
            HelperStringExit();
        // Tabbing into the mark group lands on its checked way of marking.
        if (isInside(now, GroupBox3) && !isInside(old, GroupBox3) &&
            QApplication::mouseButtons() == Qt::NoButton)
            GroupBox3Enter();
        // Each row's marker shows only while focus is in that row's text or back combo, their
        // lists included, or its underline box.
        for (const ImeRow& row : imeRows) {
            const bool inRow =
                isInside(now, row.text) || isInside(now, row.back) || now == row.line;
            row.marker->setVisible(inRow);
        }
    });

    // SepChar holds at most 3 CP932 bytes and each mark 10.
    limitBytes(SepChar, 3);
    for (QLineEdit* e : {mkNodeLevel, mkCategory, mkMemo, mkResult})
        limitBytes(e, 10);
    // These lines take keepTypedLine with no byte limit given.
    for (QLineEdit* e :
         {Parameter, PrintParam, DefaultFolder, BackupFolder, TemplateFolder, HelperString})
        DialogParts::keepTypedLine(e);
}
