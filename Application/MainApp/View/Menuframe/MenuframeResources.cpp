/*
 * Holds the texts, failure messages and icons of the menu frame library and hands them to the
 * platform as three tables. The string and message tables are constant data, while the icons are
 * drawn pixel by pixel during static initialization, packed as bitmap files in memory and entered
 * in an array the image table points to. The order of the definitions matters: the pictures must
 * be drawn and their entries filled before the image table is built from them. The two functions
 * at the end look resources up by id under the library's own module state.
 */
#include "Application/MainApp/View/Menuframe/MenuframeResources.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Application/Plotcore/BitmapFile.h"
#include "Platform/Controls/Resources.h"
#include "Platform/Kernel/MessageTable.h"
#include "Platform/Mfc.h"

namespace {

// Many captions carry comma-separated fields after the text, as in "Unit,2,0,Millimeter,Inch", so
// a comma inside the visible part would shift the fields. Other entries are printf formats whose
// arguments must match: 568 takes a string, 569 and 570 take two doubles each, and 625, 626 and
// 33902 take one int.
const platform::StringTableEntry kStrings[] = {
    {101, u"File name cannot contain any of the following characters: \\ / : * ? \" < > |"},
    {102, u"The file name template is not valid. You cannot include more than one group of \"#.\""},
    {137, u" ,3"},
    {154, u"Scheme,2,0,Indoor,Outdoor"},
    {214, u"Windows socket initialization failed."},
    {216, u"File"},
    {217, u"Report"},
    {218, u"Format"},
    {219, u"User Field"},
    {220, u"Notes"},
    {221, u"Reading"},
    {222, u"Cursors"},
    {223, u"Pref."},
    {224, u"System"},
    {225, u"Service"},
    {226, u"Options"},
    {227, u"Network"},
    {228, u"Encoder"},
    {229, u"Inspection"},
    {230, u"Area"},
    {231, u"Start"},
    {232, u"Axis"},
    {233, u"Select"},
    {240, u"Insp. Type,2"},
    {241, u"Scan Axis,2"},
    {242, u"Index Axis,2"},
    {243, u"Scan Start,1"},
    {244, u"Scan End,1"},
    {245, u"Scan Res.,1"},
    {246, u"Index Start,1"},
    {247, u"Index End,1"},
    {248, u"Index Res.,1"},
    {260, u"Enter code to unlock the setup."},
    {261, u"Invalid code."},
    {308, u"Absolute"},
    {309, u"Start"},
    {310, u"Center"},
    {311, u"Cursor"},
    {312, u"Gate A"},
    {313, u"Gate B"},
    {314, u"End"},
    {315, u"Range"},
    {316, u"Display,2"},
    {317, u"Type,2"},
    {318, u"Translation"},
    {320, u"On"},
    {321, u"Off"},
    {322, u"0"},
    {323, u"()1"},
    {324, u"ABC2"},
    {325, u"DEF3"},
    {326, u"GHI4"},
    {327, u"JKL5"},
    {328, u"MNO6"},
    {329, u"PQRS7"},
    {330, u"TUV8"},
    {331, u"WXYZ9"},
    {332, u"/#%+-"},
    {333, u".:*_ "},
    {334, u"0123456789._ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%&(){}[]~<>/"},
    {336, u"Back,3"},
    {337, u"Next,3"},
    {338, u"Accept"},
    {339, u"Restart,3"},
    {340, u"Reset All,3"},
    {421, u"Next"},
    {477, u"Continue,3"},
    {500, u"WARNING: No more saving capabilities.\n\nUnable to retrieve the space available on the current storage device. "
          u"It is assumed that current storage device does not contain enough space to save another data file with the "
          u"current configuration."},
    {501, u"WARNING: No more saving capabilities.\n\nThe current storage device does not contain enough space to save "
          u"another data file with the current configuration."},
    {502, u"WARNING: \n\nThe storage device contains enough space to save only one more data file with the current "
          u"configuration."},
    {519, u"----------"},
    {523, u"Storage Card"},
    {524, u"Internal Memory"},
    {525, u"Network"},
    {526, u"USB Storage"},
    {527, u"USB Storage 2"},
    {528, u"Storage,2"},
    {529, u"Unit,2,0,Millimeter,Inch"},
    {530, u"Brightness,1"},
    {531, u"DHCP,5"},
    {532, u"IP Address,1"},
    {533, u"Subnet Mask,1"},
    {534, u"Apply,3"},
    {535, u"Remote PC Name,1"},
    {536, u"Connect,3"},
    {537, u"Disconnect,3"},
    {545, u"System Info,3"},
    {546, u"Desktop,3"},
    {547, u"Files,3"},
    {548, u"Imp./Exp.,3"},
    {549, u"Startup,2,0,Manual,Auto"},
    {550, u"Setup Code,3"},
    {551, u"Mouse,2,0,Off,Normal,Enter/Esc"},
    {552, u"Enter the setup code."},
    {553, u"Enter the new setup code. An empty code removes it."},
    {554, u"Enter the new setup code again."},
    {555, u"The two codes differ. The setup code is unchanged."},
    {556, u"Easy View,5"},
    {557, u"Remote,5"},
    {560, u"SHUTTING DOWN THE SYSTEM\n\nThe internal temperature is too high."},
    {561, u"SHUTTING DOWN THE SYSTEM\n\nThe instrument cannot be powered with the batteries because their temperature "
          u"is too high."},
    {562, u"SHUTTING DOWN THE SYSTEM\n\nThe instrument batteries are empty."},
    {563, u"SHUTTING DOWN THE SYSTEM\n\nThe instrument is encountering a problem and must be shut down to prevent "
          u"hardware damages."},
    {564, u"The setup has been modified.\n\nWould you like to save the setup?"},
    {565, u"This read-only setup has been modified.\n\nWould you like to save the setup with a new file name?"},
    {566, u"A read-only file with the same name already exists.\n\nEnter new name."},
    {567, u"A file with the same name already exists.\n\nDo you want to overwrite the existing file?"},
    {568, u"Shutdown service (%s) not found. "},
    {569, u"WARNING: The internal temperature is high (%02.1lf\u00B0c).\n\nDecrease the acquisition rate to avoid an "
          u"automatic shutdown on maximum temperature (%02.1lf\u00B0c)."},
    {570, u"WARNING: The internal temperature is very high (%02.1lf\u00B0c).\n\nDecrease the acquisition rate to avoid "
          u"an automatic shutdown on maximum temperature (%02.1lf\u00B0c). This is the last warning."},
    {580, u"Field,2"},
    {581, u"Enable,5"},
    {582, u"Name,1"},
    {583, u"Value,1"},
    {584, u"Edit Notes,3"},
    {585, u"Edit Header,3"},
    {586, u"Notes"},
    {587, u"Header"},
    {590, u"Template,2"},
    {591, u"File Name,1"},
    {592, u"Paper,2,0,Letter,Legal,A4,B4"},
    {593, u"Report,3"},
    {594, u"User Fields,5"},
    {595, u"Probe,5"},
    {596, u"Setup,5"},
    {597, u"Notes,5"},
    {598, u"View,2,0,Table,Layout,None"},
    {620, u"Time,1"},
    {621, u"Date,1"},
    {622, u"Assign,2,0,User Menu,Input"},
    {623, u"Key,2"},
    {624, u"Action,2"},
    {625, u"User %d"},
    {626, u"Input %d"},
    {33902, u"Too many wrong codes. Try again in %d seconds."},
};

const platform::ModuleStringTable g_strings(kStrings);

// The failures of a save, raised with these texts as their description.
const platform::MessageTableEntry kMessages[] = {
    {0x80045000, u"Error while exporting data.\r\n\r\nThe file was not saved.%0\r\n"},
    {0x80045001, u"Bad data file extension.\r\n\r\nThe file was not saved.%0\r\n"},
};
const platform::ModuleMessageTable g_messages(kMessages);

// The indicators' icons, drawn here: 16 x 16 pixels of 32 bits, transparent where alpha is 0.
constexpr int kIcon = 16;
using Pixels = std::vector<uint32_t>;  // top row first, 0xAARRGGBB

// Pixels outside the 16 x 16 square are dropped, so the shapes may run over the edge without
// writing outside the vector. The pixel at x 3, y 8 is element 8 * 16 + 3 = 131.
void Put(Pixels& pixels, int x, int y, uint32_t colour) {
  if (x >= 0 && x < kIcon && y >= 0 && y < kIcon) pixels[static_cast<size_t>(y * kIcon + x)] = colour;
}
// Both corners belong to the box: 3, 8 to 12, 15 fills 10 by 8 pixels. A right or bottom edge
// before its opposite draws nothing.
void Box(Pixels& pixels, int left, int top, int right, int bottom, uint32_t colour) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) Put(pixels, x, y, colour);
}
void Ring(Pixels& pixels, double radius, uint32_t colour) {
  for (int y = 0; y < kIcon; ++y)
    for (int x = 0; x < kIcon; ++x) {
      // The centre 7.5 lies between pixels 7 and 8, which keeps the ring symmetric on an
      // even-sized icon.
      const double d = std::hypot(x - 7.5, y - 7.5);
      // The band is 1.6 wide. For radius 7.5 it takes distances above 5.9 up to 7.5, so pixel (1,
      // 7) at about 6.52 is drawn while (0, 7) at about 7.52 is not; the ring therefore spans
      // columns 1 to 14.
      if (d <= radius && d > radius - 1.6) Put(pixels, x, y, colour);
    }
}

