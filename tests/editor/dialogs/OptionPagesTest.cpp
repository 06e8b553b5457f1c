/*
 * Exercises the options dialog's pages offscreen: fonts, colours, default title sets, date and
 * time formats, the phrase list, export marks and IME colours. Each test writes settings or the
 * phrase file, opens a TOptionDialog over the started window through open(), and drives its
 * controls. open() deletes any earlier dialog first. Font and colour choices come from scripted
 * responders, which queue answers and record each request. Title editing goes through the modal
 * editor that whenModalShows hands to a handler. cleanup() deletes the dialog and restores the
 * program-wide date names that the date and time radios change.
 */
#include "AppUtilities.h"
#include "ColorDialog.h"
#include "Cp932Codec.h"
#include "DateNames.h"
#include "DefTitles.h"
#include "ExtMemo.h"
#include "FileNameEdit.h"
#include "FontDialog.h"
#include "Help.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "OptionDlg.h"
#include "ProgramPaths.h"
#include "RetCheckListBox.h"
#include "RetEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <string>

namespace {

// Collects the row texts of a list widget in row order.
QStringList itemsOf(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Collects a combo box's entry texts in order.
QStringList entriesOf(const QComboBox* box) {
    QStringList texts;
    for (int row = 0; row < box->count(); ++row)
        texts << box->itemText(row);
    return texts;
}

// Returns the checked row when exactly one row is checked, and -1 when none is; two checked rows
// give -2.
int checkedRow(const TRetCheckListBox* list) {
    int found = -1;
    for (int row = 0; row < list->count(); ++row)
        if (list->isChecked(row))
            found = found < 0 ? row : -2; // -2: more than one
    return found;
}

} // namespace

// The options dialog's font, list, format and colour pages, driven offscreen.
class OptionPagesTest : public MainWindowFixture {
    Q_OBJECT

    QPointer<TOptionDialog> m_dialog;

    // Deletes any dialog left by an earlier call, so a test can reopen it after rewriting
    // settings. The QTRY_COMPARE sits in a lambda because it returns from the function it is in
    // when it fails.
    TOptionDialog& open() {
        delete m_dialog;
        m_dialog = new TOptionDialog(*m_window);
        m_dialog->show();
        QApplication::setActiveWindow(m_dialog);
        [&] { QTRY_COMPARE(QApplication::activeWindow(), m_dialog.data()); }();
        return *m_dialog;
    }
    static void writePhrases(const QByteArray& bytes) {
        // The phrase list is read from HelpList.dat in the program folder.
        writeFile(ProgramPaths::programFolder() + QStringLiteral("/HelpList.dat"), bytes);
    }

private Q_SLOTS:
    void init() {
        initFixture();
        start();
    }
    void cleanup() {
        delete m_dialog;
        // Restores the date and time names, which the date and time radios change for the whole
        // program.
        AppUtilities::RestoreDateNames();
        cleanupFixture();
    }

