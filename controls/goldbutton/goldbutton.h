// SPDX-License-Identifier: MIT
#pragma once

#include "controls/goldbutton/drawingsurface.h"
#include "controls/goldbutton/mousestates.h"
#include "controls/goldbutton/pictureholder.h"
#include "controls/goldbutton/systemcolors.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

class QMimeData;

namespace kolvenar {

class PropertyBag;

/// The program's skinned push button. It paints itself onto an image back
/// buffer in one of two styles (`bsNormal`: a button face with a 3D edge per
/// look, `bsSkin`: edges and interior copied from a skin picture), with an
/// optional state picture and a caption colour per look, and raises `Click`
/// for a left press released strictly inside it. There is no keyboard click.
///
/// Every property setter stores, notifies and then does what the property
/// needs (a repaint, the mask replacement of the state pictures) even when the
/// value is unchanged. The host calls Initialise() for a new instance, or
/// ReadSettings() for one with saved settings, and WriteSettings() to save.
class GoldButton final : public QWidget, private MouseStatesHost {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GoldButton)

    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption NOTIFY CaptionChanged)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled NOTIFY EnabledChanged)
    Q_PROPERTY(AlignmentValue Alignment READ Alignment WRITE SetAlignment NOTIFY AlignmentChanged)
    Q_PROPERTY(qint32 HoverColor READ HoverColor WRITE SetHoverColor NOTIFY HoverColorChanged)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE SetForeColor NOTIFY ForeColorChanged)
    Q_PROPERTY(qint32 DownColor READ DownColor WRITE SetDownColor NOTIFY DownColorChanged)
    Q_PROPERTY(qint32 SkinDisabledText READ SkinDisabledText WRITE SetSkinDisabledText NOTIFY
                   SkinDisabledTextChanged)
    Q_PROPERTY(
        qint32 SkinHighlight READ SkinHighlight WRITE SetSkinHighlight NOTIFY SkinHighlightChanged)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont NOTIFY FontChanged)
    Q_PROPERTY(EdgeType OnDown READ OnDown WRITE SetOnDown NOTIFY OnDownChanged)
    Q_PROPERTY(EdgeType OnUp READ OnUp WRITE SetOnUp NOTIFY OnUpChanged)
    Q_PROPERTY(EdgeType OnHover READ OnHover WRITE SetOnHover NOTIFY OnHoverChanged)
    Q_PROPERTY(QImage SkinPicture READ SkinPicture WRITE SetSkinPicture NOTIFY SkinPictureChanged)
    Q_PROPERTY(QImage Picture READ Picture WRITE SetPicture NOTIFY PictureChanged)
    Q_PROPERTY(
        QImage PictureHover READ PictureHover WRITE SetPictureHover NOTIFY PictureHoverChanged)
    Q_PROPERTY(QImage PictureDown READ PictureDown WRITE SetPictureDown NOTIFY PictureDownChanged)
    Q_PROPERTY(QImage PictureDisabled READ PictureDisabled WRITE SetPictureDisabled NOTIFY
                   PictureDisabledChanged)
    Q_PROPERTY(qint32 PictureBackColor READ PictureBackColor WRITE SetPictureBackColor NOTIFY
                   PictureBackColorChanged)
    Q_PROPERTY(qint32 MaskColor READ MaskColor WRITE SetMaskColor NOTIFY MaskColorChanged)
    Q_PROPERTY(StyleValue Style READ Style WRITE SetStyle NOTIFY StyleChanged)
    Q_PROPERTY(bool UseMaskColor READ UseMaskColor WRITE SetUseMaskColor NOTIFY UseMaskColorChanged)

