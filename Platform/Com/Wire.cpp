#include <cstring>

#include "Platform/Com/SafeArray.h"
#include "Platform/Com/WireFormat.h"

namespace platform::com {

namespace {

constexpr uint32_t kNullText = 0xFFFFFFFFu;

template <typename T>
void Put(std::vector<uint8_t>& bytes, T value) {
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));  // the host is little-endian, as the wire is
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// Bytes of one number of a VARIANT or array element type; 0 for the types that are not numbers.
// Everything stored in up to eight bytes is a number, but for the pointers (texts, interfaces).
size_t NumberSize(VARTYPE vt) {
  if (vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH) return 0;
  const ULONG size = platform::VarTypeSize(vt);
  return size <= 8 ? size : 0;
}

bool TravelsInArray(VARTYPE vt) { return NumberSize(vt) || vt == VT_BSTR || vt == VT_VARIANT || vt == VT_UNKNOWN; }

size_t WireSize(WireType type) {
  switch (type) {
    case WireType::Bytes1:
      return 1;
    case WireType::Bytes2:
      return 2;
    case WireType::Bytes4:
      return 4;
    case WireType::Bytes8:
      return 8;
    default:
      return 0;
  }
}

HRESULT WriteValue(WireWriter& out, const ParamMarshal& param, const void* value, ReferenceWire& references) {
  switch (param.type) {
    case WireType::Bytes1:
    case WireType::Bytes2:
    case WireType::Bytes4:
    case WireType::Bytes8:
      out.Bytes(value, WireSize(param.type));
      return S_OK;
    case WireType::Bstr:
      out.Text(*static_cast<const BSTR*>(value));
      return S_OK;
    case WireType::Variant:
      return WriteVariant(out, *static_cast<const VARIANT*>(value), references);
    case WireType::SafeArray:
      return WriteSafeArray(out, *static_cast<SAFEARRAY* const*>(value), references);
    case WireType::Interface:
      return references.WriteReference(out, *static_cast<IUnknown* const*>(value), param.iid ? *param.iid : IID_IUnknown);
    case WireType::Guid:
      out.Guid(*static_cast<const GUID*>(value));
      return S_OK;
  }
  return DISP_E_BADVARTYPE;
}

// Into a zeroed cell; on failure the cell holds nothing to free.
HRESULT ReadValue(WireReader& in, const ParamMarshal& param, void* value, ReferenceWire& references) {
  switch (param.type) {
    case WireType::Bytes1:
    case WireType::Bytes2:
    case WireType::Bytes4:
    case WireType::Bytes8:
      return in.Bytes(value, WireSize(param.type)) ? S_OK : RPC_E_INVALID_DATA;
    case WireType::Bstr:
      return in.Text(*static_cast<BSTR*>(value)) ? S_OK : RPC_E_INVALID_DATA;
    case WireType::Variant:
      return ReadVariant(in, *static_cast<VARIANT*>(value), references);
    case WireType::SafeArray:
      return ReadSafeArray(in, *static_cast<SAFEARRAY**>(value), references);
    case WireType::Interface:
      return references.ReadReference(in, param.iid ? *param.iid : IID_IUnknown, static_cast<void**>(value));
    case WireType::Guid:
      return in.Guid(*static_cast<GUID*>(value)) ? S_OK : RPC_E_INVALID_DATA;
  }
  return RPC_E_INVALID_DATA;
}

void FreeValue(WireType type, void* value) {
  switch (type) {
    case WireType::Bstr:
      SysFreeString(*static_cast<BSTR*>(value));
      *static_cast<BSTR*>(value) = nullptr;
      break;
    case WireType::Variant:
      VariantClear(static_cast<VARIANT*>(value));
      break;
    case WireType::SafeArray:
      if (*static_cast<SAFEARRAY**>(value)) SafeArrayDestroy(*static_cast<SAFEARRAY**>(value));
      *static_cast<SAFEARRAY**>(value) = nullptr;
      break;
    case WireType::Interface:
      if (*static_cast<IUnknown**>(value)) (*static_cast<IUnknown**>(value))->Release();
      *static_cast<IUnknown**>(value) = nullptr;
      break;
    default:
      break;
  }
}

// The size of what a parameter's value takes in the caller's memory.
size_t ValueSize(WireType type) {
  switch (type) {
    case WireType::Bstr:
      return sizeof(BSTR);
    case WireType::Variant:
      return sizeof(VARIANT);
    case WireType::SafeArray:
      return sizeof(SAFEARRAY*);
    case WireType::Interface:
      return sizeof(IUnknown*);
    case WireType::Guid:
      return sizeof(GUID);
    default:
      return WireSize(type);
  }
}

bool HoldsResource(WireType type) {
  return type == WireType::Bstr || type == WireType::Variant || type == WireType::SafeArray ||
         type == WireType::Interface;
}

bool IsPointer(const ParamMarshal& param) { return (param.flags & kParamPointer) != 0; }
bool IsIn(const ParamMarshal& param) { return (param.flags & kParamIn) != 0; }
bool IsOut(const ParamMarshal& param) { return (param.flags & kParamOut) != 0; }

}  // namespace

