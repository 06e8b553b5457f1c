/*
 * TWinRoller replaces its window's system frame with a drawn caption bar and three frame edges,
 * and can roll the window up to its caption plus a remaining strip. attach saves the window's own
 * flags and margins, builds the bars, makes the window frameless and reserves room for the bars
 * through the contents margins held in m_insets. An event filter on the window keeps the bars
 * placed, painted and titled, and goes frameless again when new window flags bring the system
 * frame back. rollUp saves the unrolled height, the size limits and the layout state; rollDown and
 * detach restore them.
 */
#include "WinRoll.h"

#include <QAbstractButton>
#include <QColor>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLayout>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QResizeEvent>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <algorithm>

namespace WinRollParts {

namespace {

// A sizeable dialog's frame is wide enough to grab; a fixed one is a line.
constexpr int SizeableFrame = 4;
// On a fixed-size window the edges are one-pixel lines and offer no grip.
constexpr int FixedFrame = 1;
// How far along the bottom the corner grips reach.
constexpr int CornerSize = 16;
constexpr int ButtonGap = 2;
constexpr int TitleIndent = 8;

struct CaptionColours {
    QColor background;
    QColor text;
};

// Interpolates each channel linearly: a weight of 0 gives base and 1 gives over. The disabled
// glyph uses 0.45, a little under halfway from the background to the text colour. The result is
// always opaque.
QColor blend(const QColor& base, const QColor& over, double weight) {
    return QColor::fromRgbF(float(base.redF() + (over.redF() - base.redF()) * weight),
                            float(base.greenF() + (over.greenF() - base.greenF()) * weight),
                            float(base.blueF() + (over.blueF() - base.blueF()) * weight));
}

// The caption uses the highlight colours of the active group while the window is active, and the
// inactive group's otherwise.
CaptionColours captionColours(const QWidget* widget) {
    const QWidget* form = widget->window();
    const QPalette palette = form->palette();
    const CaptionColours active{palette.color(QPalette::Active, QPalette::Highlight),
                                palette.color(QPalette::Active, QPalette::HighlightedText)};
    if (form->isActiveWindow())
        return active;
    const CaptionColours inactive{palette.color(QPalette::Inactive, QPalette::Highlight),
                                  palette.color(QPalette::Inactive, QPalette::HighlightedText)};
    // Styles such as Fusion give both groups one highlight, yet an inactive caption must
    // look inactive.
    if (inactive.background == active.background)
        return {palette.color(QPalette::Inactive, QPalette::Dark),
                palette.color(QPalette::Inactive, QPalette::Light)};
    return inactive;
}

QFont titleFont(const QFont& font) {
    QFont bold(font);
    bold.setBold(true);
    return bold;
}

// The caption height is the bold font's height plus 10, but at least 22. A 16-pixel font gives 26,
// and a 10-pixel font gives 20, which is raised to 22.
int captionHeightFor(const QFont& font) {
    return std::max(QFontMetrics(titleFont(font)).height() + 10, 22);
}

// Any other edge set, such as Left or Right alone, gets the horizontal cursor.
Qt::CursorShape cursorFor(Qt::Edges edges) {
    if (edges == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    if (edges == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (edges == Qt::BottomEdge)
        return Qt::SizeVerCursor;
    return Qt::SizeHorCursor;
}

} // namespace

// RollUp is the glyph while the window is unrolled and RollDown while it is rolled up; see
// updateButtons.
enum class Glyph { RollUp, RollDown, Help, Close };

// A flat caption button drawn in the caption's colours.
class CaptionButton : public QAbstractButton {
public:
    // With no focus, a click on the caption leaves the dialog's focused control alone. WA_Hover
    // makes the hover state follow the mouse.
    CaptionButton(Glyph glyph, const QString& name, QWidget* parent)
        : QAbstractButton(parent), m_glyph(glyph) {
        setObjectName(name);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
    }

    void setGlyph(Glyph glyph) {
        if (glyph == m_glyph)
            return;
        m_glyph = glyph;
        update();
    }

protected:
    // The hover shade depends on underMouse, so entering or leaving must repaint the button.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
            update();
        return QAbstractButton::event(event);
    }

    // The double click is the second half of a click that has already rolled; pressing
    // again here would roll a second time on its release.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const CaptionColours colours = captionColours(this);
        // The shade is the text colour at 35% alpha while pressed and 18% while only hovered.
        if (isEnabled() && (isDown() || underMouse())) {
            QColor shade = colours.text;
            shade.setAlphaF(isDown() ? 0.35f : 0.18f);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(shade);
            painter.drawRoundedRect(QRectF(rect()), 3, 3);
        }
        const QColor ink =
            isEnabled() ? colours.text : blend(colours.background, colours.text, 0.45);
        // Pushed in, the glyph moves as on a pressed push button.
        const QPoint offset = isDown() ? QPoint(1, 1) : QPoint(0, 0);
        painter.translate(offset);
        switch (m_glyph) {
        case Glyph::RollUp:
        case Glyph::RollDown:
            paintTriangle(painter, ink);
            break;
        case Glyph::Close:
            paintCross(painter, ink);
            break;
        case Glyph::Help:
            painter.setPen(ink);
            painter.setFont(titleFont(font()));
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
    }

private:
    // Two triangles, one up and one down; the one pointing the way the next click rolls is
    // filled, the other an open chevron two pixels thick. An odd base keeps each apex on one
    // pixel column.
    void paintTriangle(QPainter& painter, const QColor& ink) {
        // For a 20x20 button: width/4 = 5 and (20-6)/4 = 3, so halfBase is 3 and each base is 7
        // pixels wide. With the centre at 10, the upper base is at y 9 with its apex at 6, and the
        // lower base is at y 11 with its apex at 14.
        const int halfBase = std::max(2, std::min(width() / 4, (height() - 6) / 4));
        const int centreX = width() / 2;
        const int centreY = height() / 2;
        const bool upFilled = m_glyph == Glyph::RollUp;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(ink);
        for (const int direction : {-1, 1}) { // the upper one, then the lower one
            const int baseY = centreY + direction; // one pixel row between the two bases
            const QPoint left(centreX - halfBase, baseY);
            const QPoint apex(centreX, baseY + direction * halfBase);
            const QPoint right(centreX + halfBase, baseY);
            // The upper triangle is the filled one while the glyph is RollUp.
            if ((direction < 0) == upFilled) {
                painter.setBrush(ink);
                painter.drawPolygon(QPolygon({left, apex, right}));
            } else {
                painter.setBrush(Qt::NoBrush);
                painter.drawPolyline(QPolygon({left, apex, right}));
                // The second line runs one pixel past the apex, which makes the chevron two pixels
                // thick.
                painter.drawPolyline(QPolygon({left, apex + QPoint(0, direction), right}));
            }
        }
    }

    void paintCross(QPainter& painter, const QColor& ink) {
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Each arm is a quarter of the box width and a bit less, but never under 3 pixels. A
        // 17-pixel box gives about 3.8.
        const qreal arm = std::max(3.0, box.width() / 4.5);
        const QPointF centre = box.center();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
        painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    }

    Glyph m_glyph;
};

// The caption: the title, the caption buttons, and a handle that moves the window.
class CaptionBar : public QWidget {
public:
    // The paint event fills the whole rect, so Qt need not clear the background first.
    explicit CaptionBar(QWidget* form) : QWidget(form) {
        setObjectName(QStringLiteral("CaptionBar"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_roller = new CaptionButton(Glyph::RollUp, QStringLiteral("RollerButton"), this);
        m_help = new CaptionButton(Glyph::Help, QStringLiteral("HelpButton"), this);
        m_close = new CaptionButton(Glyph::Close, QStringLiteral("CloseButton"), this);
    }

    CaptionButton* rollerButton() const { return m_roller; }
    CaptionButton* helpButton() const { return m_help; }
    CaptionButton* closeButton() const { return m_close; }

    void setTitle(const QString& title) {
        m_title = title;
        setAccessibleName(title);
        update();
    }

    // From the right: close, help, roller, as on a Windows caption.
    void placeButtons() {
        // With a caption 26 high, the buttons are 20 square at y 3. Close goes at width-23 and
        // help at width-45, 2 pixels apart; a hidden button takes no slot.
        const int side = std::max(10, height() - 6);
        const int top = (height() - side) / 2;
        int right = width() - 3;
        for (CaptionButton* button : {m_close, m_help, m_roller}) {
            if (button->isHidden())
                continue;
            button->setGeometry(right - side, top, side, side);
            right -= side + ButtonGap;
        }
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeButtons(); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const CaptionColours colours = captionColours(this);
        painter.fillRect(rect(), colours.background);
        // The title stops 4 pixels left of the leftmost visible button, or 8 pixels from the right
        // edge when no button shows.
        int titleRight = width() - TitleIndent;
        for (const CaptionButton* button : {m_close, m_help, m_roller}) {
            if (!button->isHidden())
                titleRight = std::min(titleRight, button->x() - 4);
        }
        const QRect titleRect(TitleIndent, 0, std::max(0, titleRight - TitleIndent), height());
        const QFont font = titleFont(this->font());
        painter.setFont(font);
        painter.setPen(colours.text);
        const QString shown =
            QFontMetrics(font).elidedText(m_title, Qt::ElideRight, titleRect.width());
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

    void mousePressEvent(QMouseEvent* event) override {
        // Other buttons are ignored so they reach the window.
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        event->accept();
        // A press that reaches the bar through a disabled button is still the button's.
        if (QWidget* child = childAt(event->position().toPoint()); child && child != this)
            return;
        // The press point and the window's position are saved for a move by hand.
        m_pressed = true;
        m_movingByHand = false;
        m_pressGlobal = event->globalPosition().toPoint();
        m_startPos = window()->pos();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_pressed || !(event->buttons() & Qt::LeftButton))
            return;
        const QPoint global = event->globalPosition().toPoint();
        if (!m_movingByHand) {
            if (global == m_pressGlobal)
                return;
            // Begun on the press, a window manager move could miss a quick click's release
            // and go on following the mouse; with the button still held it sees the release.
            QWindow* handle = window()->windowHandle();
            if (handle && handle->startSystemMove()) {
                m_pressed = false;
                return;
            }
            // No window manager move here (offscreen, a bare X server): move by hand.
            m_movingByHand = true;
        }
        // The window moves by the pointer's offset from the press point.
        window()->move(m_startPos + global - m_pressGlobal);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // Clearing both flags ends any move by hand, so later motion without a new press does
        // nothing.
        if (event->button() == Qt::LeftButton)
            m_pressed = m_movingByHand = false;
    }

private:
    CaptionButton* m_roller = nullptr;
    CaptionButton* m_help = nullptr;
    CaptionButton* m_close = nullptr;
    QString m_title;
    bool m_pressed = false;
    bool m_movingByHand = false;
    QPoint m_pressGlobal;
    QPoint m_startPos;
};

// One side of the frame: the outer line in the caption's colour and, on a sizeable
// dialog, a grip that resizes the window.
class FrameEdge : public QWidget {
public:
    // Mouse tracking lets the resize cursor follow the pointer before any button is pressed.
    FrameEdge(QWidget* form, Qt::Edge side, const QString& name) : QWidget(form), m_side(side) {
        setObjectName(name);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

    // Turning grips off also drops any resize cursor already set.
    void setSizeable(bool sizeable) {
        m_sizeable = sizeable;
        if (!sizeable)
            unsetCursor();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor line = captionColours(this).background;
        // Rolled up with nothing left showing, the frame below the caption is the caption's
        // lower edge rather than a strip of dialog.
        const bool underCaption = window()->contentsRect().height() <= 0;
        // The edge is filled with the window colour, then outer lines are drawn where it touches
        // the window's left or right border. The bottom edge also gets its lower line.
        painter.fillRect(rect(), underCaption ? line : window()->palette().color(QPalette::Window));
        const QPoint inForm = mapTo(window(), QPoint(0, 0));
        if (inForm.x() == 0)
            painter.fillRect(0, 0, 1, height(), line);
        if (inForm.x() + width() == window()->width())
            painter.fillRect(width() - 1, 0, 1, height(), line);
        if (m_side == Qt::BottomEdge)
            painter.fillRect(0, height() - 1, width(), 1, line);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (!m_sizeable || event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        event->accept();
        // The press takes hold of the side plus any corner under the pointer, and the window's
        // geometry is saved for a resize by hand.
        m_edges = edgesAt(event->position().toPoint());
        m_resizingByHand = false;
        m_pressGlobal = event->globalPosition().toPoint();
        m_startGeometry = window()->geometry();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_sizeable)
            return;
        // With no press held, motion only updates the cursor shape.
        if (!m_edges) {
            setCursor(cursorFor(edgesAt(event->position().toPoint())));
            return;
        }
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const QPoint global = event->globalPosition().toPoint();
        QWidget* form = window();
        if (!m_resizingByHand) {
            if (global == m_pressGlobal)
                return;
            // Begun only now for the same reason as the caption's move.
            QWindow* handle = form->windowHandle();
            if (handle && handle->startSystemResize(m_edges)) {
                m_edges = {};
                return;
            }
            m_resizingByHand = true;
        }
        const QPoint delta = global - m_pressGlobal;
        const QSize minimum = form->minimumSize();
        const QSize maximum = form->maximumSize();
        const auto bound = [](int value, int low, int high) {
            return std::max(low, std::min(value, high));
        };
        QRect geometry = m_startGeometry;
        // The right edge stays put. For a 300-wide window dragged 20 pixels left (delta.x is -20),
        // the width becomes 320, within the limits, and the left edge moves to right+1-320.
        if (m_edges & Qt::LeftEdge) {
            const int width = bound(geometry.width() - delta.x(), minimum.width(), maximum.width());
            geometry.setLeft(geometry.right() + 1 - width);
        }
        if (m_edges & Qt::RightEdge)
            geometry.setWidth(
                bound(geometry.width() + delta.x(), minimum.width(), maximum.width()));
        if (m_edges & Qt::BottomEdge)
            geometry.setHeight(
                bound(geometry.height() + delta.y(), minimum.height(), maximum.height()));
        // Each new geometry is worked out from the geometry at the press, so bounded sizes do not
        // drift.
        form->setGeometry(geometry);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            m_edges = {};
            m_resizingByHand = false;
        }
    }

private:
    // The bottom edge adds Left or Right within 16 pixels of either end of the window. A side edge
    // adds Bottom within 16 pixels of the window's bottom.
    Qt::Edges edgesAt(QPoint pos) const {
        const QWidget* form = window();
        const QPoint inForm = mapTo(form, pos);
        Qt::Edges edges = m_side;
        if (m_side == Qt::BottomEdge) {
            if (inForm.x() < CornerSize)
                edges |= Qt::LeftEdge;
            else if (inForm.x() >= form->width() - CornerSize)
                edges |= Qt::RightEdge;
        } else if (inForm.y() >= form->height() - CornerSize) {
            edges |= Qt::BottomEdge;
        }
        return edges;
    }

    Qt::Edge m_side;
    bool m_sizeable = false;
    // The edges a press took hold of; none while the button is up.
    Qt::Edges m_edges;
    bool m_resizingByHand = false;
    QPoint m_pressGlobal;
    QRect m_startGeometry;
};

} // namespace WinRollParts

using WinRollParts::CaptionBar;
using WinRollParts::FrameEdge;
using WinRollParts::Glyph;

TWinRoller::TWinRoller(QWidget* owner) : QObject(owner) {
    // When the owner is not a window, m_form stays null and nothing is attached, and the setters
    // then change only stored state.
    if (!owner || !owner->isWindow()) {
        qWarning("TWinRoller: the owner is not a window; the roller does nothing");
        return;
    }
    m_form = owner;
    attach();
}

TWinRoller::~TWinRoller() {
    // After the window has been destroyed, m_form is null and detach does nothing.
    detach();
}

// Only the roller button's enabled state follows, but SetRoller also refuses every request while
// the roller is disabled.
void TWinRoller::SetEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    updateButtons();
}

// OnRoller is emitted after the window has rolled and the glyph has changed.
void TWinRoller::SetRoller(bool roller) {
    if (!m_enabled || roller == m_roller || !m_form)
        return;
    m_roller = roller;
    if (roller)
        rollUp();
    else
        rollDown();
    updateButtons();
    Q_EMIT OnRoller(this, roller ? TRollerMode::Up : TRollerMode::Down);
}

// Hides only the button; SetRoller still rolls the window.
void TWinRoller::SetVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    updateButtons();
}

void TWinRoller::SetRemainHeight(int remainHeight) {
    if (remainHeight == m_remainHeight)
        return;
    m_remainHeight = remainHeight;
    // While rolled up, the new strip height applies at once.
    if (m_roller && m_form)
        applyRolledHeight();
}

void TWinRoller::attach() {
    QWidget* form = m_form;
    // The flags are saved before going frameless. detach restores them, and updateButtons reads
    // the help and close hints from them.
    m_formFlags = form->windowFlags();
    m_formMargins = form->contentsMargins();
    auto* caption = new CaptionBar(form);
    m_caption = caption;
    m_leftEdge = new FrameEdge(form, Qt::LeftEdge, QStringLiteral("FrameLeft"));
    m_rightEdge = new FrameEdge(form, Qt::RightEdge, QStringLiteral("FrameRight"));
    m_bottomEdge = new FrameEdge(form, Qt::BottomEdge, QStringLiteral("FrameBottom"));
    connect(caption->rollerButton(), &QAbstractButton::clicked, this,
            [this] { SetRoller(!m_roller); });
    connect(caption->helpButton(), &QAbstractButton::clicked, this,
            [this] { Q_EMIT helpRequested(this); });
    // The close button closes the window itself, not the roller.
    connect(caption->closeButton(), &QAbstractButton::clicked, form, &QWidget::close);
    connect(form, &QWidget::windowTitleChanged, this, &TWinRoller::updateTitle);
    // QWidget emits destroyed before it deletes its children, this roller among them; a
    // dialog on its way out is left alone.
    connect(form, &QObject::destroyed, this, [this] { m_form = nullptr; });
    form->installEventFilter(this);
    makeFrameless();
    updateButtons();
    updateTitle();
    refreshFrame();
    placeBars();
    // Children created under a window that is already shown stay hidden until they are shown.
    for (QWidget* bar : bars())
        bar->show();
}

void TWinRoller::detach() {
    QWidget* form = m_form;
    if (!form)
        return;
    form->removeEventFilter(this);
    disconnect(form, nullptr, this, nullptr);
    // Rolling down first restores the sizes and layout before the margins are taken back.
    if (m_roller)
        rollDown();
    const QList<QWidget*> ownBars = bars();
    for (QWidget* bar : ownBars) {
        bar->hide();
        bar->deleteLater();
    }
    const QMargins insets = m_insets;
    form->setContentsMargins(m_formMargins);
    // Children placed by hand move back up by the offset refreshFrame gave them.
    if (!form->layout()) {
        for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && !ownBars.contains(child))
                child->move(child->pos() - QPoint(insets.left(), insets.top()));
        }
    }
    // The same condition refreshFrame uses decides whether the window shrinks by the frame.
    if (form->isVisible() || form->testAttribute(Qt::WA_Resized))
        form->resize(form->width() - insets.left() - insets.right(),
                     form->height() - insets.top() - insets.bottom());
    // A window that was frameless to begin with keeps its flags.
    if (!(m_formFlags & Qt::FramelessWindowHint)) {
        const bool wasVisible = form->isVisible();
        const QPoint position = form->pos();
        form->setWindowFlags(m_formFlags);
        if (wasVisible) {
            form->move(position);
            form->show();
        }
    }
    m_form = nullptr;
}

