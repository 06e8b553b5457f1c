/*
 * The editor's command catalogue, held as constexpr tables. Menu rows are grouped into main and
 * popup menus, and toolbar buttons into toolbars. There is also a handler list giving each
 * handler's target rule, and an image list. Rows and buttons refer to handlers by name, and rows
 * refer to images by index, so the tables join only through those strings and numbers. The public
 * functions return the top-level tables as spans over static storage. They also look up a handler
 * by name, a glyph by index, or a theme icon name by glyph id. Nothing here allocates, and every
 * lookup is a linear scan of a small array.
 */
#include "CommandTable.h"

#include <array>
#include <string_view>

namespace CommandTable {
namespace {

// Each CommandSpec row reads: object name, kind, caption with & before the mnemonic letter,
// shortcut text, handler name as listed in Handlers, image index into MenuImages or -1, hint, and
// flags. The one-letter kinds keep each row on one line: C is a command, S a separator, M a
// submenu head.
constexpr RowKind C = RowKind::Command;
constexpr RowKind S = RowKind::Separator;
constexpr RowKind M = RowKind::Submenu;
// Off and Sub are unsigned flags, combined with | as in Sub | Checkable | CheckedAtStart. Rows
// without flags carry 0. In every table, each Sub row sits directly after an M row or after
// another Sub row. Reopen1 is the one M row with no Sub rows after it, and it starts Off.
constexpr unsigned Off = DisabledAtStart;
constexpr unsigned Sub = SubItem;

// clang-format off
constexpr CommandSpec FileRows[] = {
    {"New1", C, "新規作成(&N)", "Ctrl+N", "tbNewClick", 0, "ファイルを新規作成します", 0},
    {"Open1", C, "開く(&O)...", "Ctrl+O", "tbOpenClick", 1, "ファイルを開きます", 0},
    {"Reopen1", M, "開き直す(&R)", "", "", -1, "過去に開いたファイルを開きます", Off},
    {"Open2", C, "別ウィンドウで開く(&D)...", "", "Open2Click", -1, "ファイルを新しいウィンドウで開きます", 0},
    {"TextIn", C, "テキストの読み込み(&E)...", "", "TextInClick", -1, "テキストファイルを現在の位置に読み込みます", 0},
    {"N37", S, "", "", "", -1, "", 0},
    {"PrintByEditor", C, "外部ツールで印刷(&P)...", "Ctrl+P", "SaveAsTextClick", 39, "オプションで設定した外部ツールでテキストを印刷します", 0},
    {"N1", S, "", "", "", -1, "", 0},
    {"Save1", C, "上書き保存(&S)", "Ctrl+S", "tbSaveClick", 3, "開いているファイルを保存します", 0},
    {"SaveAs1", C, "名前を付けて保存(&A)...", "", "SaveAs1Click", -1, "ファイルに別の名前を付けて保存します", 0},
    {"SaveAsText", C, "テキストとして保存(&T)...", "", "SaveAsTextClick", -1, "ファイルをテキストとして保存します", 0},
    {"Close1", C, "閉じる(&C)", "Ctrl+W", "tbCloseClick", 2, "ファイルを閉じます", 0},
    {"N2", S, "", "", "", -1, "", 0},
    {"Exit1", C, "終了(&X)", "Ctrl+Q", "Exit1Click", 15, "Quillboxを終了します", 0},
};

// Undo1, Cut1, Copy1 and EraseCRLF1 start Off. Their twins in MemoPopupRows (Undo2, Cut2, Copy2,
// EraseCRLF2) start Off too, so both menus begin in the same state. F3 and Shift+F3 split the next
// and previous search between two handlers.
constexpr CommandSpec EditRows[] = {
    {"Undo1", C, "元に戻す(&U)", "Ctrl+Z", "tbUndoClick", 4, "直前の変更を取り消して元に戻します", Off},
    {"N5", S, "", "", "", -1, "", 0},
    {"Cut1", C, "切り取り(&T)", "Ctrl+X", "tbCutClick", 5, "選択データを切り取ります", Off},
    {"Copy1", C, "コピー(&C)", "Ctrl+C", "tbCopyClick", 6, "選択データをコピーします", Off},
    {"Paste1", C, "貼り付け(&P)", "Ctrl+V", "tbPasteClick", 7, "クリップボードのデータを貼り付けます", 0},
    {"SelectAll1", C, "すべてを選択(&A)", "Ctrl+A", "SelectAll1Click", -1, "テキストをすべて選択します", 0},
    {"N19", S, "", "", "", -1, "", 0},
    {"EraseCRLF1", C, "改行コードを削除(&L)", "", "EraseCRLF1Click", -1, "選択範囲の改行コードを削除します", Off},
    {"N22", S, "", "", "", -1, "", 0},
    {"Find1", C, "検索(&F)...", "Ctrl+F", "tbFindClick", 8, "指定されたキーワードを検索します", 0},
    {"FindNext1", C, "次を検索(&N)", "F3", "FindNext1Click", -1, "次を検索します", 0},
    {"FindPrev1", C, "前を検索(&B)", "Shift+F3", "FindPrev1Click", -1, "前を検索します", 0},
    {"N14", S, "", "", "", -1, "", 0},
    {"Replace1", C, "検索・置換(&E)...", "Ctrl+R", "Replace1Click", 21, "指定されたキーワードを検索して置き換えます", 0},
};

// No row here is Off, so every tree command starts enabled. Each handler's TargetRule in Handlers
// is the only per-command condition these tables give them. NewCategory and NewChildCategory share
// image 9, and NewMemo and NewChildMemo share image 10, so the image does not tell the child-level
// form apart. NodeUp takes 17 and NodeDown 16, matching node-up and node-down in MenuImages.
constexpr CommandSpec TreeRows[] = {
    {"NewCategory", C, "カテゴリーを作成(&B)", "Ctrl+B", "tbNewCategoryClick", 9, "メモをまとめるカテゴリーを作成します", 0},
    {"NewChildCategory", C, "カテゴリー（下の階層）を作成(&V)", "Shift+Ctrl+B", "pmTrayCategoryClick", 9, "メモをまとめるカテゴリーを下の階層に作成します", 0},
    {"NewMemo", C, "メモを作成(&M)", "Ctrl+M", "tbNewMemoClick", 10, "メモを作成します", 0},
    {"NewChildMemo", C, "メモ（下の階層）を作成(&N)", "Shift+Ctrl+M", "NewChildMemoClick", 10, "メモを下の階層に作成します", 0},
    {"NewResult", C, "結論を作成(&R)", "Shift+Ctrl+R", "tbNewResultClick", 11, "結論を作成します", 0},
    {"N6", S, "", "", "", -1, "", 0},
    {"TreeCut", C, "メモを切り取り(&T)", "Shift+Ctrl+X", "TreeCutClick", -1, "メモデータを切り取ります", 0},
    {"TreeCopy", C, "メモをコピー(&C)", "Shift+Ctrl+C", "TreeCopyClick", -1, "メモデータをコピーします", 0},
    {"TreePaste", C, "メモを貼り付け(&P)", "Shift+Ctrl+V", "TreePasteClick", -1, "メモデータを貼り付けます", 0},
    {"N18", S, "", "", "", -1, "", 0},
    {"NodeUp", C, "メモを上に移動(&U)", "Ctrl+Alt+Up", "tbNodeUpClick", 17, "選択されたメモの位置を上に移動します", 0},
    {"NodeDown", C, "メモを下に移動(&D)", "Ctrl+Alt+Down", "tbNodeDownClick", 16, "選択されたメモの位置を下に移動します", 0},
    {"LevelUp", C, "階層レベルを上げる(&E)", "Ctrl+Alt+Left", "tbLevelUpClick", 22, "選択されたメモの階層レベルを上げます", 0},
    {"LevelDown", C, "階層レベルを下げる(&W)", "Ctrl+Alt+Right", "tbLevelDownClick", 23, "選択されたメモの階層レベルを下げます", 0},
    {"LevelUpChildren", C, "子データの階層レベルを上げる(&J)", "", "LevelUpChildrenClick", -1, "選択データが持つ子データの階層レベルを選択データと同じ階層に変更します", 0},
    {"LevelDnSiblings", C, "同レベルデータの階層を下げる(&S)", "", "LevelDnSiblingsClick", -1, "選択データより下にある同じ階層のデータを選択データの子データに変更します", 0},
    {"N11", S, "", "", "", -1, "", 0},
    {"Exchange3", C, "アイコン変更（カテゴリーとメモ）(&G)", "", "tbExchange1Click", 30, "アイコンを切り換えます（カテゴリーとメモ）", 0},
    {"Exchange4", C, "アイコン変更（メモと結論）(&H)", "", "tbExchange2Click", 31, "アイコンを切り換えます（メモと結論）", 0},
    {"N38", S, "", "", "", -1, "", 0},
    {"TreeDelete", C, "削除(&L)", "Ctrl+Del", "tbDeleteClick", 14, "選択されたデータを削除します", 0},
};

// RestoreTreeState is the only Off row here. TreeMaximize1 and MemoMaximize1 are Checkable but
// start unchecked. mnToolbar1 to mnToolbar3 start checked while mnToolbar4 does not. This matches
// the fourth field of Toolbars: true for the three upper toolbars and false for QuickMemoToolbar.
constexpr CommandSpec ViewRows[] = {
    {"PageUp", C, "前のページ(&P)", "Ctrl+Up", "tbPageUpClick", 20, "前のページを表示します", 0},
    {"PageDn", C, "次のページ(&N)", "Ctrl+Down", "tbPageDnClick", 19, "次のページを表示します", 0},
    {"UpperPage", C, "上のページ(&U)", "Ctrl+PgUp", "UpperPageClick", 34, "ツリーペインに見えている上のページを表示します", 0},
    {"LowerPage", C, "下のページ(&D)", "Ctrl+PgDn", "LowerPageClick", 35, "ツリーペインに見えている下のページを表示します", 0},
    {"N21", S, "", "", "", -1, "", 0},
    {"ChangeFocus1", C, "フォーカスペインの切り換え(&B)", "Ctrl+L", "ChangeFocus1Click", 36, "注目ウィンドウを切り換えます", 0},
    {"GoTitle", C, "タイトル編集ボックス(&E)", "Alt+Up", "GoTitleClick", -1, "タイトル編集ボックスに移動します", 0},
    {"N36", S, "", "", "", -1, "", 0},
    {"ExpandAllTree", C, "すべてのツリーを展開(&X)", "", "ExpandAllTreeClick", -1, "すべてのツリーを展開して表示します", 0},
    {"CollapseAllTree", C, "すべてのツリーを縮小(&L)", "", "CollapseAllTreeClick", -1, "すべてのツリーを折りたたんで（縮小して）表示します", 0},
    {"CollapseTree", C, "選択位置のツリーを縮小(&C)", "Ctrl+-", "CollapseTreeClick", -1, "現在位置のツリーを折りたたみます", 0},
    {"RestoreTreeState", C, "ツリーの開閉状態を元に戻す(&R)", "", "RestoreTreeStateClick", -1, "ツリーの状態を全文検索や全展開・全縮小前の状態に戻します", Off},
    {"N7", S, "", "", "", -1, "", 0},
    {"TreeMaximize1", C, "ツリーペインを最大表示(&V)", "F11", "tbTreePaneMaximizeClick", -1, "ウィンドウ左側のツリーペインだけを最大表示します", Checkable},
    {"MemoMaximize1", C, "メモペインを最大表示(&M)", "F12", "tbMemoPaneMaximizeClick", -1, "ウィンドウ右側のメモペインだけを最大表示します", Checkable},
    {"Toolbar1", M, "ツールバー(&T)", "", "", -1, "ツールバーを表示します", 0},
    {"mnToolbar1", C, "ファイル・編集(&F)", "", "mnToolbar1Click", -1, "ファイル・編集ツールバー", Sub | Checkable | CheckedAtStart},
    {"mnToolbar2", C, "メモ(&M)", "", "mnToolbar2Click", -1, "メモツールバー", Sub | Checkable | CheckedAtStart},
    {"mnToolbar3", C, "ページ(&P)", "", "mnToolbar3Click", -1, "ページツールバー", Sub | Checkable | CheckedAtStart},
    {"mnToolbar4", C, "クイックメモ(&Q)", "", "mnToolbar4Click", -1, "クイックメモツールバー", Sub | Checkable},
    {"N32", S, "", "", "", -1, "", 0},
    {"KeyCustomize", C, "キーカスタマイズ(&K)...", "", "KeyCustomizeClick", -1, "ショートカットキーの割り当てをカスタマイズします", 0},
    {"Option1", C, "オプション(&O)...", "", "Option1Click", 12, "Quillboxの設定をします", 0},
};

// The ten bookmark rows, N01 to N91, all name BookmarkItemClick, so the handler name alone does
// not tell them apart. They differ only in object name, caption digit and Ctrl+digit shortcut, and
// their hints are empty. N35 is the only separator in any table flagged Sub, so it sits among the
// bookmark submenu's rows, before BookList.
constexpr CommandSpec ToolRows[] = {
    {"InsertDate", C, "現在の日付を挿入(&D)", "", "tbDateInsertClick", 26, "カーソル位置に現在の日付を挿入します", 0},
    {"InsertTime", C, "現在の時刻を挿入(&T)", "", "tbTimeInsertClick", 27, "カーソル位置に現在の時刻を挿入します", 0},
    {"N27", S, "", "", "", -1, "", 0},
    {"EditByEditor", C, "メモをテキストエディターで編集(&E)...", "F9", "EditByEditorClick", 32, "現在表示されているメモをテキストエディタで編集します", 0},
    {"N29", S, "", "", "", -1, "", 0},
    {"HelperList1", C, "入力支援リスト(&H)", "Ctrl+Space", "HelperList1Click", -1, "文字列入力支援機能のリストを表示します", 0},
    {"Template1", M, "テンプレート(&P)", "", "", -1, "テンプレートを登録・挿入します", 0},
    {"TemplateReg", C, "登録 /編集(&R)...", "Ctrl+T", "TemplateRegClick", -1, "テンプレートを登録・編集します", Sub},
    {"N16", S, "", "", "", -1, "", 0},
    {"MemoWizard", C, "メモを連続作成(&W)...", "", "MemoWizardClick", -1, "メモをまとめて連続作成します", 0},
    {"InstantMemo", C, "インスタントメモ(&S)", "Ctrl+Ins", "InstantMemoClick", 29, "新しいメモを作成してクリップボードのテキストを貼り付けます", 0},
    {"CollectionMode", C, "コレクション モード(&K)", "", "CollectionModeClick", -1, "クリップボードの変更を監視しながら新しいメモを自動作成します", Checkable},
    {"N4", S, "", "", "", -1, "", 0},
    {"CountChar", C, "文字数カウント(&C)...", "", "CountCharClick", -1, "テキストの文字数をカウントして表示します", 0},
    {"N20", S, "", "", "", -1, "", 0},
    {"BookmarkMenu", M, "ブックマーク(&M)", "", "", 33, "ブックマークを設定・表示します", 0},
    {"N01", C, "&0 （未設定）", "Ctrl+0", "BookmarkItemClick", -1, "", Sub},
    {"N110", C, "&1 （未設定）", "Ctrl+1", "BookmarkItemClick", -1, "", Sub},
    {"N26", C, "&2 （未設定）", "Ctrl+2", "BookmarkItemClick", -1, "", Sub},
    {"N31", C, "&3 （未設定）", "Ctrl+3", "BookmarkItemClick", -1, "", Sub},
    {"N41", C, "&4 （未設定）", "Ctrl+4", "BookmarkItemClick", -1, "", Sub},
    {"N51", C, "&5 （未設定）", "Ctrl+5", "BookmarkItemClick", -1, "", Sub},
    {"N61", C, "&6 （未設定）", "Ctrl+6", "BookmarkItemClick", -1, "", Sub},
    {"N71", C, "&7 （未設定）", "Ctrl+7", "BookmarkItemClick", -1, "", Sub},
    {"N81", C, "&8 （未設定）", "Ctrl+8", "BookmarkItemClick", -1, "", Sub},
    {"N91", C, "&9 （未設定）", "Ctrl+9", "BookmarkItemClick", -1, "", Sub},
    {"N35", S, "", "", "", -1, "", Sub},
    {"BookList", C, "ブックマーク一覧(&L)...", "Ctrl+K", "BookListClick", 38, "ブックマークの一覧を表示します", Sub},
};

// Contents1 takes image 13 (help) and SearchforHelpOn1 takes 18 (help-search). About1 has -1 and
// so no image.
constexpr CommandSpec HelpRows[] = {
    {"Contents1", C, "Quillbox ヘルプ(&H)", "F1", "Contents1Click", 13, "ヘルプを表示します", 0},
    {"SearchforHelpOn1", C, "トピックの検索(&C)", "Shift+F1", "SearchforHelpOn1Click", 18, "ヘルプを検索します", 0},
    {"N3", S, "", "", "", -1, "", 0},
    {"About1", C, "バージョン情報(&A)...", "", "About1Click", -1, "Quillboxのバージョン情報を表示します", 0},
};

// The tree context menu repeats the tree commands with no shortcut text, so each key appears only
// on its TreeRows item. Object names are its own, such as pmTreeCut against TreeCut. Handler names
// repeat those of the main menu, so one handler serves both rows, e.g. pmTreeDelete and TreeDelete
// both name tbDeleteClick. Its two submenus, pmLevelChange and pmIconChange, gather moves and icon
// exchanges that TreeRows lists flat.
constexpr CommandSpec TreePopupRows[] = {
    {"pmNewCategory", C, "カテゴリーを作成(&B)", "", "tbNewCategoryClick", 9, "メモをまとめるカテゴリーを作成します", 0},
    {"pmNewChildCategory", C, "カテゴリー（下の階層）を作成(&V)", "", "pmTrayCategoryClick", 9, "メモをまとめるカテゴリーを下の階層に作成します", 0},
    {"pmNewMemo", C, "メモを作成(&M)", "", "tbNewMemoClick", 10, "メモを作成します", 0},
    {"pmNewChildMemo", C, "メモ（下の階層）を作成(&N)", "", "NewChildMemoClick", 10, "メモを下の階層に作成します", 0},
    {"pmNewResult", C, "結論を作成(&R)", "", "tbNewResultClick", 11, "結論を作成します", 0},
    {"pmMemoWizard", C, "メモを連続作成(&W)...", "", "MemoWizardClick", -1, "メモを連続作成します", 0},
    {"N28", S, "", "", "", -1, "", 0},
    {"pmTreeCut", C, "メモを切り取り(&T)", "", "TreeCutClick", -1, "データを切り取ってクリップボードに格納します", 0},
    {"pmTreeCopy", C, "メモをコピー(&C)", "", "TreeCopyClick", -1, "データをコピーしてクリップボードに格納します", 0},
    {"pmTreePaste", C, "メモを貼り付け(&P)", "", "TreePasteClick", -1, "クリップボードのデータを貼り付けます", 0},
    {"pmTreeDelete", C, "メモを削除(&L)", "", "tbDeleteClick", 14, "データを削除します", 0},
    {"N15", S, "", "", "", -1, "", 0},
    {"pmLevelChange", M, "メモの位置と階層レベル(&O)", "", "", -1, "メモの位置や階層レベルを変更します", 0},
    {"NodeUp2", C, "メモを上に移動(&U)", "", "tbNodeUpClick", 17, "選択されたメモの位置を上に移動します", Sub},
    {"NodeDown2", C, "メモを下に移動(&D)", "", "tbNodeDownClick", 16, "選択されたメモの位置を下に移動します", Sub},
    {"LevelUp2", C, "階層レベルを上げる(&E)", "", "tbLevelUpClick", 22, "選択されたメモの階層レベルを上げます", Sub},
    {"LevelDown2", C, "階層レベルを下げる(&W)", "", "tbLevelDownClick", 23, "選択されたメモの階層レベルを下げます", Sub},
    {"LevelUpChildren2", C, "子データの階層レベルを上げる(&J)", "", "LevelUpChildrenClick", -1, "選択データが持つ子データの階層レベルを選択データと同じ階層に変更します", Sub},
    {"LevelDnSiblings2", C, "同レベルデータの階層を下げる(&S)", "", "LevelDnSiblingsClick", -1, "選択データより下にある同じ階層のデータを選択データの子データに変更します", Sub},
    {"pmIconChange", M, "アイコン変更(&H)", "", "", -1, "表示するアイコンを変更します", 0},
    {"Exchange1", C, "カテゴリーとメモ(&M)", "", "tbExchange1Click", 30, "アイコンを切り換えます（カテゴリーとメモ）", Sub},
    {"Exchange2", C, "メモと結論(&R)", "", "tbExchange2Click", 31, "アイコンを切り換えます（メモと結論）", Sub},
    {"N34", S, "", "", "", -1, "", 0},
    {"RestoreTreeState2", C, "開いたツリーを元に戻す(&S)", "", "RestoreTreeStateClick", -1, "ツリーの状態を全文検索開始前の状態に戻します", 0},
    {"N39", S, "", "", "", -1, "", 0},
    {"BookMenu2", M, "ブックマーク(&K)", "", "", 33, "ブックマークを設定・表示します", 0},
    {"N02", C, "&0 (未設定)", "", "BookmarkItemClick", -1, "", Sub},
    {"N111", C, "&1 (未設定)", "", "BookmarkItemClick", -1, "", Sub},
    {"N210", C, "&2 (未設定)", "", "BookmarkItemClick", -1, "", Sub},
    {"N310", C, "&3 (未設定)", "", "BookmarkItemClick", -1, "", Sub},
    {"N03", C, "&4 (未設定)", "", "BookmarkItemClick", -1, "", Sub},
    {"N52", C, "&5 (未設定)", "", "BookmarkItemClick", -1, "", Sub},
    {"N62", C, "&6 (未設定)", "", "BookmarkItemClick", -1, "", Sub},
    {"N72", C, "&7 (未設定)", "", "BookmarkItemClick", -1, "", Sub},
    {"N82", C, "&8 (未設定)", "", "BookmarkItemClick", -1, "", Sub},
    {"N92", C, "&9 (未設定)", "", "BookmarkItemClick", -1, "", Sub},
};

// The memo context menu's edit and tool rows, also without shortcuts. Their handler names repeat
// EditRows and ToolRows, e.g. SelectAll2 names SelectAll1Click and HelperList2 names
// HelperList1Click.
constexpr CommandSpec MemoPopupRows[] = {
    {"Undo2", C, "元に戻す(&U)", "", "tbUndoClick", 4, "変更を取り消して元に戻します", Off},
    {"N9", S, "", "", "", -1, "", 0},
    {"Cut2", C, "切り取り(&T)", "", "tbCutClick", 5, "選択データを切り取ります", Off},
    {"Copy2", C, "コピー(&C)", "", "tbCopyClick", 6, "選択データをコピーします", Off},
    {"Paste2", C, "貼り付け(&P)", "", "tbPasteClick", 7, "クリップボードのデータを貼り付けます", 0},
    {"SelectAll2", C, "すべてを選択(&A)", "", "SelectAll1Click", -1, "テキストをすべて選択します", 0},
    {"N12", S, "", "", "", -1, "", 0},
    {"EraseCRLF2", C, "改行コードを削除(&L)", "", "EraseCRLF1Click", -1, "選択範囲の改行コードを削除します", Off},
    {"N23", S, "", "", "", -1, "", 0},
    {"InsertDate2", C, "現在の日付を挿入(&D)", "", "tbDateInsertClick", 26, "カーソル位置に現在の日付を挿入します", 0},
    {"InsertTime2", C, "現在の時刻を挿入(&M)", "", "tbTimeInsertClick", 27, "カーソル位置に現在の時刻を挿入します", 0},
    {"N13", S, "", "", "", -1, "", 0},
    {"HelperList2", C, "入力支援リスト(&H)", "", "HelperList1Click", -1, "文字列入力支援機能のリストを表示します", 0},
    {"Template2", M, "テンプレート(&E)", "", "", -1, "テンプレートを登録・挿入します", 0},
    {"TemplateReg2", C, "登録 /編集(&R)...", "", "TemplateRegClick", -1, "テンプレートを登録・編集します", Sub},
    {"N33", S, "", "", "", -1, "", 0},
    {"Find2", C, "検索(&F)...", "", "tbFindClick", 8, "指定されたキーワードを検索します", 0},
    {"Replace2", C, "検索・置換(&R)...", "", "Replace1Click", 21, "指定されたキーワードを検索して置き換えます", 0},
};

// This is the popup named tbpmCategory in PopupMenus, the same string the tbNewCategory button row
// carries. N10 is its DefaultItem. Both rows name the same handlers as the category rows of
// TreeRows.
constexpr CommandSpec CategoryDropRows[] = {
    {"N10", C, "カテゴリーを作成(&B)", "", "tbNewCategoryClick", -1, "メモをまとめるカテゴリーを作成します", DefaultItem},
    {"pmTrayCategory", C, "下の階層にカテゴリーを作成(&V)", "", "pmTrayCategoryClick", -1, "メモをまとめるカテゴリーを下の階層に作成します", 0},
};

// The same pattern for tbpmMemo, carried by tbNewMemo. N8 is the DefaultItem and names
// tbNewMemoClick, and pmChildMemo names NewChildMemoClick.
constexpr CommandSpec MemoDropRows[] = {
    {"N8", C, "メモを作成(&M)", "", "tbNewMemoClick", -1, "メモを作成します", DefaultItem},
    {"pmChildMemo", C, "下の階層にメモを作成(&N)", "", "NewChildMemoClick", -1, "メモを下の階層に作成します", 0},
};

// Checkable twins of mnToolbar1 to mnToolbar4 with the same handlers. They have no hints, and none
// carries CheckedAtStart, unlike mnToolbar1 to mnToolbar3.
constexpr CommandSpec ToolbarPopupRows[] = {
    {"mnToolbar12", C, "ファイル・編集", "", "mnToolbar1Click", -1, "", Checkable},
    {"mnToolbar22", C, "メモ", "", "mnToolbar2Click", -1, "", Checkable},
    {"mnToolbar32", C, "ページ", "", "mnToolbar3Click", -1, "", Checkable},
    {"mnToolbar42", C, "クイックメモ", "", "mnToolbar4Click", -1, "", Checkable},
};

// mainMenus() returns these in this order. Each entry gives an object name, a caption with its
// mnemonic, a number and its row table.
constexpr MenuSpec MainMenus[] = {
    {"File1", "ファイル(&F)", 16, FileRows},
    {"Edit1", "編集(&E)", 17, EditRows},
    {"Tree1", "メモ(&M)", 18, TreeRows},
    {"View1", "表示(&V)", 19, ViewRows},
    {"Tool1", "ツール(&T)", 127, ToolRows},
    {"Help1", "ヘルプ(&H)", 20, HelpRows},
};

// Popups have an empty caption and a 0 number. pmTree and pmMemo share their names with
// TMainForm1's menu members. tbpmCategory and tbpmMemo share theirs with the drop-down field of
// two MemoButtons rows.
constexpr MenuSpec PopupMenus[] = {
    {"pmTree", "", 0, TreePopupRows},
    {"pmMemo", "", 0, MemoPopupRows},
    {"tbpmCategory", "", 0, CategoryDropRows},
    {"tbpmMemo", "", 0, MemoDropRows},
    {"pmToolbar", "", 0, ToolbarPopupRows},
};

// Builds a toolbar separator that sets only the name: every string is empty, the number is 0 and
// the four bools are false. The ToolbarSep names are all that tell separators apart.
constexpr ToolButtonSpec Sep(const char* name) { return {name, "", "", "", "", 0, false, false, false, false, ""}; }

// Each button reads: object name, handler name, short caption, longer hint, drop-down popup name,
// a number (0, 1 or 2 in these tables), four bools, and a glyph id. Glyph ids such as new or save
// are ids in MenuImages, so themeNameOf maps them to document-new and document-save. The second
// bool is set on undo, cut, copy and paste only.
constexpr ToolButtonSpec FileButtons[] = {
    {"tbNew", "tbNewClick", "新規作成", "ファイルを新規に作成します", "", 0, false, false, false, false, "new"},
    {"tbOpen", "tbOpenClick", "ファイルを開く", "ディスクのファイルを開きます", "tbpmOpen", 0, false, false, false, false, "open"},
    {"tbClose", "tbCloseClick", "閉じる", "開いているファイルを閉じます", "", 0, false, false, false, false, "close"},
    {"tbSave", "tbSaveClick", "保存", "ファイルをディスクに保存します", "", 0, false, false, false, false, "save"},
    Sep("ToolbarSep976"),
    {"tbUndo", "tbUndoClick", "元に戻す", "変更を取り消して元に戻します", "", 0, false, true, false, false, "undo"},
    {"tbCut", "tbCutClick", "切り取り", "データを切り取ってクリップボードに入れます", "", 0, false, true, false, false, "cut"},
    {"tbCopy", "tbCopyClick", "コピー", "データをクリップボードにコピーします", "", 0, false, true, false, false, "copy"},
    {"tbPaste", "tbPasteClick", "貼り付け", "クリップボードのデータを貼り付けます", "", 0, false, true, false, false, "paste"},
    Sep("ToolbarSep975"),
    {"tbFind", "tbFindClick", "検索", "指定されたキーワードを検索します", "", 0, false, false, false, false, "find"},
    {"tbFindReplace", "Replace1Click", "検索・置換", "指定されたキーワードを検索して置き換えます", "", 0, false, false, false, false, "replace"},
};

// tbNewCategory and tbNewMemo carry drop-down names that PopupMenus defines. tbNodeDown comes
// before tbNodeUp, the reverse of the menu order. The glyphs new-category, new-memo, new-result,
// exchange1 and exchange2 have MenuImages entries with an empty theme name.
constexpr ToolButtonSpec MemoButtons[] = {
    {"tbNewCategory", "tbNewCategoryClick", "カテゴリーを作成", "カテゴリーを作成します", "tbpmCategory", 0, false, false, false, false, "new-category"},
    {"tbNewMemo", "tbNewMemoClick", "メモを作成", "メモを作成します", "tbpmMemo", 0, false, false, false, false, "new-memo"},
    {"tbNewResult", "tbNewResultClick", "結論を作成", "結論を作成します", "", 0, false, true, false, false, "new-result"},
    Sep("ToolbarSep977"),
    {"tbExchange1", "tbExchange1Click", "アイコンの切り換え", "アイコンを切り換えます（カテゴリーとメモ）", "", 0, false, false, false, false, "exchange1"},
    {"tbExchange2", "tbExchange2Click", "アイコンの切り換え", "アイコンを切り換えます（メモと結論）", "", 0, false, false, false, false, "exchange2"},
    Sep("ToolbarSep978"),
    {"tbDelete", "tbDeleteClick", "削除", "選択されたデータを削除します", "", 0, false, false, false, false, "delete"},
    Sep("ToolbarSep973"),
    {"tbNodeDown", "tbNodeDownClick", "メモを下に移動", "選択されたメモを下に移動します", "", 0, false, false, false, false, "node-down"},
    {"tbNodeUp", "tbNodeUpClick", "メモを上に移動", "選択されたメモを上に移動します", "", 0, false, false, false, false, "node-up"},
    {"tbLevelUp", "tbLevelUpClick", "レベルを上げる", "選択されたメモの階層レベルを上げます", "", 0, false, false, false, false, "level-up"},
    {"tbLevelDown", "tbLevelDownClick", "レベルを下げる", "選択されたメモの階層レベルを下げます", "", 0, false, false, false, false, "level-down"},
};

// The last bool is true only for the four paging buttons. The two maximize buttons carry 1 and set
// the first bool, as tbCollectionMode does. Their glyph ids, tree-only and memo-only, have no
// MenuImages entry, so themeNameOf gives them an empty name, just as it does for the empty-theme
// glyphs.
constexpr ToolButtonSpec PageButtons[] = {
    {"tbPageDn", "tbPageDnClick", "次のページ", "次のページを表示します", "", 0, false, false, false, true, "page-down"},
    {"tbPageUp", "tbPageUpClick", "前のページ", "前のページを表示します", "", 0, false, false, false, true, "page-up"},
    Sep("ToolbarSep974"),
    {"tbPageDn2", "LowerPageClick", "下のページ", "ツリーペインに見えている下のページを表示します", "", 0, false, false, false, true, "lower-page"},
    {"tbPageUp2", "UpperPageClick", "上のページ", "ツリーペインに見えている上のページを表示します", "", 0, false, false, false, true, "upper-page"},
    Sep("ToolbarSep971"),
    {"tbTreePaneMaximize", "tbTreePaneMaximizeClick", "ツリーペインだけを表示", "メモペインを非表示にしてツリーペインだけを表示します", "", 1, true, false, false, false, "tree-only"},
    {"tbMemoPaneMaximize", "tbMemoPaneMaximizeClick", "メモペインだけを表示", "ツリーペインを非表示にしてメモペインだけを表示します", "", 1, true, false, false, false, "memo-only"},
};

// tbSingleMemoMode and tbStackMemoMode have no handler name, so findHandler finds nothing for
// them. Both carry 2 and the second bool, and only tbSingleMemoMode sets the third.
// tbInstantMemo's glyph, instant-memo, has an entry, but its theme name is empty.
constexpr ToolButtonSpec QuickMemoButtons[] = {
    {"tbInstantMemo", "InstantMemoClick", "インスタントメモ", "インスタントメモ", "", 0, false, false, false, false, "instant-memo"},
    Sep("ToolbarSep972"),
    {"tbCollectionMode", "CollectionModeClick", "コレクションモード", "コレクションモード", "", 1, true, false, false, false, "collection-mode"},
    {"tbSingleMemoMode", "", "シングルメモモード", "シングルメモモード", "", 2, false, true, true, false, "single-memo"},
    {"tbStackMemoMode", "", "マルチメモモード", "マルチメモモード", "", 2, false, true, false, false, "stack-memo"},
};

// Each entry gives an object name, a title, a dock area, a bool, a number and its buttons.
// QuickMemoToolbar is the only one in DockArea::Lower and the only one with the bool false.
constexpr ToolbarSpec Toolbars[] = {
    {"FileToolbar", "File/Edit", DockArea::Upper, true, 23, FileButtons},
    {"MemoToolbar", "Memo", DockArea::Upper, true, 24, MemoButtons},
    {"PageToolbar", "View", DockArea::Upper, true, 25, PageButtons},
    {"QuickMemoToolbar", "Quick Memo", DockArea::Lower, false, 124, QuickMemoButtons},
};

// Aliases for the four target rules, where User stands for TargetRule::UserNode. TreeCopyClick is
// the only handler using User. Cut, move, level, icon-exchange, delete and tbNewResultClick use
// UserWritable. The other node-creating handlers and the text-inserting ones use Writable.
constexpr TargetRule None = TargetRule::None;
constexpr TargetRule Writable = TargetRule::Writable;
constexpr TargetRule User = TargetRule::UserNode;
constexpr TargetRule UserWritable = TargetRule::UserWritable;

// A handler is built once the command behind it exists.
constexpr HandlerSpec Handlers[] = {
    {"tbNewClick", true, None},
    {"tbOpenClick", true, None},
    {"Open2Click", true, None},
    {"TextInClick", true, None},
    {"SaveAsTextClick", true, None},
    {"tbSaveClick", true, None},
    {"SaveAs1Click", true, None},
    {"tbCloseClick", true, None},
    {"Exit1Click", true, None},
    {"ReopenItemClick", true, None},
    {"tbUndoClick", true, None},
    {"tbCutClick", true, None},
    {"tbCopyClick", true, None},
    {"tbPasteClick", true, None},
    {"SelectAll1Click", true, None},
    {"EraseCRLF1Click", true, Writable},
    {"tbFindClick", true, None},
    {"FindNext1Click", true, None},
    {"FindPrev1Click", true, None},
    {"Replace1Click", true, None},
    {"tbNewCategoryClick", true, Writable},
    {"pmTrayCategoryClick", true, Writable},
    {"tbNewMemoClick", true, Writable},
    {"NewChildMemoClick", true, Writable},
    {"tbNewResultClick", true, UserWritable},
    {"MemoWizardClick", true, Writable},
    {"TreeCutClick", true, UserWritable},
    {"TreeCopyClick", true, User},
    {"TreePasteClick", true, Writable},
    {"tbNodeUpClick", true, UserWritable},
    {"tbNodeDownClick", true, UserWritable},
    {"tbLevelUpClick", true, UserWritable},
    {"tbLevelDownClick", true, UserWritable},
    {"LevelUpChildrenClick", true, UserWritable},
    {"LevelDnSiblingsClick", true, UserWritable},
    {"tbExchange1Click", true, UserWritable},
    {"tbExchange2Click", true, UserWritable},
    {"tbDeleteClick", true, UserWritable},
    {"tbPageUpClick", true, None},
    {"tbPageDnClick", true, None},
    {"UpperPageClick", true, None},
    {"LowerPageClick", true, None},
    {"ChangeFocus1Click", true, None},
    {"GoTitleClick", true, None},
    {"ExpandAllTreeClick", true, None},
    {"CollapseAllTreeClick", true, None},
    {"CollapseTreeClick", true, None},
    {"RestoreTreeStateClick", true, None},
    {"tbTreePaneMaximizeClick", true, None},
    {"tbMemoPaneMaximizeClick", true, None},
    {"mnToolbar1Click", true, None},
    {"mnToolbar2Click", true, None},
    {"mnToolbar3Click", true, None},
    {"mnToolbar4Click", true, None},
    {"KeyCustomizeClick", true, None},
    {"Option1Click", true, None},
    {"tbDateInsertClick", true, Writable},
    {"tbTimeInsertClick", true, Writable},
    {"EditByEditorClick", true, Writable},
    {"HelperList1Click", true, Writable},
    {"TemplateRegClick", true, Writable},
    {"TemplateMenuItemClick", true, Writable},
    {"InstantMemoClick", true, None},
    {"CollectionModeClick", true, None},
    {"CountCharClick", true, None},
    {"BookmarkItemClick", true, None},
    {"BookListClick", true, None},
    {"Contents1Click", true, None},
    {"SearchforHelpOn1Click", true, None},
    {"About1Click", true, None},
};

// Each glyph pairs an id with a theme icon name. The trailing numbers are the indices menuImage
// accepts and the numbers the menu rows carry, e.g. Save1's 3 lines up with save and
// PrintByEditor's 39 with print. An empty theme name, as for new-category, leaves the glyph
// without a theme icon. Entries 28 and 37 have empty ids, so themeNameOf can never return them.
constexpr Glyph MenuImages[] = {
    {"new", "document-new"},          // 0
    {"open", "document-open"},        // 1
    {"close", "document-close"},      // 2
    {"save", "document-save"},        // 3
    {"undo", "edit-undo"},            // 4
    {"cut", "edit-cut"},              // 5
    {"copy", "edit-copy"},            // 6
    {"paste", "edit-paste"},          // 7
    {"find", "edit-find"},            // 8
    {"new-category", ""},             // 9
    {"new-memo", ""},                 // 10
    {"new-result", ""},               // 11
    {"option", "preferences-system"}, // 12
    {"help", "help-contents"},        // 13
    {"delete", "edit-delete"},        // 14
    {"exit", "application-exit"},     // 15
    {"node-down", "go-down"},         // 16
    {"node-up", "go-up"},             // 17
    {"help-search", "system-search"}, // 18
    {"page-down", "go-next"},         // 19
    {"page-up", "go-previous"},       // 20
    {"replace", "edit-find-replace"}, // 21
    {"level-up", "format-indent-less"},  // 22
    {"level-down", "format-indent-more"}, // 23
    {"program", ""},                  // 24
    {"menu", ""},                     // 25
    {"date", ""},                     // 26
    {"time", ""},                     // 27
    {"", ""},                         // 28
    {"instant-memo", ""},             // 29
    {"exchange1", ""},                // 30
    {"exchange2", ""},                // 31
    {"edit-by-editor", "accessories-text-editor"}, // 32
    {"bookmark", "bookmark-new"},     // 33
    {"upper-page", "go-top"},         // 34
    {"lower-page", "go-bottom"},      // 35
    {"change-focus", ""},             // 36
    {"", ""},                         // 37
    {"book-list", ""},                // 38
    {"print", "document-print"},      // 39
};
// clang-format on

} // namespace

// Each returns a span over a static constexpr array, in table order. The span copies nothing and
// stays valid for the whole program.
std::span<const MenuSpec> mainMenus() { return MainMenus; }
std::span<const MenuSpec> popupMenus() { return PopupMenus; }
std::span<const ToolbarSpec> toolbars() { return Toolbars; }
std::span<const HandlerSpec> handlers() { return Handlers; }

// A linear search in table order: the first entry whose name equals name wins. Comparing against
// each const char* measures that C string on every step.
const HandlerSpec* findHandler(std::string_view name) {
    for (const HandlerSpec& handler : Handlers)
        if (name == handler.name)
            return &handler;
    // A miss, such as a separator row's empty handler field, gives nullptr. A hit points into
    // static storage and never dangles.
    return nullptr;
}

// Returns the glyph at that position, e.g. 3 gives save and 39 gives print.
Glyph menuImage(int index) {
    // With 40 entries, the -1 of imageless rows and any index from 40 up fall outside. They get an
    // empty glyph instead of a read past the array.
    if (index < 0 || index >= static_cast<int>(std::size(MenuImages)))
        return {"", ""};
    return MenuImages[index];
}

// The first glyph with a matching id gives its theme name, e.g. "save" gives document-save.
const char* themeNameOf(std::string_view glyphId) {
    // Returning at once for an empty id keeps the two empty-id entries from ever matching.
    if (glyphId.empty())
        return "";
    for (const Glyph& glyph : MenuImages)
        if (glyphId == glyph.id)
            return glyph.theme;
    // A miss and a matching glyph with no theme both give an empty name, so tree-only and
    // new-category come out alike.
    return "";
}

} // namespace CommandTable
