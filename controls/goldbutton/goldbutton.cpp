// SPDX-License-Identifier: MIT
// GoldButton's properties and the host's Initialise call. Persistence, painting,
// the mouse and the drag relay have files of their own.
#include "controls/goldbutton/goldbutton.h"

#include "controls/goldbutton/goldbuttonaccessible.h"
#include "controls/goldbutton/goldbuttondefaults.h"
#include "controls/goldbutton/goldbuttondescriptions.h"
#include "controls/goldbutton/twips.h"

#include <QAccessible>
#include <QApplication>

namespace kolvenar {

// Holds the button's property state and turns each property change into a notification plus
// whatever work that property needs. Setters store the value before they emit, so a directly
// connected handler already reads the new value, while any repaint the setter asks for comes after
// the signal. The picture setters share one path through SetStatePicture, and changes that affect
// masking rework the state pictures before the redraw. Changes that Qt makes from outside, to
// enablement, activation or palette, arrive in changeEvent, which brings the stored state and the
// surface back in line.
GoldButton::GoldButton(QWidget* parent)
    : QWidget(parent), m_font(ContainerFont()), m_caption(InstanceName()), m_states(*this)
{
    InstallGoldButtonAccessibility();
    // Moves without a button reach the control only with tracking on.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    ResizeSurface();
    Redraw();
}

GoldButton::~GoldButton() = default;

QString GoldButton::PropertyDescription(const QString& propertyName)
{
    // The comparison is case-sensitive, so "caption" matches no entry and falls through to the
    // empty string.
    for (const auto& entry : GoldButtonPropertyDescriptions()) {
        if (propertyName == QLatin1String(entry.name)) {
            return QString::fromLatin1(entry.description);
        }
    }
    return {};
}

// Assigns the members instead of calling the setters, which is what keeps the change signals
// silent. The pictures, the design mode and the pressed and hover flags are not reset here.
void GoldButton::Initialise()
{
    m_caption = InstanceName();
    m_enabled = true;
    m_alignment = 2;
    m_hoverColor = kPureBlue;
    m_foreColor = SystemColor(kColorBtnText);
    // Reads m_hoverColor, so it has to follow that assignment; both start as pure blue.
    m_downColor = m_hoverColor;
    m_skinDisabledText = SystemColor(kColorBtnShadow);
    m_skinHighlight = SystemColor(kColorBtnHighlight);
    m_pictureBackColor = SystemColor(kColorBtnFace);
    // Sums of EdgeType lines: 4 is RaisedInner alone, 10 is SunkenOuter 2 + SunkenInner 8, and 5
    // is RaisedOuter 1 + RaisedInner 4.
    m_onUp = 4;
    m_onDown = 10;
    m_onHover = 5;
    m_style = bsNormal;
    m_maskColor = SystemColor(kColorBtnFace);
    m_useMaskColor = false;
    // Stored only: the drawing surface keeps its own font until Font is set or read.
    m_font = ContainerFont();
    CaptionShown();
    resize(TwipsToPixels(kInitialWidthTwips), TwipsToPixels(kInitialHeightTwips));
    // A hidden widget gets its resize event only when shown; the surface must follow now.
    if (m_surface.width() != width() || m_surface.height() != height()) {
        ResizeSurface();
        Redraw();
    }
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
    CaptionShown();
    Redraw();
}

// The event carries no text. A client asks GoldButtonAccessible::text for the name, so callers
// must store m_caption before calling this.
void GoldButton::CaptionShown()
{
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void GoldButton::SetEnabled(bool value)
{
    // Has to precede QWidget::setEnabled, which sends EnabledChange to changeEvent at once. The
    // comparison there then finds both values equal and does not emit EnabledChanged a second
    // time.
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

// Stores and notifies without a Redraw, as SetDownColor, SetOnDown and SetOnHover do.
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
    // Done before the signal, so a handler that reads SurfaceFont() gets the new font.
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
    m_skinPicture.take(value, FaceColor());
    emit SkinPictureChanged();
    Redraw();
}

// The common path of the four state picture setters; `changed` points to the signal to emit, since
// signals are ordinary member functions. SetPictureDown, for example, passes m_pictureDown with
// PictureDownChanged.
void GoldButton::SetStatePicture(PictureHolder& holder, const QImage& value,
                                 void (GoldButton::*changed)())
{
    holder.take(value, FaceColor());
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
    // The masked pictures depend on this colour, so they are reworked before Redraw; otherwise the
    // repaint would use pixels made with the old value.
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

// The same size that Initialise sets; neither the caption nor a picture is measured.
QSize GoldButton::sizeHint() const
{
    return {TwipsToPixels(kInitialWidthTwips), TwipsToPixels(kInitialHeightTwips)};
}

// Leaves storing and notifying to SetFont. A FontChange event sent by QWidget::setFont ends in
// changeEvent's default branch, so it cannot loop back here.
void GoldButton::AssignFontToSurface()
{
    m_surface.setFont(m_font);
    // The widget's own font follows, for whatever measures the button from outside.
    QWidget::setFont(m_font);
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
        // WA_ForceDisabled marks a widget disabled by its own setEnabled call, not through a
        // parent. If only the parent is disabled, isEnabled() is false and the capture goes, but
        // `own` stays true and the Enabled property keeps its value.
        if (own != m_enabled) {
            m_enabled = own;
            emit EnabledChanged();
            Redraw();
        }
        break;
    }
    case QEvent::ActivationChange:
        // The event comes for gaining as well as losing activation; only the loss ends a capture.
        if (!isActiveWindow()) {
            ReleaseCapture();
        }
        break;
    case QEvent::PaletteChange:
        // The face under transparent pixels, and a system mask colour, follow the palette.
        m_skinPicture.resetPixels(FaceColor());
        ApplyMaskToStatePictures();
        Redraw();
        break;
    default:
        break;
    }
}

// Host facts.

QString GoldButton::InstanceName() const
{
    return objectName();
}

// A copy taken at the call: m_font does not follow later changes of the parent's font.
QFont GoldButton::ContainerFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

} // namespace kolvenar
