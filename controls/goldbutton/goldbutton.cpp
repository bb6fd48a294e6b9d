// SPDX-License-Identifier: MIT
#include "controls/goldbutton/goldbutton.h"

#include "controls/goldbutton/goldbuttondescriptions.h"
#include "controls/goldbutton/goldbuttongeometry.h"
#include "controls/goldbutton/goldbuttonmimedata.h"
#include "controls/goldbutton/propertybag.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <limits>

namespace kolvenar {

namespace {

constexpr ColorValue kPureBlue = DirectColor(0, 0, 255);
constexpr int kTwipsPerPixel = 15;
constexpr int kInitialWidthTwips = 1075;
constexpr int kInitialHeightTwips = 375;

qint16 ButtonMask(Qt::MouseButtons buttons)
{
    qint16 mask = 0;
    if (buttons & Qt::LeftButton) {
        mask |= 1;
    }
    if (buttons & Qt::RightButton) {
        mask |= 2;
    }
    if (buttons & Qt::MiddleButton) {
        mask |= 4;
    }
    return mask;
}

qint16 ShiftMask(Qt::KeyboardModifiers modifiers)
{
    qint16 mask = 0;
    if (modifiers & Qt::ShiftModifier) {
        mask |= 1;
    }
    if (modifiers & Qt::ControlModifier) {
        mask |= 2;
    }
    if (modifiers & Qt::AltModifier) {
        mask |= 4;
    }
    return mask;
}

int TwipsToPixels(int twips)
{
    return RoundHalfEven(static_cast<double>(twips) / kTwipsPerPixel);
}

// Bag values come from outside: anything that is not a 32-bit number reads as the default.
qint32 ReadInt(const PropertyBag& bag, const QString& key, qint32 defaultValue)
{
    const QVariant value = bag.read(key, defaultValue);
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min() ||
        number > static_cast<qlonglong>(std::numeric_limits<quint32>::max())) {
        return defaultValue;
    }
    // Colours may be saved unsigned (0x80000012) or signed (-2147483630).
    return static_cast<qint32>(static_cast<quint32>(number));
}

bool ReadBool(const PropertyBag& bag, const QString& key, bool defaultValue)
{
    const QVariant value = bag.read(key, defaultValue);
    return value.canConvert<bool>() ? value.toBool() : defaultValue;
}

QString ReadText(const PropertyBag& bag, const QString& key, const QString& defaultValue)
{
    const QVariant value = bag.read(key, defaultValue);
    return value.canConvert<QString>() ? value.toString() : defaultValue;
}

QFont ReadFont(const PropertyBag& bag, const QString& key, const QFont& defaultValue)
{
    const QVariant value = bag.read(key, defaultValue);
    return value.typeId() == QMetaType::QFont ? value.value<QFont>() : defaultValue;
}

QImage ReadPicture(const PropertyBag& bag, const QString& key)
{
    const QVariant value = bag.read(key, QImage());
    if (value.typeId() == QMetaType::QImage) {
        return value.value<QImage>();
    }
    if (value.typeId() == QMetaType::QPixmap) {
        return value.value<QPixmap>().toImage();
    }
    return QImage();
}

} // namespace

GoldButton::GoldButton(QWidget* parent)
    : QWidget(parent), m_font(ContainerFont()), m_caption(InstanceName())
{
    // Moves without a button reach the control only with tracking on.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_surface.resize(width(), height());
    Redraw();
}

GoldButton::~GoldButton() = default;

QString GoldButton::PropertyDescription(const QString& propertyName)
{
    for (const auto& entry : GoldButtonPropertyDescriptions()) {
        if (propertyName == QLatin1String(entry.name)) {
            return QString::fromLatin1(entry.description);
        }
    }
    return {};
}

