/*
 * Runs the colour dialog, or a substituted responder, and moves the sixteen custom colours between
 * Qt's process-wide slots and the text lines ColorA= to ColorP=. run loads the request's lines
 * into the slots, shows a non-native modal dialog, reads the slots back into lines, and returns a
 * new colour only when the choice is accepted and differs. ScriptedResponder installs a responder
 * that replays queued answers.
 */
#include "ColorDialog.h"

#include "VclColors.h"

#include <QColorDialog>
#include <QPointer>

#include <string>
#include <utility>

namespace ColorDialog {
namespace {

constexpr int CustomCount = 16;
constexpr IniValues::TColor White = 0xFFFFFF;

Responder& responder() {
    static Responder instance;
    return instance;
}

QString keyOf(int index) {
    // Index 0 gives ColorA; index 15 gives ColorP.
    return QStringLiteral("Color") + QChar(u'A' + index);
}

} // namespace

IniValues::TColor customColor(const QStringList& lines, int index) {
    // The '=' is part of the key, so ColorA does not match a line such as ColorAB=.
    const QString key = keyOf(index) + u'=';
    for (const QString& line : lines) {
        // Matching ignores case; the first matching line wins.
        if (!line.startsWith(key, Qt::CaseInsensitive))
            continue;
        return IniValues::parseColorWord(line.mid(key.size()).trimmed().toStdString())
            .value_or(White);
    }
    return White;
}

QStringList customColorLines(const std::vector<IniValues::TColor>& colors) {
    QStringList lines;
    for (int index = 0; index < CustomCount; ++index) {
        const IniValues::TColor color =
            static_cast<size_t>(index) < colors.size() ? colors[static_cast<size_t>(index)] : White;
        lines << keyOf(index) + u'=' + QString::fromStdString(IniValues::formatColorWord(color));
    }
    return lines;
}

QStringList defaultCustomColors() {
    return customColorLines({});
}

void setResponder(Responder r) {
    responder() = std::move(r);
}

Response run(QWidget* parent, const Request& request) {
    // An installed responder answers in place of the dialog.
    if (responder())
        return responder()(request);
    // The custom colours are process-wide in Qt: the list is handed in and read back.
    for (int index = 0; index < CustomCount; ++index)
        QColorDialog::setCustomColor(index, toQColor(customColor(request.customColors, index)));
    QPointer<QColorDialog> dialog = new QColorDialog(toQColor(request.color), parent);
    dialog->setObjectName(QStringLiteral("ColorDialog"));
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    Response response;
    std::vector<IniValues::TColor> customs;
    for (int index = 0; index < CustomCount; ++index)
        customs.push_back(fromQColor(QColorDialog::customColor(index)));
    response.customColors = customColorLines(customs);
    // When the dialog was destroyed during exec, only the custom colours are filled in.
    if (!dialog)
        return response;
    response.accepted = accepted;
    const QColor chosen = dialog->selectedColor();
    response.color =
        accepted && chosen != toQColor(request.color) ? fromQColor(chosen) : request.color;
    dialog->deleteLater();
    return response;
}

ScriptedResponder::ScriptedResponder()
    : ScriptedReplies(setResponder, [](const Request& request, std::optional<Response> next) {
          // With no queued answer a default Response is used; an answer that is not accepted keeps
          // the request's colour, and an empty custom list is replaced by the request's.
          Response answer = next.value_or(Response{});
          if (!answer.accepted)
              answer.color = request.color;
          if (answer.customColors.isEmpty())
              answer.customColors = request.customColors;
          return answer;
      }) {}

} // namespace ColorDialog
