#pragma once

#include "ExtMemoOptions.h"
#include "IniDocument.h"
#include "IniValues.h"

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class FileNameEdit;
class IniFile;
class TExtMemo;
class THotKeyEx;
class TMainForm1;
class TRetCheckListBox;
class TRetListBox;

// The options dialog: twelve pages picked from the page tree on its left.
class TOptionDialog : public QDialog {
    Q_OBJECT
public:
    explicit TOptionDialog(TMainForm1& mainForm);
    ~TOptionDialog() override;

    // Pages in page-tree order: the page shown is the selected node's pre-order index.
    enum Page {
        General,
        Folders,
        FontsAndColors,
        TreePanePage,
        MemoPanePage,
        DefaultTitlesPage,
        DateTimeFormats,
        PhraseList,
        TextExport,
        ExternalTools,
        ImeColorsPage,
        Others,
        PageCount
    };
    int activePage() const;
    void setActivePage(int page);

    void TreeView1Change();
    void HelpButtonClick();
    void OKButtonClick();
    void ApplyButtonClick();
    void SpeedButton3Click();
    void BitBtn6Click();
    // The working copy of the memo pane's IME colours; the opener fills it before exec().
    TImeColors& imeColors() { return FImeColors; }

    // Page 11: the links and the file types, acting at once.
    void SpeedButton1Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void SpeedButton2Click();
    // OK's loader control: the loader's start-up entry and the loader itself follow the
    // main window's new FInTaskTray.
    void LoaderControl();

    // Page tree and frame.
    QTreeWidget* TreeView1 = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // Page 0.
    QCheckBox* cbShowHint = nullptr;
    QLabel* Label4 = nullptr;
    QSpinBox* seHintPauseTime = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* cbNoTreeIcon = nullptr;
    QCheckBox* cbNoMenuIcon = nullptr;
    QCheckBox* cbNoTitle = nullptr;
    QCheckBox* cbNoConfDlg = nullptr;
    QCheckBox* cbControlIME = nullptr;
    QCheckBox* cbSaveData = nullptr;
    QCheckBox* cbTaskTray = nullptr;
    QLabel* Label26 = nullptr;
    THotKeyEx* TrayHotKey = nullptr;
    QLabel* Label37 = nullptr;

    // Page 1.
    QLineEdit* DefaultFolder = nullptr;
    QCheckBox* cbBackupFile = nullptr;
    QLabel* Label35 = nullptr;
    QLineEdit* BackupFolder = nullptr;
    QLineEdit* TemplateFolder = nullptr;

    // Page 2.
    QTreeWidget* SampleTree = nullptr;
    QLineEdit* SampleTitle = nullptr;
    TExtMemo* SampleMemo = nullptr;
    QPushButton* TreeFontButton = nullptr;
    QPushButton* TitleFontButton = nullptr;
    QPushButton* MemoFontButton = nullptr;
    QPushButton* TreeColorButton = nullptr;
    QPushButton* TitleColorButton = nullptr;
    QPushButton* MemoColorButton = nullptr;
    QCheckBox* cbShowReturn = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cbCRColor = nullptr;
    QCheckBox* cbReverse = nullptr;
    QCheckBox* cbCaretMarker = nullptr;
    QLabel* Label16 = nullptr;
    QComboBox* cbLineColor = nullptr;

    // Page 3.
    QCheckBox* cbSaveTreeState = nullptr;
    QCheckBox* cbSaveCurrentNode = nullptr;
    QCheckBox* cbSaveBookmark = nullptr;
    QCheckBox* cbExpandAll = nullptr;
    QCheckBox* cbNoChipHint = nullptr;
    QCheckBox* cbSkipClosedTree = nullptr;
    QCheckBox* cbRowSelect = nullptr;
    QCheckBox* cbNoButtons = nullptr;
    QCheckBox* cbHotTrack = nullptr;

    // Page 4.
    QCheckBox* cbAutoIndent = nullptr;
    QCheckBox* cbBSUnindent = nullptr;
    QSpinBox* seIndentSize = nullptr;
    QCheckBox* cbControlTab = nullptr;

    // Page 5.
    TRetCheckListBox* TitleCheckList = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* EditButton = nullptr;
    QPushButton* DeleteButton = nullptr;

