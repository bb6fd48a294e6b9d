// SPDX-License-Identifier: MIT
// GoldButton's painting: the mask replacement of the state pictures, one look
// drawn onto the back buffer, and its presentation.
#include "controls/goldbutton/goldbutton.h"

#include "controls/goldbutton/goldbuttongeometry.h"

#include <QPainter>

namespace kolvenar {

// Mask replacement.

void GoldButton::ApplyMaskColor(PictureHolder& holder)
{
    // The reset runs even with masking off, so clearing m_useMaskColor and calling this again
    // leaves pixels without a replacement.
    holder.resetPixels(FaceColor());
    if (m_useMaskColor) {
        // Both settings may hold system colours, so they are resolved against the current palette
        // before pixels are compared.
        holder.replaceColor(Translate(m_maskColor), Translate(m_pictureBackColor));
    }
}

// The skin picture is left out: the mask colour applies to the four state pictures only.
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

QColor GoldButton::ToQColor(ColorValue value) const
{
    // The invalid marker becomes an invalid QColor here, before it could be turned into a pixel
    // value.
    const ColorValue direct = Translate(value);
    return direct == kInvalidColor ? QColor() : QColor(PixelFromColor(direct));
}

ColorValue GoldButton::FaceColor() const
{
    return Translate(SystemColor(kColorBtnFace));
}

// The colour stays on the surface for later drawText calls, so it has to be set before DrawButton.
// For a disabled caption DrawButton replaces it twice.
void GoldButton::SetCaptionColor(ColorValue value)
{
    m_surface.setTextColor(Translate(value));
}

// Draws the resting look, which also resets the look that paintEvent would repeat.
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
    // The list order is the priority: the first loaded picture wins, and null means that none of
    // them is loaded.
    const auto first = [](std::initializer_list<const PictureHolder*> holders) {
        for (const PictureHolder* holder : holders) {
            if (holder->loaded()) {
                return holder;
            }
        }
        return static_cast<const PictureHolder*>(nullptr);
    };
    // Disabled outranks hover, and hover outranks pressed. A pressed button without a down picture
    // shows the hover picture before the normal one.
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

// Layers are painted back to front: face colour, skin fill, caption, picture, then the edge or
// skin frame. Moving the frame earlier would let fill tiles, caption or picture cover the border.
void GoldButton::DrawButton(bool pressed, bool hover)
{
    m_lastPressed = pressed;
    m_lastHover = hover;
    const int w = m_surface.width();
    const int h = m_surface.height();
    const int textWidth = m_surface.measureText(m_caption);
    m_surface.fill(FaceColor());

    const bool skinLoaded = m_skinPicture.loaded();
    // The skin style without a loaded skin picture falls back to the flat edge. A style that is
    // neither bsNormal nor bsSkin gets no edge and no skin.
    const bool flat = m_style == bsNormal || (m_style == bsSkin && !skinLoaded);
    const bool skin = m_style == bsSkin && skinLoaded;
    const int edgeType = pressed ? m_onDown : (hover ? m_onHover : m_onUp);
    const std::optional<int> slice =
        pressed ? SkinSliceForDown(edgeType) : SkinSliceForUpOrHover(edgeType);

    if (skin && slice) {
        DrawSkinFill(*slice);
    }

    // Layout uses the normal picture's width even when another state picture is drawn, so the
    // caption does not jump when pictures of different widths take turns.
    const int pictureWidth = m_picture.width();
    const int pictureX = PictureX(m_alignment, w, textWidth, pictureWidth);
    const CaptionAlign align = CaptionAlignFor(m_alignment);
    const bool anyPicture = AnyPicture();

    if (m_enabled) {
        m_surface.drawText(m_caption, EnabledTextRect(w, h, pictureWidth, anyPicture, pressed),
                           align);
    } else {
        // The disabled caption looks engraved because a light copy is drawn first and a dark one
        // over it, slightly offset. With a skin, both colours come from the settings.
        SetCaptionColor(skin ? m_skinHighlight : SystemColor(kColorBtnHighlight));
        m_surface.drawText(m_caption, DisabledHighlightRect(w, h, pictureWidth, anyPicture), align);
        SetCaptionColor(skin ? m_skinDisabledText : SystemColor(kColorBtnShadow));
        m_surface.drawText(m_caption, DisabledShadowRect(w, h, pictureWidth, anyPicture), align);
    }

    if (anyPicture) {
        const bool shifted = m_enabled && pressed && !hover;
        // This can be null although anyPicture is true, for example when only the disabled picture
        // is loaded and the button is enabled.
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
    // Only the back buffer has changed so far; update() schedules the paintEvent that shows it.
    update();
}

void GoldButton::ResizeSurface()
{
    m_surface.resize(width(), height(), devicePixelRatioF());
}

void GoldButton::paintEvent(QPaintEvent* /*event*/)
{
    if (m_surface.devicePixelRatio() != devicePixelRatioF()) {
        // Another screen (or scale): the look on show, drawn again at the new resolution.
        ResizeSurface();
        DrawButton(m_lastPressed, m_lastHover);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface.image());
}

void GoldButton::resizeEvent(QResizeEvent* /*event*/)
{
    // The surface must get its new size first, because DrawButton takes all its measurements from
    // it.
    ResizeSurface();
    Redraw();
}

} // namespace kolvenar
