/*
 * Drives the overlay video, capture port and display controller through mapped register blocks,
 * and draws 16-bit pixels into the mapped video buffers. GXVideoInit maps the registers and
 * desktop frame buffer for the first user. CreateVideoWindow or InitVideo then maps the video
 * buffers and sets line size and format, and GXVideoRelease unmaps it all with the last user.
 * Everything meets in State(): the setters change register bits through its blocks, while the
 * drawing functions write to whichever buffer CurrentBuffer() picks. A block or buffer that failed
 * to map stays null, and the code using it then does nothing or returns zero.
 */
#include "System/Videochip/Videochip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Devices/PhysicalMemory.h"
#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/DebugOutput.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Videochip/LineWalk.h"
#include "System/Videochip/VideoState.h"

namespace videochip {

VideoState& State() {
  static VideoState state;
  return state;
}

}  // namespace videochip

using videochip::CurrentBuffer;
using videochip::State;
using videochip::VideoState;

namespace {

using Block = std::shared_ptr<platform::PhysicalWindow>;

constexpr DWORD kCompanionSlot = 18;
constexpr DWORD kVideoFunction = 4;
constexpr DWORD kVideoProcessorBytes = 1088;
constexpr DWORD kInputPortBytes = 76;
constexpr DWORD kDisplayControllerBytes = 4096;
// 600 lines of 2048 bytes, which is the 1024-pixel line that FillFrameBuffer and gxSetPixel step
// by at two bytes a pixel.
constexpr DWORD kFrameBufferBytes = 600 * 2048;
constexpr DWORD kPage = 4096;
constexpr DWORD kStorageAddress = 0x40B00000;
// Two fields and a margin: what one capture may take before the wait gives up.
constexpr uint64_t kCaptureBoundMilliseconds = 100;

// Tells only that GXVideoInit has been called more often than GXVideoRelease; single blocks may
// still be null, so register access goes through the null-tolerant helpers below.
bool IsOpen() { return State().users > 0; }

DWORD Read(const Block& block, DWORD offset) { return block ? block->Read32(offset) : 0; }
void Write(const Block& block, DWORD offset, DWORD value) {
  if (block) block->Write32(offset, value);
}
// Read-modify-write: bits outside `clear` and `set` keep their value. `set` is not masked by
// `clear`, so a caller must keep its value inside the field it clears.
void Modify(const Block& block, DWORD offset, DWORD clear, DWORD set) {
  if (block) block->Write32(offset, (block->Read32(offset) & ~clear) | set);
}
void SetBit(const Block& block, DWORD offset, unsigned bit, bool on) {
  Modify(block, offset, 1u << bit, on ? 1u << bit : 0);
}

const Block& Processor() { return State().videoProcessor; }
const Block& Port() { return State().inputPort; }
const Block& Controller() { return State().displayController; }

// A base address register of the companion's video function; 0 when nothing answers.
DWORD VideoFunctionRegister(DWORD reg) {
  DWORD value = 0;
  if (!ReadPCIConfigDWord(kCompanionSlot, kVideoFunction, reg, &value) || value == 0xFFFFFFFF) return 0;
  // The low four bits of a base address register are flags, not address.
  return value & ~0xFu;
}

Block MapRegisters(DWORD physical, DWORD size) {
  return physical ? platform::MapPhysicalWindow(physical, size) : nullptr;
}

// Graphics memory is mapped as the board's drivers map it: a reservation, then the physical
// pages copied onto it.
BYTE* MapMemory(DWORD physical, DWORD size) {
  if (physical == 0 || physical % kPage != 0) return nullptr;
  void* range = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
  if (!range) return nullptr;
  // With PAGE_PHYSICAL, VirtualCopy takes the physical address divided by 256, so 0x40B00000 would
  // be passed as 0x40B000. The page check above ensures that the shift drops no set bits.
  if (!VirtualCopy(range, reinterpret_cast<void*>(static_cast<uintptr_t>(physical >> 8)), size,
                   PAGE_READWRITE | PAGE_NOCACHE | PAGE_PHYSICAL)) {
    VirtualFree(range, 0, MEM_RELEASE);
    return nullptr;
  }
  return static_cast<BYTE*>(range);
}

// Nulls the caller's own pointer, so releasing twice is harmless and CurrentBuffer() cannot return
// an unmapped range.
template <typename T>
void Unmap(T*& pointer) {
  if (pointer) VirtualFree(pointer, 0, MEM_RELEASE);
  pointer = nullptr;
}

void ReleaseBuffers() {
  VideoState& s = State();
  Unmap(s.first);
  Unmap(s.second);
}

void UnlockBuffers() { Write(Controller(), 0x300, 0x4758); }

// The buffer set-up of CreateVideoWindow and InitVideo.
bool SetUpBuffers(DWORD request) {
  // Maps the buffers at the top of the first 4 MB, the second directly below the first. The old
  // buffers go first, so a failure leaves none mapped. The largest request, 0xFFFC0, becomes size
  // 0x100000, with the second buffer at offset 0x200000 and the first at 0x300000.
  VideoState& s = State();
  ReleaseBuffers();
  if (s.graphicsBase == 0) return false;
  DWORD size = request + kPage - request % kPage;  // a whole page more, even for whole pages
  s.bufferSize = size;
  s.secondOffset = videochip::kBufferTop - 2 * size;
  s.firstOffset = videochip::kBufferTop - size;
  UnlockBuffers();
  Write(Controller(), 0x320, s.firstOffset);  // the overlay shows the first buffer in both modes
  // With double buffering, drawing goes to the second buffer, which is mapped only when
  // UseSecondArray was given true beforehand.
  s.current = s.doubleBuffering ? 2 : 1;
  // The upper half takes the size in units of 64 bytes: 0x100000 gives 0x4000. The lower half is
  // kept.
  Modify(Controller(), 0x328, 0xFFFF0000, (size / 64) << 16);
  if (s.secondArray) {
    s.second = reinterpret_cast<WORD*>(MapMemory(s.graphicsBase + s.secondOffset, size));
    if (!s.second) return false;
    std::memset(s.second, 0, size);
  }
  s.first = reinterpret_cast<WORD*>(MapMemory(s.graphicsBase + s.firstOffset, size));
  if (!s.first) {
    ReleaseBuffers();
    return false;
  }
  std::memset(s.first, 0, size);
  return true;
}

// Both scale factors become 0x2000, the 1.0 of SetZoom, while the top two bits of each half are
// kept.
void SetUnitScale() { Modify(Processor(), 0x10, ~0xC000C000u, 0x20002000); }

void DumpWords(const char* heading, const Block& block, unsigned count) {
  if (!block) return;
  std::string text = heading;
  char value[16];
  for (unsigned i = 0; i < count; ++i) {
    std::snprintf(value, sizeof value, "%X ", static_cast<unsigned>(block->Read32(4 * i)));
    text += value;
    if (i == 25 || i == 50) text += "\n";
  }
  OutputDebugString(std::u16string(text.begin(), text.end()).c_str());
}

// Polls the capture status for `set` on the kernel clock; false past the deadline.
bool WaitForCaptureStatus(bool set, uint64_t deadline) {
  // The caller must have checked Port(). The status is read before the clock, so a state already
  // reached counts even when the deadline has passed.
  while (((Port()->Read32(8) >> 8) & 1) != (set ? 1u : 0u)) {
    if (platform::KernelMilliseconds() >= deadline) return false;
    Sleep(1);
  }
  return true;
}

}  // namespace

