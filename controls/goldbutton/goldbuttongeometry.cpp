// SPDX-License-Identifier: MIT
#include "controls/goldbutton/goldbuttongeometry.h"

#include <cmath>

namespace kolvenar {

namespace {

// Turns a control's size, its caption width and a few numeric settings into integers, rectangles
// and lists of pixel copies: where caption and picture go, and which part of the skin covers which
// part of the surface. Nothing here keeps state or draws, so a caller has to carry out the
// returned copies in list order. The skin is read as slices stacked downwards at a pitch of 23
// pixels, so slice 2 starts at y = 46.
constexpr int kSliceHeight = 23;
constexpr int kTile = 19;
constexpr int kBorder = 2;
constexpr int kRightEdgeX = 80;

} // namespace

// Works from floor, so negatives follow the same rule: -2.5 gives lower -3 and fraction 0.5, and
// since -3 is odd the result is -2. The rounded value must fit an int.
int RoundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double result = lower;
    if (fraction > 0.5) {
        result = lower + 1.0;
    } else if (fraction == 0.5) {
        result = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    }
    return static_cast<int>(result);
}

CaptionAlign CaptionAlignFor(int alignment)
{
    switch (alignment) {
    case 1:
        return CaptionAlign::Right;
    case 2:
        return CaptionAlign::Center;
    default:
        return CaptionAlign::Left;
    }
}

int PictureX(int alignment, int width, int textWidth, int pictureWidth)
{
    if (alignment < 0 || alignment > 2) {
        return 0;
    }
    // A picture and caption that do not fit with 10 pixels to spare fall back to the left
    // position, whatever the alignment.
    if (alignment == 0 || textWidth + pictureWidth + 10 >= width) {
        return 4;
    }
    if (alignment == 1) {
        return RoundHalfEven(width - textWidth - pictureWidth - 6);
    }
    // Width 100, text 40 and picture 16 give 30 - 16 + 6 = 20; right alignment would give 100 - 40
    // - 16 - 6 = 38.
    return RoundHalfEven((width - textWidth) / 2.0 - pictureWidth + 6);
}

int PictureY(int height, int pictureHeight, bool shifted)
{
    const int s = shifted ? 1 : 0;
    return RoundHalfEven((height - pictureHeight) / 2.0 + 0.5 + s);
}

EdgeRect EnabledTextRect(int width, int height, int pictureWidth, bool anyPicture, bool pressed)
{
    const int d = pressed ? 1 : 0;
    const int left = anyPicture ? pictureWidth + 7 + d : 4;
    return {left, 1 + d, width - 4 + d, height - 1 + d};
}

EdgeRect DisabledHighlightRect(int width, int height, int pictureWidth, bool anyPicture)
{
    return {anyPicture ? pictureWidth + 8 : 5, 4, width - 3, height - 2};
}

EdgeRect DisabledShadowRect(int width, int height, int pictureWidth, bool anyPicture)
{
    return {anyPicture ? pictureWidth + 7 : 4, 2, width - 4, height - 2};
}

// An empty result makes DrawButton leave out both the skin fill and the skin frame.
std::optional<int> SkinSliceForUpOrHover(int edgeType)
{
    switch (edgeType) {
    case 0:
        return 0;
    case 4:
        return 1;
    case 5:
        return 3;
    default:
        return std::nullopt;
    }
}

std::optional<int> SkinSliceForDown(int edgeType)
{
    switch (edgeType) {
    case 2:
        return 2;
    case 10:
        return 4;
    default:
        return std::nullopt;
    }
}

std::vector<SkinBlit> SkinFillBlits(int slice, int width, int height)
{
    std::vector<SkinBlit> blits;
    const int top = kSliceHeight * slice;
    // Tiles start at 2 and may run past the far border: at width 100 the last one starts at x =
    // 97. The frame, drawn later, covers the border again.
    for (int x = kBorder; x <= width - kBorder; x += kTile) {
        for (int y = kBorder; y <= height - kBorder; y += kTile) {
            blits.push_back({3, top + kBorder, kTile, kTile, x, y});
        }
    }
    return blits;
}

std::vector<SkinBlit> SkinFrameBlits(int slice, int width, int height)
{
    std::vector<SkinBlit> blits;
    const int top = kSliceHeight * slice;
    // A slice is 2 + 19 + 2 pixels high, so the bottom edge of slice 1 is at 23 + 21 = 44.
    const int lowEdge = top + kTile + kBorder;
    for (int x = kBorder; x <= width; x += kTile) {
        blits.push_back({kBorder, top, kTile, kBorder, x, 0});
    }
    for (int y = kBorder; y <= height; y += kTile) {
        blits.push_back({0, top + kBorder, kBorder, kTile, 0, y});
    }
    for (int x = kBorder; x <= width; x += kTile) {
        blits.push_back({kBorder, lowEdge, kTile, kBorder, x, height - kBorder});
    }
    for (int y = kBorder; y <= height; y += kTile) {
        blits.push_back({kRightEdgeX, top + kBorder, kBorder, kTile, width - kBorder, y});
    }
    // The corners come last so they cover the tile ends that ran past them.
    blits.push_back({0, top, kBorder, kBorder, 0, 0});
    blits.push_back({kRightEdgeX, top, kBorder, kBorder, width - kBorder, 0});
    blits.push_back({0, lowEdge, kBorder, kBorder, 0, height - kBorder});
    blits.push_back({kRightEdgeX, lowEdge, kBorder, kBorder, width - kBorder, height - kBorder});
    return blits;
}

} // namespace kolvenar
