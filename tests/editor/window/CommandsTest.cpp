/*
 * Drives the main window through its menus, toolbars, popups, keys and mouse, and checks the
 * results against the window's layout transcribed into the ItemRow and ButtonRow tables. Each slot
 * starts a fresh window through MainWindowFixture, and init and cleanup reset shared state between
 * slots. Commands whose handlers are not built yet are replaced by probe handlers that record the
 * node each one acted on in m_targets. Much of the file pins down how a right-clicked node becomes
 * the target of commands (FPopupNode and FPopupByMouse) and when it falls back to the selection.
 * Other slots cover key precedence, saved shortcuts and saved toolbar positions read from the
 * settings file.
 */
#include "Beep.h"
#include "CommandTable.h"
#include "ExtMemo.h"
#include "KeyCodes.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "NodeData.h"
#include "OutlineTreeView.h"
#include "ProgramPaths.h"
#include "RetEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFocusEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <string>
#include <vector>

namespace {

// One menu item as the layout defines it. A caption of "-" marks a separator, and an empty
// shortcut means the item text carries no tab and key.
struct ItemRow {
    // The name of the menu or popup that holds the item, matched against w.menu by name.
    const char* menu;
    const char* name; // ">" marks an item of the submenu above
    const char* caption;
    // The key text that follows a tab in the item's visible text.
    const char* shortcut;
};

// The menus as the window's layout gives them, transcribed once.
const ItemRow LayoutItems[] = {
    {"File1", "New1", "新規作成(&N)", "Ctrl+N"},
    {"File1", "Open1", "開く(&O)...", "Ctrl+O"},
    {"File1", "Reopen1", "開き直す(&R)", ""},
    {"File1", "Open2", "別ウィンドウで開く(&D)...", ""},
    {"File1", "TextIn", "テキストの読み込み(&E)...", ""},
    {"File1", "N37", "-", ""},
    {"File1", "PrintByEditor", "外部ツールで印刷(&P)...", "Ctrl+P"},
    {"File1", "N1", "-", ""},
    {"File1", "Save1", "上書き保存(&S)", "Ctrl+S"},
    {"File1", "SaveAs1", "名前を付けて保存(&A)...", ""},
    {"File1", "SaveAsText", "テキストとして保存(&T)...", ""},
    {"File1", "Close1", "閉じる(&C)", "Ctrl+W"},
    {"File1", "N2", "-", ""},
    {"File1", "Exit1", "終了(&X)", "Ctrl+Q"},
    {"Edit1", "Undo1", "元に戻す(&U)", "Ctrl+Z"},
    {"Edit1", "N5", "-", ""},
    {"Edit1", "Cut1", "切り取り(&T)", "Ctrl+X"},
    {"Edit1", "Copy1", "コピー(&C)", "Ctrl+C"},
    {"Edit1", "Paste1", "貼り付け(&P)", "Ctrl+V"},
    {"Edit1", "SelectAll1", "すべてを選択(&A)", "Ctrl+A"},
    {"Edit1", "N19", "-", ""},
    {"Edit1", "EraseCRLF1", "改行コードを削除(&L)", ""},
    {"Edit1", "N22", "-", ""},
    {"Edit1", "Find1", "検索(&F)...", "Ctrl+F"},
    {"Edit1", "FindNext1", "次を検索(&N)", "F3"},
    {"Edit1", "FindPrev1", "前を検索(&B)", "Shift+F3"},
    {"Edit1", "N14", "-", ""},
    {"Edit1", "Replace1", "検索・置換(&E)...", "Ctrl+R"},
    {"Tree1", "NewCategory", "カテゴリーを作成(&B)", "Ctrl+B"},
    {"Tree1", "NewChildCategory", "カテゴリー（下の階層）を作成(&V)", "Shift+Ctrl+B"},
    {"Tree1", "NewMemo", "メモを作成(&M)", "Ctrl+M"},
    {"Tree1", "NewChildMemo", "メモ（下の階層）を作成(&N)", "Shift+Ctrl+M"},
    {"Tree1", "NewResult", "結論を作成(&R)", "Shift+Ctrl+R"},
    {"Tree1", "N6", "-", ""},
    {"Tree1", "TreeCut", "メモを切り取り(&T)", "Shift+Ctrl+X"},
    {"Tree1", "TreeCopy", "メモをコピー(&C)", "Shift+Ctrl+C"},
    {"Tree1", "TreePaste", "メモを貼り付け(&P)", "Shift+Ctrl+V"},
    {"Tree1", "N18", "-", ""},
    {"Tree1", "NodeUp", "メモを上に移動(&U)", "Ctrl+Alt+Up"},
    {"Tree1", "NodeDown", "メモを下に移動(&D)", "Ctrl+Alt+Down"},
    {"Tree1", "LevelUp", "階層レベルを上げる(&E)", "Ctrl+Alt+Left"},
    {"Tree1", "LevelDown", "階層レベルを下げる(&W)", "Ctrl+Alt+Right"},
    {"Tree1", "LevelUpChildren", "子データの階層レベルを上げる(&J)", ""},
    {"Tree1", "LevelDnSiblings", "同レベルデータの階層を下げる(&S)", ""},
    {"Tree1", "N11", "-", ""},
    {"Tree1", "Exchange3", "アイコン変更（カテゴリーとメモ）(&G)", ""},
    {"Tree1", "Exchange4", "アイコン変更（メモと結論）(&H)", ""},
    {"Tree1", "N38", "-", ""},
    {"Tree1", "TreeDelete", "削除(&L)", "Ctrl+Del"},
    {"View1", "PageUp", "前のページ(&P)", "Ctrl+Up"},
    {"View1", "PageDn", "次のページ(&N)", "Ctrl+Down"},
    {"View1", "UpperPage", "上のページ(&U)", "Ctrl+PgUp"},
    {"View1", "LowerPage", "下のページ(&D)", "Ctrl+PgDn"},
    {"View1", "N21", "-", ""},
    {"View1", "ChangeFocus1", "フォーカスペインの切り換え(&B)", "Ctrl+L"},
    {"View1", "GoTitle", "タイトル編集ボックス(&E)", "Alt+Up"},
    {"View1", "N36", "-", ""},
    {"View1", "ExpandAllTree", "すべてのツリーを展開(&X)", ""},
    {"View1", "CollapseAllTree", "すべてのツリーを縮小(&L)", ""},
    {"View1", "CollapseTree", "選択位置のツリーを縮小(&C)", "Ctrl+-"},
    {"View1", "RestoreTreeState", "ツリーの開閉状態を元に戻す(&R)", ""},
    {"View1", "N7", "-", ""},
    {"View1", "TreeMaximize1", "ツリーペインを最大表示(&V)", "F11"},
    {"View1", "MemoMaximize1", "メモペインを最大表示(&M)", "F12"},
    {"View1", "Toolbar1", "ツールバー(&T)", ""},
    {"View1", ">mnToolbar1", "ファイル・編集(&F)", ""},
    {"View1", ">mnToolbar2", "メモ(&M)", ""},
    {"View1", ">mnToolbar3", "ページ(&P)", ""},
    {"View1", ">mnToolbar4", "クイックメモ(&Q)", ""},
    {"View1", "N32", "-", ""},
    {"View1", "KeyCustomize", "キーカスタマイズ(&K)...", ""},
    {"View1", "Option1", "オプション(&O)...", ""},
    {"Tool1", "InsertDate", "現在の日付を挿入(&D)", ""},
    {"Tool1", "InsertTime", "現在の時刻を挿入(&T)", ""},
    {"Tool1", "N27", "-", ""},
    {"Tool1", "EditByEditor", "メモをテキストエディターで編集(&E)...", "F9"},
    {"Tool1", "N29", "-", ""},
    {"Tool1", "HelperList1", "入力支援リスト(&H)", "Ctrl+Space"},
    {"Tool1", "Template1", "テンプレート(&P)", ""},
    {"Tool1", ">TemplateReg", "登録 /編集(&R)...", "Ctrl+T"},
    {"Tool1", "N16", "-", ""},
    {"Tool1", "MemoWizard", "メモを連続作成(&W)...", ""},
    {"Tool1", "InstantMemo", "インスタントメモ(&S)", "Ctrl+Ins"},
    {"Tool1", "CollectionMode", "コレクション モード(&K)", ""},
    {"Tool1", "N4", "-", ""},
    {"Tool1", "CountChar", "文字数カウント(&C)...", ""},
    {"Tool1", "N20", "-", ""},
    {"Tool1", "BookmarkMenu", "ブックマーク(&M)", ""},
    {"Tool1", ">N01", "&0 （未設定）", "Ctrl+0"},
    {"Tool1", ">N110", "&1 （未設定）", "Ctrl+1"},
    {"Tool1", ">N26", "&2 （未設定）", "Ctrl+2"},
    {"Tool1", ">N31", "&3 （未設定）", "Ctrl+3"},
    {"Tool1", ">N41", "&4 （未設定）", "Ctrl+4"},
    {"Tool1", ">N51", "&5 （未設定）", "Ctrl+5"},
    {"Tool1", ">N61", "&6 （未設定）", "Ctrl+6"},
    {"Tool1", ">N71", "&7 （未設定）", "Ctrl+7"},
    {"Tool1", ">N81", "&8 （未設定）", "Ctrl+8"},
    {"Tool1", ">N91", "&9 （未設定）", "Ctrl+9"},
    {"Tool1", ">N35", "-", ""},
    {"Tool1", ">BookList", "ブックマーク一覧(&L)...", "Ctrl+K"},
    {"Help1", "Contents1", "Quillbox ヘルプ(&H)", "F1"},
    {"Help1", "SearchforHelpOn1", "トピックの検索(&C)", "Shift+F1"},
    {"Help1", "N3", "-", ""},
    {"Help1", "About1", "バージョン情報(&A)...", ""},
    {"pmTree", "pmNewCategory", "カテゴリーを作成(&B)", ""},
    {"pmTree", "pmNewChildCategory", "カテゴリー（下の階層）を作成(&V)", ""},
    {"pmTree", "pmNewMemo", "メモを作成(&M)", ""},
    {"pmTree", "pmNewChildMemo", "メモ（下の階層）を作成(&N)", ""},
    {"pmTree", "pmNewResult", "結論を作成(&R)", ""},
    {"pmTree", "pmMemoWizard", "メモを連続作成(&W)...", ""},
    {"pmTree", "N28", "-", ""},
    {"pmTree", "pmTreeCut", "メモを切り取り(&T)", ""},
    {"pmTree", "pmTreeCopy", "メモをコピー(&C)", ""},
    {"pmTree", "pmTreePaste", "メモを貼り付け(&P)", ""},
    {"pmTree", "pmTreeDelete", "メモを削除(&L)", ""},
    {"pmTree", "N15", "-", ""},
    {"pmTree", "pmLevelChange", "メモの位置と階層レベル(&O)", ""},
    {"pmTree", ">NodeUp2", "メモを上に移動(&U)", ""},
    {"pmTree", ">NodeDown2", "メモを下に移動(&D)", ""},
    {"pmTree", ">LevelUp2", "階層レベルを上げる(&E)", ""},
    {"pmTree", ">LevelDown2", "階層レベルを下げる(&W)", ""},
    {"pmTree", ">LevelUpChildren2", "子データの階層レベルを上げる(&J)", ""},
    {"pmTree", ">LevelDnSiblings2", "同レベルデータの階層を下げる(&S)", ""},
    {"pmTree", "pmIconChange", "アイコン変更(&H)", ""},
    {"pmTree", ">Exchange1", "カテゴリーとメモ(&M)", ""},
    {"pmTree", ">Exchange2", "メモと結論(&R)", ""},
    {"pmTree", "N34", "-", ""},
    {"pmTree", "RestoreTreeState2", "開いたツリーを元に戻す(&S)", ""},
    {"pmTree", "N39", "-", ""},
    {"pmTree", "BookMenu2", "ブックマーク(&K)", ""},
    {"pmTree", ">N02", "&0 (未設定)", ""},
    {"pmTree", ">N111", "&1 (未設定)", ""},
    {"pmTree", ">N210", "&2 (未設定)", ""},
    {"pmTree", ">N310", "&3 (未設定)", ""},
    {"pmTree", ">N03", "&4 (未設定)", ""},
    {"pmTree", ">N52", "&5 (未設定)", ""},
    {"pmTree", ">N62", "&6 (未設定)", ""},
    {"pmTree", ">N72", "&7 (未設定)", ""},
    {"pmTree", ">N82", "&8 (未設定)", ""},
    {"pmTree", ">N92", "&9 (未設定)", ""},
    {"pmMemo", "Undo2", "元に戻す(&U)", ""},
    {"pmMemo", "N9", "-", ""},
    {"pmMemo", "Cut2", "切り取り(&T)", ""},
    {"pmMemo", "Copy2", "コピー(&C)", ""},
    {"pmMemo", "Paste2", "貼り付け(&P)", ""},
    {"pmMemo", "SelectAll2", "すべてを選択(&A)", ""},
    {"pmMemo", "N12", "-", ""},
    {"pmMemo", "EraseCRLF2", "改行コードを削除(&L)", ""},
    {"pmMemo", "N23", "-", ""},
    {"pmMemo", "InsertDate2", "現在の日付を挿入(&D)", ""},
    {"pmMemo", "InsertTime2", "現在の時刻を挿入(&M)", ""},
    {"pmMemo", "N13", "-", ""},
    {"pmMemo", "HelperList2", "入力支援リスト(&H)", ""},
    {"pmMemo", "Template2", "テンプレート(&E)", ""},
    {"pmMemo", ">TemplateReg2", "登録 /編集(&R)...", ""},
    {"pmMemo", "N33", "-", ""},
    {"pmMemo", "Find2", "検索(&F)...", ""},
    {"pmMemo", "Replace2", "検索・置換(&R)...", ""},
    {"tbpmCategory", "N10", "カテゴリーを作成(&B)", ""},
    {"tbpmCategory", "pmTrayCategory", "下の階層にカテゴリーを作成(&V)", ""},
    {"tbpmMemo", "N8", "メモを作成(&M)", ""},
    {"tbpmMemo", "pmChildMemo", "下の階層にメモを作成(&N)", ""},
    {"pmToolbar", "mnToolbar12", "ファイル・編集", ""},
    {"pmToolbar", "mnToolbar22", "メモ", ""},
    {"pmToolbar", "mnToolbar32", "ページ", ""},
    {"pmToolbar", "mnToolbar42", "クイックメモ", ""},
};

// One toolbar entry. Separator rows carry "-" in both the tooltip and status columns.
struct ButtonRow {
    const char* toolbar;
    const char* name;
    const char* tooltip; // "-" for a separator
    // The status-bar hint, compared against the action's statusTip.
    const char* status;
};

// Listed in each toolbar's order. The slot that reads these rows rebuilds the per-toolbar order
// from this sequence.
const ButtonRow LayoutButtons[] = {
    {"FileToolbar", "tbNew", "新規作成", "ファイルを新規に作成します"},
    {"FileToolbar", "tbOpen", "ファイルを開く", "ディスクのファイルを開きます"},
    {"FileToolbar", "tbClose", "閉じる", "開いているファイルを閉じます"},
    {"FileToolbar", "tbSave", "保存", "ファイルをディスクに保存します"},
    {"FileToolbar", "ToolbarSep976", "-", "-"},
    {"FileToolbar", "tbUndo", "元に戻す", "変更を取り消して元に戻します"},
    {"FileToolbar", "tbCut", "切り取り", "データを切り取ってクリップボードに入れます"},
    {"FileToolbar", "tbCopy", "コピー", "データをクリップボードにコピーします"},
    {"FileToolbar", "tbPaste", "貼り付け", "クリップボードのデータを貼り付けます"},
    {"FileToolbar", "ToolbarSep975", "-", "-"},
    {"FileToolbar", "tbFind", "検索", "指定されたキーワードを検索します"},
    {"FileToolbar", "tbFindReplace", "検索・置換", "指定されたキーワードを検索して置き換えます"},
    {"MemoToolbar", "tbNewCategory", "カテゴリーを作成", "カテゴリーを作成します"},
    {"MemoToolbar", "tbNewMemo", "メモを作成", "メモを作成します"},
    {"MemoToolbar", "tbNewResult", "結論を作成", "結論を作成します"},
    {"MemoToolbar", "ToolbarSep977", "-", "-"},
    {"MemoToolbar", "tbExchange1", "アイコンの切り換え", "アイコンを切り換えます（カテゴリーとメモ）"},
    {"MemoToolbar", "tbExchange2", "アイコンの切り換え", "アイコンを切り換えます（メモと結論）"},
    {"MemoToolbar", "ToolbarSep978", "-", "-"},
    {"MemoToolbar", "tbDelete", "削除", "選択されたデータを削除します"},
    {"MemoToolbar", "ToolbarSep973", "-", "-"},
    {"MemoToolbar", "tbNodeDown", "メモを下に移動", "選択されたメモを下に移動します"},
    {"MemoToolbar", "tbNodeUp", "メモを上に移動", "選択されたメモを上に移動します"},
    {"MemoToolbar", "tbLevelUp", "レベルを上げる", "選択されたメモの階層レベルを上げます"},
    {"MemoToolbar", "tbLevelDown", "レベルを下げる", "選択されたメモの階層レベルを下げます"},
    {"PageToolbar", "tbPageDn", "次のページ", "次のページを表示します"},
    {"PageToolbar", "tbPageUp", "前のページ", "前のページを表示します"},
    {"PageToolbar", "ToolbarSep974", "-", "-"},
    {"PageToolbar", "tbPageDn2", "下のページ", "ツリーペインに見えている下のページを表示します"},
    {"PageToolbar", "tbPageUp2", "上のページ", "ツリーペインに見えている上のページを表示します"},
    {"PageToolbar", "ToolbarSep971", "-", "-"},
    {"PageToolbar", "tbTreePaneMaximize", "ツリーペインだけを表示", "メモペインを非表示にしてツリーペインだけを表示します"},
    {"PageToolbar", "tbMemoPaneMaximize", "メモペインだけを表示", "ツリーペインを非表示にしてメモペインだけを表示します"},
    {"QuickMemoToolbar", "tbInstantMemo", "インスタントメモ", "インスタントメモ"},
    {"QuickMemoToolbar", "ToolbarSep972", "-", "-"},
    {"QuickMemoToolbar", "tbCollectionMode", "コレクションモード", "コレクションモード"},
    {"QuickMemoToolbar", "tbSingleMemoMode", "シングルメモモード", "シングルメモモード"},
    {"QuickMemoToolbar", "tbStackMemoMode", "マルチメモモード", "マルチメモモード"},
};

// Collects object names in action order, so that a whole menu can be compared with one QCOMPARE.
QStringList namesOf(const QList<QAction*>& actions) {
    QStringList names;
    for (const QAction* action : actions)
        names << action->objectName();
    return names;
}

// Collects the visible texts, escaped ampersands included, so that two menus can be compared by
// what they show.
QStringList textsOf(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions)
        texts << action->text();
    return texts;
}

} // namespace