void GoldButton::Initialise()
{
    m_caption = InstanceName();
    m_enabled = true;
    m_alignment = 2;
    m_hoverColor = kPureBlue;
    m_foreColor = SystemColor(kColorBtnText);
    m_downColor = m_hoverColor;
    m_skinDisabledText = SystemColor(kColorBtnShadow);
    m_skinHighlight = SystemColor(kColorBtnHighlight);
    m_pictureBackColor = SystemColor(kColorBtnFace);
    m_onUp = 4;
    m_onDown = 10;
    m_onHover = 5;
    m_style = bsNormal;
    m_maskColor = SystemColor(kColorBtnFace);
    m_useMaskColor = false;
    // Stored only: the drawing surface keeps its own font until Font is set or read.
    m_font = ContainerFont();
    resize(TwipsToPixels(kInitialWidthTwips), TwipsToPixels(kInitialHeightTwips));
    // A hidden widget gets its resize event only when shown; the surface must follow now.
    if (m_surface.width() != width() || m_surface.height() != height()) {
        m_surface.resize(width(), height());
        Redraw();
    }
}

void GoldButton::ReadSettings(const PropertyBag& bag)
{
    m_caption = ReadText(bag, QStringLiteral("Caption"), InstanceName());
    m_enabled = ReadBool(bag, QStringLiteral("Enabled"), true);
    m_alignment = ReadInt(bag, QStringLiteral("Alignment"), 0);
    m_hoverColor = ReadInt(bag, QStringLiteral("HoverColor"), kPureBlue);
    m_foreColor = ReadInt(bag, QStringLiteral("ForeColor"), SystemColor(kColorBtnText));
    m_downColor = ReadInt(bag, QStringLiteral("DownColor"), m_hoverColor);
    m_skinDisabledText = ReadInt(bag, QStringLiteral("SkinDisabledText"), 0);
    m_skinHighlight = ReadInt(bag, QStringLiteral("SkinHighlight"), 0);
    m_pictureBackColor =
        ReadInt(bag, QStringLiteral("PictureBackColor"), SystemColor(kColorBtnFace));
    m_onUp = ReadInt(bag, QStringLiteral("OnUp"), 4);
    m_onDown = ReadInt(bag, QStringLiteral("OnDown"), 10);
    m_onHover = ReadInt(bag, QStringLiteral("OnHover"), 4);
    m_style = ReadInt(bag, QStringLiteral("Style"), bsNormal);
    m_maskColor = ReadInt(bag, QStringLiteral("MaskColor"), SystemColor(kColorBtnFace));
    m_useMaskColor = ReadBool(bag, QStringLiteral("UseMaskColor"), false);

    m_skinPicture.take(ReadPicture(bag, QStringLiteral("SkinPicture")));
    const auto readState = [&](PictureHolder& holder, const QString& key) {
        holder.take(ReadPicture(bag, key));
        if (holder.loaded()) {
            ApplyMaskColor(holder);
        }
    };
    readState(m_picture, QStringLiteral("Picture"));
    readState(m_pictureHover, QStringLiteral("PictureHover"));
    readState(m_pictureDown, QStringLiteral("PictureDown"));
    readState(m_pictureDisabled, QStringLiteral("PictureDisabled"));

    m_font = ReadFont(bag, QStringLiteral("Font"), ContainerFont());
    AssignFontToSurface();
    QWidget::setEnabled(m_enabled);
    Redraw();
}