    // Page 6.
    QLabel* SampleDate = nullptr;
    QRadioButton* rbDateJp = nullptr;
    QRadioButton* rbDateEn = nullptr;
    QComboBox* cbDateFormat = nullptr;
    QLabel* SampleTime = nullptr;
    QRadioButton* rbTimeJp = nullptr;
    QRadioButton* rbTimeEn = nullptr;
    QComboBox* cbTimeFormat = nullptr;

    // Page 7.
    TRetListBox* HelperStringList = nullptr;
    QPushButton* sbDataUp = nullptr;
    QPushButton* sbDataDn = nullptr;
    QCheckBox* cbSortList = nullptr;
    QPushButton* AddButton2 = nullptr;
    QPushButton* EditButton2 = nullptr;
    QPushButton* DeleteButton2 = nullptr;
    QLabel* Label23 = nullptr;
    QLineEdit* HelperString = nullptr;

    // Page 8.
    QGroupBox* GroupBox3 = nullptr;
    QRadioButton* rbOutlineNumbers = nullptr;
    QLabel* Label15 = nullptr;
    QLineEdit* SepChar = nullptr;
    QRadioButton* rbNodeLevels = nullptr;
    QLabel* Label29 = nullptr;
    QComboBox* cbNodeLevel = nullptr;
    QLabel* Label30 = nullptr;
    QLineEdit* mkNodeLevel = nullptr;
    QRadioButton* rbIconMarks = nullptr;
    QLabel* Label17 = nullptr;
    QLineEdit* mkCategory = nullptr;
    QLabel* Label18 = nullptr;
    QLineEdit* mkMemo = nullptr;
    QLabel* Label19 = nullptr;
    QLineEdit* mkResult = nullptr;
    QCheckBox* cbMakeContents = nullptr;
    QCheckBox* cbEmptyLine = nullptr;
    QCheckBox* cbIgnorePaperFolder = nullptr;
    QCheckBox* cbNewPage = nullptr;
    QCheckBox* cbTextPreview = nullptr;

    // Page 9.
    FileNameEdit* TextEditor = nullptr;
    QLineEdit* Parameter = nullptr;
    QSpinBox* seWaitTime = nullptr;
    QCheckBox* cbBadEnv = nullptr;
    FileNameEdit* PrintTool = nullptr;
    QLineEdit* PrintParam = nullptr;

    // Page 10: one row per IME state, in the order WU, UT, WT, TF.
    struct ImeRow {
        QComboBox* text = nullptr;
        QComboBox* back = nullptr;
        QCheckBox* line = nullptr;
        QLabel* marker = nullptr;
        QLineEdit* sample = nullptr;
    };
    ImeRow imeRows[4];
    QWidget* Panel6 = nullptr;
    QLineEdit* Edit3 = nullptr;

    // Page 11.
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn6 = nullptr;

    enum class FormatList { DateJp, DateEn, TimeJp, TimeEn };
    static const QStringList& formatList(FormatList list);

    // The colour a colour combo shows; one it lacks is listed first.
    static IniValues::TColor comboColor(const QComboBox* box);
    static void setComboColor(QComboBox* box, IniValues::TColor color);