public:
    // Named values of the 32-bit properties. The properties keep any other
    // value they are given and paint it as such; the names only label the
    // meaningful ones (for a designer, a style sheet, QMetaEnum, QML).

    /// `Style` values.
    enum StyleValue : qint32 { bsNormal = 0, bsSkin = 1 };
    Q_ENUM(StyleValue)
    /// `Alignment` values: where the caption sits.
    enum AlignmentValue : qint32 { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };
    Q_ENUM(AlignmentValue)
    /// Edge types of `OnUp`, `OnHover` and `OnDown`: one-pixel lines added
    /// together (raised or sunken, outer or inner), and their usual sums.
    enum EdgeType : qint32 {
        NoEdge = 0,
        RaisedOuter = 1,
        SunkenOuter = 2,
        RaisedInner = 4,
        SunkenInner = 8,
        Raised = RaisedOuter + RaisedInner,
        Etched = SunkenOuter + RaisedInner,
        Bump = RaisedOuter + SunkenInner,
        Sunken = SunkenOuter + SunkenInner,
    };
    Q_ENUM(EdgeType)

    /// Creates the control with the values of a new instance (its caption is
    /// the object name, empty until the host names it), both flags 0.
    explicit GoldButton(QWidget* parent = nullptr);
    ~GoldButton() override;

    /// The designer text of a property, empty for an unknown name.
    static QString PropertyDescription(const QString& propertyName);

    /// Host call for a new instance: the initial values in their order, no
    /// notification, the font not assigned to the drawing surface, then the
    /// initial size of 1075 x 375 twips.
    void Initialise();
    /// Host call for a saved instance: reads every property from `bag`
    /// (missing keys give their defaults), then enables the window and repaints.
    void ReadSettings(const PropertyBag& bag);
    /// Host call for saving: writes every property that differs from its default.
    void WriteSettings(PropertyBag& bag) const;

    /// Whether the control sits in a form designer; a running program never does.
    void SetDesignMode(bool designMode);
    bool DesignMode() const { return m_designMode; }

    /// Starts a drag from the control: `OLEStartDrag` fills the data and the
    /// allowed effects (none cancels), `OLEGiveFeedback` follows the drag,
    /// `OLESetData` supplies data the target asks for, `OLECompleteDrag` ends it.
    void OLEDrag();

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    AlignmentValue Alignment() const { return static_cast<AlignmentValue>(m_alignment); }
    void SetAlignment(qint32 value);
    ColorValue HoverColor() const { return m_hoverColor; }
    void SetHoverColor(ColorValue value);
    ColorValue ForeColor() const { return m_foreColor; }
    void SetForeColor(ColorValue value);
    ColorValue DownColor() const { return m_downColor; }
    void SetDownColor(ColorValue value);
    ColorValue SkinDisabledText() const { return m_skinDisabledText; }
    void SetSkinDisabledText(ColorValue value);
    ColorValue SkinHighlight() const { return m_skinHighlight; }
    void SetSkinHighlight(ColorValue value);
    QFont Font() const { return m_font; }
    void SetFont(const QFont& value);
    EdgeType OnDown() const { return static_cast<EdgeType>(m_onDown); }
    void SetOnDown(qint32 value);
    EdgeType OnUp() const { return static_cast<EdgeType>(m_onUp); }
    void SetOnUp(qint32 value);
    EdgeType OnHover() const { return static_cast<EdgeType>(m_onHover); }
    void SetOnHover(qint32 value);
    QImage SkinPicture() const { return m_skinPicture.picture(); }
    void SetSkinPicture(const QImage& value);
    QImage Picture() const { return m_picture.picture(); }
    void SetPicture(const QImage& value);
    QImage PictureHover() const { return m_pictureHover.picture(); }
    void SetPictureHover(const QImage& value);
    QImage PictureDown() const { return m_pictureDown.picture(); }
    void SetPictureDown(const QImage& value);
    QImage PictureDisabled() const { return m_pictureDisabled.picture(); }
    void SetPictureDisabled(const QImage& value);
    ColorValue PictureBackColor() const { return m_pictureBackColor; }
    void SetPictureBackColor(ColorValue value);
    ColorValue MaskColor() const { return m_maskColor; }
    void SetMaskColor(ColorValue value);
    StyleValue Style() const { return static_cast<StyleValue>(m_style); }
    void SetStyle(qint32 value);
    bool UseMaskColor() const { return m_useMaskColor; }
    void SetUseMaskColor(bool value);

    /// A colour value as the button resolves it for painting: a system colour
    /// in the button's current palette; invalid when it cannot be resolved.
    Q_INVOKABLE QColor ToQColor(ColorValue value) const;
    Q_INVOKABLE QColor HoverQColor() const { return ToQColor(m_hoverColor); }
    Q_INVOKABLE QColor ForeQColor() const { return ToQColor(m_foreColor); }
    Q_INVOKABLE QColor DownQColor() const { return ToQColor(m_downColor); }
    Q_INVOKABLE QColor SkinDisabledTextQColor() const { return ToQColor(m_skinDisabledText); }
    Q_INVOKABLE QColor SkinHighlightQColor() const { return ToQColor(m_skinHighlight); }
    Q_INVOKABLE QColor PictureBackQColor() const { return ToQColor(m_pictureBackColor); }
    Q_INVOKABLE QColor MaskQColor() const { return ToQColor(m_maskColor); }

    /// 1 while a left press that began on the control lasts, else 0.
    qint16 PressedFlag() const { return m_states.PressedFlag(); }
    /// -1 while the pointer is over the control (see the mouse table), else 0.
    qint16 HoverFlag() const { return m_states.HoverFlag(); }
    /// The back buffer as last painted, at the screen's device pixel ratio.
    const QImage& Surface() const { return m_surface.image(); }
    /// The font of the drawing surface (the button's `Font` once assigned).
    QFont SurfaceFont() const { return m_surface.font(); }

    QSize sizeHint() const override;