void WireWriter::U16(uint16_t value) { Put(m_bytes, value); }
void WireWriter::U32(uint32_t value) { Put(m_bytes, value); }
void WireWriter::U64(uint64_t value) { Put(m_bytes, value); }

void WireWriter::Bytes(const void* data, size_t size) {
  if (size == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

void WireWriter::Guid(REFGUID guid) {
  U32(guid.Data1);
  U16(guid.Data2);
  U16(guid.Data3);
  Bytes(guid.Data4, sizeof guid.Data4);
}

void WireWriter::Text(BSTR text) {
  if (!text) {
    U32(kNullText);
    return;
  }
  const UINT length = SysStringLen(text);
  U32(length);
  Bytes(text, length * sizeof(OLECHAR));
}

void WireWriter::Text(const std::u16string& text) {
  U32(static_cast<uint32_t>(text.size()));
  Bytes(text.data(), text.size() * sizeof(char16_t));
}

bool WireReader::Bytes(void* data, size_t size) {
  if (!m_ok || size > m_left) return Fail();
  if (size == 0) return true;  // an empty array has no data to copy into
  std::memcpy(data, m_data, size);
  m_data += size;
  m_left -= size;
  return true;
}

bool WireReader::U8(uint8_t& value) { return Bytes(&value, 1); }
bool WireReader::U16(uint16_t& value) { return Bytes(&value, 2); }
bool WireReader::U32(uint32_t& value) { return Bytes(&value, 4); }
bool WireReader::U64(uint64_t& value) { return Bytes(&value, 8); }

bool WireReader::Guid(GUID& guid) {
  return U32(guid.Data1) && U16(guid.Data2) && U16(guid.Data3) && Bytes(guid.Data4, sizeof guid.Data4);
}

bool WireReader::Text(BSTR& text) {
  text = nullptr;
  uint32_t length = 0;
  if (!U32(length)) return false;
  if (length == kNullText) return true;
  if (length > m_left / sizeof(OLECHAR)) return Fail();
  text = SysAllocStringLen(nullptr, length);
  if (!text) return Fail();
  return Bytes(text, length * sizeof(OLECHAR));
}

bool WireReader::Text(std::u16string& text) {
  uint32_t length = 0;
  if (!U32(length)) return false;
  if (length == kNullText) {
    text.clear();
    return true;
  }
  if (length > m_left / sizeof(char16_t)) return Fail();
  text.resize(length);
  return Bytes(text.data(), length * sizeof(char16_t));
}

HRESULT WriteVariant(WireWriter& out, const VARIANT& value, ReferenceWire& references, int depth) {
  if (depth > kMaxValueDepth) return DISP_E_BADVARTYPE;
  const VARTYPE vt = V_VT(&value);
  if (vt & VT_ARRAY) {
    if (vt & ~(VT_ARRAY | VT_TYPEMASK)) return DISP_E_BADVARTYPE;
    out.U16(vt);
    return WriteSafeArray(out, V_ARRAY(&value), references, depth + 1);
  }
  if (vt == VT_EMPTY || vt == VT_NULL) {
    out.U16(vt);
    return S_OK;
  }
  if (size_t size = NumberSize(vt)) {
    out.U16(vt);
    out.Bytes(&value.bVal, size);  // every number of the union starts at the same place
    return S_OK;
  }
  if (vt == VT_BSTR) {
    out.U16(vt);
    out.Text(V_BSTR(&value));
    return S_OK;
  }
  if (vt == VT_UNKNOWN) {
    out.U16(vt);
    return references.WriteReference(out, V_UNKNOWN(&value), IID_IUnknown);
  }
  return DISP_E_BADVARTYPE;
}

HRESULT ReadVariant(WireReader& in, VARIANT& value, ReferenceWire& references, int depth) {
  VariantInit(&value);
  uint16_t vt = 0;
  if (depth > kMaxValueDepth || !in.U16(vt)) return RPC_E_INVALID_DATA;
  if (vt & VT_ARRAY) {
    if (vt & ~(VT_ARRAY | VT_TYPEMASK)) return RPC_E_INVALID_DATA;
    SAFEARRAY* array = nullptr;
    HRESULT hr = ReadSafeArray(in, array, references, depth + 1);
    if (FAILED(hr)) return hr;
    VARTYPE element = VT_EMPTY;
    if (array && (FAILED(SafeArrayGetVartype(array, &element)) || element != (vt & VT_TYPEMASK))) {
      SafeArrayDestroy(array);
      return RPC_E_INVALID_DATA;
    }
    V_VT(&value) = vt;
    V_ARRAY(&value) = array;
    return S_OK;
  }
  if (vt == VT_EMPTY || vt == VT_NULL) {
    V_VT(&value) = vt;
    return S_OK;
  }
  if (size_t size = NumberSize(vt)) {
    if (!in.Bytes(&value.bVal, size)) return RPC_E_INVALID_DATA;
    V_VT(&value) = vt;
    return S_OK;
  }
  if (vt == VT_BSTR) {
    BSTR text = nullptr;
    if (!in.Text(text)) return RPC_E_INVALID_DATA;
    V_VT(&value) = VT_BSTR;
    V_BSTR(&value) = text;
    return S_OK;
  }
  if (vt == VT_UNKNOWN) {
    IUnknown* object = nullptr;
    HRESULT hr = references.ReadReference(in, IID_IUnknown, reinterpret_cast<void**>(&object));
    if (FAILED(hr)) return hr;
    V_VT(&value) = VT_UNKNOWN;
    V_UNKNOWN(&value) = object;
    return S_OK;
  }
  return RPC_E_INVALID_DATA;
}

HRESULT WriteSafeArray(WireWriter& out, SAFEARRAY* array, ReferenceWire& references, int depth) {
  if (!array) {
    out.U8(0);
    return S_OK;
  }
  VARTYPE vt = VT_EMPTY;
  if (depth > kMaxValueDepth || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &vt)) ||
      !TravelsInArray(vt))
    return DISP_E_BADVARTYPE;
  const ULONG count = array->rgsabound[0].cElements;
  out.U8(1);
  out.U16(vt);
  out.U32(static_cast<uint32_t>(array->rgsabound[0].lLbound));
  out.U32(count);
  void* data = nullptr;
  HRESULT hr = SafeArrayAccessData(array, &data);
  if (FAILED(hr)) return hr;
  if (size_t size = NumberSize(vt)) {
    out.Bytes(data, size * count);
  } else {
    for (ULONG i = 0; i < count && SUCCEEDED(hr); ++i) {
      if (vt == VT_BSTR)
        out.Text(static_cast<BSTR*>(data)[i]);
      else if (vt == VT_VARIANT)
        hr = WriteVariant(out, static_cast<VARIANT*>(data)[i], references, depth + 1);
      else
        hr = references.WriteReference(out, static_cast<IUnknown**>(data)[i], IID_IUnknown);
    }
  }
  SafeArrayUnaccessData(array);
  return hr;
}

