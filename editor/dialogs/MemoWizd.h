#pragma once

#include <QDialog>
#include <QPointer>

class QEvent;
class QPushButton;
class TMainForm1;
class TRetEdit;
class TRetRadioButton;

// The window for making many nodes in a row: a kind and a place, a title, OK; the title
// box empties for the next one. Shift at OK keeps the selection where it is.
class TNewMemoDlg : public QDialog {
    Q_OBJECT
public:
    explicit TNewMemoDlg(TMainForm1& mainForm);
    ~TNewMemoDlg() override;

    TRetRadioButton* cbCategory = nullptr;
    TRetRadioButton* cbChildCategory = nullptr;
    TRetRadioButton* cbMemo = nullptr;
    TRetRadioButton* cbChildMemo = nullptr;
    TRetRadioButton* cbResult = nullptr;
    TRetEdit* TitleBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void FormCreate();
    void TitleBoxChange();
    void OKButtonClick();
    void CancelButtonClick();
    // Esc closes it for good.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // True when the key was used up.
    bool FormKeyDown(QKeyEvent* event);
    bool forwardToMainWindow(QObject* receiver, QKeyEvent* event);
    void FormClose();
    void refreshResultButton();

    TMainForm1& m_main;
};

extern QPointer<TNewMemoDlg> NewMemoDlg;
