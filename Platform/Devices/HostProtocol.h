// What programs and the device host say to each other over the host's socket. Every message is
// a fixed 24-byte header followed by `size` bytes of payload; little-endian, packed, one machine.
//
// A program opens one attachment connection (it names the program; the host sends interrupt notices
// on it and releases everything the program holds when it closes) and one lane per thread for
// its calls. Requests on a lane are answered in order, except posted ones (register, port and
// configuration writes, bus lock and release), which get no answer. A control connection speaks
// the simulator's control requests. Whatever arrives is hostile until checked: the decoder bounds
// every size, and the host checks every argument and handle against the program that sent it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim::host {

constexpr uint32_t kProtocolVersion = 2;
// The largest payload of one message: I/O-control buffers, reads and writes of devices.
constexpr uint32_t kMaxPayload = 1u << 20;
// Text in a request (registry key paths, control names and values), in characters.
constexpr uint32_t kMaxText = 1024;
// A board control's value, in characters: a probe memory of 1024 bytes is 2048 hex digits.
constexpr uint32_t kMaxControlValue = 4096;
constexpr uint32_t kMaxRegEnts = 64;
// Caller buffers that one I/O control may take along.
constexpr uint32_t kMaxCallerBuffers = 4;

enum class Op : uint16_t {
  Hello = 1,  // a: role, b: protocol version, c/d: attachment token (lanes); answer: token in value/value2
  // The bus.
  ReadMemory = 16,  // a: address, b: width
  WriteMemory,      // posted; a: address, b: width, c: value
  ReadPort,         // a: port, b: width
  WritePort,        // posted
  ReadConfig,       // a: bus << 16 | device << 8 | function, b: offset, c: width
  WriteConfig,      // posted; d: value
  LockBus,          // posted
  UnlockBus,        // posted
  FindRam,          // a: address, b: size; answer: fd, value: offset, value2: region size
  AllocateDma,      // a: length; answer: fd, value: physical, value2: region size
  FreeDma,          // a: physical
  BindInterrupt,    // a: line
  UnbindInterrupt,  // a: line
  IsPoweredOn,
  // The device manager and the services host.
  Activate = 48,  // a: key chars, b: REGINI count, c: client info present, d: client info;
                  // payload: key, then per entry u32 name chars, u32 type, u32 data bytes, name, data
  Deactivate,     // a: activation handle
  OpenDevice,     // a: name chars, b: access, c: share; payload: name; answer: value: file id
  CloseDevice,    // a: file id
  ReadDevice,     // a: file id, b: bytes wanted
  WriteDevice,    // a: file id; payload: the bytes
  SeekDevice,     // a: file id, b: distance, c: method
  IoControl,      // a: file id, b: code, c: in bytes, d: out bytes; payload: in, then out as
                  // the caller holds it (a driver may leave parts of it as they are)
  RegisterService,    // a: prefix chars, b: index, c: module chars, d: info; payload: prefix, module
  DeregisterService,  // a: service handle
  GetServiceHandle,   // a: name chars; payload: name; answer: value: handle, payload: module name
  ServiceIoControl,   // a: service handle, b: code, c: in bytes, d: out bytes; payload: in, out
  IoControlWithBuffers,  // as IoControl, for a record that names caller buffers; payload: in, out,
                         // then the buffers (WriteCallerBuffers); answer payload: out, in, then
                         // each buffer's bytes in the order they came, as the driver left them
  // The simulator's controls and the board's power.
  SetControl = 80,  // a: name chars, b: value chars; payload: name, value (UTF-16)
  GetControl,       // a: name chars; answer payload: value
  ListControls,     // answer payload: "name\tdescription\n" lines
  Power,            // a: PowerCommand; answer: value: 1 when the board is on
};

enum class Role : uint32_t { Attachment = 1, Lane = 2, Control = 3 };
enum class PowerCommand : uint32_t { Status = 0, Off = 1, Restart = 2 };