    void loadingFillsThePreviewsListsAndColoursAsStored() {
        // The settings are converted to CP932 before they are written. Colours under the pane
        // sections carry a $ prefix, and those under CustomColors are bare hex digits, one of
        // which is not hex at all.
        writeSettings(
            Cp932Codec::fromUtf8(
                "[TreePane]\r\nFontName=ＭＳ Ｐゴシック\r\nFontSize=11\r\nBackColor=$80000005\r\n"
                "[TitleEdit]\r\nFontName=No Such Font\r\nFontSize=14\r\nFontColor=$000000FF\r\n"
                "[MemoPane]\r\nFontName=Terminal\r\nFontSize=12\r\nFontColor=$00FF0000\r\n"
                "BackColor=$00C0FFFF\r\nLevelMark1=■\r\nLevelMark3=▲\r\n"
                "[CustomColors]\r\nColorA=00123456\r\nColorC=zz\r\n"
                "[Quillbox]\r\nDateFormat=yyyy-mm-dd\r\nEnTimeStyle=1\r\nTimeFormat=h:mm ampm\r\n")
                .c_str());
        // Three lines with an empty one in the middle, which must load as an empty row.
        writePhrases(Cp932Codec::fromUtf8("お世話になります\r\n\r\nabc\r\n").c_str());
        m_window->memoPane()->ImeColors().Untransfered().setIcText(0x0000FF);
        // Distinctive IME colours on the memo pane, whose rows are checked further down.
        m_window->memoPane()->ImeColors().Transfered().setStyle(IniValues::fsUnderline);
        // The opener fills the colours between creation and showing.
        m_dialog = new TOptionDialog(*m_window);
        TOptionDialog& d = *m_dialog;
        // Fills the dialog's working IME colours from the memo pane before show(), so the rows
        // show the colours set just above.
        d.imeColors().assign(m_window->memoPane()->ImeColors());
        d.show();

        QCOMPARE(d.treeLook().fontName, Cp932Codec::fromUtf8("ＭＳ Ｐゴシック"));
        QCOMPARE(d.treeLook().backColor, 0x80000005u);
        QTreeWidgetItem* top = d.SampleTree->topLevelItem(0);
        // Beside a stored name the desktop has no font of, the family it shows instead.
        const auto used = [](const char* family) { return QFontInfo(QFont(QString::fromUtf8(family))).family(); };
        // Makes sure the desktop really substitutes another family, or the next check would prove
        // nothing.
        QVERIFY(used("ＭＳ Ｐゴシック") != QStringLiteral("ＭＳ Ｐゴシック"));
        // For a stored name the desktop lacks, the tree sample shows that name followed by the
        // substituted family in parentheses.
        QCOMPARE(top->child(1)->text(0), QStringLiteral("ＭＳ Ｐゴシック (%1)").arg(used("ＭＳ Ｐゴシック")));
        QCOMPARE(top->child(2)->text(0), QStringLiteral("11pt"));
        QCOMPARE(d.SampleTree->font().pointSize(), 11);
        QCOMPARE(d.titleLook().fontName, std::string("No Such Font"));
        QCOMPARE(d.SampleTitle->text(), QStringLiteral("タイトル No Such Font 14pt (%1)").arg(used("No Such Font")));
        // Stored colours put red in the lowest byte and blue in the third, so 000000FF is red and
        // 00C0FFFF becomes RGB FF,FF,C0.
        QCOMPARE(d.SampleTitle->palette().color(QPalette::Text), QColor(Qt::red));
        QCOMPARE(d.SampleMemo->toPlainText().section(u'\n', 0, 0),
                 QStringLiteral("メモ Terminal 12pt (%1)").arg(used("Terminal")));
        QCOMPARE(d.SampleMemo->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
        // Panel6 takes the memo back colour as its window colour.
        QCOMPARE(d.Panel6->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xC0));
        // Edit3 shows the memo font colour, 00FF0000, which is blue.
        QCOMPARE(d.Edit3->palette().color(QPalette::Text), QColor(0, 0, 0xFF));

        // Sixteen entries, ColorA to ColorP, always come back. Keys that are missing or hold
        // non-hex values read as 00FFFFFF.
        QCOMPARE(d.customColors().size(), 16);
        QCOMPARE(d.customColors()[0], QStringLiteral("ColorA=00123456"));
        QCOMPARE(d.customColors()[2], QStringLiteral("ColorC=00FFFFFF")); // not hex
        QCOMPARE(d.customColors()[15], QStringLiteral("ColorP=00FFFFFF"));

        // The empty middle line of the phrase file becomes an empty row.
        QCOMPARE(itemsOf(d.HelperStringList), (QStringList{QStringLiteral("お世話になります"),
                                                           QString(), QStringLiteral("abc")}));

        // A format of the user's own stays chosen; the English time list is shown.
        QCOMPARE(d.cbDateFormat->currentText(), QStringLiteral("yyyy-mm-dd"));
        QVERIFY(d.rbDateJp->isChecked());
        // EnTimeStyle=1 checks the English time radio and loads the English time list.
        QVERIFY(d.rbTimeEn->isChecked());
        QCOMPARE(entriesOf(d.cbTimeFormat),
                 TOptionDialog::formatList(TOptionDialog::FormatList::TimeEn));
        QCOMPARE(d.cbTimeFormat->currentText(), QStringLiteral("h:mm ampm"));
        QVERIFY(!d.SampleDate->text().isEmpty());
        // The sample is built from yyyy-mm-dd, so it keeps the dashes.
        QVERIFY(d.SampleDate->text().contains(u'-'));
        QVERIFY(!d.SampleTime->text().isEmpty());

        // The level selector starts on the first level, showing LevelMark1. levelMarks() is
        // indexed from 0, so LevelMark3 is at index 2.
        QCOMPARE(d.cbNodeLevel->currentIndex(), 0);
        QCOMPARE(d.mkNodeLevel->text(), QStringLiteral("■"));
        QCOMPARE(d.levelMarks()[2], QStringLiteral("▲"));

        // Row 1 shows the untransferred text colour set above, and row 3 carries the transferred
        // underline in its checkbox and its sample's font.
        const TOptionDialog::ImeRow& ut = d.imeRows[1];
        QCOMPARE(TOptionDialog::comboColor(ut.text), IniValues::TColor(0x0000FF));
        QCOMPARE(ut.sample->palette().color(QPalette::Text), QColor(Qt::red));
        QVERIFY(d.imeRows[3].line->isChecked());
        QVERIFY(d.imeRows[3].sample->font().underline());
        QVERIFY(!d.ApplyButton->isEnabled());
        // The dialog opens on the General page.
        QCOMPARE(d.activePage(), int(TOptionDialog::General));

        // Shown again, as after being minimised: the page and the edits stay.
        d.setActivePage(TOptionDialog::ImeColorsPage);
        TOptionDialog::setComboColor(ut.text, 0x00FF00);
        d.ApplyButton->setEnabled(true);
        // A hide and show must keep the active page, the combo colour and Apply's state.
        d.hide();
        d.show();
        QCOMPARE(d.activePage(), int(TOptionDialog::ImeColorsPage));
        QCOMPARE(TOptionDialog::comboColor(ut.text), IniValues::TColor(0x00FF00));
        QVERIFY(d.ApplyButton->isEnabled());
    }

