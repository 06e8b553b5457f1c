#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QEvent;
class QLabel;
class QPushButton;
class TRetEdit;

// The editor of one default-title set: category, memo and result.
class TDefTitles : public QDialog {
    Q_OBJECT
public:
    explicit TDefTitles(QWidget* parent);

    // Empty for a new set; the three titles of one being edited.
    QStringList FTitles;

    void CatEditChange();
    void OKButtonClick();

    TRetEdit* CatEdit = nullptr;
    TRetEdit* MemEdit = nullptr;
    TRetEdit* ResEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    // The opener names the dialog: it widens to show the whole caption.
    void changeEvent(QEvent* event) override;

private:
    void fitFixedSize();
};

// The editor while it is open.
extern QPointer<TDefTitles> DefTitles;
