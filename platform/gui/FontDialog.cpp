/*
 * Shows a font chooser built from plain Qt widgets, or hands the request to an installed responder
 * instead. FontChooser seeds its family, style, size, effect and colour controls from the request.
 * Every control change redraws the sample through showSample, which reads the same chosen() that
 * run returns on OK. chosen() keeps the preset family while the combo still shows its starting
 * family, and colours travel as item data so stored values come back unchanged.
 */
#include "FontDialog.h"

#include "VclColors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

namespace FontDialog {
namespace {

Responder& responder() {
    static Responder instance;
    return instance;
}

// Each value is stored as item data in the colour combo. findData matches the request's colour
// against these exact values, so this order is the order shown.
constexpr std::pair<const char*, IniValues::TColor> TextColors[] = {
    {"黒", 0x000000},   {"栗色", 0x000080}, {"緑", 0x008000},     {"オリーブ", 0x008080},
    {"紺", 0x800000},   {"紫", 0x800080},   {"緑青", 0x808000},   {"灰色", 0x808080},
    {"銀色", 0xC0C0C0}, {"赤", 0x0000FF},   {"ライム", 0x00FF00}, {"黄", 0x00FFFF},
    {"青", 0xFF0000},   {"赤紫", 0xFF00FF}, {"水色", 0xFFFF00},   {"白", 0xFFFFFF},
};

// The index order matters: bit 0 of the index means italic and bit 1 means bold, and both the
// constructor and chosen() rely on this.
const char* const StyleNames[] = {"標準", "斜体", "太字", "太字 斜体"};

// Our own dialog: QFontDialog offers neither a text colour nor a size limit.
class FontChooser : public QDialog {
public:
    FontChooser(QWidget* parent, const Request& request) : QDialog(parent), m_preset(request.font) {
        setObjectName(QStringLiteral("FontDialog"));
        setWindowTitle(QStringLiteral("フォント"));
        auto* form = new QFormLayout;
        m_family = new QFontComboBox(this);
        m_family->setObjectName(QStringLiteral("family"));
        m_family->setCurrentFont(QFont(request.font.family));
        // Records what the combo actually displays after Qt resolves the requested family. This
        // can differ from the request when that family is not installed.
        m_shownFamily = m_family->currentFont().family();
        m_style = new QComboBox(this);
        m_style->setObjectName(QStringLiteral("style"));
        for (const char* name : StyleNames)
            m_style->addItem(QString::fromUtf8(name));
        const bool bold = request.font.style & IniValues::fsBold;
        const bool italic = request.font.style & IniValues::fsItalic;
        // Bold gives 2 and italic gives 1, so bold italic lands on index 3.
        m_style->setCurrentIndex((bold ? 2 : 0) + (italic ? 1 : 0));
        m_size = new QSpinBox(this);
        m_size->setObjectName(QStringLiteral("size"));
        m_size->setRange(request.minimumSize, request.maximumSize);
        // QSpinBox clamps setValue to its range, so a stored size outside minimumSize..maximumSize
        // shows as the nearer limit.
        m_size->setValue(request.font.pointSize);
        m_strikeOut = new QCheckBox(QStringLiteral("取り消し線(&K)"), this);
        m_strikeOut->setObjectName(QStringLiteral("strikeOut"));
        m_strikeOut->setChecked(request.font.style & IniValues::fsStrikeOut);
        m_underline = new QCheckBox(QStringLiteral("下線(&U)"), this);
        m_underline->setObjectName(QStringLiteral("underline"));
        m_underline->setChecked(request.font.style & IniValues::fsUnderline);
        m_color = new QComboBox(this);
        m_color->setObjectName(QStringLiteral("color"));
        for (const auto& [name, color] : TextColors)
            m_color->addItem(colorSwatch(color), QString::fromUtf8(name), QVariant::fromValue(color));
        // findData compares exact stored values, so a colour not in the table gives -1.
        int row = m_color->findData(QVariant::fromValue(request.font.color));
        if (row < 0) {
            // A system or unlisted colour stays choosable as it was.
            m_color->insertItem(0, colorSwatch(request.font.color), QStringLiteral("現在の色"),
                                QVariant::fromValue(request.font.color));
            // The extra entry sits at the top and the table entries shift down by one, so the
            // current colour is row 0.
            row = 0;
        }
        m_color->setCurrentIndex(row);
        form->addRow(QStringLiteral("フォント名(&F)"), m_family);
        form->addRow(QStringLiteral("スタイル(&Y)"), m_style);
        form->addRow(QStringLiteral("サイズ(&S)"), m_size);
        form->addRow(QStringLiteral("色(&C)"), m_color);
        auto* effects = new QHBoxLayout;
        effects->addWidget(m_strikeOut);
        effects->addWidget(m_underline);
        effects->addStretch(1);
        form->addRow(QStringLiteral("文字飾り"), effects);
        m_sample = new QLabel(QStringLiteral("AaBbYyZz あアｱ亜"), this);
        m_sample->setObjectName(QStringLiteral("sample"));
        m_sample->setMinimumHeight(48);
        m_sample->setAlignment(Qt::AlignCenter);
        m_sample->setAutoFillBackground(true);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* column = new QVBoxLayout(this);
        column->addLayout(form);
        column->addWidget(m_sample);
        column->addWidget(buttons);
        // These are connected only after every widget exists and is seeded. Otherwise the setters
        // above would call showSample while some member pointers are still unset.
        connect(m_family, &QFontComboBox::currentFontChanged, this, &FontChooser::showSample);
        for (QComboBox* box : {static_cast<QComboBox*>(m_style), m_color})
            connect(box, &QComboBox::currentIndexChanged, this, &FontChooser::showSample);
        connect(m_size, &QSpinBox::valueChanged, this, &FontChooser::showSample);
        for (QCheckBox* box : {m_strikeOut, m_underline})
            connect(box, &QCheckBox::toggled, this, &FontChooser::showSample);
        // Draws the first sample, since no signal has fired yet.
        showSample();
    }