void TWinRoller::makeFrameless() {
    QWidget* form = m_form;
    // Returns at once if the window is already frameless.
    if (form->windowFlags() & Qt::FramelessWindowHint)
        return;
    const bool wasVisible = form->isVisible();
    const QPoint position = form->pos();
    // m_settingFlags stops the WinIdChange caused by this flag change from scheduling a reattach.
    m_settingFlags = true;
    // setWindowFlags hides a visible window, so it is moved back to its position and shown again.
    form->setWindowFlags(form->windowFlags() | Qt::FramelessWindowHint);
    m_settingFlags = false;
    if (wasVisible) {
        form->move(position);
        form->show();
    }
}

// The dialog set flags of its own, which brings the system frame back when its window is
// made again: take them as the dialog's and go frameless again once that is over.
void TWinRoller::reattachLater() {
    if (m_settingFlags || m_reattachPosted || !m_form ||
        (m_form->windowFlags() & Qt::FramelessWindowHint))
        return;
    // m_reattachPosted merges several WinIdChange events into one queued reattach.
    m_reattachPosted = true;
    QMetaObject::invokeMethod(this, &TWinRoller::reattach, Qt::QueuedConnection);
}

void TWinRoller::reattach() {
    m_reattachPosted = false;
    if (!m_form || (m_form->windowFlags() & Qt::FramelessWindowHint))
        return;
    // The dialog's new flags become its own, so detach restores them and the help and close
    // buttons follow them.
    m_formFlags = m_form->windowFlags();
    makeFrameless();
    updateButtons();
}

