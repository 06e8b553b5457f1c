#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class TMainForm1;
class TWinRoller;

// The find dialog: the search text, its options and the part of the document to walk.
// Modeless, one at a time (`FindForm1`); the main window runs the finds.
class TFindForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TFindForm1(TMainForm1& mainForm);
    ~TFindForm1() override;

    void FormCreate();
    void FindEditChange();
    void cbTitleClick();
    void rbWholePageClick();
    void rbCurrentPageClick();
    void FindButtonClick();
    void CancelButtonClick();
    void RollUp1Click();
    void RollDn1Click();

    QComboBox* FindEdit = nullptr;
    QCheckBox* cbMatchCase = nullptr;
    QCheckBox* cbMatchByte = nullptr;
    QCheckBox* cbIgnoreCRLF = nullptr;
    QCheckBox* cbWholeWord = nullptr;
    QRadioButton* rbBackward = nullptr;
    QRadioButton* rbForeward = nullptr;
    QRadioButton* rbWholePage = nullptr;
    QRadioButton* rbCurrentPage = nullptr;
    QCheckBox* cbTitle = nullptr;
    QCheckBox* cbBody = nullptr;
    QPushButton* FindButton = nullptr;
    QPushButton* CancelButton = nullptr;
    TWinRoller* WinRoller1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();

    TMainForm1& m_main;
};

// The dialog while it is open.
extern QPointer<TFindForm1> FindForm1;