void GoldButton::WriteSettings(PropertyBag& bag) const
{
    const auto number = [](qint32 value) { return QVariant::fromValue<qint32>(value); };
    const auto picture = [](const PictureHolder& holder) { return QVariant(holder.picture()); };
    bag.write(QStringLiteral("Caption"), m_caption, InstanceName());
    bag.write(QStringLiteral("Enabled"), m_enabled, true);
    bag.write(QStringLiteral("Alignment"), number(m_alignment), number(0));
    bag.write(QStringLiteral("HoverColor"), number(m_hoverColor), number(kPureBlue));
    bag.write(QStringLiteral("ForeColor"), number(m_foreColor),
              number(Translate(SystemColor(kColorBtnText))));
    bag.write(QStringLiteral("DownColor"), number(m_downColor), number(m_hoverColor));
    bag.write(QStringLiteral("SkinDisabledText"), number(m_skinDisabledText), number(0));
    bag.write(QStringLiteral("SkinHighlight"), number(m_skinHighlight), number(0));
    bag.write(QStringLiteral("PictureBackColor"), number(m_pictureBackColor),
              number(SystemColor(kColorBtnFace)));
    bag.write(QStringLiteral("Font"), m_font, ContainerFont());
    bag.write(QStringLiteral("OnUp"), number(m_onUp), number(4));
    bag.write(QStringLiteral("OnDown"), number(m_onDown), number(10));
    bag.write(QStringLiteral("OnHover"), number(m_onHover), number(4));
    bag.write(QStringLiteral("Style"), number(m_style), number(bsNormal));
    bag.write(QStringLiteral("SkinPicture"), picture(m_skinPicture), QImage());
    bag.write(QStringLiteral("Picture"), picture(m_picture), QImage());
    bag.write(QStringLiteral("PictureDisabled"), picture(m_pictureDisabled), QImage());
    bag.write(QStringLiteral("PictureHover"), picture(m_pictureHover), QImage());
    bag.write(QStringLiteral("PictureDown"), picture(m_pictureDown), QImage());
    bag.write(QStringLiteral("MaskColor"), number(m_maskColor), number(SystemColor(kColorBtnFace)));
    bag.write(QStringLiteral("UseMaskColor"), m_useMaskColor, false);
}

void GoldButton::SetDesignMode(bool designMode)
{
    m_designMode = designMode;
    Redraw();
}

// Property setters: store, notify, then what the property needs.

void GoldButton::SetCaption(const QString& value)
{
    m_caption = value;
    emit CaptionChanged();
    Redraw();
}

void GoldButton::SetEnabled(bool value)
{
    m_enabled = value;
    emit EnabledChanged();
    QWidget::setEnabled(value);
    Redraw();
}

void GoldButton::SetAlignment(qint32 value)
{
    m_alignment = value;
    emit AlignmentChanged();
    Redraw();
}

void GoldButton::SetHoverColor(ColorValue value)
{
    m_hoverColor = value;
    emit HoverColorChanged();
}

void GoldButton::SetForeColor(ColorValue value)
{
    m_foreColor = value;
    emit ForeColorChanged();
    Redraw();
}

void GoldButton::SetDownColor(ColorValue value)
{
    m_downColor = value;
    emit DownColorChanged();
}

void GoldButton::SetSkinDisabledText(ColorValue value)
{
    m_skinDisabledText = value;
    emit SkinDisabledTextChanged();
    Redraw();
}

void GoldButton::SetSkinHighlight(ColorValue value)
{
    m_skinHighlight = value;
    emit SkinHighlightChanged();
    Redraw();
}

void GoldButton::SetFont(const QFont& value)
{
    m_font = value;
    AssignFontToSurface();
    emit FontChanged();
    Redraw();
}

void GoldButton::SetOnDown(qint32 value)
{
    m_onDown = value;
    emit OnDownChanged();
}

void GoldButton::SetOnUp(qint32 value)
{
    m_onUp = value;
    emit OnUpChanged();
    Redraw();
}

void GoldButton::SetOnHover(qint32 value)
{
    m_onHover = value;
    emit OnHoverChanged();
}

void GoldButton::SetSkinPicture(const QImage& value)
{
    m_skinPicture.take(value);
    emit SkinPictureChanged();
    Redraw();
}

void GoldButton::SetStatePicture(PictureHolder& holder, const QImage& value,
                                 void (GoldButton::*changed)())
{
    holder.take(value);
    emit(this->*changed)();
    if (holder.loaded()) {
        ApplyMaskColor(holder);
    }
    Redraw();
}