void GXVideoInit() {
  VideoState& s = State();
  // Nested calls only raise the count, so each needs its own GXVideoRelease.
  if (++s.users != 1) return;
  s.videoProcessor = MapRegisters(VideoFunctionRegister(0x14), kVideoProcessorBytes);
  s.inputPort = MapRegisters(VideoFunctionRegister(0x18), kInputPortBytes);
  CSystemUtil util;
  DWORD gxBase = util.GetGX1BaseAddress();
  s.displayController = MapRegisters(gxBase ? gxBase + 0x8000 : 0, kDisplayControllerBytes);
  s.graphicsBase = VideoFunctionRegister(0x10);
  // Needs graphicsBase from the line above; a base of 0 makes MapMemory return null.
  s.frameBuffer = reinterpret_cast<WORD*>(MapMemory(s.graphicsBase, kFrameBufferBytes));
}

void GXVideoRelease() {
  VideoState& s = State();
  // Surplus calls are ignored, so the count never goes below zero. Settings such as
  // doubleBuffering, secondArray and lineSize outlive the release.
  if (s.users <= 0 || --s.users != 0) return;
  ReleaseBuffers();
  Unmap(s.frameBuffer);
  s.videoProcessor.reset();
  s.inputPort.reset();
  s.displayController.reset();
  s.graphicsBase = 0;
}