constexpr uint32_t kYellow = 0xFFFFD700, kGrey = 0xFFB0B0B0, kWhite = 0xFFFFFFFF, kGreen = 0xFF30C030,
                   kRed = 0xFFE02020, kBlack = 0xFF000000;

Pixels Lock(bool closed) {
  Pixels pixels(kIcon * kIcon, 0);
  // The body fills rows 8 to 15, and the keyhole is drawn after it because later boxes overwrite
  // earlier ones.
  Box(pixels, 3, 8, 12, 15, kYellow);
  Box(pixels, 7, 10, 8, 13, kBlack);
  // The shackle: both legs down to the body when closed, the right one lifted when open.
  const int lift = closed ? 0 : 3;
  Box(pixels, 4, 1, 11, 2, kGrey);
  Box(pixels, 4, 1, 5, 7, kGrey);
  // Closed, this leg reaches row 7 and touches the body. Open, it stops at row 4 and leaves rows 5
  // to 7 transparent.
  Box(pixels, 10, 1, 11, 7 - lift, kGrey);
  if (!closed) Box(pixels, 4, 1, 11, 2, kGrey);
  return pixels;
}

// A white ring with two hands, one up from the centre to row 3 and a shorter one right to column
// 11.
Pixels Clock() {
  Pixels pixels(kIcon * kIcon, 0);
  Ring(pixels, 7.5, kWhite);
  Box(pixels, 7, 3, 8, 8, kWhite);
  Box(pixels, 8, 7, 11, 8, kWhite);
  return pixels;
}