void GoldButton::SetPicture(const QImage& value)
{
    SetStatePicture(m_picture, value, &GoldButton::PictureChanged);
}

void GoldButton::SetPictureHover(const QImage& value)
{
    SetStatePicture(m_pictureHover, value, &GoldButton::PictureHoverChanged);
}

void GoldButton::SetPictureDown(const QImage& value)
{
    SetStatePicture(m_pictureDown, value, &GoldButton::PictureDownChanged);
}

void GoldButton::SetPictureDisabled(const QImage& value)
{
    SetStatePicture(m_pictureDisabled, value, &GoldButton::PictureDisabledChanged);
}

void GoldButton::SetPictureBackColor(ColorValue value)
{
    m_pictureBackColor = value;
    emit PictureBackColorChanged();
    ApplyMaskToStatePictures();
    Redraw();
}

void GoldButton::SetMaskColor(ColorValue value)
{
    m_maskColor = value;
    emit MaskColorChanged();
    ApplyMaskToStatePictures();
    Redraw();
}

void GoldButton::SetStyle(qint32 value)
{
    m_style = value;
    emit StyleChanged();
    Redraw();
}

void GoldButton::SetUseMaskColor(bool value)
{
    m_useMaskColor = value;
    emit UseMaskColorChanged();
    ApplyMaskToStatePictures();
    Redraw();
}

QSize GoldButton::sizeHint() const
{
    return {TwipsToPixels(kInitialWidthTwips), TwipsToPixels(kInitialHeightTwips)};
}

void GoldButton::AssignFontToSurface()
{
    m_surface.setFont(m_font);
    // The widget's own font follows, for whatever measures the button from outside.
    QWidget::setFont(m_font);
}

// Mask replacement.

void GoldButton::ApplyMaskColor(PictureHolder& holder)
{
    holder.resetPixels();
    if (m_useMaskColor) {
        holder.replaceColor(Translate(m_maskColor), Translate(m_pictureBackColor));
    }
}

void GoldButton::ApplyMaskToStatePictures()
{
    ApplyMaskColor(m_picture);
    ApplyMaskColor(m_pictureDown);
    ApplyMaskColor(m_pictureDisabled);
    ApplyMaskColor(m_pictureHover);
}

// Painting.

ColorValue GoldButton::Translate(ColorValue value) const
{
    return TranslateColor(value, palette());
}

void GoldButton::SetCaptionColor(ColorValue value)
{
    m_surface.setTextColor(Translate(value));
}

void GoldButton::Redraw()
{
    SetCaptionColor(m_foreColor);
    DrawButton(false, false);
}

bool GoldButton::AnyPicture() const
{
    return m_picture.loaded() || m_pictureHover.loaded() || m_pictureDown.loaded() ||
           m_pictureDisabled.loaded();
}

const PictureHolder* GoldButton::StatePicture(bool pressed, bool hover) const
{
    const auto first = [](std::initializer_list<const PictureHolder*> holders) {
        for (const PictureHolder* holder : holders) {
            if (holder->loaded()) {
                return holder;
            }
        }
        return static_cast<const PictureHolder*>(nullptr);
    };
    if (!m_enabled) {
        return first({&m_pictureDisabled, &m_picture});
    }
    if (hover) {
        return first({&m_pictureHover, &m_picture});
    }
    if (pressed) {
        return first({&m_pictureDown, &m_pictureHover, &m_picture});
    }
    return first({&m_picture});
}

void GoldButton::DrawSkinFill(int slice)
{
    for (const SkinBlit& blit : SkinFillBlits(slice, m_surface.width(), m_surface.height())) {
        m_surface.copy(m_skinPicture.pixels(), blit.sourceX, blit.sourceY, blit.width, blit.height,
                       blit.targetX, blit.targetY);
    }
}