    void defaultTitleSetsLoadAsTheSectionHoldsThem() {
        const struct {
            const char* name;
            const char* section;
            QStringList items;
            int checked;
        } cases[] = {
            {"no section", "", {QStringLiteral("Category,Memo,Result")}, 0},
            {"count beyond the keys",
             "TitleCount=99\r\n0=A,B,C\r\n1=D,E,F\r\nCheckIndex=1\r\n",
             {QStringLiteral("A,B,C"), QStringLiteral("D,E,F")},
             1},
            {"check index naming no set",
             "TitleCount=2\r\n0=A,B,C\r\n1=D,E,F\r\nCheckIndex=7\r\n",
             {QStringLiteral("A,B,C"), QStringLiteral("D,E,F")},
             0},
            {"short set made three",
             "TitleCount=1\r\n0=X,Y\r\nCheckIndex=0\r\n",
             {QStringLiteral("X,Y,Result")},
             0},
            {"quoted titles",
             "TitleCount=1\r\n0=\"My cat\",\"My memo\",Z\r\n",
             {QStringLiteral("\"My cat\",\"My memo\",Z")},
             0},
        };
        // Each case writes only a DefaultTitles section, or nothing at all, opens a new dialog and
        // compares the rows with the single checked row. A TitleCount beyond the numbered keys
        // stops at the keys present, and a CheckIndex that names no set checks row 0. A set of two
        // titles is filled up to three with Result, and quoted titles keep their quotes.
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            // An empty case writes empty settings, so there is no DefaultTitles section at all.
            writeSettings(*c.section ? QByteArray("[DefaultTitles]\r\n") + c.section
                                     : QByteArray());
            TOptionDialog& d = open();
            QCOMPARE(itemsOf(d.TitleCheckList), c.items);
            QCOMPARE(checkedRow(d.TitleCheckList), c.checked);
        }
    }

    void fontButtonsPresetTheDialogAndUpdateTheirSample() {
        writeSettings(
            Cp932Codec::fromUtf8("[TreePane]\r\nFontName=ＭＳ Ｐゴシック\r\nFontSize=9\r\n"
                                 "FontColor=$80000008\r\nFontStyle=1\r\n"
                                 "[MemoPane]\r\nFontName=Terminal\r\nFontSize=12\r\n")
                .c_str());
        TOptionDialog& d = open();
        // Answers each font dialog request from its queue and records what each request was preset
        // with.
        FontDialog::ScriptedResponder fonts;

        // Cancel: nothing changes.
        fonts.queueCancel();
        // Even a cancelled request is recorded. It is preset with the stored family, bold from
        // FontStyle=1, the stored colour and a maximum size of 36, and Apply stays off.
        d.TreeFontButton->click();
        QCOMPARE(fonts.requests().back().font.family, QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(fonts.requests().back().font.style, int(IniValues::fsBold));
        QCOMPARE(fonts.requests().back().font.color, 0x80000008u);
        QCOMPARE(fonts.requests().back().maximumSize, 36);
        QVERIFY(!d.ApplyButton->isEnabled());

        // The family untouched: its stored bytes stay, the size and colour change.
        fonts.queue({QStringLiteral("ＭＳ Ｐゴシック"), 12, IniValues::fsItalic, 0x0000FF});
        d.TreeFontButton->click();
        QCOMPARE(d.treeLook().fontName, Cp932Codec::fromUtf8("ＭＳ Ｐゴシック"));
        QCOMPARE(d.treeLook().fontSize, 12);
        QCOMPARE(d.treeLook().fontStyle, int(IniValues::fsItalic));
        QCOMPARE(d.treeLook().fontColor, IniValues::TColor(0x0000FF));
        QCOMPARE(d.SampleTree->topLevelItem(0)->child(2)->text(0), QStringLiteral("12pt"));
        QVERIFY(d.SampleTree->font().italic());
        QVERIFY(d.ApplyButton->isEnabled());

        const struct {
            const char* name;
            QPushButton* button;
            std::function<QString()> label;
            QString expected;
        } cases[] = {
            {"title", d.TitleFontButton, [&] { return d.SampleTitle->text(); },
             QStringLiteral("タイトル DejaVu Sans 20pt")},
            {"memo", d.MemoFontButton,
             [&] { return d.SampleMemo->toPlainText().section(u'\n', 0, 0); },
             QStringLiteral("メモ DejaVu Sans 20pt")},
        };
        // Each button starts with Apply off and takes a DejaVu Sans 20pt answer; its sample
        // caption must then name the family and the size, and Apply must be on.
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            d.ApplyButton->setEnabled(false);
            fonts.queue({QStringLiteral("DejaVu Sans"), 20, 0, 0x008000});
            c.button->click();
            QCOMPARE(c.label(), c.expected);
            QVERIFY(d.ApplyButton->isEnabled());
        }
        QCOMPARE(d.memoLook().fontName, std::string("DejaVu Sans"));
        // The memo font colour 008000 reaches Edit3 as green.
        QCOMPARE(d.Edit3->palette().color(QPalette::Text), QColor(0, 0x80, 0));
        // Not Terminal: the sample's height follows the width of eight letters.
        const int width = QFontMetrics(QFont(QStringLiteral("DejaVu Sans"), 20))
                              .horizontalAdvance(QStringLiteral("ABCDEFGH"));
        // The point size times 20 must equal the width of eight letters divided by 4, in twips, at
        // 1440 per inch, at the sample's vertical dpi. For example, a 320-pixel width at 96 dpi
        // gives 80 * 1440 / 96 = 1200, which is 60pt.
        QCOMPARE(qRound(d.SampleMemo->font().pointSizeF() * 20),
                 (width / 4) * 1440 / d.SampleMemo->logicalDpiY());
        // Terminal leaves the height as chosen.
        fonts.queue({QStringLiteral("Terminal"), 12, 0, 0});
        d.MemoFontButton->click();
        // For Terminal the chosen 12pt stays.
        QCOMPARE(d.SampleMemo->font().pointSize(), 12);
    }

