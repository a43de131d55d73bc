// The ordered positions a scrolling view draws next: along one line of the patch, or in the
// order the acquisition wrote them.
#pragma once

#include <memory>

#include "Platform/Kernel/WinTypes.h"

class CCircularBuffer;

class CDataSequence {
 public:
  enum ESequence : int { eScanLineSequence = 0, eLastAcquiredDataSequence = 1 };
  enum EDataState : int { eDataContinue = 0, eDataLast = 1, eNoData = 2 };

  CDataSequence();
  virtual ~CDataSequence();
  CDataSequence(const CDataSequence&) = delete;
  CDataSequence& operator=(const CDataSequence&) = delete;

  void SetDataArrayDimensions(DWORD scanLength, DWORD indexLength);
  void SetSequenceToUse(ESequence sequence);
  void SetPatchFirstPoint(POINT firstPoint);
  void SetScanLine(DWORD line);
  void SetScanLineZoom(DWORD start, DWORD length);
  void SetScanLineZoomOff();
  void StartRead();
  void StopRead();
  bool IsReading() const { return m_reading; }
  bool AddData(DWORD linearPosition);
  // AddData of the positions `first` to `first + count - 1` in turn; the answer is the last one's.
  bool AddDataRun(DWORD first, DWORD count);
  void SkipOldData();
  EDataState GetNextData(DWORD* position);

 protected:
  EDataState GetNextDataScanLine(DWORD* position);
  EDataState GetNextDataLastAcquiredData(DWORD* position);

 private:
  std::unique_ptr<CCircularBuffer> m_positions;
  DWORD m_remaining = 0;
  DWORD m_scanLength = 0xFFFFFFFF;
  DWORD m_indexLength = 0xFFFFFFFF;
  DWORD m_pointCount = 0xFFFFFFFF;
  bool m_scanLineMode = false;
  DWORD m_cursor = 0;
  DWORD m_firstX = 0;
  DWORD m_firstY = 0;
  DWORD m_scanLine = 0;
  bool m_reading = false;
  bool m_zoomOn = false;
  DWORD m_zoomStart = 0xFFFFFFFF;
  DWORD m_zoomLength = 0xFFFFFFFF;
};