void GoldButton::DrawSkinFrame(int slice)
{
    for (const SkinBlit& blit : SkinFrameBlits(slice, m_surface.width(), m_surface.height())) {
        m_surface.copy(m_skinPicture.pixels(), blit.sourceX, blit.sourceY, blit.width, blit.height,
                       blit.targetX, blit.targetY);
    }
}

void GoldButton::DrawButton(bool pressed, bool hover)
{
    const int w = m_surface.width();
    const int h = m_surface.height();
    const int textWidth = m_surface.measureText(m_caption);
    m_surface.fill(Translate(SystemColor(kColorBtnFace)));

    const bool skinLoaded = m_skinPicture.loaded();
    const bool flat = m_style == bsNormal || (m_style == bsSkin && !skinLoaded);
    const bool skin = m_style == bsSkin && skinLoaded;
    const int edgeType = pressed ? m_onDown : (hover ? m_onHover : m_onUp);
    const std::optional<int> slice =
        pressed ? SkinSliceForDown(edgeType) : SkinSliceForUpOrHover(edgeType);

    if (skin && slice) {
        DrawSkinFill(*slice);
    }

    const int pictureWidth = m_picture.width();
    const int pictureX = PictureX(m_alignment, w, textWidth, pictureWidth);
    const CaptionAlign align = CaptionAlignFor(m_alignment);
    const bool anyPicture = AnyPicture();

    if (m_enabled) {
        m_surface.drawText(m_caption, EnabledTextRect(w, h, pictureWidth, anyPicture, pressed),
                           align);
    } else {
        SetCaptionColor(skin ? m_skinHighlight : SystemColor(kColorBtnHighlight));
        m_surface.drawText(m_caption, DisabledHighlightRect(w, h, pictureWidth, anyPicture), align);
        SetCaptionColor(skin ? m_skinDisabledText : SystemColor(kColorBtnShadow));
        m_surface.drawText(m_caption, DisabledShadowRect(w, h, pictureWidth, anyPicture), align);
    }

    if (anyPicture) {
        const bool shifted = m_enabled && pressed && !hover;
        if (const PictureHolder* holder = StatePicture(pressed, hover)) {
            const int s = shifted ? 1 : 0;
            m_surface.copy(holder->pixels(), 0, 0, holder->width(), holder->height(), pictureX + s,
                           PictureY(h, holder->height(), shifted));
        }
    }

    if (flat) {
        m_surface.drawEdge({0, 0, w, h}, edgeType, palette());
    } else if (skin && slice) {
        DrawSkinFrame(*slice);
    }

    if (m_onUp == 0 && m_designMode) {
        m_surface.drawOutline(Translate(SystemColor(kColorBtnShadow)));
    }
    update();
}

void GoldButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface.image());
}

void GoldButton::resizeEvent(QResizeEvent* /*event*/)
{
    m_surface.resize(width(), height());
    Redraw();
}

// Mouse states.

bool GoldButton::StrictlyInside(float x, float y) const
{
    return x > 0 && x < m_surface.width() && y > 0 && y < m_surface.height();
}

bool GoldButton::Outside(float x, float y) const
{
    return x < 0 || x > m_surface.width() || y < 0 || y > m_surface.height();
}

void GoldButton::SetCapture()
{
    // Qt's implicit grab delivers the moves of a press wherever the pointer goes;
    // without a press the leave event stands in for the first move outside.
    m_captured = true;
}

void GoldButton::ReleaseCapture()
{
    m_captured = false;
}

void GoldButton::OnMouseDown(qint16 button, qint16 shift, float x, float y)
{
    const QPointer<GoldButton> alive(this);
    emit MouseDown(button, shift, x, y);
    if (!alive) {
        return;
    }
    if (button == 1) {
        SetCaptionColor(m_downColor);
        DrawButton(true, false);
        m_pressed = 1;
    }
}

