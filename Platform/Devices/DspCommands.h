// The mailbox in the DSP's RAM and the commands of the DSP programs, as the host sends them and
// the DSP program answers them: one definition for both ends of the mailbox. The list of codes
// is DspCommands.def.
#pragma once

#include <cstddef>
#include <iterator>

#include "Platform/Kernel/WinTypes.h"

// The mailbox: a status word (0 free, n a message of n bytes for the DSP, kDspReplyMarker + n
// a reply of n bytes), then the message: length, code, payload.
constexpr DWORD kDspMailboxStatus = 0x1FBE04;
constexpr DWORD kDspMailboxBuffer = 0x1FBE08;
constexpr DWORD kDspReplyMarker = 0x80000000;
constexpr DWORD kDspMessageHeaderSize = 8;

// Largest messages of the two programs; requests get replies in buffers of the same size.
constexpr DWORD kDspUtMessageSize = 8220;
constexpr DWORD kDspEcMessageSize = 2620;

#pragma pack(push, 1)
// The A-scan definition (words from +16 of kAScanDefine): what the DSP draws into a view port.
struct TDspAScanDefine {
  DWORD sourceMode;        // 1 a law, 2 all laws, 8 the thickness
  DWORD beam;              // a law, or 256 + group for the group's combined A-scan
  DWORD envelopeOn;        // 1: the envelope is drawn
  DWORD appearance;        // one bit: the drawing style
  DWORD envelopeHold;      // ms the envelope holds, 0 endless
  DWORD elements[12];      // palette entries of the drawn elements
  DWORD sourceSubMode;
  DWORD allLawsFamily;
  DWORD peakOverlay;       // 1: the peak is drawn over the signal
  DWORD projection;
  DWORD gateShown[3];      // 1: gate I, A, B drawn
};
#pragma pack(pop)
static_assert(sizeof(TDspAScanDefine) == 96);
static_assert(offsetof(TDspAScanDefine, beam) == 4);
static_assert(offsetof(TDspAScanDefine, envelopeHold) == 16);
static_assert(offsetof(TDspAScanDefine, elements) == 20);
static_assert(offsetof(TDspAScanDefine, sourceSubMode) == 68);
static_assert(offsetof(TDspAScanDefine, peakOverlay) == 76);
static_assert(offsetof(TDspAScanDefine, gateShown) == 84);

namespace dspcode {

struct Command {
  DWORD code;
  DWORD size;
  const char* name;
};

#define DSP_BOTH(name, code, size) constexpr DWORD k##name = code;
#define DSP_UT(name, code, size) constexpr DWORD k##name = code;
#define DSP_EC(name, code, size)
#include "Platform/Devices/DspCommands.def"
#undef DSP_BOTH
#undef DSP_UT
#undef DSP_EC

// The phased-array forms of the alarm definition and binding: same codes, other lengths.
constexpr DWORD kPxAlarmDefineSize = 64;
constexpr DWORD kPxAlarmBindSize = 28;

inline constexpr Command kUtCommands[] = {
#define DSP_BOTH(name, code, size) {code, size, #name},
#define DSP_UT(name, code, size) {code, size, #name},
#define DSP_EC(name, code, size)
#include "Platform/Devices/DspCommands.def"
#undef DSP_BOTH
#undef DSP_UT
#undef DSP_EC
};

namespace ec {

#define DSP_BOTH(name, code, size)
#define DSP_UT(name, code, size)
#define DSP_EC(name, code, size) constexpr DWORD k##name = code;
#include "Platform/Devices/DspCommands.def"
#undef DSP_BOTH
#undef DSP_UT
#undef DSP_EC

inline constexpr Command kCommands[] = {
#define DSP_BOTH(name, code, size) {code, size, #name},
#define DSP_UT(name, code, size)
#define DSP_EC(name, code, size) {code, size, #name},
#include "Platform/Devices/DspCommands.def"
#undef DSP_BOTH
#undef DSP_UT
#undef DSP_EC
};

}  // namespace ec

template <std::size_t N>
constexpr const Command* Find(const Command (&commands)[N], DWORD code) {
  for (const Command& command : commands)
    if (command.code == code) return &command;
  return nullptr;
}

// The length of a command's message, or 0 for a code the program does not know.
constexpr DWORD UtSize(DWORD code) {
  const Command* command = Find(kUtCommands, code);
  return command ? command->size : 0;
}
constexpr DWORD EcSize(DWORD code) {
  const Command* command = Find(ec::kCommands, code);
  return command ? command->size : 0;
}

template <std::size_t N>
constexpr bool EachCodeOnce(const Command (&commands)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j)
      if (commands[i].code == commands[j].code) return false;
  return true;
}
static_assert(EachCodeOnce(kUtCommands), "DspCommands.def lists each ultrasound code once");
static_assert(EachCodeOnce(ec::kCommands), "DspCommands.def lists each eddy-current code once");

}  // namespace dspcode