void TWinRoller::refreshFrame() {
    QWidget* form = m_form;
    const bool sizeable = isSizeable();
    for (FrameEdge* edge : {m_leftEdge.data(), m_rightEdge.data(), m_bottomEdge.data()}) {
        if (edge)
            edge->setSizeable(sizeable);
    }
    // A sizeable window gets insets of 4 on the left, right and bottom and the caption height on
    // top, for example 4, 26, 4, 4.
    const int frame = sizeable ? WinRollParts::SizeableFrame : WinRollParts::FixedFrame;
    const QMargins insets(frame, WinRollParts::captionHeightFor(form->font()), frame, frame);
    if (insets == m_insets)
        return;
    // Only the change from the previous insets is applied, so a repeated call with a new font or
    // style moves the children and resizes the window once.
    const QMargins delta = insets - m_insets;
    // Only a window that is visible or already has a size of its own grows with the frame.
    const bool resizeForm = form->isVisible() || form->testAttribute(Qt::WA_Resized);
    m_insets = insets;
    form->setContentsMargins(m_formMargins + insets);
    // Without a layout the children keep their places under the caption, like a Windows
    // client area below its non-client caption.
    if (!form->layout()) {
        const QList<QWidget*> ownBars = bars();
        for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && !ownBars.contains(child))
                child->move(child->pos() + QPoint(delta.left(), delta.top()));
        }
    }
    const int widthDelta = delta.left() + delta.right();
    const int heightDelta = delta.top() + delta.bottom();
    // While rolled up, the saved unrolled height grows by the frame so rollDown restores the right
    // height, and the window keeps its rolled height.
    if (m_roller) {
        m_unrolled.height += heightDelta;
        form->resize(form->width() + widthDelta, form->height());
        applyRolledHeight();
    } else if (resizeForm) {
        form->resize(form->width() + widthDelta, form->height() + heightDelta);
    }
    placeBars();
}

