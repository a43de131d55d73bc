/*
 * Layout setters pass their values to m_parser and drop the request table when the parser reports
 * a change, because a request keeps raw addresses worked out from the old layout.
 * SetCurrentPosition turns coordinates into such addresses, files them in m_requests and returns a
 * handle made of the entry number and a serial. GetAScanRAWData then answers from the filed
 * request, or, in its bulk form, straight from the parser with no request at all. Methods that
 * touch the parser or the table take a Hold first; the two percent conversions depend on
 * m_dataPercentLimit alone and take none.
 */
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"

#include <cmath>
#include <cstdint>

namespace {

// Shared by all processors of this class while a Hold is taken on one object, so the counter has
// to be atomic by itself.
std::atomic<DWORD> s_serialCounter{1};

// Low byte of a value truncated toward zero; values no integer holds give 0.
BYTE TruncatedLowByte(double value) {
  const double t = std::trunc(value);
  // The bound lies just under 2^63, so the cast to int64_t below stays defined; NaN and infinities
  // leave here too. A small negative wraps into the byte: -1.5 truncates to -1 and gives 255.
  if (!std::isfinite(t) || std::fabs(t) > 9.0e18) return 0;
  return static_cast<BYTE>(static_cast<int64_t>(t) & 0xFF);
}

}  // namespace

bool CAScanDataProcessorUltrasound::SetDataArrayPointer(BYTE* pointer) {
  Hold hold(*this);
  if (m_parser.SetDataPatchPointer(pointer)) ClearRequest();
  return true;
}

bool CAScanDataProcessorUltrasound::SetAlignmentArrayPointer(short* pointer) {
  Hold hold(*this);
  if (m_parser.SetAlignmentPatchPointer(pointer)) ClearRequest();
  return true;
}

bool CAScanDataProcessorUltrasound::SetDataArrayDimensions(const DWORD& scanLength, const DWORD& indexLength) {
  Hold hold(*this);
  const bool result = CDataProcessor::SetDataArrayDimensions(scanLength, indexLength);
  // Both setters must run, so their results are kept apart; joining the calls with || would skip
  // the index length whenever the scan length changed.
  const bool scanChanged = m_parser.SetPatchScanLength(scanLength);
  const bool indexChanged = m_parser.SetPatchIndexLength(indexLength);
  if (scanChanged || indexChanged) ClearRequest();
  return result;
}

bool CAScanDataProcessorUltrasound::SetGroupValues(const CDWordArray& values,
                                                   bool (CAScanDataParserUltrasound::*set)(DWORD, DWORD)) {
  Hold hold(*this);
  if (values.GetSize() == 0) return false;
  // The group count goes first, so that each group number passed to the setter below exists in the
  // layout.
  bool changed = m_parser.SetPatchGroupQuantity(static_cast<DWORD>(values.GetSize()));
  for (INT_PTR g = 0; g < values.GetSize(); ++g) {
    if ((m_parser.*set)(static_cast<DWORD>(g), values[g])) changed = true;
  }
  if (changed) ClearRequest();
  return true;
}

bool CAScanDataProcessorUltrasound::SetContextQuantities(const CDWordArray& contexts) {
  return SetGroupValues(contexts, &CAScanDataParserUltrasound::SetPatchGroupContextQuantity);
}

bool CAScanDataProcessorUltrasound::SetDataQuantities(const CDWordArray& points) {
  return SetGroupValues(points, &CAScanDataParserUltrasound::SetPatchGroupDataQuantity);
}

bool CAScanDataProcessorUltrasound::SetSampleSizes(const CDWordArray& bytes) {
  return SetGroupValues(bytes, &CAScanDataParserUltrasound::SetPatchGroupSampleSize);
}

bool CAScanDataProcessorUltrasound::IsInitialized() const {
  Hold hold(*this);
  return m_parser.IsInitialized();
}

void CAScanDataProcessorUltrasound::SetCurrentPosition(const DWORD& scan, const DWORD& index, const DWORD& group,
                                                       const DWORD& context, HDATA& handle) {
  Hold hold(*this);
  // Resolved before an entry is taken, so a coordinate that raises leaves the table as it was.
  const CAScanDataParserUltrasound::SData place = m_parser.GetContextPointer(index, scan, group, context);
  DWORD absolute = 0;
  m_parser.GetAbsoluteContextIndex(group, context, absolute);
  const DWORD entry = signalworks::AddRequest(m_requests);
  const DWORD serial = signalworks::TakeSerial(s_serialCounter);
  handle = signalworks::MakeHandle(entry, serial);
  SAScanRequest& request = m_requests[entry];
  request.serial = serial;
  // The shared position type carries a DWORD pointer, so the byte address is cast here and cast
  // back in GetAScanRAWData; it must not be read as 32-bit words.
  FillPositionUltrasound(reinterpret_cast<DWORD*>(place.data), scan, index, group, context,
                         request.request.position);
  request.request.absoluteContext = absolute;
  request.request.alignment = place.alignment;
}