BOOL CreateVideoWindow(WORD x, WORD y, WORD width, WORD height) {
  if (!IsOpen()) return 0;
  if (width == 0 || height == 0 || x + width > 800 || y + height > 600 || width > 800) return 0;
  // The line is rounded up to an even pixel count: width 5 gives 6, and videoRect, whose edges are
  // inclusive, then spans six columns.
  WORD lineSize = static_cast<WORD>((width + 1) & ~1);
  DWORD lines = DWORD{height} + 1;
  DWORD bytes = DWORD{lineSize} * lines * 2;
  if (bytes > videochip::kMaxBufferRequest || !SetUpBuffers(bytes)) return 0;
  // Set only once the buffers exist, because PaintVideoBuffer takes its rows and columns from this
  // rectangle.
  State().videoRect = RECT{x, y, x + lineSize - 1, y + height - 1};
  SetVideoAcceleration(1);
  SetYUV420(0);
  SetVideoInputFormat(1);
  SetRGBConversion(0);
  SetVideoPixelFormat(0);
  SetComparedData(1);
  SetGammaCorrection(0);
  SetUnitScale();
  SetVideoLineSize(lineSize);
  SetVideoWindowPos(x, y, lineSize, static_cast<WORD>(height + 1));
  return 1;
}

void InitVideo() {
  if (!IsOpen()) return;
  SetVideoAcceleration(1);
  SetUpBuffers(videochip::kMaxBufferRequest);  // refused buffers only stop drawing
  SetYUV420(0);
  SetVideoInputFormat(2);
  SetVideoPixelFormat(2);
  SetRGBConversion(0);
  SetComparedData(1);
  SetVideoColorKey(0, 0xF8FCF8);
  SetUnitScale();
  SetVideoStorageAddress(kStorageAddress, 0);
  SetVideoLineSize(512);
  SetVIPLinePitch(512);
  SetVideoRequest(0, 0);
  SetVerticalShift(0);
  SetVideoFieldAutoFlip(0);
  SetGammaCorrection(0);
}

void InitVIP() {
  if (!IsOpen()) return;
  ResetVIP();
  // Capture stays off until the last line, so the port does not store video while its addresses
  // and pitch are changing.
  EnableVideoCapture(0);
  SetVideoAcceleration(1);
  Write(Controller(), 0x328, 0x3FFF00CA);
  SetYUV420(0);
  Write(Processor(), 0x04, 0x28014F);
  SetBit(Processor(), 0x28, 0, true);
  SetVideoLineSize(720);
  SetVIPLinePitch(2880);
  SetVerticalShift(0);
  SetVideoPixelFormat(0);
  Write(Port(), 4 * 8, kStorageAddress);
  // 1440 bytes is one line of 720 two-byte pixels, and the pitch of 2880 is two such lines. What
  // is stored from the second address therefore falls between the lines stored from the first.
  Write(Port(), 4 * 9, kStorageAddress + 1440);
  Modify(Processor(), 0x90, ~0xF800F800u, 0);
  Write(Processor(), 0x4C, 0x414);
  EnableVideoCapture(1);
}