    Font chosen() const {
        Font font;
        const QString family = m_family->currentFont().family();
        // For example, if the requested family is missing, Qt shows a substitute. If the user
        // leaves the family alone, the stored name comes back rather than the substitute's.
        font.family = family == m_shownFamily ? m_preset.family : family;
        font.pointSize = m_size->value();
        const int style = m_style->currentIndex();
        // Style index 3 sets both italic and bold; index 0 sets neither.
        font.style = (style & 1 ? IniValues::fsItalic : 0) | (style & 2 ? IniValues::fsBold : 0) |
                     (m_underline->isChecked() ? IniValues::fsUnderline : 0) |
                     (m_strikeOut->isChecked() ? IniValues::fsStrikeOut : 0);
        // Reads the item data, so the inserted current-colour entry returns the original stored
        // value untouched.
        font.color = m_color->currentData().value<IniValues::TColor>();
        return font;
    }

private:
    void showSample() {
        const Font font = chosen();
        QFont shown(font.family);
        shown.setPointSize(font.pointSize);
        shown.setBold(font.style & IniValues::fsBold);
        shown.setItalic(font.style & IniValues::fsItalic);
        shown.setUnderline(font.style & IniValues::fsUnderline);
        shown.setStrikeOut(font.style & IniValues::fsStrikeOut);
        m_sample->setFont(shown);
        QPalette palette = m_sample->palette();
        // Only the text role is replaced; the rest of the label's palette is kept.
        palette.setColor(QPalette::WindowText, toQColor(font.color));
        m_sample->setPalette(palette);
    }

    Font m_preset;
    QString m_shownFamily;
    QFontComboBox* m_family;
    QComboBox* m_style;
    QSpinBox* m_size;
    QCheckBox* m_strikeOut;
    QCheckBox* m_underline;
    QComboBox* m_color;
    QLabel* m_sample;
};

} // namespace

void setResponder(Responder r) {
    responder() = std::move(r);
}

Response run(QWidget* parent, const Request& request) {
    if (responder())
        return responder()(request);
    // QPointer notices if the dialog is destroyed while exec runs its event loop, for example when
    // its parent goes away.
    QPointer<FontChooser> dialog = new FontChooser(parent, request);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return {};
    // On cancel, the request's font is returned rather than whatever the controls were left
    // showing.
    Response response{accepted, accepted ? dialog->chosen() : request.font};
    dialog->deleteLater();
    return response;
}

ScriptedResponder::ScriptedResponder()
    : ScriptedReplies(setResponder, [](const Request& request, std::optional<Response> next) {
          // An empty queue gives a default Response, which counts as a cancel. Any answer that is
          // not accepted gets the request's font, matching run's cancel path.
          Response answer = next.value_or(Response{});
          if (!answer.accepted)
              answer.font = request.font;
          return answer;
      }) {}

} // namespace FontDialog