signals:
    void CaptionChanged();
    void EnabledChanged();
    void AlignmentChanged();
    void HoverColorChanged();
    void ForeColorChanged();
    void DownColorChanged();
    void SkinDisabledTextChanged();
    void SkinHighlightChanged();
    void FontChanged();
    void OnDownChanged();
    void OnUpChanged();
    void OnHoverChanged();
    void SkinPictureChanged();
    void PictureChanged();
    void PictureHoverChanged();
    void PictureDownChanged();
    void PictureDisabledChanged();
    void PictureBackColorChanged();
    void MaskColorChanged();
    void StyleChanged();
    void UseMaskColorChanged();

    // Events. Every argument is passed by reference: what a directly connected
    // handler sets goes back to the host.
    void Click();
    void MouseEnter();
    void MouseExit();
    void MouseDown(qint16& Button, qint16& Shift, float& x, float& y);
    void MouseMove(qint16& Button, qint16& Shift, float& x, float& y);
    void MouseUp(qint16& Button, qint16& Shift, float& x, float& y);
    void OLECompleteDrag(qint32& Effect);
    void OLEDragOver(const QMimeData* data, qint32& Effect, qint16& Button, qint16& Shift, float& x,
                     float& y, qint16& State);
    void OLEDragDrop(const QMimeData* data, qint32& Effect, qint16& Button, qint16& Shift, float& x,
                     float& y);
    void OLEGiveFeedback(qint32& Effect, bool& DefaultCursors);
    void OLESetData(QMimeData* data, qint16& DataFormat);
    void OLEStartDrag(QMimeData* data, qint32& AllowedEffects);

    // The same events as plain values, raised right after each of the above
    // with what its handlers left: they can be queued and recorded with
    // QSignalSpy. The drag data object lives only as long as the drag, so
    // these carry everything but it.
    void mouseDown(qint16 button, qint16 shift, float x, float y);
    void mouseMove(qint16 button, qint16 shift, float x, float y);
    void mouseUp(qint16 button, qint16 shift, float x, float y);
    void oleCompleteDrag(qint32 effect);
    void oleDragOver(qint32 effect, qint16 button, qint16 shift, float x, float y, qint16 state);
    void oleDragDrop(qint32 effect, qint16 button, qint16 shift, float x, float y);
    void oleGiveFeedback(qint32 effect, bool defaultCursors);
    void oleSetData(qint16 dataFormat);
    void oleStartDrag(qint32 allowedEffects);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What the mouse states ask of the control.
    void PaintLook(ButtonLook look) override;
    bool HasCapture() const override { return m_captured; }
    void SetCapture() override;
    void ReleaseCapture() override;
    bool RaiseClick() override;
    bool RaiseMouseEnter() override;
    bool RaiseMouseExit() override;
    bool RaiseMouseDown(MouseArgs& args) override;
    bool RaiseMouseMove(MouseArgs& args) override;
    bool RaiseMouseUp(MouseArgs& args) override;

    // Painting.
    void Redraw();
    void DrawButton(bool pressed, bool hover);
    /// The back buffer at the control's size and the screen's device pixel ratio.
    void ResizeSurface();
    void DrawSkinFill(int slice);
    void DrawSkinFrame(int slice);
    void SetCaptionColor(ColorValue value);
    bool AnyPicture() const;
    const PictureHolder* StatePicture(bool pressed, bool hover) const;

    void ApplyMaskColor(PictureHolder& holder);
    void ApplyMaskToStatePictures();
    void SetStatePicture(PictureHolder& holder, const QImage& value, void (GoldButton::*changed)());

    void AssignFontToSurface();
    /// Tells assistive technology that the caption, the accessible name, changed.
    void CaptionShown();
    ColorValue Translate(ColorValue value) const;
    /// The button face as a direct colour: under transparent picture pixels.
    ColorValue FaceColor() const;
    QString InstanceName() const;
    QFont ContainerFont() const;
    void RelayDragOver(QDropEvent* event, qint16 state);

    qint32 m_onDown = 10;
    qint32 m_onUp = 4;
    qint32 m_onHover = 5;
    QFont m_font;
    qint32 m_style = bsNormal;
    QString m_caption;
    bool m_enabled = true;
    qint32 m_alignment = 2;
    ColorValue m_hoverColor = DirectColor(0, 0, 255);
    ColorValue m_foreColor = SystemColor(kColorBtnText);
    ColorValue m_downColor = DirectColor(0, 0, 255);
    ColorValue m_skinDisabledText = SystemColor(kColorBtnShadow);
    ColorValue m_skinHighlight = SystemColor(kColorBtnHighlight);
    ColorValue m_pictureBackColor = SystemColor(kColorBtnFace);
    ColorValue m_maskColor = SystemColor(kColorBtnFace);
    bool m_useMaskColor = false;
    MouseStates m_states; // the pressed and hover flags

    PictureHolder m_picture;         // pBtnPic
    PictureHolder m_pictureHover;    // pBtnPicHov
    PictureHolder m_pictureDown;     // pBtnPicDn
    PictureHolder m_pictureDisabled; // pBtnPicDis
    PictureHolder m_skinPicture;     // pSkinPic

    DrawingSurface m_surface;
    bool m_designMode = false;
    bool m_captured = false;
    bool m_lastPressed = false; // the look last drawn
    bool m_lastHover = false;
    QPointF m_lastDragPos;
};

} // namespace kolvenar
