/*
 * Carries out named text commands on an eddy current board and answers each with a line of text
 * that begins with a status number. Attach has to map the board's register window first; without
 * it Run answers with a failure. Run maps the registers, offers the command to the register
 * commands, then to the driver controls, and unmaps again. Register commands read or change bit
 * fields in the window, mostly from a table, while control commands build a byte record, send it
 * to the driver and decode its output. The status from mapping is passed down to become the status
 * of replies that have none of their own.
 */
#include "Application/Remoteconsole/CEddyCurrentBoard.h"

#include <cstring>
#include <vector>

#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/DeviceIo.h"
#include "System/Memport/Memport.h"

namespace remoteconsole {
namespace {

// Index statuses of the module's commands.
constexpr ULONG kStatusBadChannel = 0x80640047;
constexpr ULONG kStatusBadGenerator = 0x800B0009;
constexpr ULONG kStatusBadBias = 0x800B000A;
// The context records lie below the control words.
constexpr ULONG kContextRecords = CEddyCurrentBoard::kControlWords / CEddyCurrentBoard::kContextRecordSize;
// What the driver's controls answer into when the row names no output.
constexpr DWORD kControlOutputSize = 1032;

// Command names are compared without regard to case, here and so in both tables.
bool Is(const CString& name, const char16_t* command) { return name.CompareNoCase(command) == 0; }

CString Text(const char16_t* format, ULONG status) {
  CString text;
  text.Format(format, status);
  return text;
}

CString Text(const char16_t* format, ULONG status, int value) {
  CString text;
  text.Format(format, status, value);
  return text;
}

// A field of a register word: `width` bits from `shift`; `index` picks a channel (0-1), a bias
// (0-3) or a context record, as its first argument.
enum class EIndex { eNone, eChannel, eBias, eContext };
// A row serves a set and a get command on the same bits. The word is a byte offset, counted from
// the control words, except with a context index, where it is counted from the start of that
// context's record. So 44 means two different places in the table below.
struct SField {
  const char16_t* set;  // null: read only
  const char16_t* get;  // null: written only
  EIndex index;
  DWORD word;
  unsigned shift;
  unsigned width;
};
// The shift is that of index 0. SetECTPCEnable on channel 1 reaches bit 1, and SetECTSelBias on
// bias 3 reaches bits 30 and 31. A new row has to keep its highest index within the 32 bits.
constexpr SField kFields[] = {
    {u"SetECTDisableADCClk", u"GetECTDisableADCClk", EIndex::eNone, 32, 7, 1},
    {u"SetECTBalanceEnable", u"GetECTBalanceEnable", EIndex::eNone, 32, 8, 4},
    {u"SetECTPCEnable", u"GetECTPCEnable", EIndex::eChannel, 44, 0, 1},
    {nullptr, u"GetECTPCStatus", EIndex::eChannel, 44, 16, 1},
    {u"SetECTFilSel", u"GetECTFilSel", EIndex::eNone, 28, 7, 1},
    {u"SetECTSelVMode", u"GetECTSelVMode", EIndex::eNone, 28, 11, 1},
    {u"SetECTFinSel", u"GetECTFinSel", EIndex::eNone, 28, 14, 2},
    {u"SetECTSelBias", u"GetECTSelBias", EIndex::eBias, 28, 24, 2},
    {u"SetECTIrqSel", u"GetECTIrqSel", EIndex::eNone, 20, 16, 1},
    {u"SetECTRampMode", u"GetECTRampMode", EIndex::eNone, 32, 31, 1},
    {u"SetECTSelVOut", u"GetECTSelVOut", EIndex::eNone, 32, 4, 1},
    {u"SetECTNbSleepCycles", u"GetECTNbSleepCycles", EIndex::eContext, 44, 0, 15},
    {u"SetECTN1Value", nullptr, EIndex::eContext, 48, 0, 14},
    {u"SetECTN1ShiftValue", nullptr, EIndex::eContext, 48, 16, 4},
    {nullptr, u"GetECTMuxTx", EIndex::eContext, 52, 0, 8},
    {nullptr, u"GetECTMuxRxPos", EIndex::eContext, 52, 8, 3},
    {nullptr, u"GetECTMuxRxNeg", EIndex::eContext, 52, 12, 3},
};

// A width of 4 gives 0xF. The full width is handled apart because shifting a 32-bit value by 32 is
// undefined.
DWORD Mask(unsigned width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1; }

// An input record of a driver control, little-endian.
class CRecord {
 public:
  // The record starts as zeros, so gaps between the fields are sent as 0. The Put methods do not
  // check offsets: the caller chooses a size that holds them.
  explicit CRecord(size_t size) : m_bytes(size, 0) {}
  CRecord& Put8(size_t at, ULONG value) {
    m_bytes[at] = static_cast<BYTE>(value);
    return *this;
  }
  // The low byte goes first: 0x1234 is stored as 34 12. Put32 builds on this with the low half
  // first.
  CRecord& Put16(size_t at, ULONG value) { return Put8(at, value).Put8(at + 1, value >> 8); }
  CRecord& Put32(size_t at, ULONG value) { return Put16(at, value).Put16(at + 2, value >> 16); }
  CRecord& PutReal(size_t at, double value) {
    // Copied as bytes because the offset need not be aligned for a double; the balance records put
    // theirs at 2.
    std::memcpy(&m_bytes[at], &value, sizeof value);
    return *this;
  }
  BYTE* Data() { return m_bytes.data(); }
  DWORD Size() const { return static_cast<DWORD>(m_bytes.size()); }