RECT GetVideoRect() { return State().videoRect; }

// Takes effect at the next CreateVideoWindow or InitVideo; buffers already mapped stay as they
// are.
void UseSecondArray(bool& flag) { State().secondArray = flag; }

// Changes where drawing goes, not what is shown: both branches leave the overlay on the first
// buffer. The buffer that becomes current is then cleared, whereas an unchanged flag returns early
// and keeps the picture.
void SetDoubleBuffering(DWORD flag) {
  VideoState& s = State();
  if (!IsOpen() || flag == s.doubleBuffering) return;
  s.doubleBuffering = flag;
  if (flag) {
    s.current = 2;
    Write(Controller(), 0x320, s.firstOffset);
  } else {
    Write(Controller(), 0x320, s.firstOffset);
    s.current = 1;
  }
  FillVideoBuffer(0);
}

void FlipBuffers() {}

void SetVideoAcceleration(BOOL flag) {
  if (!IsOpen()) return;
  SetBit(Processor(), 0x00, 0, flag != 0);
  SetBit(Processor(), 0x04, 0, flag != 0);
  SetBit(Controller(), 0x304, 28, flag != 0);
}

void SetYUV420(BOOL flag) {
  if (IsOpen()) SetBit(Processor(), 0x00, 28, flag != 0);
}

void SetVideoPixelFormat(BYTE format) {
  if (IsOpen() && format <= 3) Modify(Processor(), 0x00, 0xC, DWORD{format} << 2);
}

void SetVideoInputFormat(BYTE format) {
  if (IsOpen() && (format == 1 || format == 2)) SetBit(Processor(), 0x4C, 13, format == 1);
}

void SetRGBConversion(BOOL flag) {
  if (IsOpen()) SetBit(Processor(), 0x4C, 10, flag != 0);
}

void SetComparedData(BYTE mode) {
  if (IsOpen() && (mode == 1 || mode == 2)) SetBit(Processor(), 0x04, 20, mode == 2);
}

void SetGammaCorrection(BYTE mode) {
  if (!IsOpen() || mode > 2) return;
  // Mode 0 sets this bit and leaves bit 21 of the other register alone; modes 1 and 2 clear it and
  // choose between themselves with bit 21.
  SetBit(Processor(), 0x28, 0, mode == 0);
  if (mode != 0) SetBit(Processor(), 0x04, 21, mode == 1);
}

void SetVideoColorKey(DWORD key, DWORD mask) {
  if (!IsOpen() || key > 0xFFFFFF || mask > 0xFFFFFF) return;
  Write(Processor(), 0x14, key & mask);
  Write(Processor(), 0x18, mask);
}

// Turns desktop coordinates into display timing positions, using offsets worked out from the
// controller's current timing registers, so it has to be called again if that timing changes. Each
// register holds the start in its low half and the end in its high half, 11 bits each: start 60
// and end 160 give 0x00A0003C.
void SetVideoWindowPos(WORD x, WORD y, WORD width, WORD height) {
  if (!IsOpen()) return;
  const Block& dc = Controller();
  auto field = [&](DWORD offset) { return static_cast<WORD>((Read(dc, offset) >> 16) & 0x7F8); };
  WORD horizontal = static_cast<WORD>(field(0x330) - field(0x338) - 14);
  WORD vertical = static_cast<WORD>(field(0x340) - field(0x348) + 1);
  auto span = [](DWORD start, DWORD end) { return ((end & 0x7FF) << 16) | (start & 0x7FF); };
  Modify(Processor(), 0x08, 0x07FF07FF,
         span(WORD(x + horizontal), WORD(x + width + horizontal)));
  Modify(Processor(), 0x0C, 0x07FF07FF, span(WORD(y + vertical), WORD(y + height + vertical)));
}