HRESULT ReadSafeArray(WireReader& in, SAFEARRAY*& array, ReferenceWire& references, int depth) {
  array = nullptr;
  uint8_t present = 0;
  if (depth > kMaxValueDepth || !in.U8(present) || present > 1) return RPC_E_INVALID_DATA;
  if (!present) return S_OK;
  uint16_t vt = 0;
  uint32_t lowerBound = 0, count = 0;
  if (!in.U16(vt) || !in.U32(lowerBound) || !in.U32(count) || !TravelsInArray(vt)) return RPC_E_INVALID_DATA;
  // Every element takes at least one byte on the wire, a number its whole size: a count that the
  // frame cannot hold is refused before anything is allocated.
  const size_t number = NumberSize(vt);
  if (count > in.left() / (number ? number : 1)) return RPC_E_INVALID_DATA;
  SAFEARRAY* made = SafeArrayCreateVector(vt, static_cast<LONG>(lowerBound), count);
  if (!made) return RPC_E_INVALID_DATA;
  void* data = made->pvData;
  HRESULT hr = S_OK;
  if (number) {
    if (!in.Bytes(data, number * count)) hr = RPC_E_INVALID_DATA;
  } else {
    for (uint32_t i = 0; i < count && SUCCEEDED(hr); ++i) {
      if (vt == VT_BSTR)
        hr = in.Text(static_cast<BSTR*>(data)[i]) ? S_OK : RPC_E_INVALID_DATA;
      else if (vt == VT_VARIANT)
        hr = ReadVariant(in, static_cast<VARIANT*>(data)[i], references, depth + 1);
      else
        hr = references.ReadReference(in, IID_IUnknown, reinterpret_cast<void**>(&static_cast<IUnknown**>(data)[i]));
    }
  }
  if (FAILED(hr)) {
    SafeArrayDestroy(made);
    return hr;
  }
  array = made;
  return S_OK;
}