void GoldButton::OnMouseMove(qint16 button, qint16 shift, float x, float y)
{
    const QPointer<GoldButton> alive(this);
    if (button == 1) {
        if (m_pressed == 1) {
            if (!HasCapture()) {
                SetCapture();
                SetCaptionColor(m_downColor);
                DrawButton(true, false);
            }
            if (StrictlyInside(x, y)) {
                SetCaptionColor(m_downColor);
                DrawButton(true, false);
            } else {
                SetCaptionColor(m_hoverColor);
                DrawButton(false, true);
            }
        }
    } else if (Outside(x, y)) {
        m_hover = 0;
        ReleaseCapture();
        emit MouseExit();
        if (!alive) {
            return;
        }
        SetCaptionColor(m_foreColor);
        DrawButton(false, false);
    } else if (m_hover == 0) {
        m_hover = -1;
        SetCapture();
        emit MouseEnter();
        if (!alive) {
            return;
        }
        SetCaptionColor(m_hoverColor);
        DrawButton(false, true);
    }
    emit MouseMove(button, shift, x, y);
}

void GoldButton::OnMouseUp(qint16 button, qint16 shift, float x, float y)
{
    if (button == 1 && m_pressed == 1) {
        if (StrictlyInside(x, y)) {
            m_hover = 0;
            SetCaptionColor(m_foreColor);
            DrawButton(false, false);
            const QPointer<GoldButton> alive(this);
            emit Click();
            if (!alive) {
                return;
            }
            m_pressed = 0;
        } else {
            SetCaptionColor(m_foreColor);
            DrawButton(false, false);
            m_pressed = 0;
            m_hover = 0;
        }
    }
    SetCaptionColor(m_foreColor);
    DrawButton(false, false);
    m_pressed = 0;
    m_hover = 0;
    emit MouseUp(button, shift, x, y);
}

void GoldButton::OnFocusLost()
{
    SetCaptionColor(m_foreColor);
    DrawButton(false, false);
    m_hover = 0;
    m_pressed = 0;
}

void GoldButton::mousePressEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    OnMouseDown(ButtonMask(event->button()), ShiftMask(event->modifiers()),
                static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

void GoldButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like any other.
    mousePressEvent(event);
}

void GoldButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    OnMouseMove(ButtonMask(event->buttons()), ShiftMask(event->modifiers()),
                static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

void GoldButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    OnMouseUp(ButtonMask(event->button()), ShiftMask(event->modifiers()),
              static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

void GoldButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!HasCapture()) {
        return;
    }
    const qint16 buttons = ButtonMask(QGuiApplication::mouseButtons());
    if (buttons == 1) {
        return; // a press in progress: Qt's grab reports its moves itself
    }
    // The move that took the pointer out. No later move reaches the control, so
    // a position that is not outside by the table (x = W or y = H, which Qt
    // already counts as outside, or a stale one still inside) is reported one
    // pixel beyond the edge it crossed, else just outside the top left corner.
    QPointF pos = mapFromGlobal(QCursor::pos());
    if (!Outside(static_cast<float>(pos.x()), static_cast<float>(pos.y()))) {
        if (pos.x() >= width()) {
            pos.setX(width() + 1);
        } else if (pos.y() >= height()) {
            pos.setY(height() + 1);
        } else {
            pos = QPointF(-1, -1);
        }
    }
    OnMouseMove(buttons, ShiftMask(QGuiApplication::keyboardModifiers()),
                static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

void GoldButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    OnFocusLost();
}

void GoldButton::keyPressEvent(QKeyEvent* event)
{
    // No key clicks the button; keys go on to the container.
    event->ignore();
}

void GoldButton::keyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
}

void GoldButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange: {
        if (!isEnabled()) {
            // A disabled window loses the capture, as the system cancels it.
            ReleaseCapture();
        }
        // QWidget::setEnabled called directly keeps the Enabled property in step.
        const bool own = !testAttribute(Qt::WA_ForceDisabled);
        if (own != m_enabled) {
            m_enabled = own;
            emit EnabledChanged();
            Redraw();
        }
        break;
    }
    case QEvent::ActivationChange:
        if (!isActiveWindow()) {
            ReleaseCapture();
        }
        break;
    case QEvent::PaletteChange:
        Redraw();
        break;
    default:
        break;
    }
}

