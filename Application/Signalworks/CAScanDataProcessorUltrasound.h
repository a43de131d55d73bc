// Gives readers the stored A-scans of primary storage through request handles, and converts
// raw samples to percent of full screen height and back.
#pragma once

#include <vector>

#include "Application/Signalworks/CAScanDataParserUltrasound.h"
#include "Application/Signalworks/CDataProcessor.h"
#include "Application/Signalworks/Hdata.h"
#include "Platform/Mfc/Array.h"

class CAScanDataProcessorUltrasound : public CDataProcessorUltrasound {
 public:
  enum eAScanDataType : int { eRectified = 0, eBipolar = 1 };

  struct SDataPositionUltrasoundAScan {
    SDataPositionUltrasound position;  // its data pointer holds the A-scan's samples
    DWORD absoluteContext;
    short* alignment;
  };

  struct SAScanRequest {
    DWORD serial = 0;
    SDataPositionUltrasoundAScan request{};
    bool InUse() const { return request.position.position.data != nullptr; }
  };

  CAScanDataProcessorUltrasound() = default;
  ~CAScanDataProcessorUltrasound() override = default;

  bool SetDataArrayPointer(BYTE* pointer);
  bool SetAlignmentArrayPointer(short* pointer);
  bool SetDataArrayDimensions(const DWORD& scanLength, const DWORD& indexLength) override;
  // One value per group. An empty array is refused with false; a zero value raises "Invalid
  // patch dimension." after the groups before it took theirs.
  bool SetContextQuantities(const CDWordArray& contexts);
  bool SetDataQuantities(const CDWordArray& points);
  // Bytes per stored sample, one value per group: 1 or 2 (16-bit A-scans).
  bool SetSampleSizes(const CDWordArray& bytes);
  bool IsInitialized() const;

  // Coordinates outside the layout raise "Invalid patch index." and open nothing.
  void SetCurrentPosition(const DWORD& scan, const DWORD& index, const DWORD& group, const DWORD& context,
                          HDATA& handle);
  void SetCurrentPosition(const DWORD& linearPosition, const DWORD& group, const DWORD& context, HDATA& handle);
  // A handle that is not open raises "Invalid HDATA.".
  void GetAScanRAWData(const HDATA& handle, BYTE** samples, short* alignment);
  void CloseHDATA(const HDATA& handle);
  // The raw samples and alignment offsets of the A-scans at `count` scan cells of one index
  // line, under one hold and without handles: what an open handle of each would give. A cell
  // outside the layout raises as SetCurrentPosition does.
  void GetAScanRAWData(const DWORD* scans, DWORD count, const DWORD& index, const DWORD& group, const DWORD& context,
                       BYTE** samples, short* alignments);
  // 0 for a group outside the layout.
  DWORD GetDataQuantities(const DWORD& group);
  DWORD GetSampleSize(const DWORD& group);

  bool ConvertRAWAscanDataInPercent(const BYTE& raw, const eAScanDataType& type, double& percent) const;
  bool ConvertPercentInRAWAScanData(const double& percent, const eAScanDataType& type, BYTE* raw) const;

  // Requests in the table, free ones included.
  DWORD GetRequestQuantity() const;

 protected:
  void ClearRequest() override;

 private:
  bool SetGroupValues(const CDWordArray& values, bool (CAScanDataParserUltrasound::*set)(DWORD, DWORD));

  CAScanDataParserUltrasound m_parser;
  std::vector<SAScanRequest> m_requests;
};