Pixels Wheel() {
  Pixels pixels(kIcon * kIcon, 0);
  Ring(pixels, 7.5, kWhite);
  Box(pixels, 7, 1, 8, 14, kWhite);
  Box(pixels, 1, 7, 14, 8, kWhite);
  // The hub is drawn last so that it covers the crossing of the two spokes.
  Box(pixels, 6, 6, 9, 9, kYellow);
  return pixels;
}

// A thermometer filled to `level` of ten; warnings in red.
Pixels Thermometer(int level, bool warning) {
  Pixels pixels(kIcon * kIcon, 0);
  Box(pixels, 5, 0, 10, 15, kWhite);
  Box(pixels, 6, 1, 9, 14, kBlack);
  // Integer division maps the level to the top row of the column: level 10 gives 1 and fills the
  // tube, level 5 gives 14 - 6 = 8.
  const int top = 14 - (level * 13) / 10;
  // Level 0 would still give row 14 and paint one row, so it is left out and the tube stays empty.
  if (level > 0) Box(pixels, 6, top, 9, 14, warning ? kRed : kGreen);
  return pixels;
}

// A sizing curve over the depth, left to right: a DAC's amplitude falls with depth, a TCG's gain
// rises with it; a linear curve is a straight line, the other a curve.
Pixels SizingCurve(bool gain, bool linear) {
  Pixels pixels(kIcon * kIcon, 0);
  Box(pixels, 0, 15, 15, 15, kGrey);
  Box(pixels, 0, 0, 0, 15, kGrey);
  // Column 0 belongs to the vertical axis, so the curve starts at column 1, where t is 0, and ends
  // at column 15, where t is 1.
  for (int x = 1; x < kIcon; ++x) {
    const double t = (x - 1) / 14.0;
    // Despite its name this fraction grows with depth; it is used as it is for a gain and
    // subtracted from 1 for an amplitude. The exponential form ends at about 0.95 instead of 1.
    const double fall = linear ? t : 1 - std::exp(-3 * t);
    // Heights run from 1 to 13. A linear gain at column 8 has t = 0.5 and height 1 + 6 = 7.
    const int height = static_cast<int>(std::lround(1 + 12 * (gain ? fall : 1 - fall)));
    // Each column gets two pixels. Height 1 covers rows 13 and 14, just above the axis in row 15,
    // and height 13 covers rows 1 and 2.
    Box(pixels, x, 14 - height, x, 15 - height, gain ? kGreen : kYellow);
  }
  return pixels;
}