void SetVideoLineSize(WORD lineSize) {
  if (!IsOpen() || lineSize >= 1024) return;
  VideoState& s = State();
  // The drawing functions step through the buffer by these two values, so pixels drawn before a
  // change of line size no longer line up afterwards.
  s.lineSize = lineSize;
  s.linePitch = static_cast<WORD>(2 * lineSize);
  bool wide = lineSize >= 512;
  // The register holds half the line size in nine bits, the ninth being bit 27. For 720, half is
  // 360, so bit 27 is set and the field holds 104.
  DWORD field = (lineSize / 2 - (wide ? 256 : 0)) & 0xFF;
  Modify(Processor(), 0x00, (1u << 27) | 0xFF00, (wide ? 1u << 27 : 0) | (field << 8));
}

void SetPan(WORD x, WORD y) {
  if (!IsOpen()) return;
  Modify(Processor(), 0x00, 0x00FF0000, DWORD{static_cast<BYTE>(x / 2)} << 16);
  // The start moves down by whole lines of linePitch bytes, so SetVideoLineSize must come first.
  Write(Controller(), 0x320, DWORD{y} * State().linePitch + 0x2D1C80);
}

void SetZoom(WORD sourceWidth, WORD sourceHeight, WORD destinationWidth, WORD destinationHeight) {
  if (!IsOpen() || destinationWidth < sourceWidth || destinationHeight < sourceHeight) return;
  // One pixel or none has no steps to scale: it shows at 1.0, and a source of nothing is refused.
  if (sourceWidth == 0 || sourceHeight == 0) return;
  // 8192 stands for 1.0 and the factor is the source step per output pixel: 320 to 640 gives 319 *
  // 8192 / 639 = 4089. As the source is never larger than the destination, the result stays at or
  // below 8192 and fits its half of the register.
  auto factor = [](DWORD source, DWORD destination) {
    return destination <= 1 ? 0x2000u : (source - 1) * 8192 / (destination - 1);
  };
  Write(Processor(), 0x10,
        factor(sourceWidth, destinationWidth) | (factor(sourceHeight, destinationHeight) << 16));
}

void SetVideoRequest(WORD first, WORD second) {
  if (IsOpen()) Modify(Processor(), 0x90, 0x07FF07FF, ((first & 0x7FFu) << 16) | (second & 0x7FFu));
}

void SetVerticalShift(BYTE shift) {
  if (!IsOpen() || shift > 8) return;
  // Shifts 0 to 7 go in the low bits with bit 4 set, so 3 gives 0x13; a shift of 8 clears the
  // whole field.
  Modify(Processor(), 0x4C, 0xB17, shift == 8 ? 0 : (shift | 0x10u));
}

// `end` is exclusive and table[0] belongs to entry `first`. With `first` at or past `end` no entry
// is written, yet the gamma mode is still set and the call succeeds.
BOOL SetPaletteEntries(BYTE first, WORD end, const DWORD* table, BYTE gammaMode) {
  if (!IsOpen() || gammaMode > 2 || end > 256 || end == 0) return 0;
  if (first < end && !table) return 0;
  const Block& vp = Processor();
  for (unsigned i = first; i < end; ++i) {
    if (!vp) break;
    // The index has to be written first, since it selects the entry that the colour write fills.
    // The colour moves up a byte: 0x123456 is written as 0x12345600.
    vp->Write8(0x1C, static_cast<BYTE>(i));
    vp->Write32(0x20, table[i - first] << 8);
  }
  SetGammaCorrection(gammaMode);
  return 1;
}

WORD GetCurrentScanLine() { return static_cast<WORD>(Read(Controller(), 0x354) & 0x3FF); }

void ResetVIP() {
  if (!IsOpen()) return;
  Write(Port(), 0, 2);
  // Overwrites the whole register, so the capture and auto-flip bits (8 and 10) are off afterwards
  // and must be set again.
  Write(Port(), 4, 3);
}

