#include "MainUnit1.h"

#include <QFileInfo>

bool TMainForm1::CheckFileExists(const QString& fileName) {
    if (QFileInfo::exists(fileName))
        return true;
    MessageBox::show(this,
                     QStringLiteral("指定されたファイル ") + fileName +
                         QStringLiteral(" を開けませんでした。\r\nファイルが存在しないか、ファイル名が無効です。"),
                     QStringLiteral("ファイルエラー"), MessageBox::Icon::Information);
    return false;
}

MessageBox::Button TMainForm1::ConfirmSaveChanges(const QString& fileName) {
    return MessageBox::show(this,
                            QStringLiteral("ファイル ") + fileName +
                                QStringLiteral(" の内容が変更されています。\r\n変更を保存しますか？"),
                            QStringLiteral("ファイル保存の確認"), MessageBox::Icon::Question,
                            MessageBox::Buttons::YesNoCancel);
}

bool TMainForm1::tbSaveClick() {
    // Writing data files arrives with the data file writer; until then nothing is saved,
    // so closing keeps a modified document open unless the user answers No.
    return false;
}

void TMainForm1::AddToMRU(const QString& fileName) {
    if (fileName == QLatin1String("Untitled"))
        return;
    m_state.FMRUList.removeAll(fileName);
    m_state.FMRUList.prepend(fileName);
}