#pragma pack(push, 1)
struct RequestHeader {
  uint32_t size;  // payload bytes
  uint16_t op;
  uint16_t flags;  // 0
  uint32_t a, b, c, d;
};
struct ReplyHeader {
  uint32_t size;    // payload bytes
  uint32_t result;  // the call's answer: TRUE/FALSE, or 1 for done
  uint32_t error;   // the last error the call left
  uint32_t value, value2;
  uint32_t fds;  // descriptors that came with the reply (0 or 1)
};
// A notice on the attachment connection: a line of the board was raised.
struct InterruptNotice {
  uint32_t mark;  // kInterruptMark
  uint32_t line;
};
#pragma pack(pop)
static_assert(sizeof(RequestHeader) == 24 && offsetof(RequestHeader, op) == 4 &&
              offsetof(RequestHeader, flags) == 6 && offsetof(RequestHeader, a) == 8 &&
              offsetof(RequestHeader, d) == 20);
static_assert(sizeof(ReplyHeader) == 24 && offsetof(ReplyHeader, result) == 4 &&
              offsetof(ReplyHeader, error) == 8 && offsetof(ReplyHeader, value) == 12 &&
              offsetof(ReplyHeader, value2) == 16 && offsetof(ReplyHeader, fds) == 20);
static_assert(sizeof(InterruptNotice) == 8);
constexpr uint32_t kInterruptMark = 0x51524E49;  // "INRQ"

// A notice on the attachment connection: a device of the host posts to a window of the program,
// or hands it a key (platform::DeviceCallerMessage). Its first eight bytes read as an
// InterruptNotice does; the mark tells the two apart.
#pragma pack(push, 1)
struct CallerNotice {
  uint32_t mark;  // kCallerMark
  uint32_t kind;  // 1 post, 2 key
  uint32_t hwnd;
  uint32_t message;
  uint64_t wParam;
  int64_t lParam;
};
#pragma pack(pop)
static_assert(sizeof(CallerNotice) == 32 && offsetof(CallerNotice, kind) == 4 && offsetof(CallerNotice, hwnd) == 8 &&
              offsetof(CallerNotice, message) == 12 && offsetof(CallerNotice, wParam) == 16 &&
              offsetof(CallerNotice, lParam) == 24);
constexpr uint32_t kCallerMark = 0x4C4C4143;  // "CALL"

// Whether a request gets no answer.
bool IsPosted(Op op);
// A request's header, for a payload of `size` bytes.
RequestHeader MakeRequest(Op op, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0, size_t size = 0);

// A request taken off the stream; `payload` points into the stream's buffer.
struct Request {
  RequestHeader header{};
  Op op{};
  const uint8_t* payload = nullptr;
  uint32_t size = 0;
};

enum class Decoded { Complete, NeedMore, Malformed };

// Takes the next request off `data`: Complete with `consumed` set, NeedMore when the bytes stop
// short of it, Malformed for an unknown operation, flags, a payload over the bound or a payload
// that does not match what the operation carries. A malformed stream is dropped as a whole.
Decoded DecodeRequest(const uint8_t* data, size_t size, Request& request, size_t& consumed);

// Reads the fields of a payload in order; every read is bounded by what is left.
class PayloadReader {
 public:
  PayloadReader(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}
  bool U32(uint32_t& value);
  // `chars` UTF-16 units (at most kMaxText) with no embedded terminator.
  bool Text(uint32_t chars, std::u16string& text);
  bool Bytes(uint32_t count, const uint8_t*& bytes);
  bool AtEnd() const { return m_left == 0; }

 private:
  const uint8_t* m_data;
  size_t m_left;
};

// Builds a payload.
class PayloadWriter {
 public:
  void U32(uint32_t value);
  void Text(std::u16string_view text);
  void Bytes(const void* data, size_t count);
  const std::vector<uint8_t>& Data() const { return m_data; }

 private:
  std::vector<uint8_t> m_data;
};

// A caller buffer as it travels with an I/O control: u32 count, then per buffer u32 key and
// u32 size, then the bytes of every buffer in that order.
struct CallerBufferBytes {
  uint32_t key = 0;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};
void WriteCallerBuffers(PayloadWriter& payload, const std::vector<CallerBufferBytes>& buffers);
// False for more than kMaxCallerBuffers, a key 0 or named twice, sizes past the end or bytes left
// over; `buffers` point into `data`.
bool ReadCallerBuffers(const uint8_t* data, size_t size, std::vector<CallerBufferBytes>& buffers);

// A REGINI entry as it travels.
struct RegistryEntry {
  std::u16string name;
  uint32_t type = 0;
  std::vector<uint8_t> data;
};
bool ReadActivation(const Request& request, std::u16string& key, std::vector<RegistryEntry>& entries);

}  // namespace sim::host