std::vector<unsigned char> IconFile(const Pixels& pixels) {
  plotcore::SBitmapFile file = plotcore::MakeBitmapFile(kIcon, kIcon, 32);
  for (int row = 0; row < kIcon; ++row)
    for (int x = 0; x < kIcon; ++x) {
      // The pixels are stored top row first but the file bottom row first, so file row 0 takes
      // picture row 15.
      const uint32_t value = pixels[static_cast<size_t>((kIcon - 1 - row) * kIcon + x)];
      // Copying the whole value gives the bytes blue, green, red, alpha on a little-endian
      // machine, the order of a 32-bit bitmap. Rows are found through the stride, not the width.
      std::memcpy(&file.bytes[file.bits + static_cast<size_t>(row) * file.stride + static_cast<size_t>(x) * 4], &value, 4);
    }
  return file.bytes;
}

// The platform finds a table's binary by the address of its entries: they live here, not on the
// heap; only the drawn files do.
constexpr size_t kIconCount = 29;
// The count is 4 symbols, 4 sizing curves and the 21 thermometers of ids 18 to 38. A new icon
// needs a larger kIconCount, because the filling loop stops there.
platform::ImageEntry g_iconEntries[kIconCount];

// Owns the bytes that the entries point to. It must live as long as the image table, and its files
// must not be changed once the entries are filled.
struct SIcons {
  std::vector<std::vector<unsigned char>> files;
  SIcons() {
    std::vector<std::pair<UINT, Pixels>> made = {{6, Clock()}, {7, Wheel()}, {8, Lock(true)}, {9, Lock(false)},
                                                 {menuframe::kSizingCurveIcons[0], SizingCurve(false, false)},
                                                 {menuframe::kSizingCurveIcons[1], SizingCurve(true, false)},
                                                 {menuframe::kSizingCurveIcons[2], SizingCurve(false, true)},
                                                 {menuframe::kSizingCurveIcons[3], SizingCurve(true, true)}};
    // 19 to 37 odd: the ten normal levels; 18 to 38 even: the eleven warning levels.
    for (UINT id = 18; id <= 38; ++id)
      made.push_back({id, id % 2 ? Thermometer(static_cast<int>(id - 19) / 2 + 1, false)
                                 : Thermometer(static_cast<int>(id - 18) / 2, true)});
    files.reserve(made.size());
    for (size_t i = 0; i < made.size() && i < kIconCount; ++i) {
      files.push_back(IconFile(made[i].second));
      // The entry keeps a bare pointer and size into the file just stored, not into the temporary
      // that IconFile returned.
      g_iconEntries[i] = {made[i].first, platform::ImageKind::Icon, files.back().data(), files.back().size()};
    }
  }
};
const SIcons kIcons;
// Objects of one source file are constructed in the order of their definition, so kIcons has
// filled the entries by the time this table receives them.
const platform::ModuleImageTable g_images(g_iconEntries, kIconCount);

}  // namespace

namespace menuframe {

CString LoadMenuframeString(UINT id) {
  // Makes this library's module state current until the function returns; otherwise the id would
  // be looked up in the caller's module.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString text;
  if (!text.LoadString(id)) text.Empty();
  return text;
}

bool LoadMenuframeBitmaps(UINT id, CBitmapButton& button) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return button.LoadBitmaps(id) != FALSE;
}

}  // namespace menuframe
