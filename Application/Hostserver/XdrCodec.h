// The field codecs every RPC record is built from: each scalar is four bytes big-endian on the
// wire, fixed vectors carry no count, and every counted array, byte string and string has a bound
// that is checked before anything is allocated for it. A counted array grows one decoded element
// at a time, so a count that the bytes cannot back fails at the end of the data, not after a huge
// allocation.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include <rpc/xdr.h>

namespace hostserver {

// A counted array of at most `Bound` elements.
template <class T, uint32_t Bound>
struct BoundedArray {
  static constexpr uint32_t kBound = Bound;
  std::vector<T> items;
  bool operator==(const BoundedArray&) const = default;
};

// An opaque byte string of at most `Bound` bytes, padded to four bytes on the wire.
template <uint32_t Bound>
struct BoundedBytes {
  static constexpr uint32_t kBound = Bound;
  std::vector<uint8_t> data;
  bool operator==(const BoundedBytes&) const = default;
};

// A counted string of at most `Bound` characters.
template <uint32_t Bound>
struct BoundedString {
  static constexpr uint32_t kBound = Bound;
  std::string text;
  bool operator==(const BoundedString&) const = default;
};

inline bool XdrField(XDR* xdrs, uint32_t& value) { return xdr_u_int32_t(xdrs, &value); }
inline bool XdrField(XDR* xdrs, int32_t& value) { return xdr_int32_t(xdrs, &value); }
inline bool XdrField(XDR* xdrs, uint16_t& value) { return xdr_u_int16_t(xdrs, &value); }
inline bool XdrField(XDR* xdrs, int16_t& value) { return xdr_int16_t(xdrs, &value); }
inline bool XdrField(XDR* xdrs, uint8_t& value) { return xdr_u_char(xdrs, &value); }
inline bool XdrField(XDR* xdrs, char& value) { return xdr_char(xdrs, &value); }
inline bool XdrField(XDR* xdrs, bool& value) {
  bool_t wire = value ? TRUE : FALSE;
  if (!xdr_bool(xdrs, &wire)) return false;
  value = wire != FALSE;
  return true;
}

template <class T, size_t N>
bool XdrField(XDR* xdrs, std::array<T, N>& values) {
  for (T& value : values)
    if (!XdrField(xdrs, value)) return false;
  return true;
}

template <class T, uint32_t Bound>
bool XdrField(XDR* xdrs, BoundedArray<T, Bound>& array) {
  if (xdrs->x_op == XDR_FREE) {
    std::vector<T>().swap(array.items);
    return true;
  }
  uint32_t count = static_cast<uint32_t>(array.items.size());
  if (!xdr_u_int32_t(xdrs, &count) || count > Bound) return false;
  if (xdrs->x_op == XDR_DECODE) {
    array.items.clear();
    for (uint32_t i = 0; i < count; ++i) {
      T item{};
      if (!XdrField(xdrs, item)) return false;
      array.items.push_back(std::move(item));
    }
    return true;
  }
  for (T& item : array.items)
    if (!XdrField(xdrs, item)) return false;
  return true;
}

template <uint32_t Bound>
bool XdrField(XDR* xdrs, BoundedBytes<Bound>& bytes) {
  if (xdrs->x_op == XDR_FREE) {
    std::vector<uint8_t>().swap(bytes.data);
    return true;
  }
  uint32_t count = static_cast<uint32_t>(bytes.data.size());
  if (!xdr_u_int32_t(xdrs, &count) || count > Bound) return false;
  if (xdrs->x_op == XDR_DECODE) bytes.data.resize(count);
  return count == 0 || xdr_opaque(xdrs, reinterpret_cast<char*>(bytes.data.data()), count);
}

template <uint32_t Bound>
bool XdrField(XDR* xdrs, BoundedString<Bound>& string) {
  if (xdrs->x_op == XDR_FREE) {
    std::string().swap(string.text);
    return true;
  }
  uint32_t count = static_cast<uint32_t>(string.text.size());
  if (!xdr_u_int32_t(xdrs, &count) || count > Bound) return false;
  if (xdrs->x_op == XDR_DECODE) string.text.assign(count, '\0');
  return count == 0 || xdr_opaque(xdrs, string.text.data(), count);
}

// Encodes or decodes the fields in order, stopping at the first that fails.
template <class... Fields>
bool XdrFields(XDR* xdrs, Fields&... fields) {
  return (XdrField(xdrs, fields) && ...);
}

// The runtime's form of a record routine, for the service dispatchers and the test clients.
// The runtime calls a routine through a variadic pointer with the record as its first argument.
template <class Record>
bool_t XdrRecord(XDR* xdrs, ...) {
  va_list arguments;
  va_start(arguments, xdrs);
  void* record = va_arg(arguments, void*);
  va_end(arguments);
  return record != nullptr && XdrField(xdrs, *static_cast<Record*>(record)) ? TRUE : FALSE;
}

template <class Record>
xdrproc_t XdrProcOf() {
  return &XdrRecord<Record>;
}

}  // namespace hostserver
