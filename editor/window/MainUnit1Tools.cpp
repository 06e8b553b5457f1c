#include "MainUnit1.h"

#include "About.h"
#include "CharCount.h"
#include "ChrCount.h"
#include "ExtMemo.h"
#include "MemoWizd.h"
#include "OutlineTree.h"

#include <QPalette>
#include <QPoint>
#include <QPointer>

void TMainForm1::CountCharClick() {
    OutlineNode* selected = m_tree.selected();
    storeMemoInto(selected); // unsaved typing counts
    const CharCount::Counts counts = CharCount::countTree(m_tree, selected);
    QPointer<TCountResult> box =
        new TCountResult(this, counts.node, counts.subtree, counts.overall);
    box->exec();
    delete box; // a QPointer: null if the window went first
}

void TMainForm1::About1Click() {
    QPointer<TAboutForm> box = new TAboutForm(this, MemoPane->palette().color(QPalette::Base));
    box->exec();
    delete box;
}

void TMainForm1::MemoWizardClick() {
    if (NewMemoDlg) {
        // Back from the task bar too: raising an iconic window leaves it iconic.
        if (NewMemoDlg->isMinimized())
            NewMemoDlg->setWindowState(NewMemoDlg->windowState() & ~Qt::WindowMinimized);
        NewMemoDlg->show();
        NewMemoDlg->raise();
        NewMemoDlg->activateWindow();
        return;
    }
    NewMemoDlg = new TNewMemoDlg(*this);
    const QPoint origin = MemoPane->viewport()->mapToGlobal(QPoint(0, 0));
    NewMemoDlg->move(origin.x() + NewMemoDlg->width() / 2, origin.y() + 10);
    NewMemoDlg->show();
    // Asked for: a window manager gives no focus of its own to a window of its type.
    NewMemoDlg->activateWindow();
}