 private:
  std::vector<BYTE> m_bytes;
};

// What a control row answers: the status word of its output, a real, a value of 1 or 2 bytes, or
// the status with the 16-bit value or the byte at offset 10 of its output.
enum class EAnswer { eStatus, eReal, eValue8, eValue16, eStatusAndWord, eStatusAndByte };
// The output size has to cover what the answer reads: 4 bytes for a status, 8 for a real, and 12
// for the status with a word at offset 10.
struct SControl {
  const char16_t* name;
  DWORD code;
  EAnswer answer;
  DWORD outputSize;
};
constexpr SControl kControls[] = {
    {u"SetECTFrequency", 0x80040810, EAnswer::eStatus, kControlOutputSize},
    {u"GetECTFrequency", 0x80040811, EAnswer::eReal, 8},
    {u"SetECTGenPhase", 0x80040812, EAnswer::eStatus, kControlOutputSize},
    {u"SetECTGenGain", 0x80040814, EAnswer::eStatus, kControlOutputSize},
    {u"GetECTGenPhase", 0x80040813, EAnswer::eReal, 8},
    {u"GetECTGenGain", 0x80040815, EAnswer::eReal, 8},
    {u"SetECTBalPhase", 0x8004081A, EAnswer::eStatus, 4},
    {u"SetECTBalGain", 0x8004081C, EAnswer::eStatus, 4},
    {u"GetECTBalPhase", 0x8004081B, EAnswer::eReal, 8},
    {u"GetECTBalGain", 0x8004081D, EAnswer::eReal, 8},
    {u"SetECTInputGain", 0x80040830, EAnswer::eStatus, kControlOutputSize},
    {u"GetECTInputGain", 0x80040831, EAnswer::eReal, 8},
    {u"GetECTN1Value", 0x8004081E, EAnswer::eStatusAndWord, kControlOutputSize},
    {u"GetECTN1ShiftValue", 0x8004081F, EAnswer::eStatusAndWord, kControlOutputSize},
    {u"GetECTMuxValue", 0x80040817, EAnswer::eStatusAndByte, kControlOutputSize},
    {u"GetECTGainStep", 0x80040817, EAnswer::eStatusAndByte, kControlOutputSize},
    {u"SetECTMuxExtern", 0x80040820, EAnswer::eStatus, kControlOutputSize},
    {u"GetECTMuxExtern", 0x80040821, EAnswer::eValue8, 1},
    {u"SetECTIntEnable", 0x800E0809, EAnswer::eStatus, 4},
    {u"GetECTIntEnable", 0x800E080A, EAnswer::eValue8, 1},
    {u"SetECTSelInput", 0x8004082B, EAnswer::eStatus, 4},
    {u"GetECTSelInput", 0x8004082C, EAnswer::eValue8, 1},
    {u"SetECTProbeImp", 0x80040832, EAnswer::eStatus, 4},
    {u"GetECTProbeImp", 0x80040833, EAnswer::eValue8, 1},
    {u"SetECTNumberCtx", 0x800E0801, EAnswer::eStatus, kControlOutputSize},
    {u"GetECTNumberCtx", 0x800E0802, EAnswer::eValue16, 2},
    {u"SetECTEnableChannel", 0x8004082E, EAnswer::eStatus, kControlOutputSize},
    {u"GetECTEnableChannel", 0x8004082F, EAnswer::eValue8, 1},
};

// The input record of a control row from the command's arguments.
CRecord InputOf(const CString& name, const CRemoteCommandParser& p) {
  // The tests below run from particular names to the general Set rule, and the first match wins. A
  // command needing more than one byte has to be named before that rule.
  auto u = [&p](size_t i) { return p.GetUnsigned(i); };
  // The Put methods return a reference to the temporary, so std::move lets the record's bytes be
  // moved into the result instead of copied.
  if (Is(name, u"SetECTFrequency")) return std::move(CRecord(16).Put16(0, u(0)).Put32(4, u(1)));
  if (Is(name, u"GetECTFrequency")) return std::move(CRecord(1).Put8(0, u(0)));
  if (Is(name, u"SetECTGenPhase") || Is(name, u"SetECTGenGain"))
    return std::move(CRecord(16).Put16(0, u(0)).Put16(2, u(1)).PutReal(8, p.GetDouble(2)));
  if (Is(name, u"GetECTGenPhase") || Is(name, u"GetECTGenGain")) return std::move(CRecord(2).Put8(0, u(0)).Put8(1, u(1)));
  if (Is(name, u"SetECTBalPhase") || Is(name, u"SetECTBalGain"))
    return std::move(CRecord(10).Put8(0, u(0)).Put8(1, u(1) + 1).PutReal(2, p.GetDouble(2)));
  // The second index is sent one higher than the command gives it, so 0 goes out as 1. The
  // matching set commands do the same, which keeps both on the same item.
  if (Is(name, u"GetECTBalPhase") || Is(name, u"GetECTBalGain")) return std::move(CRecord(2).Put8(0, u(0)).Put8(1, u(1) + 1));
  if (Is(name, u"SetECTInputGain")) return std::move(CRecord(16).Put16(0, u(0) + 1).PutReal(8, p.GetDouble(1)));
  if (Is(name, u"GetECTInputGain")) return std::move(CRecord(2).Put16(0, u(0) + 1));
  if (Is(name, u"GetECTN1Value") || Is(name, u"GetECTN1ShiftValue")) return std::move(CRecord(4).Put8(0, u(0)));
  // The gain step reads the multiplexer value of position 0: it has no argument of its own.
  if (Is(name, u"GetECTMuxValue")) return std::move(CRecord(6).Put16(0, u(0)));
  if (Is(name, u"GetECTGainStep")) return CRecord(6);
  if (Is(name, u"SetECTNumberCtx") || Is(name, u"SetECTEnableChannel")) return std::move(CRecord(2).Put16(0, u(0)));
  // The remaining set commands send their first argument as a single byte. What is left after that
  // takes no input, and the empty record makes the caller pass a null pointer.
  if (name.Left(3).CompareNoCase(u"Set") == 0) return std::move(CRecord(1).Put8(0, u(0)));
  return CRecord(0);
}

ULONG Word32(const std::vector<BYTE>& bytes, size_t at) {
  ULONG value = 0;
  // An output shorter than the word gives 0 instead of a read past its end.
  if (bytes.size() >= at + 4) std::memcpy(&value, &bytes[at], 4);
  return value;
}

}  // namespace

bool CEddyCurrentBoard::Attach(HANDLE driver, DWORD baseAddress) {
  // The low four bits of the address are dropped, so 0xD0000003 maps from 0xD0000000. The driver
  // handle is kept only when the mapping succeeds.
  m_window = platform::MapPhysicalWindow(baseAddress & ~0xFu, kWindowSize);
  m_driver = m_window ? driver : nullptr;
  return m_window != nullptr;
}

// The names tested at the end are handled by code in RunRegisterCommand and stand in neither
// table. Another command handled that way has to be added here too.
bool CEddyCurrentBoard::IsCommand(const CString& name) {
  for (const SField& field : kFields)
    if ((field.set && Is(name, field.set)) || (field.get && Is(name, field.get))) return true;
  for (const SControl& control : kControls)
    if (Is(name, control.name)) return true;
  return Is(name, u"SetECTEnableGen") || Is(name, u"GetECTEnableGen") || Is(name, u"GetECTBitFileVersion") ||
         Is(name, u"SetECTContextMux");
}

CString CEddyCurrentBoard::Run(const CString& name, const CRemoteCommandParser& arguments) {
  if (!m_window) return Text(u"%u", kStatusFailed);
  // There is no return between this call and UnmapRegisters, so the two stay paired whether or not
  // the command is known.
  const ULONG mapping = MapRegisters(kRegisterRange, kRegisterRangeSize);
  bool known = false;
  CString reply = RunRegisterCommand(name, arguments, mapping, known);
  if (!known) reply = RunControlCommand(name, arguments, mapping, known);
  UnmapRegisters();
  return known ? reply : Text(u"%u", kStatusFailed);
}

CString CEddyCurrentBoard::RunRegisterCommand(const CString& name, const CRemoteCommandParser& p, ULONG mapping,
                                               bool& known) {
  // Set at once so that each early return below counts as handled, refusals included. It is taken
  // back at the end, when no name matched, and Run then tries the driver controls.
  known = true;
  platform::PhysicalWindow& window = *m_window;
  auto control = [](DWORD word) { return kControlWords + word; };
  if (Is(name, u"GetECTBitFileVersion")) {
    const DWORD version = window.Read32(control(36));
    CString text;
    if (version == 0xFFFFFFFFu) {
      text = u"N/A";
    } else {
      // For example, 0x61020304 reads as 1.2D3T4: bits 24 to 28 give 1, the next byte 2, the top
      // two bits pick D with 3 after it, and bit 29 adds T with the lowest byte. A kind of 0 adds
      // no letter. All ones would otherwise read as a version too, hence the N/A above.
      text.Format(u"%u.%u", (version >> 24) & 0x1F, (version >> 16) & 0xFF);
      static const char16_t* const kKinds[] = {nullptr, u"D", u"B", u"R"};
      if (const char16_t* kind = kKinds[version >> 30]) text.AppendFormat(u"%s%u", kind, (version >> 8) & 0xFF);
      if (version & (1u << 29)) text.AppendFormat(u"T%u", version & 0xFF);
    }
    CString reply;
    reply.Format(u"%u, %s", mapping, static_cast<LPCTSTR>(text));
    return reply;
  }
  if (Is(name, u"SetECTEnableGen") || Is(name, u"GetECTEnableGen")) {
    const ULONG generator = p.GetUnsigned(0);
    const bool set = Is(name, u"SetECTEnableGen");
    // A refused get still answers with two numbers and a refused set with one, the same shape as
    // when they succeed.
    if (generator > 1) return set ? Text(u"%u", kStatusBadGenerator) : Text(u"%u, %d", kStatusBadGenerator, 0);
    DWORD word = window.Read32(control(32));
    if (!set) return Text(u"%u, %d", mapping, (word >> generator) & 1 ? 1 : 0);
    word = p.GetUnsigned(1) ? word | (1u << generator) : word & ~(1u << generator);
    // Bits 2 and 3 follow bits 0 and 1.
    word = (word & ~0xCu) | ((word & 0x3u) << 2);
    window.Write32(control(32), word);
    return Text(u"%u", mapping);
  }
  if (Is(name, u"SetECTContextMux")) {
    const ULONG context = p.GetUnsigned(0);
    // The limit keeps the record below the control words, which a larger context would run into.
    if (context >= kContextRecords) return Text(u"%u", kStatusFailed);
    const DWORD record = context * kContextRecordSize;
    DWORD word48 = window.Read32(record + 48);
    word48 = (word48 & ~(0xFu << 20)) | ((p.GetUnsigned(1) & 0xFu) << 20);
    DWORD word52 = window.Read32(record + 52);
    // The mask covers bits 0 to 10 and 12 to 14, so bits 11 and 15 stay as they were. Arguments of
    // 5, 2 and 3 give 0x3205, the same layout the GetECTMux rows of the table read back.
    word52 = (word52 & ~0x77FFu) | (p.GetUnsigned(2) & 0xFFu) | ((p.GetUnsigned(3) & 0x7u) << 8) |
             ((p.GetUnsigned(4) & 0x7u) << 12);
    window.Write32(record + 48, word48);
    window.Write32(record + 52, word52);
    return Text(u"%u", mapping);
  }
  for (const SField& field : kFields) {
    const bool set = field.set && Is(name, field.set);
    if (!set && !(field.get && Is(name, field.get))) continue;
    DWORD offset = control(field.word);
    unsigned shift = field.shift;
    // The value is the first argument, or the second when an index comes before it.
    size_t valueArgument = 0;
    if (field.index != EIndex::eNone) {
      const ULONG index = p.GetUnsigned(0);
      valueArgument = 1;
      ULONG refused = kStatusSuccess;
      switch (field.index) {
        case EIndex::eChannel:
          if (index > 1) refused = kStatusBadChannel;
          shift += index;
          break;
        case EIndex::eBias:
          if (index > 3) refused = kStatusBadBias;
          shift += 2 * index;
          break;
        case EIndex::eContext:
          if (index >= kContextRecords) refused = kStatusFailed;
          // Replaces the offset worked out above, since context fields are counted from their
          // record and not from the control words.
          offset = index * kContextRecordSize + field.word;
          break;
        case EIndex::eNone: break;
      }
      // Leaves before the window is touched, so a shift or offset worked out from a refused index
      // is not used.
      if (refused != kStatusSuccess) return set ? Text(u"%u", refused) : Text(u"%u, %d", refused, 0);
    }
    const DWORD mask = Mask(field.width) << shift;
    const DWORD word = window.Read32(offset);
    if (!set) return Text(u"%u, %d", mapping, static_cast<int>((word & mask) >> shift));
    // The value is cut to the field after shifting, so excess bits cannot spill into neighbours: 5
    // written to a two-bit field stores 1. The other bits go back as read.
    window.Write32(offset, (word & ~mask) | ((p.GetUnsigned(valueArgument) << shift) & mask));
    return Text(u"%u", mapping);
  }
  known = false;
  return CString();
}

CString CEddyCurrentBoard::RunControlCommand(const CString& name, const CRemoteCommandParser& p, ULONG mapping,
                                              bool& known) {
  for (const SControl& row : kControls) {
    if (!Is(name, row.name)) continue;
    known = true;
    CRecord input = InputOf(name, p);
    // Starts as zeros, so bytes the driver leaves unwritten read as 0.
    std::vector<BYTE> output(row.outputSize, 0);
    DWORD returned = 0;
    const bool called = DeviceIoControl(m_driver, row.code, input.Size() ? input.Data() : nullptr, input.Size(),
                                        output.data(), row.outputSize, &returned, nullptr) != FALSE;
    // When the call fails the reply keeps its shape, with the failure status and a value of 0.
    // Answers holding a status word report the driver's own status; the others report the one from
    // mapping.
    switch (row.answer) {
      case EAnswer::eStatus:
        return Text(u"%u", called ? Word32(output, 0) : kStatusFailed);
      case EAnswer::eReal: {
        double value = 0.0;
        std::memcpy(&value, output.data(), sizeof value);
        CString text;
        // Real values follow the status after a space, without the comma the other replies have,
        // and with two decimals: a status of 0 and 12.5 give "0 12.50".
        text.Format(u"%u %.2f", called ? mapping : kStatusFailed, called ? value : 0.0);
        return text;
      }
      case EAnswer::eValue8:
        return Text(u"%u, %d", called ? mapping : kStatusFailed, called ? output[0] : 0);
      case EAnswer::eValue16:
        return Text(u"%u, %d", called ? mapping : kStatusFailed, called ? output[0] | output[1] << 8 : 0);
      case EAnswer::eStatusAndWord:
        // The value is put together low byte first: 0x34 at offset 10 and 0x12 at 11 give 0x1234,
        // answered as 4660.
        return Text(u"%u, %d", called ? Word32(output, 0) : kStatusFailed, called ? output[10] | output[11] << 8 : 0);
      case EAnswer::eStatusAndByte: {
        CString text;
        text.Format(u"%u, %u", called ? Word32(output, 0) : kStatusFailed, called ? output[10] : 0u);
        return text;
      }
    }
  }
  known = false;
  return CString();
}

}  // namespace remoteconsole
