// What a client of the data access knows: its failure codes and how it reads the arrays it gets.
#pragma once

#include <vector>

#include "InstrumentUltrasound.h"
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

// A zone's properties: X, Y, XLength, YLength, CurrentX, CurrentY.
inline std::vector<LONG> ZoneProperties(InstrumentUltrasound::IZone* zone) {
  LONG x = 0, y = 0, xLength = 0, yLength = 0, currentX = 0, currentY = 0;
  zone->get_X(&x);
  zone->get_Y(&y);
  zone->get_XLength(&xLength);
  zone->get_YLength(&yLength);
  zone->get_CurrentX(&currentX);
  zone->get_CurrentY(&currentY);
  return {x, y, xLength, yLength, currentX, currentY};
}

// The arrays of a plain request (values and states) or of a packed one (words), read and
// destroyed. The outputs start as garbage: a method must set them on every path.
template <typename Call>
HRESULT PlainArrays(Call&& call, std::vector<LONG>& values, std::vector<int>& states) {
  SAFEARRAY* v = reinterpret_cast<SAFEARRAY*>(1);
  SAFEARRAY* s = reinterpret_cast<SAFEARRAY*>(1);
  const HRESULT hr = call(&v, &s);
  values = Longs(v);
  states = Bytes(s);
  if (v) SafeArrayDestroy(v);
  if (s) SafeArrayDestroy(s);
  return hr;
}
template <typename Call>
HRESULT PackedArray(Call&& call, std::vector<LONG>& words) {
  SAFEARRAY* w = reinterpret_cast<SAFEARRAY*>(1);
  const HRESULT hr = call(&w);
  words = Longs(w);
  if (w) SafeArrayDestroy(w);
  return hr;
}

inline HRESULT PlainRequest(InstrumentUltrasound::IDataAccess* access, LONG id, InstrumentUltrasound::IZone* zone,
                            std::vector<LONG>& values, std::vector<int>& states) {
  return PlainArrays([&](SAFEARRAY** v, SAFEARRAY** s) { return access->GetCScanData(id, zone, v, s); }, values,
                     states);
}
inline HRESULT PackedRequest(InstrumentUltrasound::IDataAccess* access, LONG id, InstrumentUltrasound::IZone* zone,
                             std::vector<LONG>& words) {
  return PackedArray([&](SAFEARRAY** w) { return access->GetCompressedCScanData(id, zone, w); }, words);
}
// The same for the zone of new data; `fresh` tells whether there was any.
inline HRESULT NewPlainRequest(InstrumentUltrasound::IDataAccess* access, LONG id, InstrumentUltrasound::IZone* zone,
                               std::vector<LONG>& values, std::vector<int>& states, VARIANT_BOOL& fresh) {
  return PlainArrays([&](SAFEARRAY** v, SAFEARRAY** s) { return access->GetNewCScanData(id, zone, v, s, &fresh); },
                     values, states);
}
inline HRESULT NewPackedRequest(InstrumentUltrasound::IDataAccess* access, LONG id, InstrumentUltrasound::IZone* zone,
                                std::vector<LONG>& words, VARIANT_BOOL& fresh) {
  return PackedArray([&](SAFEARRAY** w) { return access->GetCompressedNewCScanData(id, zone, w, &fresh); }, words);
}

}  // namespace instrument_test