// The bottom inset is also the thickness of the side edges. For a 400x300 window with insets 4,
// 26, 4, 4: the caption is at 0,0 400x26, the left edge at 0,26 4x270, the right edge at 396,26
// 4x270 and the bottom edge at 0,296 400x4.
void TWinRoller::placeBars() {
    QWidget* form = m_form;
    if (!form || !m_caption || !m_leftEdge || !m_rightEdge || !m_bottomEdge)
        return;
    const int width = form->width();
    const int height = form->height();
    const int top = m_insets.top();
    const int frame = m_insets.bottom();
    const int sideHeight = std::max(0, height - top - frame);
    m_caption->setGeometry(0, 0, width, top);
    m_leftEdge->setGeometry(0, top, frame, sideHeight);
    m_rightEdge->setGeometry(width - frame, top, frame, sideHeight);
    m_bottomEdge->setGeometry(0, height - frame, width, frame);
    // A move alone may copy the old pixels, and the look depends on the rolled state.
    m_bottomEdge->update();
}

// Returns only the bars that still exist, since any of them may already have been deleted.
QList<QWidget*> TWinRoller::bars() const {
    QList<QWidget*> alive;
    for (QWidget* bar : {static_cast<QWidget*>(m_caption), static_cast<QWidget*>(m_leftEdge),
                         static_cast<QWidget*>(m_rightEdge), static_cast<QWidget*>(m_bottomEdge)}) {
        if (bar)
            alive.append(bar);
    }
    return alive;
}

