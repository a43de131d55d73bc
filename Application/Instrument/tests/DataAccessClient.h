// What a client of the data access knows: its failure codes and how it reads the arrays it gets.
#pragma once

#include <vector>

#include "Platform/Com/SafeArray.h"

namespace instrument_test {

inline constexpr HRESULT kInvalidId = static_cast<HRESULT>(0xC0044035);
inline constexpr HRESULT kTooManyClients = static_cast<HRESULT>(0xC0044036);
inline constexpr HRESULT kNotActivated = static_cast<HRESULT>(0xC0044019);
inline constexpr HRESULT kTooBig = static_cast<HRESULT>(0xC0044021);
inline constexpr HRESULT kTooQuick = static_cast<HRESULT>(0xC0044022);

// The elements of a one-dimensional array of values (VT_I4) or of states (VT_UI1); empty for none.
template <typename Element, typename Out>
std::vector<Out> Elements(SAFEARRAY* array) {
  std::vector<Out> values;
  if (!array) return values;
  Element* data = nullptr;
  SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
  values.assign(data, data + array->rgsabound[0].cElements);
  SafeArrayUnaccessData(array);
  return values;
}
inline std::vector<LONG> Longs(SAFEARRAY* array) { return Elements<LONG, LONG>(array); }
inline std::vector<int> Bytes(SAFEARRAY* array) { return Elements<BYTE, int>(array); }

}  // namespace instrument_test