    // Page handlers of the font, list, format and colour pages.
    void TreeFontButtonClick();
    void TitleFontButtonClick();
    void MemoFontButtonClick();
    void TreeColorButtonClick();
    void TitleColorButtonClick();
    void MemoColorButtonClick();
    void cbCRColorChange();
    void cbReverseClick();
    void TitleCheckList1Click();
    void TitleCheckList1ClickCheck(QListWidgetItem* item);
    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void rbDateJpClick();
    void rbDateEnClick();
    void rbTimeJpClick();
    void rbTimeEnClick();
    void cbDateFormatChange();
    void cbTimeFormatChange();
    void HelperStringListClick();
    void cbSortListClick();
    void sbDataUpClick();
    void sbDataDnClick();
    void AddButton2Click();
    void EditButton2Click();
    void DeleteButton2Click();
    void HelperStringChange();
    void HelperStringExit();
    void GroupBox3Enter();
    void cbNodeLevelChange();
    void mkNodeLevelChange();
    void imeTextChange(int row);
    void imeBackChange(int row);
    void imeLineClick(int row);
    const QStringList& levelMarks() const { return FLevelMarks; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeGeneralPage();
    QWidget* makeFoldersPage();
    QWidget* makeFontsPage();
    QWidget* makeTreePanePage();
    QWidget* makeMemoPanePage();
    QWidget* makeDefaultTitlesPage();
    QWidget* makeDateTimePage();
    QWidget* makePhrasePage();
    QWidget* makeExportPage();
    QWidget* makeToolsPage();
    QWidget* makeImeColorsPage();
    QWidget* makeOthersPage();
    QWidget* folderEdit(QLineEdit*& edit, const char* name, int helpContext);
    QComboBox* colorCombo(const char* name, int helpContext);
    void makePageTree();
    void loadSettings();
    void connectRules();
    void connectShellButtons();
    void enableApply();
    void cbShowHintClick();
    void cbTaskTrayClick();
    void cbBackupFileClick();
    void cbSaveTreeStateClick();
    void cbShowReturnClick();
    void cbCaretMarkerClick();
    void rbOutlineNumbersClick();
    void connectPageHandlers();
    void loadListPages(const IniFile& ini);
    void loadPreviews(const IniFile& ini);
    void loadFormats(const IniFile& ini);
    void runLoadedPreviews();
    void FormShow();
    void showSampleTree();
    void showSampleTitle();
    void showSampleMemo();
    void adjustSampleMemoHeight();
    bool chooseColor(IniValues::TColor& color);
    void showFormatSample(QComboBox* formats, QLabel* sample);
    void setFormats(QComboBox* formats, FormatList list, const QString& stored);
    void runTitleEditor(bool editing);
    void limitBytes(QLineEdit* edit, int byteCount);
    // As a sorted list box orders its items: case-insensitively, equal ones as they were.
    static void sortPhrases(QStringList& phrases);
    // Ctrl+Tab, Ctrl+PgDn: +1; Ctrl+PgUp, Ctrl+Shift+Tab: -1; else 0.
    static int pageStep(const QKeyEvent& event);

    // A sample's look as the settings hold it, which OK and Apply write back. The family
    // stays as stored, byte for byte, until the user picks another in the font dialog.
    struct SampleLook {
        std::string fontName; // CP932, as stored
        int fontSize = 9;
        IniValues::TColor fontColor = 0;
        int fontStyle = 0;
        IniValues::TColor backColor = 0;
    };

    TMainForm1& m_main;
    SampleLook FTreeLook, FTitleLook, FMemoLook;
    // The colour dialog's custom colours, one "ColorA=00FFFFFF" line per colour, A to P.
    QStringList FCustomColors;
    TImeColors FImeColors;
    QStringList FLevelMarks;
    QString FAppDir;
    int FHotKey = 0;
    bool FLoaderLoaded = false;
    std::vector<QTreeWidgetItem*> m_pageNodes; // pre-order

    // Saving and applying.
    void connectSaving();
    bool checkFolders();
    bool checkStorablePaths();
    void writeOptions(IniDocument& doc) const;
    void writeDisplayOptions(IniDocument& doc) const;
    void writeDefaultTitles(IniDocument& doc) const;
    void SaveCustomColors(IniDocument& doc) const;
    QStringList phraseTexts() const;
    void saveHelpList(const QStringList& phrases);
    // Writes what differs from FIniFile, and the erased sections, in one locked update.
    bool writeBack(IniDocument edited, const std::vector<std::string_view>& erased = {});
    void applyLooksToMain();
    void applyOptionsToMain(QStringList phrases);
    void emptyFindLists();
    // The settings file as read at creation and, after each write-back, as written.
    IniDocument FIniFile;
    bool m_titleChecking = false;              // the check list's own check changes
    QFont m_sampleMemoFont;                    // the memo font as chosen, before the height rule
    bool m_formShown = false;
    QPointer<QWidget> m_focusInside; // the dialog's own control that has or last had the focus
    bool chooseFont(SampleLook& look);

public:
    // What OK and Apply write for the three panes' looks, as the pages left them.
    const SampleLook& treeLook() const { return FTreeLook; }
    const SampleLook& titleLook() const { return FTitleLook; }
    const SampleLook& memoLook() const { return FMemoLook; }
    const QStringList& customColors() const { return FCustomColors; }
};

// The dialog while it is open.
extern QPointer<TOptionDialog> OptionDialog;
