// The frames that two programs' COM channels exchange over their socket, and the forms of the
// values inside them. Not part of the platform's interface: include it only from Platform/Com
// sources and their tests. Everything is little-endian and packed.
//
// Frame: a 12-byte header, then `size` bytes of payload.
//   Activate        clsid (16), iid (16)               -> Reply: hr, reference
//   Call            object (8), iid (16), slot (4), the [in] parameters
//                                                      -> Reply: hr, error, the [out] parameters
//   QueryInterface  object (8), iid (16)               -> Reply: hr
//   Release         object (8), count (4)              (no reply)
//   Reply           hr (4), then what the request's kind says
// Error (in a Call's reply): present (1); when 1: guid (16), source, description, help file
// (texts), help context (4).
// Text: length in UTF-16 units (4; 0xFFFFFFFF for a null string), then the units.
// Reference: tag (1): 0 null, 1 an object of the sender, 2 an object of the receiver coming back;
//   then object (8) and iid (16).
// VARIANT: vt (2), then by type: nothing (VT_EMPTY, VT_NULL), the value's 1, 2, 4 or 8 bytes,
//   a text (VT_BSTR), a reference (VT_UNKNOWN), an array (VT_ARRAY | type).
// Array: present (1); when 1: element vt (2), lower bound (4), count (4), then the elements in
//   their own forms (numbers packed, texts, VARIANTs, references).
// A parameter passed by pointer is preceded by present (1), so that a null pointer reaches the
// callee as null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Com/Bstr.h"
#include "Platform/Com/Marshalling.h"
#include "Platform/Com/SafeArray.h"
#include "Platform/Com/Variant.h"

namespace platform::com {

enum class FrameKind : uint8_t {
  Activate = 1,
  Call = 2,
  QueryInterface = 3,
  Reply = 4,
  Release = 5,
};

#pragma pack(push, 1)
struct FrameHeader {
  uint32_t size;      // payload bytes after the header
  uint8_t kind;       // FrameKind
  uint8_t reserved0;  // 0
  uint16_t reserved1; // 0
  uint32_t callId;    // a reply carries its request's; 0 for Release
};
#pragma pack(pop)
static_assert(sizeof(FrameHeader) == 12);
static_assert(offsetof(FrameHeader, size) == 0 && offsetof(FrameHeader, kind) == 4);
static_assert(offsetof(FrameHeader, reserved0) == 5 && offsetof(FrameHeader, reserved1) == 6);
static_assert(offsetof(FrameHeader, callId) == 8);

// A frame larger than this is refused, before anything of it is kept.
constexpr uint32_t kMaxFramePayload = 64u << 20;
// VARIANTs inside arrays of VARIANTs: deeper nesting is refused.
constexpr int kMaxValueDepth = 8;

enum class ReferenceTag : uint8_t { Null = 0, SenderObject = 1, ReceiverObject = 2 };

class WireWriter {
 public:
  void U8(uint8_t value) { m_bytes.push_back(value); }
  void U16(uint16_t value);
  void U32(uint32_t value);
  void U64(uint64_t value);
  void Bytes(const void* data, size_t size);
  void Guid(REFGUID guid);
  void Text(BSTR text);  // SysStringLen units
  void Text(const std::u16string& text);

  const std::vector<uint8_t>& bytes() const { return m_bytes; }
  std::vector<uint8_t>& bytes() { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

// Reads what a peer sent, which is input from outside: every read is bounded by what is left,
// and the first failure sticks.
class WireReader {
 public:
  WireReader(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}

  bool U8(uint8_t& value);
  bool U16(uint16_t& value);
  bool U32(uint32_t& value);
  bool U64(uint64_t& value);
  bool Bytes(void* data, size_t size);
  bool Guid(GUID& guid);
  bool Text(BSTR& text);  // a new string (null for a null one); the caller frees it
  bool Text(std::u16string& text);

  size_t left() const { return m_left; }
  bool ok() const { return m_ok; }
  bool Fail() {
    m_ok = false;
    m_left = 0;
    return false;
  }

 private:
  const uint8_t* m_data;
  size_t m_left;
  bool m_ok = true;
};

// Interface references are the channel's business: it knows which objects it exports and which
// proxies it holds.
class ReferenceWire {
 public:
  // Writes a reference to `object` (null allowed) as an `iid` pointer.
  virtual HRESULT WriteReference(WireWriter& out, IUnknown* object, REFIID iid) = 0;
  // Reads one into *object (AddRef'd; null for a null reference), as an `iid` pointer.
  virtual HRESULT ReadReference(WireReader& in, REFIID iid, void** object) = 0;

 protected:
  ~ReferenceWire() = default;
};

// The values. A write fails with DISP_E_BADVARTYPE for a type that does not travel; a read fails
// with RPC_E_INVALID_DATA for bytes that do not make a value, and leaves nothing allocated.
HRESULT WriteVariant(WireWriter& out, const VARIANT& value, ReferenceWire& references, int depth = 0);
HRESULT ReadVariant(WireReader& in, VARIANT& value, ReferenceWire& references, int depth = 0);
HRESULT WriteSafeArray(WireWriter& out, SAFEARRAY* array, ReferenceWire& references, int depth = 0);
HRESULT ReadSafeArray(WireReader& in, SAFEARRAY*& array, ReferenceWire& references, int depth = 0);

// A method's parameters, seen from the proxy (args[i]: the address of parameter i) and from the
// stub (cells that hold the values the callee gets).
HRESULT WriteInParameters(WireWriter& out, const MethodMarshal& method, void** args, ReferenceWire& references);
HRESULT ReadOutParameters(WireReader& in, const MethodMarshal& method, void** args, ReferenceWire& references);
// A failed call leaves the caller's [out]-only strings, arrays, interfaces and VARIANTs empty.
void ClearOutParameters(const MethodMarshal& method, void** args);

class StubArguments {
 public:
  explicit StubArguments(const MethodMarshal& method);
  ~StubArguments();  // frees what the cells still hold
  StubArguments(const StubArguments&) = delete;
  StubArguments& operator=(const StubArguments&) = delete;

  HRESULT Read(WireReader& in, ReferenceWire& references);
  // The [out] values after the call (the cells keep them until the arguments go).
  HRESULT WriteOut(WireWriter& out, ReferenceWire& references);
  void** args() { return m_args.data(); }

 private:
  struct alignas(8) Cell {
    unsigned char bytes[sizeof(VARIANT) > sizeof(GUID) ? sizeof(VARIANT) : sizeof(GUID)];
  };
  void* ValueOf(size_t index);  // where parameter index's value lies (the pointee for a pointer)
  bool Present(size_t index) const;

  const MethodMarshal& m_method;
  std::vector<Cell> m_values;
  std::vector<Cell> m_targets;
  std::vector<void*> m_args;
};

}  // namespace platform::com