void CAScanDataProcessorUltrasound::SetCurrentPosition(const DWORD& linearPosition, const DWORD& group,
                                                       const DWORD& context, HDATA& handle) {
  Hold hold(*this);
  const DWORD scanLength = m_parser.GetPatchScanLength();
  if (scanLength == 0) signalworks::RaiseError(signalworks::kInvalidPatchIndex);
  SetCurrentPosition(linearPosition % scanLength, linearPosition / scanLength, group, context, handle);
}

void CAScanDataProcessorUltrasound::GetAScanRAWData(const HDATA& handle, BYTE** samples, short* alignment) {
  Hold hold(*this);
  const SAScanRequest& request = signalworks::CheckedRequest(m_requests, handle);
  if (samples) *samples = reinterpret_cast<BYTE*>(request.request.position.position.data);
  // The request holds the address of the alignment value, so this reads what the array contains
  // now, not what it held when the handle was opened.
  if (alignment) *alignment = *request.request.alignment;
}

void CAScanDataProcessorUltrasound::GetAScanRAWData(const DWORD* scans, DWORD count, const DWORD& index,
                                                    const DWORD& group, const DWORD& context, BYTE** samples,
                                                    short* alignments) {
  Hold hold(*this);
  m_parser.GetContextSamplesAlongLine(m_parser.GetIndexLinePointer(index), scans, count, group, context, samples,
                                      alignments);
}

void CAScanDataProcessorUltrasound::CloseHDATA(const HDATA& handle) {
  Hold hold(*this);
  if (handle == 0) return;
  const DWORD index = signalworks::HandleIndex(handle);
  if (index >= m_requests.size()) return;
  // A stale handle must not free the request that now holds its entry.
  if (m_requests[index].serial != signalworks::HandleSerial(handle)) return;
  // A null data pointer is what marks an entry as free. The entry stays in the vector, so the
  // entry numbers inside other handles remain right.
  m_requests[index].request.position.position.data = nullptr;
}

DWORD CAScanDataProcessorUltrasound::GetDataQuantities(const DWORD& group) {
  Hold hold(*this);
  DWORD points = 0;
  m_parser.GetPatchGroupDataQuantity(group, points);
  return points;
}

DWORD CAScanDataProcessorUltrasound::GetSampleSize(const DWORD& group) {
  Hold hold(*this);
  return m_parser.GetPatchGroupSampleSize(group);
}

bool CAScanDataProcessorUltrasound::ConvertRAWAscanDataInPercent(const BYTE& raw, const eAScanDataType& type,
                                                                 double& percent) const {
  const DWORD limit = m_dataPercentLimit;
  if (type == eRectified) {
    // Rectified samples use the whole byte as magnitude: with a limit of 100, raw 255 gives 51000
    // / 511, about 99.8 percent.
    const DWORD product = 2u * raw * limit;
    percent = static_cast<double>(product) * (1.0 / 511.0);
  } else if (type == eBipolar) {
    // Bipolar samples are signed around the wrap of the byte: 0 to 127 count up from zero, 255
    // down to 128 count away from it. With a limit of 100, raw 64 gives about 50.6 and raw 191
    // gives 0.5 - 64 * 100 / 128 = -49.5.
    if (raw <= 127) {
      percent = static_cast<double>(raw) * limit * (4.0 / 511.0) + 0.5;
    } else {
      percent = 0.5 - static_cast<double>(255 - raw) * limit * (1.0 / 128.0);
    }
  } else {
    signalworks::RaiseError(signalworks::kInvalidDataType);
  }
  return true;
}

bool CAScanDataProcessorUltrasound::ConvertPercentInRAWAScanData(const double& percent, const eAScanDataType& type,
                                                                 BYTE* raw) const {
  if (type != eRectified && type != eBipolar) signalworks::RaiseError(signalworks::kInvalidDataType);
  const DWORD limit = m_dataPercentLimit;
  // Before the limit is set there is no scale: everything maps to 0.
  const double scaled = limit == 0 ? 0.0 : percent * 255.0 / limit;
  BYTE value;
  if (type == eRectified) {
    value = TruncatedLowByte(scaled);
  } else if (percent >= 0) {
    // Half the byte range serves each sign. With a limit of 100, 50 percent scales to 127.5 and
    // gives 64.25, stored as 64; -50 percent scales to -127.5 and gives 255 - 63.75 = 191.25,
    // stored as 191.
    value = TruncatedLowByte((scaled + 1.0) * 0.5);
  } else {
    value = TruncatedLowByte(255.0 - scaled * -0.5);
  }
  if (raw) *raw = value;
  return true;
}

DWORD CAScanDataProcessorUltrasound::GetRequestQuantity() const {
  Hold hold(*this);
  return static_cast<DWORD>(m_requests.size());
}

// Emptying the table invalidates the handles given out so far: their entry number is out of range
// or, once entries are reused, their serial no longer matches.
void CAScanDataProcessorUltrasound::ClearRequest() { m_requests.clear(); }