    void colourButtonsSetTheBackgroundsAndKeepTheCustomColours() {
        writeSettings("[CustomColors]\r\nColorA=000000FF\r\n[TreePane]\r\nBackColor=$80000005\r\n");
        TOptionDialog& d = open();
        // Answers each colour dialog request from its queue and records what each request was
        // preset with.
        ColorDialog::ScriptedResponder colors;
        QStringList edited = d.customColors();
        // The edited list differs from the stored custom colours only at ColorB.
        edited[1] = QStringLiteral("ColorB=00ABCDEF");

        // Custom colours edited and then Cancel: the list keeps the edit, the colour stays.
        colors.queue(0, edited);
        colors.queueCancel();
        d.TreeColorButton->click(); // accepted: sets black
        // The request is preset with the tree's stored back colour and the stored custom colours.
        QCOMPARE(colors.requests().back().color, 0x80000005u);
        QCOMPARE(colors.requests().back().customColors[0], QStringLiteral("ColorA=000000FF"));
        // The custom colours from the accepted answer are kept in the dialog's list.
        QCOMPARE(d.customColors()[1], QStringLiteral("ColorB=00ABCDEF"));
        QCOMPARE(d.treeLook().backColor, IniValues::TColor(0));
        d.ApplyButton->setEnabled(false);
        d.TitleColorButton->click(); // cancelled
        // The next request, although cancelled, starts from the custom colours that the first
        // answer left.
        QCOMPARE(colors.requests().back().customColors[1], QStringLiteral("ColorB=00ABCDEF"));
        QVERIFY(!d.ApplyButton->isEnabled());

        const struct {
            const char* name;
            QPushButton* button;
            QWidget* sample;
            std::function<IniValues::TColor()> look;
        } cases[] = {
            {"tree", d.TreeColorButton, d.SampleTree, [&] { return d.treeLook().backColor; }},
            {"title", d.TitleColorButton, d.SampleTitle, [&] { return d.titleLook().backColor; }},
            {"memo", d.MemoColorButton, d.SampleMemo, [&] { return d.memoLook().backColor; }},
        };
        // Each colour button takes 00FFFF, which is yellow in the stored byte order, into its look
        // and its sample's base colour, and turns Apply on.
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            d.ApplyButton->setEnabled(false);
            colors.queue(0x00FFFF);
            c.button->click();
            QCOMPARE(c.look(), IniValues::TColor(0x00FFFF));
            QCOMPARE(c.sample->palette().color(QPalette::Base), QColor(Qt::yellow));
            QVERIFY(d.ApplyButton->isEnabled());
        }
        // The memo colour also reaches Panel6.
        QCOMPARE(d.Panel6->palette().color(QPalette::Window), QColor(Qt::yellow));
        // The sample tree's second top-level node is still expanded after the colour changes.
        QVERIFY(d.SampleTree->topLevelItem(1)->isExpanded());
    }

    void markControlsDriveTheSampleMemo() {
        // The mark and line colours are stored by name. clGray loads as 808080 and clBlue as
        // FF0000, with red in the low byte. ReverseMarks=1 reverses the marks.
        writeSettings("[MemoPane]\r\nShowReturn=1\r\nShowCaretLine=1\r\nCRLFColor=clGray\r\n"
                      "LineColor=clBlue\r\nReverseMarks=1\r\n");
        TOptionDialog& d = open();
        const TEditMarks& marks = d.SampleMemo->EditMarks();
        QCOMPARE(marks.CrLf.Color, IniValues::TColor(0x808080));
        QCOMPARE(marks.Eot.Color, IniValues::TColor(0x808080));
        QVERIFY(marks.CrLf.Reversed);
        QCOMPARE(d.SampleMemo->CaretMarker().Color, IniValues::TColor(0xFF0000));
        const struct {
            const char* name;
            std::function<void()> change;
            std::function<bool()> shown;
        } cases[] = {
            {"mark colour", [&] { TOptionDialog::setComboColor(d.cbCRColor, 0x0000FF); },
             [&] { return marks.CrLf.Color == 0x0000FF && marks.Eot.Color == 0x0000FF; }},
            {"line colour", [&] { TOptionDialog::setComboColor(d.cbLineColor, 0x008000); },
             [&] { return d.SampleMemo->CaretMarker().Color == 0x008000; }},
            {"reversed off", [&] { d.cbReverse->click(); },
             [&] { return !marks.CrLf.Reversed && !marks.Eot.Reversed; }},
        };
        // Each change starts with Apply off, must reach the sample memo at once, and must turn
        // Apply on; the mark colour goes to both the CrLf and the Eot mark.
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            d.ApplyButton->setEnabled(false);
            c.change();
            QVERIFY(c.shown());
            QVERIFY(d.ApplyButton->isEnabled());
        }
    }

    void oneTitleSetStaysCheckedWhateverIsClicked() {
        writeSettings(
            "[DefaultTitles]\r\nTitleCount=3\r\n0=A,B,C\r\n1=D,E,F\r\n2=G,H,I\r\nCheckIndex=0\r\n");
        TOptionDialog& d = open();
        TRetCheckListBox* list = d.TitleCheckList;
        // No row is current yet, so Edit starts off.
        QVERIFY(!d.EditButton->isEnabled());
        // The check of a row other than the current one: that row takes the check.
        list->setCurrentRow(0);
        list->item(2)->setCheckState(Qt::Checked);
        QCOMPARE(checkedRow(list), 2);
        // Unchecking the only checked row is undone, so row 2 keeps the check.
        list->item(2)->setCheckState(Qt::Unchecked);
        QCOMPARE(checkedRow(list), 2);
        // By the mouse on the check box.
        const QRect row1 = list->visualItemRect(list->item(1));
        // The click lands 8 pixels into row 1, on its check box. It moves the check to that row
        // and makes the row current, which enables Edit and Delete.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(row1.left() + 8, row1.center().y()));
        QCOMPARE(checkedRow(list), 1);
        QVERIFY(d.EditButton->isEnabled());
        QVERIFY(d.DeleteButton->isEnabled());
        QVERIFY(!d.ApplyButton->isEnabled()); // the sets reach the program through OK only

        // Deleting an unchecked set leaves the check; deleting the checked one checks the first.
        list->setCurrentRow(2);
        // Row 2 is unchecked, so deleting it leaves the check on row 1. Afterwards Edit is off
        // until a row is made current again.
        d.DeleteButton->click();
        QCOMPARE(itemsOf(list), (QStringList{QStringLiteral("A,B,C"), QStringLiteral("D,E,F")}));
        QCOMPARE(checkedRow(list), 1);
        QVERIFY(!d.EditButton->isEnabled());
        list->setCurrentRow(1);
        // Deleting the checked row moves the check to the first row.
        d.DeleteButton->click();
        QCOMPARE(itemsOf(list), QStringList{QStringLiteral("A,B,C")});
        QCOMPARE(checkedRow(list), 0);
        list->setCurrentRow(0);
        QVERIFY(d.EditButton->isEnabled());
        QVERIFY(!d.DeleteButton->isEnabled()); // the last set stays
    }

    void theTitleEditorAddsAndEditsSets() {
        writeSettings("[DefaultTitles]\r\nTitleCount=2\r\n0=A,B,C\r\n1=D,E,F\r\nCheckIndex=1\r\n");
        TOptionDialog& d = open();
        TRetCheckListBox* list = d.TitleCheckList;
        list->setCurrentRow(1);
        QString caption;
        QRect placed;
        bool okWhileEmpty = true, okWithBlank = false;
        // The handler runs on the modal title editor that the Add button opens. It records the
        // caption, where the editor is placed, and whether OK is enabled with the result title
        // empty and with one blank.
        whenModalShows([&](QWidget* modal) {
            auto* editor = qobject_cast<TDefTitles*>(modal);
            QVERIFY(editor);
            caption = editor->windowTitle();
            placed = editor->frameGeometry();
            editor->CatEdit->setFocus();
            // commitText enters the Japanese category title as committed input-method text.
            commitText(editor->CatEdit, QStringLiteral("分類"));
            QTest::keyClick(editor->CatEdit, Qt::Key_Return); // moves on
            QVERIFY(editor->MemEdit->hasFocus());
            QTest::keyClicks(editor->MemEdit, QStringLiteral("Memo, two"));
            okWhileEmpty = editor->OKButton->isEnabled();
            // A single space already makes the result title non-empty, and that is enough for OK.
            QTest::keyClick(editor->ResEdit, Qt::Key_Space);
            okWithBlank = editor->OKButton->isEnabled();
            editor->OKButton->click();
        });
        d.AddButton->click();
        QCOMPARE(caption, QStringLiteral("デフォルトのタイトルを追加"));
        QVERIFY(!okWhileEmpty);
        QVERIFY(okWithBlank);
        const QPoint button = d.DeleteButton->mapToGlobal(QPoint(0, 0));
        // The editor is placed 12 pixels below the bottom edge of the Delete button.
        QCOMPARE(placed.top(), button.y() + d.DeleteButton->height() + 12);
        // Titles holding a comma or a space are quoted when the three are joined.
        QCOMPARE(itemsOf(list).last(), QStringLiteral("分類,\"Memo, two\",\" \""));
        QCOMPARE(checkedRow(list), 1); // appended unchecked

        // Editing keeps the check state; the edits show the set.
        list->setCurrentRow(1);
        QStringList shown;
        whenModalShows([&](QWidget* modal) {
            auto* editor = qobject_cast<TDefTitles*>(modal);
            caption = editor->windowTitle();
            // The editor opens with the three titles of the current set split into its edits.
            shown = {editor->CatEdit->text(), editor->MemEdit->text(), editor->ResEdit->text()};
            editor->ResEdit->setText(QStringLiteral("Result F"));
            editor->OKButton->click();
        });
        d.EditButton->click();
        QCOMPARE(caption, QStringLiteral("デフォルトのタイトルを編集"));
        QCOMPARE(shown,
                 (QStringList{QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")}));
        // The new result title holds a space, so it is quoted.
        QCOMPARE(list->item(1)->text(), QStringLiteral("D,E,\"Result F\""));
        QCOMPARE(checkedRow(list), 1);

        // Cancel leaves the list as it was.
        const QStringList before = itemsOf(list);
        whenModalShows([](QWidget* modal) {
            auto* editor = qobject_cast<TDefTitles*>(modal);
            editor->CatEdit->setText(QStringLiteral("x"));
            editor->CancelButton->click();
        });
        d.EditButton->click();
        QCOMPARE(itemsOf(list), before);
        // DefTitles is a global pointer to the editor and must be null once the editor has closed.
        QVERIFY(DefTitles.isNull());
    }

    void dateAndTimeRadiosSwitchListsAndNamesAtOnce() {
        // The date format is stored as CP932 bytes and must load as entry 8 of the Japanese list.
        writeSettings("[Quillbox]\r\nDateFormat=yyyy'\x94\x4e'mmmmd'\x93\xfa'\r\n");
        TOptionDialog& d = open();
        QCOMPARE(d.cbDateFormat->currentIndex(), 8);
        // The English radio replaces the list, selects yyyy/m/d, switches the program's month
        // names to English at once and turns Apply on.
        d.rbDateEn->click();
        QCOMPARE(entriesOf(d.cbDateFormat),
                 TOptionDialog::formatList(TOptionDialog::FormatList::DateEn));
        QCOMPARE(d.cbDateFormat->currentText(), QStringLiteral("yyyy/m/d"));
        QCOMPARE(dateNames().longMonthNames[0], std::string("January"));
        QVERIFY(d.ApplyButton->isEnabled());
        // Entry 9 of the English list shows the current month's English name.
        d.cbDateFormat->setCurrentIndex(9);
        QVERIFY(d.SampleDate->text().contains(
            QLocale(QLocale::English).monthName(QDate::currentDate().month())));
        d.rbDateJp->click();
        QCOMPARE(entriesOf(d.cbDateFormat),
                 TOptionDialog::formatList(TOptionDialog::FormatList::DateJp));
        QCOMPARE(d.cbDateFormat->currentIndex(), 0); // the earlier choice is not kept

        d.ApplyButton->setEnabled(false);
        // The English time radio likewise refills the time list, selects index 0 and turns Apply
        // on; entry 3 ends with AM or PM.
        d.rbTimeEn->click();
        QCOMPARE(entriesOf(d.cbTimeFormat),
                 TOptionDialog::formatList(TOptionDialog::FormatList::TimeEn));
        QCOMPARE(d.cbTimeFormat->currentIndex(), 0);
        QVERIFY(d.ApplyButton->isEnabled());
        d.cbTimeFormat->setCurrentIndex(3);
        QVERIFY(d.SampleTime->text().endsWith(QStringLiteral("AM")) ||
                d.SampleTime->text().endsWith(QStringLiteral("PM")));
        d.CancelButton->click();
        // Program-wide until the application is next activated.
        QCOMPARE(dateNames().timeAMString, std::string("AM"));
        QCOMPARE(dateNames().timePMString, std::string("PM"));
    }

    void phrasesAreEditedInPlaceAndMoved() {
        writeSettings("[Quillbox]\r\nHelpListSorted=0\r\n");
        // The file order is b, C, a, and the sort box is unchecked.
        writePhrases("b\r\nC\r\na\r\n");
        TOptionDialog& d = open();
        TRetListBox* list = d.HelperStringList;
        QCOMPARE(itemsOf(list), (QStringList{"b", "C", "a"}));
        QVERIFY(!d.sbDataUp->isEnabled());
        // Sorting puts a, b, C, which ignores case.
        d.cbSortList->click();
        QCOMPARE(itemsOf(list), (QStringList{"a", "b", "C"}));

        // On the first row Up is off and Down is on. The phrase edit shows the row's text but
        // stays disabled until editing starts.
        list->setCurrentRow(0);
        QVERIFY(!d.sbDataUp->isEnabled());
        QVERIFY(d.sbDataDn->isEnabled());
        QCOMPARE(d.HelperString->text(), QStringLiteral("a"));
        QVERIFY(!d.HelperString->isEnabled());
        // Moving a row unchecks the sort box, and the moved row stays current.
        d.sbDataDn->click();
        QVERIFY(!d.cbSortList->isChecked());
        QCOMPARE(itemsOf(list), (QStringList{"b", "a", "C"}));
        QCOMPARE(list->currentRow(), 1);
        list->setCurrentRow(2);
        QVERIFY(!d.sbDataDn->isEnabled());
        d.sbDataUp->click();
        QCOMPARE(itemsOf(list), (QStringList{"b", "C", "a"}));

        // Edited keystroke by keystroke at its place, Japanese committed, no line breaks.
        list->setCurrentRow(0);
        // EditButton2 enables and focuses the phrase edit, and every keystroke is written to the
        // row straight away.
        d.EditButton2->click();
        QVERIFY(d.HelperString->hasFocus());
        QTest::keyClick(d.HelperString, Qt::Key_End);
        QTest::keyClicks(d.HelperString, QStringLiteral("x"));
        QCOMPARE(list->item(0)->text(), QStringLiteral("bx"));
        // The committed line break is dropped, so です\n。 becomes です。 at the end of the row.
        commitText(d.HelperString, QStringLiteral("です\n。"));
        QCOMPARE(list->item(0)->text(), QStringLiteral("bxです。"));
        // Moving the focus away disables the edit again.
        list->setFocus();
        QVERIFY(!d.HelperString->isEnabled());

        // Added below the selected one, left empty it stays.
        list->setCurrentRow(1);
        // Add inserts an empty row below the current one and focuses the edit; the empty phrase is
        // kept when the focus leaves.
        d.AddButton2->click();
        QCOMPARE(itemsOf(list), (QStringList{QStringLiteral("bxです。"), "C", QString(), "a"}));
        QVERIFY(d.HelperString->hasFocus());
        list->setFocus();
        list->setCurrentRow(3);
        d.DeleteButton2->click();
        QCOMPARE(itemsOf(list), (QStringList{QStringLiteral("bxです。"), "C", QString()}));
        // After the delete EditButton2 is off, and none of these phrase edits turned Apply on.
        QVERIFY(!d.EditButton2->isEnabled());
        QVERIFY(!d.ApplyButton->isEnabled());
    }

    void exportMarksKeepToTheirBytesAndLevels() {
        // Level marks are chosen, and LevelMark2 stores the mark of the second level.
        writeSettings("[MemoPane]\r\nSetOutlineNumber=0\r\nSetLevelMark=1\r\nSetIconMark=0\r\n"
                      "LevelMark2=*\r\n");
        TOptionDialog& d = open();
        d.setActivePage(TOptionDialog::TextExport);
        // Tabbing into the group lands on the checked way of marking.
        d.rbNodeLevels->setFocus();
        d.cbMakeContents->setFocus(Qt::TabFocusReason);
        d.SepChar->setEnabled(true);
        // SepChar takes a tab-reason focus and hands it to the checked radio, rbNodeLevels.
        d.SepChar->setFocus(Qt::TabFocusReason);
        QVERIFY(d.rbNodeLevels->hasFocus());

        // Choosing the second level loads its mark. Typing at its end updates levelMarks() at
        // once, and the first level, stored with no mark, shows an empty edit.
        d.cbNodeLevel->setCurrentIndex(1);
        QCOMPARE(d.mkNodeLevel->text(), QStringLiteral("*"));
        d.mkNodeLevel->setFocus();
        QTest::keyClick(d.mkNodeLevel, Qt::Key_End);
        commitText(d.mkNodeLevel, QStringLiteral("◆"));
        QCOMPARE(d.levelMarks()[1], QStringLiteral("*◆"));
        d.cbNodeLevel->setCurrentIndex(0);
        QCOMPARE(d.mkNodeLevel->text(), QString());

        d.rbIconMarks->click();
        d.rbOutlineNumbers->click();
        const struct {
            const char* name;
            QLineEdit* edit;
            QString typed;
            QString kept;
        } cases[] = {
            {"separator of three bytes", d.SepChar, QStringLiteral("abcd"), QStringLiteral("abc")},
            {"separator cut at a whole character", d.SepChar, QStringLiteral("．．"),
             QStringLiteral("．")},
            {"mark of ten bytes", d.mkCategory, QStringLiteral("●●●●●●"), QStringLiteral("●●●●●")},
            {"mark of mixed widths", d.mkMemo, QStringLiteral("abcdefghi■"),
             QStringLiteral("abcdefghi")},
            {"no line breaks, CP932 only", d.mkResult, QStringLiteral("a\r\nb\U0001F600"),
             QStringLiteral("ab?")},
        };
        // Each edit keeps only as many CP932 bytes as it allows, cut at whole characters: three
        // for the separator and ten for a mark. Six two-byte ● make 12 bytes, so five are kept;
        // nine letters and ■ make 11, so ■ is dropped. Line breaks go, and a character CP932
        // cannot hold becomes ?.
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            c.edit->setEnabled(true);
            c.edit->clear();
            c.edit->setFocus();
            commitText(c.edit, c.typed);
            QCOMPARE(c.edit->text(), c.kept);
        }
        // Mark and separator edits do not turn Apply on.
        QVERIFY(!d.ApplyButton->isEnabled());
    }

    void imeRowsEditOnlyTheWorkingColours() {
        TOptionDialog& d = open();
        // Each of the four rows gets text colour 0000FF and back colour 00FFFF, which the sample
        // shows as red on yellow. The underline box switches the sample's underline.
        for (int row = 0; row < 4; ++row) {
            const CaseTrace trace{std::to_string(row).c_str()};
            TOptionDialog::ImeRow& r = d.imeRows[row];
            TOptionDialog::setComboColor(r.text, 0x0000FF);
            TOptionDialog::setComboColor(r.back, 0x00FFFF);
            r.line->click();
            QCOMPARE(r.sample->palette().color(QPalette::Text), QColor(Qt::red));
            QCOMPARE(r.sample->palette().color(QPalette::Base), QColor(Qt::yellow));
            QCOMPARE(r.sample->font().underline(), r.line->isChecked());
        }
        // The edits land in the dialog's own IME colours, which then differ from the memo pane's,
        // and Apply stays off.
        QCOMPARE(d.imeColors().WatchingUntransfered().icText(), IniValues::TColor(0x0000FF));
        QCOMPARE(d.imeColors().Untransfered().icBackground(), IniValues::TColor(0x00FFFF));
        QCOMPARE(d.imeColors().Transfered().style(),
                 d.imeRows[3].line->isChecked() ? IniValues::fsUnderline : 0);
        QVERIFY(!(m_window->memoPane()->ImeColors() == d.imeColors()));
        QVERIFY(!d.ApplyButton->isEnabled());

        d.setActivePage(TOptionDialog::ImeColorsPage);
        // A row's marker is shown only while a control of that row has the focus.
        d.imeRows[2].back->setFocus();
        QVERIFY(d.imeRows[2].marker->isVisible());
        QVERIFY(!d.imeRows[0].marker->isVisible());
        d.imeRows[0].line->setFocus();
        QVERIFY(!d.imeRows[2].marker->isVisible());
        QVERIFY(d.imeRows[0].marker->isVisible());
    }

    // Choosing from a drop-down list moves the focus to the list and back: that is no
    // leaving of its row, nor an entering of the mark group.
    void aDropDownListKeepsItsRowAndItsFocus() {
        TOptionDialog& d = open();
        d.rbNodeLevels->setChecked(true);
        const struct {
            const char* name;
            int page;
            QWidget* before; // in the same group or row
            QComboBox* box;
            QLabel* marker;
        } cases[] = {
            {"level list in the mark group", TOptionDialog::TextExport, d.rbNodeLevels,
             d.cbNodeLevel, nullptr},
            {"colour list of an IME row", TOptionDialog::ImeColorsPage, d.imeRows[1].line,
             d.imeRows[1].text, d.imeRows[1].marker},
        };
        // Opening a combo's popup moves the focus to the popup list. Choosing the next entry with
        // Down and Return must then give the focus back to the combo, and an IME row's marker must
        // stay shown throughout.
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            d.setActivePage(c.page);
            c.before->setFocus();
            c.box->setFocus();
            // The expected choice is the next entry, wrapping to 0 after the last.
            const int chosen = (c.box->currentIndex() + 1) % c.box->count();
            c.box->showPopup();
            QWidget* list = QApplication::focusWidget();
            QVERIFY(list && list != c.box);
            if (c.marker)
                QVERIFY(c.marker->isVisible());
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
            // Polls until the popup's view is hidden before checking the choice and the focus.
            QTRY_VERIFY(!c.box->view()->isVisible());
            QCOMPARE(c.box->currentIndex(), chosen);
            QVERIFY(c.box->hasFocus());
            if (c.marker)
                QVERIFY(c.marker->isVisible());
        }
    }

    // Another window taking the focus for a while leaves no control of the dialog and so
    // enters none again: a phrase being edited stays open, a mark edit keeps the focus.
    void theFocusComesBackFromAnotherWindowWhereItWas() {
        TOptionDialog& d = open();
        d.rbNodeLevels->setChecked(true);
        const struct {
            const char* name;
            int page;
            std::function<void()> focus;
            QWidget* focused;
        } cases[] = {
            {"level mark in the mark group", TOptionDialog::TextExport,
             [&] {
                 d.rbNodeLevels->setFocus();
                 d.mkNodeLevel->setFocus();
             },
             d.mkNodeLevel},
            {"phrase being edited", TOptionDialog::PhraseList, [&] { d.AddButton2->click(); },
             d.HelperString},
            {"colour of an IME row", TOptionDialog::ImeColorsPage,
             [&] { d.imeRows[2].back->setFocus(); }, d.imeRows[2].back},
        };
        // Each case focuses a control, activates the main window and then the dialog again, and
        // the same control must have the focus and still be enabled. For the phrase case this
        // shows that the editing did not end.
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            d.setActivePage(c.page);
            c.focus();
            QVERIFY(c.focused->hasFocus());
            QApplication::setActiveWindow(m_window.get());
            QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
            QApplication::setActiveWindow(m_dialog);
            QTRY_COMPARE(QApplication::activeWindow(), m_dialog.data());
            QCOMPARE(QApplication::focusWidget(), c.focused);
            QVERIFY(c.focused->isEnabled());
        }
        // The last case's IME row marker is still shown after the dialog is reactivated.
        QVERIFY(d.imeRows[2].marker->isVisible());
    }

    void everyHelpContextTheDialogOpensHasAPage() {
        TOptionDialog& d = open();
        int seen = 0;
        // Every widget with a non-zero helpContext must map to an existing help topic path, and
        // more than 100 such widgets are expected.
        for (const QWidget* w : d.findChildren<QWidget*>()) {
            const int context = w->property("helpContext").toInt();
            if (!context)
                continue;
            ++seen;
            QVERIFY2(!Help::topicPath(context).isEmpty(), qPrintable(w->objectName()));
        }
        QVERIFY(seen > 100);
        // Each page's Help click is checked the same way whenever it shows a topic; a page that
        // shows none is passed over.
        for (int page = 0; page < TOptionDialog::PageCount; ++page) {
            d.setActivePage(page);
            d.HelpButton->click();
            if (Help::shownTopic() > 0)
                QVERIFY2(!Help::topicPath(Help::shownTopic()).isEmpty(),
                         qPrintable(QString::number(page)));
        }
        // Closes the help windows that the page loop opened.
        Help::closeAll();
    }

    void fileNameEditsTakeNoTypingAndOfferExecutables() {
        TOptionDialog& d = open();
        // Both the text editor and the print tool edits are read-only. Their file dialog request
        // is captioned for choosing an executable, lists an Executable filter first and offers
        // executables only.
        for (FileNameEdit* e : {d.TextEditor, d.PrintTool}) {
            QVERIFY(e->lineEdit()->isReadOnly());
            QCOMPARE(e->dialogRequest().caption, QStringLiteral("実行ファイルを指定"));
            QVERIFY(e->dialogRequest().filters.front().startsWith(QStringLiteral("Executable")));
            QVERIFY(e->dialogRequest().executablesOnly);
        }
    }
};

// Hands the test object to runMainWindowTests; its result becomes the process's exit code.
int main(int argc, char** argv) {
    OptionPagesTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "OptionPagesTest.moc"