void EnableVideoCapture(BOOL flag) {
  if (IsOpen()) SetBit(Port(), 4, 8, flag != 0);
}

void SetVideoFieldAutoFlip(BOOL flag) {
  if (IsOpen()) SetBit(Port(), 4, 10, flag != 0);
}

void SetVideoStorageAddress(DWORD address, DWORD offset) {
  if (!IsOpen() || (address & 1) || (offset & 1)) return;
  Write(Port(), 4 * 8, address);
  Write(Port(), 4 * 9, address + offset);
}

void SetVIPLinePitch(WORD pitch) {
  if (!IsOpen()) return;
  Write(Port(), 4 * 10, 0);
  // The pitch is rounded down to a multiple of four: 2882 becomes 2880.
  Write(Port(), 4 * 10, pitch & ~3u);
}

BOOL WaitForEndOfVideoCapture() {
  if (!IsOpen() || !Port()) return FALSE;
  if (!(Port()->Read32(4) & (1u << 8))) return TRUE;  // nothing captures, nothing to wait for
  uint64_t deadline = platform::KernelMilliseconds() + kCaptureBoundMilliseconds;
  // Waiting for the status to rise and then fall spans one capture to its end; waiting for the
  // fall alone would return at once between captures. Both waits share one deadline.
  return WaitForCaptureStatus(true, deadline) && WaitForCaptureStatus(false, deadline);
}

void DumpVIPRegisters() { DumpWords("Dumping VIP registers:\n", Port(), 19); }

void DumpVIDRegisters() { DumpWords("Dumping video CPU registers:\n", Processor(), 68); }

void BitBlt(const WORD* pixels, DWORD count) {
  WORD* buffer = CurrentBuffer();
  if (!buffer || !pixels) return;
  // Copies one continuous run from the start of the buffer, regardless of line size, and cuts it
  // at the buffer's end.
  std::memcpy(buffer, pixels, std::min<size_t>(count, State().bufferSize / 2) * 2);
}

void FillVideoBuffer(DWORD flag) {
  if (WORD* buffer = CurrentBuffer()) std::memset(buffer, flag ? 0xFF : 0, State().bufferSize);
}

void PaintVideoBuffer(WORD color) {
  WORD* buffer = CurrentBuffer();
  if (!buffer) return;
  const VideoState& s = State();
  long rows = s.videoRect.bottom - s.videoRect.top + 1;
  long columns = s.videoRect.right - s.videoRect.left + 1;
  if (rows <= 0 || columns <= 0) return;
  for (long row = 0; row < rows; ++row) {
    size_t start = size_t(row) * s.linePitch;
    // Rows only move further down, so the first one that does not fit ends the fill.
    if (start + size_t(columns) * 2 > s.bufferSize) break;
    std::fill_n(buffer + start / 2, columns, color);
  }
}

void gxSetVideoPixel(WORD x, WORD y, WORD color) {
  WORD* buffer = CurrentBuffer();
  if (!buffer) return;
  const VideoState& s = State();
  // Counts bytes up to the end of the pixel: with a line size of 512, pixel (3, 2) needs 2 * 1024
  // + 6 + 2 = 2056 bytes and has index 1027.
  if (size_t{y} * s.linePitch + 2 * size_t{x} + 2 > s.bufferSize) return;
  buffer[size_t{y} * s.lineSize + x] = color;
}

void gxVideoLine(WORD x0, WORD y0, WORD x1, WORD y1, WORD color) {
  if (!CurrentBuffer()) return;
  // Both end points are drawn. Pixels past the end of the buffer are dropped one by one by
  // gxSetVideoPixel, so a line may run partly outside.
  videochip::WalkLine(x0, y0, x1, y1, [color](int x, int y) {
    gxSetVideoPixel(static_cast<WORD>(x), static_cast<WORD>(y), color);
  });
}

