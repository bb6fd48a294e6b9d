// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <vector>

namespace kolvenar {

/// Rounds to the nearest whole number, a half to the even neighbour
/// (1.5 -> 2, 2.5 -> 2, 3.5 -> 4), whatever the floating-point environment says.
int RoundHalfEven(double value);

/// A rectangle as the drawing calls take it: right and bottom are exclusive.
struct EdgeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const EdgeRect&, const EdgeRect&) = default;
};

/// Horizontal placement of the caption.
enum class CaptionAlign { Left, Center, Right };

/// The caption's horizontal flag for an `Alignment` value (unknown values draw left).
CaptionAlign CaptionAlignFor(int alignment);

/// Left x of the state picture for an `Alignment`, the control width `W`, the
/// caption width `tW` and the normal-state picture width `picW`.
int PictureX(int alignment, int width, int textWidth, int pictureWidth);

/// Top y of a state picture of height `pictureHeight` in a control `height` high;
/// `shifted` is the pressed look's one-pixel offset.
int PictureY(int height, int pictureHeight, bool shifted);

/// The text rectangle of an enabled caption; `pressed` moves it by one pixel.
EdgeRect EnabledTextRect(int width, int height, int pictureWidth, bool anyPicture, bool pressed);

/// The two rectangles of a disabled caption: the highlight copy drawn first,
/// the shadow copy drawn over it one pixel up and left.
EdgeRect DisabledHighlightRect(int width, int height, int pictureWidth, bool anyPicture);
EdgeRect DisabledShadowRect(int width, int height, int pictureWidth, bool anyPicture);

/// Skin slice selected by an `OnUp` or `OnHover` edge type (0, 4, 5), or none.
std::optional<int> SkinSliceForUpOrHover(int edgeType);
/// Skin slice selected by an `OnDown` edge type (2, 10), or none.
std::optional<int> SkinSliceForDown(int edgeType);

/// One plain pixel copy from the skin picture onto the surface.
struct SkinBlit {
    int sourceX = 0;
    int sourceY = 0;
    int width = 0;
    int height = 0;
    int targetX = 0;
    int targetY = 0;
    friend bool operator==(const SkinBlit&, const SkinBlit&) = default;
};

/// The interior tiles of slice `slice` for a control of the given size, in drawing order.
std::vector<SkinBlit> SkinFillBlits(int slice, int width, int height);
/// The edge tiles and then the four corners of slice `slice`, in drawing order.
std::vector<SkinBlit> SkinFrameBlits(int slice, int width, int height);

} // namespace kolvenar