// Raising the bars keeps them above the dialog's own children, which stay in place and are cut off
// while rolled up.
void TWinRoller::raiseBars() {
    for (QWidget* bar : bars())
        bar->raise();
}

// The caption colours depend on whether the window is active, so the buttons repaint along with
// the bars.
void TWinRoller::repaintBars() {
    for (QWidget* bar : bars())
        bar->update();
    if (m_caption) {
        for (QWidget* button : m_caption->findChildren<QWidget*>())
            button->update();
    }
}

void TWinRoller::updateTitle() {
    if (!m_form || !m_caption)
        return;
    QString title = m_form->windowTitle();
    // Qt's placeholder for the modified mark, which only the system caption handles.
    title.replace(QStringLiteral("[*]"),
                  m_form->isWindowModified() ? QStringLiteral("*") : QString());
    m_caption->setTitle(title);
}

// A window whose flags lack the close or help hint gets no close or help button.
void TWinRoller::updateButtons() {
    if (!m_caption)
        return;
    CaptionBar* caption = m_caption;
    caption->rollerButton()->setVisible(m_visible);
    caption->rollerButton()->setEnabled(m_enabled);
    caption->rollerButton()->setGlyph(m_roller ? Glyph::RollDown : Glyph::RollUp);
    caption->helpButton()->setVisible(m_formFlags.testFlag(Qt::WindowContextHelpButtonHint));
    caption->closeButton()->setVisible(m_formFlags.testFlag(Qt::WindowCloseButtonHint));
    caption->placeButtons();
}