void gxVideoPolyline(const POINT* points, WORD count, WORD color) {
  if (!points) return;
  // Negative coordinates move to 0, which bends the segment towards the edge instead of clipping
  // it: (-5, 10) becomes (0, 10).
  auto cut = [](LONG v) { return static_cast<WORD>(v < 0 ? 0 : v); };
  for (int i = 0; i + 1 < count; ++i) {
    gxVideoLine(cut(points[i].x), cut(points[i].y), cut(points[i + 1].x), cut(points[i + 1].y), color);
  }
}

// Gives the buffer CurrentBuffer() does not pick. A line size of 0 goes with a null buffer.
void GetOffScreenBuffer(WORD*& buffer, WORD& lineSize) {
  const VideoState& s = State();
  buffer = s.current == 1 ? s.second : s.first;
  lineSize = buffer ? s.lineSize : 0;
}

// Returns 1 at the first nonzero 32-bit word; 0 means either an all-zero buffer or none mapped.
BOOL CheckMem() {
  const WORD* buffer = CurrentBuffer();
  if (!buffer) return 0;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(buffer);
  for (DWORD i = 0; i < State().bufferSize / 4; ++i) {
    DWORD word;
    std::memcpy(&word, bytes + 4 * i, 4);
    if (word) return 1;
  }
  return 0;
}

void FillFrameBuffer(WORD color) {
  WORD* frame = State().frameBuffer;
  if (!frame) return;
  for (int y = 0; y < videochip::kDesktopHeight; ++y) {
    std::fill_n(frame + y * videochip::kDesktopLinePixels, videochip::kDesktopWidth, color);
  }
}

void gxSetPixel(WORD x, WORD y, WORD color) {
  WORD* frame = State().frameBuffer;
  if (frame && x < videochip::kDesktopWidth && y < videochip::kDesktopHeight) {
    frame[y * videochip::kDesktopLinePixels + x] = color;
  }
}

BOOL InitDIBDisplay(WORD width, WORD height) {
  if (!IsOpen()) return 0;
  DWORD bytes = 2 * DWORD{width} * height;
  if (bytes > 0xFFFFF) return 0;
  VideoState& s = State();
  // Clears the buffer that is current before the switch to the second one below.
  FillVideoBuffer(0);
  Write(Controller(), 0x320, s.firstOffset);
  s.current = 2;
  s.stripPixels = DWORD{width} * height;
  // The first line goes just past one whole strip, counted from the start of the first buffer.
  s.stripOffset = bytes;
  return 1;
}

void ActivateDIBDisplay(DWORD flag) { State().stripActive = flag; }

BOOL AddDIBLine(const WORD* pixels, WORD count) {
  VideoState& s = State();
  if (!s.first || !s.second || !pixels || count > s.lineSize || !s.stripActive) return 0;
  DWORD strip = 2 * s.stripPixels;
  // Lines are appended until one strip of room is left before the 1 MB mark, then writing wraps.
  // With 512 x 100 pixels and a pitch of 1024, the strip is 102400 bytes and the limit 946176, so
  // 824 lines fit before the next call wraps.
  if (strip <= videochip::kStripMemory && s.stripOffset >= videochip::kStripMemory - strip) {
    // One line less than the strip, 101376 bytes in that example, is copied to the second buffer
    // and becomes the new write offset. The cap at bufferSize keeps the copy inside both buffers.
    DWORD keep = strip > s.linePitch ? strip - s.linePitch : 0;
    keep = std::min(keep, s.bufferSize);
    std::memcpy(s.second, s.first, keep);
    Write(Controller(), 0x320, s.secondOffset);
    s.stripOffset = keep;
  }
  // Buffers smaller than the strip expects end it here rather than past their end.
  if (size_t{s.stripOffset} + s.linePitch > s.bufferSize) return 0;
  std::memcpy(reinterpret_cast<BYTE*>(s.first) + s.stripOffset, pixels, size_t{count} * 2);
  // Advances a full line even when `count` is shorter; the rest of that line keeps its old pixels.
  s.stripOffset += s.linePitch;
  return 1;
}
