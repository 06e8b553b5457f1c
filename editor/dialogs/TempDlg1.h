#pragma once

#include <QDialog>

class QIcon;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMainForm1;

// The registered templates: order them, add, edit and delete them, insert one. A
// changed list is written to "Template.ini" and rebuilt into the Template menu
// whenever the dialog closes, by any road.
class TTempDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTempDlg(TMainForm1& mainForm);

    QTreeWidget* templateList() const { return TemplateList; }
    bool isModified() const { return FModified; }

    void FormShow();
    void TemplateListSelectItem();
    void sbDataUpClick();
    void sbDataDnClick();
    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void InsertButtonClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QTreeWidgetItem* newItem(const QString& name, const QString& path, int kind,
                                    const QIcon& icon);
    void addItem(const QString& name, const QString& path, int kind, int row = -1);
    QTreeWidgetItem* selectedItem() const;
    void moveSelected(int step, QToolButton* pressed, QToolButton* other);
    QStringList namesBesides(const QTreeWidgetItem* item) const;
    void FormClose();

    TMainForm1& m_main;
    bool FModified = false;
    bool m_closed = false;
    QTreeWidget* TemplateList = nullptr;
    QToolButton* sbDataUp = nullptr;
    QToolButton* sbDataDn = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* EditButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* InsertButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* HelpButton = nullptr;
};
