#include "System/Audiochip/Audiochip.h"

#include <memory>

#include "Platform/Devices/PhysicalWindow.h"

namespace {

constexpr DWORD kCodecWindow = 0x40011000;
constexpr DWORD kWindowSize = 256;
constexpr DWORD kReply = 8;
constexpr DWORD kCommand = 12;
constexpr DWORD kBusy = 1u << 16;
constexpr DWORD kReplyArrived = 3u << 16;
constexpr DWORD kStart = 1u << 31;
constexpr DWORD kMaxPolls = 30000;

constexpr WORD kMicVolume = 0x0E;
constexpr WORD kRecordSelect = 0x1A;
constexpr WORD kMute = 0x8000;
constexpr WORD kMicBoost = 0x40;

std::shared_ptr<platform::PhysicalWindow> g_window;

bool IsStereo(DWORD index) {
  switch (index) {
    case 0x02: case 0x04: case 0x10: case 0x12: case 0x14: case 0x16: case 0x18: case 0x1A: case 0x1C:
      return true;
    default:
      return false;
  }
}

void WaitWhileBusy(DWORD& polls) {
  while (polls < kMaxPolls && (g_window->Read32(kCommand) & kBusy)) ++polls;
}

WORD ReadRegister(DWORD index) {
  InitAudiRegsPointer();
  if (!g_window) return 0;
  DWORD polls = 0;
  DWORD reply = 0;
  do {
    WaitWhileBusy(polls);
    g_window->Write32(kCommand, index << 24 | kStart);
    do {
      reply = g_window->Read32(kReply);
      ++polls;
    } while (!(reply & kReplyArrived) && polls < kMaxPolls);
  } while ((reply >> 24) != index && polls < kMaxPolls);
  FreeAudioRegsPointer();
  return static_cast<WORD>(reply);
}

}  // namespace

void InitAudiRegsPointer() {
  if (!g_window) g_window = platform::MapPhysicalWindow(kCodecWindow, kWindowSize);
}

void FreeAudioRegsPointer() { g_window.reset(); }

void SetChannelStatus(DWORD index, WORD value) {
  InitAudiRegsPointer();
  if (!g_window) return;
  DWORD command = (index << 24) + value;
  DWORD polls = 0;
  WaitWhileBusy(polls);
  g_window->Write32(kCommand, command);
  polls = 0;
  WaitWhileBusy(polls);
  g_window->Write32(kCommand, command | kStart);
  FreeAudioRegsPointer();
}

void SetChannelVolume(DWORD index, BYTE volume) {
  WORD both = IsStereo(index) ? static_cast<WORD>(volume + volume * 256) : volume;
  SetChannelStatus(index, static_cast<WORD>((ReadRegister(index) & 0xE0E0) | both));
}

BYTE GetChannelVolume(DWORD index) { return static_cast<BYTE>(ReadRegister(index) & 0x1F); }

void SetChannelMute(DWORD index, int mute) {
  WORD old = ReadRegister(index);
  SetChannelStatus(index, static_cast<WORD>(mute ? old | kMute : old & ~kMute));
}

int GetChannelMute(DWORD index) { return (ReadRegister(index) & kMute) ? 1 : 0; }

void SetMicBoost(int on) {
  WORD old = ReadRegister(kMicVolume);
  SetChannelStatus(kMicVolume, static_cast<WORD>(on ? old | kMicBoost : old & ~kMicBoost));
}

int GetMicBoost() { return (ReadRegister(kMicVolume) & kMicBoost) ? 1 : 0; }

void SetRecordSource(BYTE source) {
  WORD old = ReadRegister(kRecordSelect);
  SetChannelStatus(kRecordSelect, static_cast<WORD>((old & 0x8000) | source | source * 256));
}

BYTE GetRecordSource() { return static_cast<BYTE>(ReadRegister(kRecordSelect) & 0x7); }