// A layout with SetFixedSize, or equal minimum and maximum sizes, means no resize grips. While
// rolled up, the saved limits are used, because the current ones are pinned to the rolled height.
bool TWinRoller::isSizeable() const {
    const QWidget* form = m_form;
    if (const QLayout* layout = form->layout();
        layout && layout->sizeConstraint() == QLayout::SetFixedSize)
        return false;
    const QSize minimum = m_roller ? m_unrolled.minimumSize : form->minimumSize();
    const QSize maximum = m_roller ? m_unrolled.maximumSize : form->maximumSize();
    return minimum.width() < maximum.width() || minimum.height() < maximum.height();
}

// The height is the caption plus the remaining strip plus the bottom frame, for example 26 + 0 + 4
// = 30. It is clamped between 1 and the unrolled height, so rolling up never makes the window
// taller. max(1, ...) keeps the clamp range valid when the saved height is under 1.
int TWinRoller::rolledHeight() const {
    const int height = m_insets.top() + m_remainHeight + m_insets.bottom();
    return std::clamp(height, 1, std::max(1, m_unrolled.height));
}

void TWinRoller::rollUp() {
    QWidget* form = m_form;
    QLayout* layout = form->layout();
    // Everything is saved before any size or layout change.
    m_unrolled.height = form->height();
    m_unrolled.minimumSize = form->minimumSize();
    m_unrolled.maximumSize = form->maximumSize();
    m_unrolled.hasLayout = layout != nullptr;
    // The layout's minimum is kept so rollDown can tell whether the window's minimum came from the
    // layout.
    m_unrolled.layoutMinimum = layout ? layout->totalMinimumSize() : QSize();
    m_unrolled.layoutEnabled = layout ? layout->isEnabled() : true;
    // A disabled layout leaves the children where they are, so the shorter window cuts
    // them off instead of squeezing them into the strip that stays.
    if (layout)
        layout->setEnabled(false);
    raiseBars();
    applyRolledHeight();
}