HRESULT WriteInParameters(WireWriter& out, const MethodMarshal& method, void** args, ReferenceWire& references) {
  for (uint32_t i = 0; i < method.paramCount; ++i) {
    const ParamMarshal& param = method.params[i];
    HRESULT hr = S_OK;
    if (IsPointer(param)) {
      const void* target = *static_cast<void* const*>(args[i]);
      out.U8(target ? 1 : 0);
      if (target && IsIn(param)) hr = WriteValue(out, param, target, references);
    } else {
      hr = WriteValue(out, param, args[i], references);
    }
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT ReadOutParameters(WireReader& in, const MethodMarshal& method, void** args, ReferenceWire& references) {
  struct alignas(8) Cell {
    unsigned char bytes[sizeof(VARIANT)];
  };
  std::vector<Cell> values(method.paramCount, Cell{});
  uint32_t read = 0;
  HRESULT hr = S_OK;
  for (; read < method.paramCount; ++read) {
    const ParamMarshal& param = method.params[read];
    if (!IsPointer(param) || !IsOut(param) || !*static_cast<void**>(args[read])) continue;
    hr = ReadValue(in, param, values[read].bytes, references);
    if (FAILED(hr)) break;
  }
  if (FAILED(hr)) {
    for (uint32_t i = 0; i < read; ++i) FreeValue(method.params[i].type, values[i].bytes);
    return hr;
  }
  for (uint32_t i = 0; i < method.paramCount; ++i) {
    const ParamMarshal& param = method.params[i];
    void* target = IsPointer(param) ? *static_cast<void**>(args[i]) : nullptr;
    if (!target || !IsOut(param)) continue;
    if (IsIn(param)) FreeValue(param.type, target);  // the callee replaced the value it was given
    std::memcpy(target, values[i].bytes, ValueSize(param.type));
  }
  return S_OK;
}

void ClearOutParameters(const MethodMarshal& method, void** args) {
  for (uint32_t i = 0; i < method.paramCount; ++i) {
    const ParamMarshal& param = method.params[i];
    if (!IsPointer(param) || !IsOut(param) || IsIn(param) || !HoldsResource(param.type)) continue;
    void* target = *static_cast<void**>(args[i]);
    if (target) std::memset(target, 0, ValueSize(param.type));
  }
}

StubArguments::StubArguments(const MethodMarshal& method)
    : m_method(method), m_values(method.paramCount, Cell{}), m_targets(method.paramCount, Cell{}),
      m_args(method.paramCount, nullptr) {
  for (uint32_t i = 0; i < method.paramCount; ++i) m_args[i] = m_values[i].bytes;
}

StubArguments::~StubArguments() {
  for (uint32_t i = 0; i < m_method.paramCount; ++i) {
    const ParamMarshal& param = m_method.params[i];
    if (IsPointer(param)) {
      if (Present(i)) FreeValue(param.type, m_targets[i].bytes);
    } else {
      FreeValue(param.type, m_values[i].bytes);
    }
  }
}

bool StubArguments::Present(size_t index) const {
  void* target = nullptr;
  std::memcpy(&target, m_values[index].bytes, sizeof target);
  return target != nullptr;
}

void* StubArguments::ValueOf(size_t index) {
  return IsPointer(m_method.params[index]) ? m_targets[index].bytes : m_values[index].bytes;
}

HRESULT StubArguments::Read(WireReader& in, ReferenceWire& references) {
  for (uint32_t i = 0; i < m_method.paramCount; ++i) {
    const ParamMarshal& param = m_method.params[i];
    if (IsPointer(param)) {
      uint8_t present = 0;
      if (!in.U8(present) || present > 1) return RPC_E_INVALID_DATA;
      if (!present) continue;
      void* target = m_targets[i].bytes;
      std::memcpy(m_values[i].bytes, &target, sizeof target);
      if (!IsIn(param)) continue;
    } else if (!IsIn(param)) {
      return RPC_E_INVALID_DATA;  // a table that no generator writes
    }
    HRESULT hr = ReadValue(in, param, ValueOf(i), references);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT StubArguments::WriteOut(WireWriter& out, ReferenceWire& references) {
  for (uint32_t i = 0; i < m_method.paramCount; ++i) {
    const ParamMarshal& param = m_method.params[i];
    if (!IsPointer(param) || !IsOut(param) || !Present(i)) continue;
    HRESULT hr = WriteValue(out, param, m_targets[i].bytes, references);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace platform::com