// Drag and drop: relayed as it comes, nothing of the control's own.

void GoldButton::RelayDragOver(QDropEvent* event, qint16 state)
{
    qint32 effect = static_cast<qint32>(event->possibleActions().toInt()) & 7;
    qint16 button = ButtonMask(event->buttons());
    qint16 shift = ShiftMask(event->modifiers());
    const QPointF pos = event->position();
    m_lastDragPos = pos;
    float x = static_cast<float>(pos.x());
    float y = static_cast<float>(pos.y());
    emit OLEDragOver(event->mimeData(), effect, button, shift, x, y, state);
    // Accepting with nobody to take the drop would let a moving source delete its data.
    const bool takesDrops = isSignalConnected(QMetaMethod::fromSignal(&GoldButton::OLEDragDrop));
    const qint32 chosen = effect & static_cast<qint32>(event->possibleActions().toInt());
    if (!takesDrops || chosen == 0) {
        event->ignore();
        return;
    }
    const auto proposed = static_cast<qint32>(event->proposedAction());
    if (chosen & proposed) {
        event->setDropAction(event->proposedAction());
    } else {
        event->setDropAction(chosen & 1 ? Qt::CopyAction
                                        : (chosen & 2 ? Qt::MoveAction : Qt::LinkAction));
    }
    event->accept();
}

void GoldButton::dragEnterEvent(QDragEnterEvent* event)
{
    RelayDragOver(event, 0);
}

void GoldButton::dragMoveEvent(QDragMoveEvent* event)
{
    RelayDragOver(event, 2);
}

void GoldButton::dragLeaveEvent(QDragLeaveEvent* /*event*/)
{
    qint32 effect = 0;
    qint16 button = ButtonMask(QGuiApplication::mouseButtons());
    qint16 shift = ShiftMask(QGuiApplication::keyboardModifiers());
    float x = static_cast<float>(m_lastDragPos.x());
    float y = static_cast<float>(m_lastDragPos.y());
    qint16 state = 1;
    emit OLEDragOver(nullptr, effect, button, shift, x, y, state);
}

void GoldButton::dropEvent(QDropEvent* event)
{
    qint32 effect = static_cast<qint32>(event->dropAction());
    qint16 button = ButtonMask(event->buttons());
    qint16 shift = ShiftMask(event->modifiers());
    const QPointF pos = event->position();
    float x = static_cast<float>(pos.x());
    float y = static_cast<float>(pos.y());
    emit OLEDragDrop(event->mimeData(), effect, button, shift, x, y);
    const qint32 chosen = effect & static_cast<qint32>(event->possibleActions().toInt());
    if (chosen == 0) {
        event->ignore();
        return;
    }
    event->setDropAction(chosen & 1 ? Qt::CopyAction
                                    : (chosen & 2 ? Qt::MoveAction : Qt::LinkAction));
    event->accept();
}

void GoldButton::OLEDrag()
{
    auto* data = new GoldButtonMimeData(this);
    qint32 allowed = 0;
    emit OLEStartDrag(data, allowed);
    allowed &= 7;
    if (allowed == 0) {
        delete data;
        return;
    }
    const QPointer<GoldButton> alive(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
        qint32 effect = static_cast<qint32>(action);
        bool defaultCursors = true;
        emit OLEGiveFeedback(effect, defaultCursors);
    });
    const Qt::DropAction result = drag->exec(Qt::DropActions::fromInt(allowed));
    if (!alive) {
        return;
    }
    qint32 effect = static_cast<qint32>(result);
    emit OLECompleteDrag(effect);
}

// Host facts.

QString GoldButton::InstanceName() const
{
    return objectName();
}

QFont GoldButton::ContainerFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

} // namespace kolvenar