void TWinRoller::applyRolledHeight() {
    QWidget* form = m_form;
    const int height = rolledHeight();
    // The unrolled limits go back first, and then minimum and maximum height are both set to the
    // rolled height. This pins the height while the width limits stay as they were.
    form->setMaximumSize(m_unrolled.maximumSize);
    form->setMinimumSize(m_unrolled.minimumSize.width(), height);
    form->setMaximumSize(m_unrolled.maximumSize.width(), height);
    form->resize(form->width(), height);
    placeBars();
}

// With a layout minimum of 200x150 and a saved minimum of 250x150, the width stays at 250 as the
// window's own, and the height goes back to 0 for the layout.
void TWinRoller::rollDown() {
    QWidget* form = m_form;
    QLayout* layout = form->layout();
    QSize minimum = m_unrolled.minimumSize;
    // A minimum that came from the layout goes back to the layout, which keeps it up to
    // date; set here, it would count as the dialog's own and freeze.
    if (layout && m_unrolled.hasLayout) {
        if (minimum.width() == m_unrolled.layoutMinimum.width())
            minimum.setWidth(0);
        if (minimum.height() == m_unrolled.layoutMinimum.height())
            minimum.setHeight(0);
    }
    form->setMaximumSize(m_unrolled.maximumSize);
    form->setMinimumSize(minimum);
    if (layout)
        layout->setEnabled(m_unrolled.layoutEnabled);
    // The saved height comes back, but any width change made while rolled up is kept.
    form->resize(form->width(), m_unrolled.height);
    if (layout) {
        // With the layout enabled again, it is recomputed at once so the children fill the
        // restored height.
        layout->invalidate();
        layout->activate();
    }
    placeBars();
}

// The filter always returns false, so the window still receives every event.
bool TWinRoller::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_form.data())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        placeBars();
        break;
    // At show, the frame is worked out again for a window that is now visible, and the bars are
    // raised above any children added after attach.
    case QEvent::Show:
        refreshFrame();
        raiseBars();
        break;
    // A font change alters the caption height, and both kinds of change go through refreshFrame,
    // which also sets the frame size and grips again.
    case QEvent::FontChange:
    case QEvent::StyleChange:
        refreshFrame();
        break;
    case QEvent::ActivationChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::PaletteChange:
        repaintBars();
        break;
    // The title is rebuilt so the modified mark appears or goes away.
    case QEvent::ModifiedChange:
        updateTitle();
        break;
    case QEvent::WinIdChange:
        reattachLater();
        break;
    default:
        break;
    }
    return false;
}
