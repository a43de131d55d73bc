// The 800x600 screen layout and the colours that the user-interface libraries share. Colours
// are COLORREF values (0x00BBGGRR); the four-entry tables are indexed by colour-scheme set
// times two plus scheme index. Rectangles are (left, top, right, bottom) in screen pixels.
#pragma once

#include <cstdint>

#include "Platform/Kernel/WinTypes.h"

namespace screen_layout {

struct Rect {
  int32_t left, top, right, bottom;
};

constexpr int kSchemeEntries = 4;
constexpr int SchemeEntry(int set, int index) { return set * 2 + index; }

// The title bars hold against the scans' border pens: the dark greens and blues are the
// background of a title, the light ones its border.
constexpr COLORREF kTitleBackgroundColors[kSchemeEntries] = {0x739E47, 0xDAFAC3, 0x9E7347, 0xFADAC3};
constexpr COLORREF kTitleBorderColors[kSchemeEntries] = {0x9BC175, 0x9BC175, 0xC19B75, 0xC19B75};
constexpr COLORREF kTitleTextColors[kSchemeEntries] = {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000};
// By scheme index.
constexpr COLORREF kYellowPair[2] = {0x00FFFF, 0x00DDDD};
constexpr COLORREF kRedPair[2] = {0x0000FF, 0x1515C5};
constexpr COLORREF kGreenPair[2] = {0x00FF00, 0x0FCB1C};
// Black on the light scheme, white on the dark one.
constexpr COLORREF kContrastPair[2] = {0xFFFFFF, 0x000000};

// Where the desktop shows this colour, the video processor shows the overlay (the DSP's scans).
constexpr COLORREF kOverlayColorKey = 0xFF00FF;

constexpr Rect kScreen{0, 0, 801, 601};
constexpr int32_t kLeftColumnWidth = (kScreen.right - kScreen.left) - 690;
constexpr int32_t kViewLeft = kLeftColumnWidth - 2;
constexpr Rect kViewArea{kViewLeft, 81, 799, 521};
constexpr Rect kWholeScreen{0, 0, 799, 599};
constexpr Rect kUpperViewArea{kViewLeft, 81, 799, 375};
constexpr Rect kLowerViewArea{kViewLeft, kUpperViewArea.bottom + 2, 799, 521};
constexpr int16_t kTopBandCellWidth = 172;
constexpr int16_t kTopBandCellWidthWide = 173;
constexpr Rect kLeftColumnCells[6] = {{0, 523, 107, 599}, {0, 447, 107, 523}, {0, 371, 107, 447},
                                      {0, 295, 107, 371}, {0, 219, 107, 295}, {0, 143, 107, 219}};
constexpr Rect kSmallTopLeftBoxes[2] = {{0, 0, 90, 38}, {0, 0, 107, 36}};
constexpr Rect kTopLeftCellShort{0, 143, 107, 217};
constexpr Rect kBottomRowCells[6] = {{109, 523, 224, 599}, {224, 523, 339, 599}, {339, 523, 454, 599},
                                     {454, 523, 569, 599}, {569, 523, 684, 599}, {684, 523, 799, 599}};
constexpr Rect kBottomLowerHalves[3] = {{109, 547, 224, 599}, {224, 547, 339, 599}, {339, 547, 569, 599}};
constexpr Rect kBottomUpperHalves[2] = {{109, 523, 339, 547}, {339, 523, 569, 547}};
constexpr int16_t kHalfViewLeft = 109;
constexpr int16_t kHalfViewRight = 453;
constexpr int16_t kHalfViewSecondLeft = 455;
constexpr int16_t kHalfViewSecondRight = 799;
constexpr Rect kTallViews[3] = {{109, 27, 339, 521}, {455, 27, 799, 521}, {341, 27, 799, 521}};
constexpr Rect kBottomCellsTwoToFour{224, 523, 569, 599};
constexpr Rect kHalfViewTitleStrips[2] = {{109, 2, 453, 25}, {455, 2, 799, 25}};
constexpr Rect kLeftHalfStack[3] = {{109, 498, 453, 521}, {109, 473, 453, 496}, {109, 27, 453, 471}};
constexpr Rect kBottomCellsOneToThree{109, 523, 454, 599};
constexpr int32_t kTopBandColumnEdges[3] = {282, 454, 627};
constexpr Rect kTopBandCells[14] = {{109, 0, 282, 40},   {282, 0, 454, 20},   {454, 0, 627, 20},
                                    {627, 0, 799, 20},   {109, 40, 282, 79},  {282, 40, 454, 79},
                                    {454, 40, 627, 79},  {627, 40, 799, 79},  {282, 20, 454, 40},
                                    {454, 20, 627, 40},  {627, 20, 799, 40},  {0, 81, 107, 101},
                                    {0, 101, 107, 121},  {0, 121, 107, 141}};
constexpr Rect kScreenAboveBottomRow{0, 0, 801, 521};
constexpr Rect kDoubleWidthLeftCells[6] = {{0, 219, 214, 295}, {0, 295, 214, 371}, {0, 371, 214, 447},
                                           {0, 447, 214, 523}, {0, 523, 214, 599}, {0, 143, 214, 219}};

}  // namespace screen_layout