// The window's menus, toolbars and popups, driven with the real mouse and keys.
class CommandsTest : public MainWindowFixture {
    Q_OBJECT

    std::vector<OutlineNode*> m_targets; // what a probe command saw as its target

    // A node command standing in for one that is not built yet: reports its target.
    void probe(TMainForm1& w, const char* handler) {
        // Captures the window by reference and records whichever node TargetNode reports at the
        // moment the command runs.
        w.installHandler(handler, [this, &w] { m_targets.push_back(w.TargetNode()); });
    }
    // Returns the popup that is open now, or null once every popup is closed.
    static QMenu* openPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    // Sends both press and release on the tree's viewport, so the tree receives the same button
    // sequence as a real right click.
    static void rightClick(TMainForm1& w, QPoint at) {
        QTest::mousePress(w.treePane()->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(w.treePane()->viewport(), Qt::RightButton, {}, at);
    }
    // Uses the centre of the node's label, so the click lands on that node and not on the space
    // between rows.
    static QPoint centreOf(TMainForm1& w, OutlineNode* node) { return w.treePane()->labelRect(node).center(); }

private Q_SLOTS:
    // Runs before each slot. Clearing m_targets keeps probe records from one slot out of the next
    // slot's comparisons.
    void init() {
        initFixture();
        m_targets.clear();
    }
    void cleanup() {
        // Closes a popup that a slot left open before the fixture is torn down.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        cleanupFixture();
    }

    // Walks LayoutItems once. It checks each item's name, separator flag and text, and at the same
    // time builds the expected order of actions per menu. After that it compares each menu's real
    // actions with that order.
    void everyMenuItemHasItsNameCaptionAndShortcut() {
        TMainForm1& w = start();
        std::map<QString, QStringList> expectedOrder;
        QString submenu;
        for (const ItemRow& row : LayoutItems) {
            QString name = QString::fromUtf8(row.name);
            // A leading '>' puts the item into the submenu named by the last row without '>'. For
            // example, the row for Toolbar1 sets submenu, so the row ">mnToolbar1" is expected in
            // the menu "Toolbar1".
            const bool sub = name.startsWith(u'>');
            if (sub)
                name.remove(0, 1);
            QAction* item = w.action(name.toStdString());
            QVERIFY2(item, qPrintable(name));
            QCOMPARE(item->objectName(), name);
            const QString menuName = sub ? submenu : QString::fromLatin1(row.menu);
            expectedOrder[menuName] << name;
            // Only a top-level row can open a submenu, so the name is remembered only for rows
            // without '>'.
            if (!sub)
                submenu = name;
            if (QString::fromUtf8(row.caption) == QLatin1String("-")) {
                QVERIFY2(item->isSeparator(), qPrintable(name));
                continue;
            }
            QString text = QString::fromUtf8(row.caption);
            // An item with a shortcut shows its caption, then a tab, then the key text.
            if (*row.shortcut)
                text += u'\t' + QString::fromUtf8(row.shortcut);
            QCOMPARE(item->text(), text);
        }
        // std::map visits the menus in name order. The order of actions within each menu is what
        // gets compared.
        for (const auto& [menuName, names] : expectedOrder) {
            const QMenu* menu = w.menu(menuName.toStdString());
            QVERIFY2(menu, qPrintable(menuName));
            QCOMPARE(namesOf(menu->actions()), names);
        }
        QCOMPARE(namesOf(w.menuBar()->actions()),
                 QStringList({"File1", "Edit1", "Tree1", "View1", "Tool1", "Help1"}));
        // The third menu-bar entry is the Tree1 menu, even though its caption reads メモ.
        QCOMPARE(w.menuBar()->actions().at(2)->text(), QStringLiteral("メモ(&M)"));
        // These two drop-down menus each have a default action, the one that runs when the button
        // itself is pressed.
        QCOMPARE(w.menu("tbpmCategory")->defaultAction(), w.action("N10"));
        QCOMPARE(w.menu("tbpmMemo")->defaultAction(), w.action("N8"));
        QVERIFY(w.action("mnToolbar1")->isChecked());
        QVERIFY(!w.action("mnToolbar4")->isChecked());
        QVERIFY(!w.action("New1")->icon().isNull());
    }

    // Checks every toolbar button's tip, status text and icon, then the order of buttons per
    // toolbar and where each toolbar is docked. It also checks the drop-down, repeat and
    // toggle-group settings, and how the dock spacers follow the toolbars.
    void toolbarsHoldTheirButtonsInTheirDocks() {
        TMainForm1& w = start();
        std::map<QString, QStringList> expectedOrder;
        for (const ButtonRow& row : LayoutButtons) {
            const QString name = QString::fromLatin1(row.name);
            expectedOrder[QString::fromLatin1(row.toolbar)] << name;
            QAction* button = w.action(row.name);
            QVERIFY2(button, row.name);
            // A separator has no tips or icon, so only its separator flag is checked.
            if (QString::fromUtf8(row.tooltip) == QLatin1String("-")) {
                QVERIFY(button->isSeparator());
                continue;
            }
            QCOMPARE(button->toolTip(), QString::fromUtf8(row.tooltip));
            QCOMPARE(button->statusTip(), QString::fromUtf8(row.status));
            QVERIFY2(!button->icon().isNull(), row.name);
        }
        for (const auto& [barName, names] : expectedOrder)
            QCOMPARE(namesOf(w.toolbar(barName.toStdString())->actions()), names);
        for (const char* name : {"FileToolbar", "MemoToolbar", "PageToolbar"}) {
            QCOMPARE(w.toolBarArea(w.toolbar(name)), Qt::TopToolBarArea);
            QVERIFY(w.toolbar(name)->isVisible());
        }
        // The quick-memo toolbar starts hidden in the bottom area. The spacer checks further down
        // rely on this.
        QToolBar* quick = w.toolbar("QuickMemoToolbar");
        QCOMPARE(w.toolBarArea(quick), Qt::BottomToolBarArea);
        QVERIFY(!quick->isVisible());

        // Drop-down arrows, held repeats and the toggle groups.
        const auto buttonOf = [&w](const char* name) {
            QAction* action = w.action(name);
            // Each toolbar action's parent is its toolbar, so the parent's name leads to the
            // QToolBar, and from there to the button widget that shows the action.
            return qobject_cast<QToolButton*>(w.toolbar(action->parent()->objectName().toStdString())->widgetForAction(action));
        };
        QCOMPARE(buttonOf("tbOpen")->menu(), w.menu("tbpmOpen"));
        QCOMPARE(buttonOf("tbNewMemo")->menu(), w.menu("tbpmMemo"));
        QCOMPARE(buttonOf("tbNewCategory")->popupMode(), QToolButton::MenuButtonPopup);
        // Only the button for the lower page repeats while held. Its first repeat comes after 500
        // ms. The new-file button does not repeat.
        QVERIFY(buttonOf("tbPageDn2")->autoRepeat());
        QCOMPARE(buttonOf("tbPageDn2")->autoRepeatDelay(), 500);
        QVERIFY(!buttonOf("tbNew")->autoRepeat());
        QVERIFY(w.action("tbSingleMemoMode")->isChecked());
        // Single-memo mode starts checked and disabled. The mode actions form a group in which
        // exactly one stays checked.
        QVERIFY(!w.action("tbSingleMemoMode")->isEnabled());
        QCOMPARE(w.action("tbSingleMemoMode")->actionGroup()->exclusionPolicy(),
                 QActionGroup::ExclusionPolicy::Exclusive);
        QCOMPARE(w.action("tbTreePaneMaximize")->actionGroup(), w.action("tbMemoPaneMaximize")->actionGroup());
        // ExclusiveOptional lets both maximize toggles be off at once, while never allowing both
        // to be on.
        QCOMPARE(w.action("tbTreePaneMaximize")->actionGroup()->exclusionPolicy(),
                 QActionGroup::ExclusionPolicy::ExclusiveOptional);

        // A dock's spacer shows only while the dock holds a visible toolbar.
        QWidget* upper = w.findChild<QWidget*>(QStringLiteral("Panel1"));
        QWidget* lower = w.findChild<QWidget*>(QStringLiteral("Panel4"));
        QWidget* left = w.findChild<QWidget*>(QStringLiteral("Panel6"));
        QVERIFY(upper->isVisible());
        QVERIFY(!lower->isVisible());
        // Showing and hiding the bottom toolbar must show and hide the bottom spacer as well.
        quick->show();
        QVERIFY(lower->isVisible());
        quick->hide();
        QVERIFY(!lower->isVisible());
        w.addToolBar(Qt::LeftToolBarArea, w.toolbar("PageToolbar"));
        // QTRY_VERIFY keeps processing events until the left spacer appears or time runs out, so
        // the toolbar's move into the left area can be handled first.
        QTRY_VERIFY(left->isVisible());
        QVERIFY(upper->isVisible());
    }

    void aCommandNotBuiltStaysDisabledWhateverItsState() {
        TMainForm1& w = start();
        // A selected user node gives the commands a state in which most of them are enabled.
        OutlineNode* node = userNode(w, "A", "text");
        clickNode(w, node);
        // The table says which commands exist; the window has exactly those.
        for (const CommandTable::HandlerSpec& handler : CommandTable::handlers())
            QVERIFY2(w.hasHandler(handler.name) == handler.built, handler.name);

        // A command taken back is one not built: enabled or not, its items stay off.
        QVERIFY(w.commands().isEnabled("Option1"));
        QVERIFY(w.action("Option1")->isEnabled());
        // The command table still reports Option1 as enabled. The action is off only because its
        // handler is gone, so the command's enabled flag and the presence of a handler are two
        // separate conditions.
        w.removeHandler("Option1Click");
        QVERIFY(w.commands().isEnabled("Option1"));
        QVERIFY(!w.action("Option1")->isEnabled());
        w.commands().setEnabled("Option1", false);
        // Setting the enabled flag again must not bring the action back while no handler exists.
        w.commands().setEnabled("Option1", true);
        QVERIFY(!w.action("Option1")->isEnabled());
        // Installing any handler makes the action follow the enabled flag once more.
        w.installHandler("Option1Click", [] {});
        QVERIFY(w.action("Option1")->isEnabled());
        w.commands().setEnabled("Option1", false);
        QVERIFY(!w.action("Option1")->isEnabled());
        // Commands that still have their handlers are not affected by another command's changes.
        QVERIFY(w.action("ChangeFocus1")->isEnabled());
    }

    void rightClickAimsTheCommandAtTheClickedNodeWithoutSelectingIt() {
        TMainForm1& w = start();
        // The probe takes the place of the tree delete command. The popup's delete item is
        // expected to reach it, since its record proves which node the command was aimed at.
        probe(w, "tbDeleteClick");
        OutlineNode* a = userNode(w, "A", "a");
        OutlineNode* b = userNode(w, "B", "b");
        clickNode(w, a);
        // Right-clicking b while a is selected must open the tree popup and highlight b, without
        // moving the selection.
        rightClick(w, centreOf(w, b));
        QMenu* menu = openPopup();
        QCOMPARE(menu, w.menu("pmTree"));
        QCOMPARE(w.tree().selected(), a);
        QCOMPARE(w.treePane()->popupHighlight(), b);
        QTest::keyClick(menu, Qt::Key_L); // メモを削除(&L)
        // The command ran against b, the node that was right-clicked, even though a is still
        // selected.
        QCOMPARE(m_targets, std::vector<OutlineNode*>({b}));
        QCOMPARE(w.tree().selected(), a);
        // Once the item has run, the highlight is cleared and the selection is still a.
        QCOMPARE(w.treePane()->popupHighlight(), nullptr);

        // Closed with Escape, the right-clicked node stays the target of the shortcut...
        rightClick(w, centreOf(w, b));
        // The popup is closed without choosing anything. b must stay the target for the Ctrl+Del
        // press on the next lines.
        QTest::keyClick(openPopup(), Qt::Key_Escape);
        QVERIFY(!openPopup());
        // Ctrl+Del is pressed in the memo box, so the target must survive a focus move to another
        // control of the window.
        w.memoPane()->setFocus();
        QTest::keyClick(w.memoPane(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_targets.back(), b);
        // ...until the selection changes.
        clickNode(w, b);
        // The selection is moved away and back. Clicking a alone, while a is already selected,
        // would not change the selection.
        clickNode(w, a);
        QTest::keyClick(w.memoPane(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_targets.back(), a);

        // Below the last node the target is the selected node.
        const QRect last = w.treePane()->labelRect(w.tree().topLevel(1));
        // The click lands 40 pixels below the label of the second top-level node, where there is
        // no node. The target then falls back to the selection, a.
        rightClick(w, QPoint(last.center().x(), last.bottom() + 40));
        QTest::keyClick(openPopup(), Qt::Key_L);
        QCOMPARE(m_targets.back(), a);
    }

    // Sends a focus-out with each reason to the memo box after b was right-clicked. For a menu,
    // the menu bar or another window, b stays the target. For a move within the window, the target
    // drops back to the selected node a.
    void aMenuOrAnotherWindowTakingTheFocusKeepsTheRightClickedTarget() {
        TMainForm1& w = start();
        probe(w, "tbDeleteClick");
        OutlineNode* a = userNode(w, "A", "a");
        OutlineNode* b = userNode(w, "B", "b");
        clickNode(w, a);
        const struct {
            const char* name;
            Qt::FocusReason reason;
            OutlineNode* target;
        } cases[] = {
            {"a menu", Qt::PopupFocusReason, b},
            {"the menu bar", Qt::MenuBarFocusReason, b},
            {"another window", Qt::ActiveWindowFocusReason, b},
            {"another control of the window", Qt::TabFocusReason, a},
            {"a click elsewhere in the window", Qt::MouseFocusReason, a},
        };
        // Every iteration right-clicks b again, so the outcome of one case does not depend on the
        // cases before it.
        for (const auto& c : cases) {
            rightClick(w, centreOf(w, b));
            QTest::keyClick(openPopup(), Qt::Key_Escape);
            // A synthetic focus-out carries the reason directly, so each cause can be tried
            // without opening a real menu or window.
            QFocusEvent out(QEvent::FocusOut, c.reason);
            QApplication::sendEvent(w.memoPane(), &out);
            QTest::keyClick(w.memoPane(), Qt::Key_Delete, Qt::ControlModifier);
            QVERIFY2(m_targets.back() == c.target, c.name);
        }
    }

    // Shift+F10 opens the tree popup from the keyboard. Unlike a right click, it aims at the
    // selected node and clears the target left by the earlier right click on b.
    void theKeyboardPopupActsOnTheSelectedNode() {
        TMainForm1& w = start();
        probe(w, "tbDeleteClick");
        OutlineNode* a = userNode(w, "A", "a");
        OutlineNode* b = userNode(w, "B", "b");
        clickNode(w, a);
        rightClick(w, centreOf(w, b));
        QTest::keyClick(openPopup(), Qt::Key_Escape);
        w.treePane()->setFocus();
        QTest::keyClick(w.treePane(), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(openPopup(), w.menu("pmTree"));
        // FPopupByMouse tells a keyboard-opened popup apart from a mouse-opened one. Here it must
        // be false, and no node is highlighted.
        QVERIFY(!w.state().FPopupByMouse);
        QCOMPARE(w.treePane()->popupHighlight(), nullptr);
        QTest::keyClick(openPopup(), Qt::Key_L);
        QCOMPARE(m_targets, std::vector<OutlineNode*>({a}));
    }

    // Checks that the popup's items are enabled according to the node that was right-clicked, not
    // the selected node. It also checks that a read-only document leaves only copying available.
    void thePopupFollowsTheClickedNodesLevelAndTheReadOnlyState() {
        TMainForm1& w = start();
        probe(w, "tbDeleteClick");
        OutlineNode* memo = userNode(w, "A", "a");
        clickNode(w, memo);
        // These popup items act on a user node. Right-clicking the top-level node at index 0 must
        // disable all of them.
        const char* userOnly[] = {"pmNewResult", "pmTreeCut", "pmTreeCopy", "pmTreeDelete", "pmLevelChange",
                                  "pmIconChange"};
        rightClick(w, centreOf(w, w.tree().topLevel(0)));
        for (const char* name : userOnly)
            QVERIFY2(!w.commands().isEnabled(name), name);
        QVERIFY(!w.action("pmTreeDelete")->isEnabled());
        // The popup's creation and bookmark items take their enabled state from the matching
        // main-menu commands.
        for (const auto& [item, source] : {std::pair{"pmNewCategory", "NewCategory"}, {"pmNewMemo", "NewMemo"},
                                           {"pmNewChildMemo", "NewChildMemo"}, {"BookMenu2", "BookmarkMenu"}})
            QCOMPARE(w.commands().isEnabled(item), w.commands().isEnabled(source));
        QTest::keyClick(openPopup(), Qt::Key_Escape);

        // The memo's menus allow a delete, but the command is aimed at the document node.
        const int beeps = beepCount();
        // The main menu's delete is enabled because a user memo is selected. The popup left the
        // top-level node as the target, so Ctrl+Del only beeps and the probe records nothing.
        QVERIFY(w.action("TreeDelete")->isEnabled());
        QTest::keyClick(w.memoPane(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(beepCount(), beeps + 1);
        QVERIFY(m_targets.empty());

        // In read-only mode, pmTreeCopy is the only user-node item that stays enabled on the memo.
        w.state().FReadOnly = true;
        rightClick(w, centreOf(w, memo));
        // Compares every item in the list, so any other item that stayed enabled would fail here.
        for (const char* name : userOnly)
            QCOMPARE(w.commands().isEnabled(name), std::string(name) == "pmTreeCopy");
        QTest::keyClick(openPopup(), Qt::Key_Escape);
    }

    void theMemoBoxCommandsActOnTheSelectedNodeWhateverThePopupAimedAt() {
        // A helper list file with one phrase gives the Ctrl+Space list exactly one entry to
        // choose.
        QDir().mkpath(ProgramPaths::programFolder());
        writeFile(ProgramPaths::programFolder() + QStringLiteral("/HelpList.dat"), "phrase\r\n");
        TMainForm1& w = start();
        // The fixed clock makes the inserted date and time predictable.
        w.setClock([] { return DateTimeParts{2024, 3, 5, 21, 45, 30}; });
        // mm gives the two-digit month in the date pattern and the minutes after h in the time
        // pattern, as the expected strings in the cases below show.
        w.state().FDateFormat = "yyyy/mm/dd";
        w.state().FTimeFormat = "h:mm";
        OutlineNode* a = userNode(w, "A", "a");
        OutlineNode* b = userNode(w, "B", "b");
        const struct {
            const char* name;
            const char* command;
            const char* handler;
            std::function<void()> run;
            std::string inserted;
        } cases[] = {
            {"現在の日付を挿入", "InsertDate", "tbDateInsertClick",
             [&] { w.action("InsertDate")->trigger(); }, "2024/03/05"},
            {"現在の時刻を挿入", "InsertTime", "tbTimeInsertClick",
             [&] { w.action("InsertTime")->trigger(); }, "21:45"},
            {"Ctrl+Space", "HelperList1", "HelperList1Click",
             [&] {
                 QTest::keyClick(w.memoPane(), Qt::Key_Space, Qt::ControlModifier);
                 QTest::keyClick(w.helperList(), Qt::Key_Down);
                 QTest::keyClick(w.helperList(), Qt::Key_Return);
             },
             "phrase"},
        };
        for (const auto& c : cases) {
            // Each command is tried with the popup aimed at each top-level node and at b. Whatever
            // the target is, the text must go into the memo of the selected node a.
            for (OutlineNode* aimed : {w.tree().topLevel(0), w.tree().topLevel(1), b}) {
                clickNode(w, a);
                rightClick(w, centreOf(w, aimed));
                QTest::keyClick(openPopup(), Qt::Key_Escape);
                w.memoPane()->setFocus();
                QTRY_VERIFY(w.memoPane()->hasFocus());
                // The check confirms that the popup target really differs from the selection
                // before the command runs.
                QVERIFY2(w.TargetNode() == aimed, c.name);
                QVERIFY2(w.commands().isEnabled(c.command), c.name);
                // Selecting well past the end of the short text makes the insertion replace it, so
                // the memo then holds exactly the inserted string.
                w.memoPane()->setSelection(0, 100);
                const int beeps = beepCount();
                c.run();
                QVERIFY2(beepCount() == beeps, c.name);
                QVERIFY2(w.memoPane()->text() == c.inserted, c.name);
            }
        }

        // The enabling follows the selected node; a read-only document refuses them all.
        clickNode(w, w.tree().topLevel(0));
        // With a top-level node selected, the date and time commands are disabled.
        for (const char* name : {"InsertDate", "InsertTime"})
            QVERIFY2(!w.commands().isEnabled(name), name);
        w.state().FReadOnly = true;
        clickNode(w, a);
        w.memoPane()->setFocus();
        const std::string before = w.memoPane()->text();
        for (const auto& c : cases) {
            QVERIFY2(!w.commands().isEnabled(c.command), c.name);
            const int beeps = beepCount();
            // The handler is called directly because its action is disabled. The handler itself
            // must refuse: it beeps, shows no helper list and leaves the text unchanged.
            w.runHandler(c.handler);
            QVERIFY2(beepCount() == beeps + 1, c.name);
            QVERIFY2(!w.helperList()->isVisible(), c.name);
            QVERIFY2(w.memoPane()->text() == before, c.name);
        }
    }

    // Deleting the node that the popup aimed at must clear FPopupNode and FPopupByMouse. Otherwise
    // a later command would be aimed at a node that no longer exists. The target then returns to
    // the selected node.
    void deletingThePopupNodeHandsCommandsBackToTheSelection() {
        TMainForm1& w = start();
        probe(w, "tbDeleteClick");
        OutlineNode* a = userNode(w, "A", "a");
        OutlineNode* b = userNode(w, "B", "b");
        clickNode(w, a);
        rightClick(w, centreOf(w, b));
        QTest::keyClick(openPopup(), Qt::Key_Escape);
        w.tree().deleteNode(b);
        QCOMPARE(w.state().FPopupNode, nullptr);
        QVERIFY(!w.state().FPopupByMouse);
        QCOMPARE(w.TargetNode(), a);
        QTest::keyClick(w.memoPane(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_targets, std::vector<OutlineNode*>({a}));
    }

    void windowShortcutsGoBeforeTheFocusedControl() {
        TMainForm1& w = start();
        OutlineNode* node = userNode(w, "A", "some text");
        clickNode(w, node);
        TExtMemo* memo = w.memoPane();
        memo->setFocus();
        // Ctrl+L switches the focus to the tree pane even while the memo box or the title box has
        // focus, so window shortcuts are handled before the focused control.
        QTest::keyClick(memo, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(w.treePane()->hasFocus());
        w.titleEdit()->setFocus();
        QTest::keyClick(w.titleEdit(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(w.treePane()->hasFocus());

        // Two items on one key: the first in menu order wins while it is enabled.
        int pages = 0;
        w.installHandler("tbPageDnClick", [&pages] { ++pages; });
        // Gives PageDn the same key as ChangeFocus1. PageDn comes earlier in View1's order, so it
        // takes the key while it is enabled.
        w.SetMenuShortCut("PageDn", KeyCodes::scCtrl | 'L');
        // Assigning a shortcut also rewrites the key text after the tab in the item's caption.
        QCOMPARE(w.action("PageDn")->text(), QStringLiteral("次のページ(&N)\tCtrl+L"));
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(pages, 1);
        QVERIFY(memo->hasFocus());
        // With PageDn disabled, the same key falls through to ChangeFocus1, and the focus moves to
        // the tree pane.
        w.commands().setEnabled("PageDn", false);
        QTest::keyClick(memo, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(pages, 1);
        QVERIFY(w.treePane()->hasFocus());

        // Alt with a letter that opens no menu types nothing.
        memo->setFocus();
        const std::string before = memo->text();
        // Alt+S opens no menu and must not insert a character. Shift+S afterwards adds exactly
        // one, showing that the memo box does accept the key otherwise.
        QTest::keyClick(memo, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(memo->text(), before);
        QTest::keyClick(memo, Qt::Key_S, Qt::ShiftModifier);
        QCOMPARE(memo->text().size(), before.size() + 1);

        // A key whose item is not offered reaches the control.
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A reaches the memo box, which then selects its whole text.
        QCOMPARE(memo->selLength(), memo->GetTextLength());
    }

    void savedShortcutsReplaceTheLayoutsAndBookmarksKeepTheirs() {
        // A saved [ShortCutKeys] section replaces the layout's keys: New1 loses its shortcut, and
        // ChangeFocus1 shows Ctrl+J. The bookmark items keep their layout keys despite the entry
        // for N01, and BookList keeps Ctrl+K despite its entry.
        writeSettings("[ShortCutKeys]\r\nChangeFocus1=16458\r\nN01=0\r\nBookList=$404B\r\n");
        TMainForm1& w = start();
        QCOMPARE(w.action("ChangeFocus1")->text(), QStringLiteral("フォーカスペインの切り換え(&B)\tCtrl+J"));
        QCOMPARE(w.action("New1")->text(), QStringLiteral("新規作成(&N)"));
        QCOMPARE(w.action("N01")->text(), QStringLiteral("&0 （未設定）\tCtrl+0"));
        QCOMPARE(w.action("N91")->text(), QStringLiteral("&9 （未設定）\tCtrl+9"));
        QCOMPARE(w.action("BookList")->text(), QStringLiteral("ブックマーク一覧(&L)...\tCtrl+K"));
        w.memoPane()->setFocus();
        // The old Ctrl+L no longer switches panes, while the saved key does.
        QTest::keyClick(w.memoPane(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(w.memoPane()->hasFocus());
        QTest::keyClick(w.memoPane(), Qt::Key_J, Qt::ControlModifier);
        QVERIFY(w.treePane()->hasFocus());
    }

    // Opened by Shift+F10, the memo popup must appear one line below the end of the selection. Its
    // items must follow the main-menu commands they copy, and its template submenu is refilled
    // from Template1 each time it opens.
    void theMemoPopupOpensBelowTheSelectionAndMirrorsTheMenus() {
        TMainForm1& w = start();
        OutlineNode* node = userNode(w, "A", "first line\r\nsecond line\r\nthird");
        clickNode(w, node);
        TExtMemo* memo = w.memoPane();
        memo->setFocus();
        // The selection covers 14 characters from position 3, so it ends at character 17. That is
        // the position passed to PosFromChar below.
        memo->setSelection(3, 14);
        QMenu* template1 = w.menu("Template1");
        template1->addSeparator();
        // A doubled ampersand displays as a single one. The copy must keep it doubled and must
        // also keep the disabled state.
        auto* entry = template1->addAction(QStringLiteral("Tom && Jerry"));
        entry->setEnabled(false);
        const QPoint end = memo->PosFromChar(17);
        // Converts the font's point size to pixels. For example, 10 pt at 96 dpi gives 10 × 96 /
        // 72 = 13 in integer division.
        const int step = QFontInfo(memo->font()).pointSize() * memo->logicalDpiY() / 72;
        QTest::keyClick(memo, Qt::Key_F10, Qt::ShiftModifier);
        QMenu* menu = openPopup();
        QCOMPARE(menu, w.menu("pmMemo"));
        // The popup's top-left corner is the end of the selection, moved down by that step and
        // mapped to screen coordinates.
        QCOMPARE(menu->pos(), memo->viewport()->mapToGlobal(QPoint(end.x(), end.y() + step)));
        for (const auto& [item, source] :
             {std::pair{"Undo2", "Undo1"}, {"Cut2", "Cut1"}, {"Copy2", "Copy1"}, {"Paste2", "Paste1"},
              {"EraseCRLF2", "EraseCRLF1"}, {"InsertDate2", "InsertDate"}, {"Find2", "Find1"}, {"Replace2", "Replace1"}})
            QCOMPARE(w.commands().isEnabled(item), w.commands().isEnabled(source));
        // The copy is made when its submenu opens.
        w.menu("Template2")->popup(QPoint(0, 0));
        // Opening the submenu is what triggers the copy. Hiding it right away leaves the copied
        // actions to inspect.
        w.menu("Template2")->hide();
        const QList<QAction*> copies = w.menu("Template2")->actions();
        // Three actions: the submenu's own registration item, then copies of the separator and the
        // entry added to Template1.
        QCOMPARE(copies.size(), 3);
        QVERIFY(copies[1]->isSeparator());
        QCOMPARE(copies[2]->text(), QStringLiteral("Tom && Jerry"));
        QVERIFY(!copies[2]->isEnabled());
        QTest::keyClick(menu, Qt::Key_Escape);

        // Twice opened, the template items are not doubled.
        // The platform turns a right click into this event; Qt Test's clicks do not.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), memo->viewport()->mapToGlobal(QPoint(20, 20)));
        // Sends the context-menu event by hand, since Qt Test's clicks do not produce it.
        QApplication::sendEvent(memo->viewport(), &click);
        QCOMPARE(openPopup(), w.menu("pmMemo"));
        w.menu("Template2")->popup(QPoint(0, 0));
        w.menu("Template2")->hide();
        // A second opening rebuilds the copies instead of adding them again, so the count stays at
        // 3.
        QCOMPARE(w.menu("Template2")->actions().size(), 3);
        QTest::keyClick(openPopup(), Qt::Key_Escape);
    }

    // The drop-down on the open button must list the recent-file items of Reopen1 each time it
    // opens. Once Reopen1 is cleared, the drop-down must be empty as well.
    void theOpenArrowListsTheRecentFiles() {
        TMainForm1& w = start();
        QMenu* reopen = w.menu("Reopen1");
        // The path holds a doubled ampersand, so the comparison also covers escaping in the copied
        // text.
        reopen->addAction(QStringLiteral("&1 /home/a/R&&D.qxd"));
        reopen->addAction(QStringLiteral("&2 /home/a/b.qxd"));
        QMenu* drop = w.menu("tbpmOpen");
        drop->popup(w.mapToGlobal(QPoint(40, 40)));
        QTRY_VERIFY(drop->isVisible());
        QCOMPARE(textsOf(drop->actions()), textsOf(reopen->actions()));
        drop->close();
        reopen->clear();
        drop->popup(w.mapToGlobal(QPoint(40, 40)));
        // Items copied during an earlier opening must not survive into the next one.
        QVERIFY(drop->actions().isEmpty());
        drop->close();
    }

    void menusOpenByTheirLettersAndHintsShowInTheFirstPanel() {
        TMainForm1& w = start();
        w.memoPane()->setFocus();
        // Alt+V from the memo box opens View1. QTRY_COMPARE waits until the popup has appeared.
        QTest::keyClick(w.memoPane(), Qt::Key_V, Qt::AltModifier);
        QTRY_COMPARE(openPopup(), w.menu("View1"));
        QMenu* view = openPopup();
        // Making the item active stands in for hovering it. Its status hint then shows in the
        // first status panel.
        view->setActiveAction(w.action("ChangeFocus1"));
        QCOMPARE(w.statusPanel(0)->text(), QStringLiteral("注目ウィンドウを切り換えます"));
        QTest::keyClick(view, Qt::Key_Escape);
        // The first Escape closes the menu. The second one leaves the menu bar.
        QTest::keyClick(w.menuBar(), Qt::Key_Escape);

        // An installed handler enables tbNew. A button whose command is not built stays disabled,
        // as aCommandNotBuiltStaysDisabledWhateverItsState shows.
        w.installHandler("tbNewClick", [] {});
        QAction* item = w.action("tbNew");
        QWidget* button = w.toolbar("FileToolbar")->widgetForAction(item);
        QTest::mouseMove(button, button->rect().center());
        QTRY_COMPARE(w.statusPanel(0)->text(), QStringLiteral("ファイルを新規に作成します"));
        // The status text goes to the panel, and the button keeps its short tooltip.
        QCOMPARE(button->toolTip(), QStringLiteral("新規作成"));
    }

    // Closing the window saves each toolbar's visibility and dock, and the next start restores
    // them. The settings sections alone, with no other saved state, are enough for the restore.
    void toolbarPlacesComeBackAtTheNextStart() {
        {
            TMainForm1& w = start();
            w.toolbar("QuickMemoToolbar")->show();
            w.addToolBar(Qt::RightToolBarArea, w.toolbar("PageToolbar"));
            // The window must close successfully before its settings are read back.
            QVERIFY(closeWindow());
        }
        const IniFile ini = settings();
        // The values are stored as strings: "1" for visible, and a dock name for the area.
        QCOMPARE(ini.readString("QuickMemoToolbar", "Visible"), std::string("1"));
        QCOMPARE(ini.readString("QuickMemoToolbar", "DockedTo"), std::string("LowerDock"));
        QCOMPARE(ini.readString("PageToolbar", "DockedTo"), std::string("RightDock"));
        TMainForm1& again = start();
        QTRY_VERIFY(again.toolbar("QuickMemoToolbar")->isVisible());
        QCOMPARE(again.toolBarArea(again.toolbar("PageToolbar")), Qt::RightToolBarArea);
        // Panel5 must show once a toolbar sits in the right area.
        QVERIFY(again.findChild<QWidget*>(QStringLiteral("Panel5"))->isVisible());
        // Drops the second window, so the next writeSettings and start begin from a file without
        // its saved state.
        m_window.reset();

        // The sections alone, as another program left them.
        writeSettings("[QuickMemoToolbar]\r\nVisible=1\r\nDockedTo=LeftDock\r\n");
        TMainForm1& third = start();
        QTRY_VERIFY(third.toolbar("QuickMemoToolbar")->isVisible());
        // DockedTo=LeftDock puts the quick-memo toolbar in the left area.
        QCOMPARE(third.toolBarArea(third.toolbar("QuickMemoToolbar")), Qt::LeftToolBarArea);
    }

    void menuIconsCanBeSwitchedOff() {
        // NoMenuIcons=1 removes the icons from menu and popup items.
        writeSettings("[Quillbox]\r\nNoMenuIcons=1\r\n");
        TMainForm1& w = start();
        QVERIFY(w.action("New1")->icon().isNull());
        QVERIFY(w.action("pmTreeDelete")->icon().isNull());
        QVERIFY(!w.action("tbNew")->icon().isNull()); // the toolbars keep theirs
    }
};

int main(int argc, char** argv) {
    // Qt Test runs the private slots of this object in order, with init before each slot and
    // cleanup after it.
    CommandsTest test;
    // runMainWindowTests receives the command line and the test object, and its result becomes the
    // process exit code.
    return runMainWindowTests(argc, argv, test);
}

#include "CommandsTest.moc"
