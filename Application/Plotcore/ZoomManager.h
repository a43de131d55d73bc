// Zooms the scans of one scans container: sets the shown part of an axis from two values whose
// meaning the zoom type gives, gives rulers back their whole axis, keeps a current scan for the
// short forms of its operations, and re-centres scans zoomed on an object when it moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/PlotcoreTypes.h"

class CWnd;

class CZoomManager {
 public:
  struct SScanInfo {
    CGScan* scan = nullptr;
    std::u16string name;
    uint32_t scanId = 0;
    uint32_t scanTypeId = 0;
  };
  struct SAxisZoomInfo {
    uint32_t axisId = 0;
    COLORREF rulerBackground = 0;
    CAxis::eDataType dataType = CAxis::eDataNone;
    std::u16string dataShortName;
    std::u16string axisName;
    double axisStart = 0;
    double axisEnd = 0;
    double rulerStart = 0;
    double axisStartAgain = 0;
    double axisEndAgain = 0;
    double rulerEnd = 0;
    double zoomResolution = 0;
    double smallestZoom = 0;
    bool zoomable = false;
    uint32_t zoomObjectIndex = 0;
    double zoomObjectPosition = 0;
    std::u16string zoomObjectName;
  };

  CZoomManager() = default;
  virtual ~CZoomManager() = default;
  CZoomManager(const CZoomManager&) = delete;
  CZoomManager& operator=(const CZoomManager&) = delete;

  virtual PLOTCORE_STATUS SetZoomOnAxis(CAxis* axis, uint8_t group, eZoomType type, uint32_t objectIndex,
                                        double value1, double value2, bool notifyRulers, bool sendComplete);
  virtual PLOTCORE_STATUS SetZoomOffOnAxis(CAxis* axis, uint8_t group, bool notifyRulers, bool sendComplete);
  virtual PLOTCORE_STATUS GetAxisZoomInfo(CGScan* scan, CGScan::eGraphicalAxisIndex index, SAxisZoomInfo& info);
  virtual PLOTCORE_STATUS SetZoomValue1OnAxis(CAxis* axis, uint8_t group, eZoomType type, double value1,
                                              bool notifyRulers, bool sendComplete);
  virtual PLOTCORE_STATUS SetZoomValue2OnAxis(CAxis* axis, uint8_t group, eZoomType type, uint32_t objectIndex,
                                              double value2, bool notifyRulers, bool sendComplete);

  PLOTCORE_STATUS Create(CWnd* parent);
  PLOTCORE_STATUS AddScan(CGScan* scan);
  PLOTCORE_STATUS RemoveScan(CGScan* scan);
  PLOTCORE_STATUS AddAxis(CAxis* axis);
  PLOTCORE_STATUS RemoveAxis(CAxis* axis);
  void GetScanInfos(std::vector<SScanInfo>& infos) const { infos = m_scans; }

  PLOTCORE_STATUS SetScanID(uint32_t id);
  uint32_t GetCurrentScanID() const { return m_currentId; }
  uint32_t GetCurrentScanTypeID() const { return m_currentTypeId; }
  PLOTCORE_STATUS GetZoomType(eZoomType& type);
  PLOTCORE_STATUS GetZoomType(uint32_t id, eZoomType& type);
  PLOTCORE_STATUS SetZoomType(eZoomType type);
  PLOTCORE_STATUS GetScan(CGScan*& scan);
  PLOTCORE_STATUS GetScan(uint32_t id, CGScan*& scan);
  PLOTCORE_STATUS GetAxis(CGScan::eGraphicalAxisIndex index, CAxis*& axis);
  PLOTCORE_STATUS GetScanVisibleState(bool& visible);
  PLOTCORE_STATUS GetScanVisibleState(uint32_t id, bool& visible);
  PLOTCORE_STATUS GetAxisZoomInfo(CGScan::eGraphicalAxisIndex index, SAxisZoomInfo& info);
  PLOTCORE_STATUS GetAxisZoomInfo(uint32_t id, CGScan::eGraphicalAxisIndex index, SAxisZoomInfo& info);
  PLOTCORE_STATUS IsAxisZoomed(CGScan::eGraphicalAxisIndex index, bool& zoomed);
  PLOTCORE_STATUS IsAxisZoomed(uint32_t id, CGScan::eGraphicalAxisIndex index, bool& zoomed);
  PLOTCORE_STATUS SetZoomOnAxisIndex(CGScan::eGraphicalAxisIndex index, double value1, double value2,
                                     bool notifyRulers, bool sendComplete);
  PLOTCORE_STATUS SetZoomValue1OnAxisIndex(CGScan::eGraphicalAxisIndex index, double value1, bool notifyRulers,
                                           bool sendComplete);
  PLOTCORE_STATUS SetZoomValue2OnAxisIndex(CGScan::eGraphicalAxisIndex index, double value2, bool notifyRulers,
                                           bool sendComplete);
  PLOTCORE_STATUS SetZoomOffOnAxisIndex(CGScan::eGraphicalAxisIndex index, bool notifyRulers, bool sendComplete);

  PLOTCORE_STATUS SetZoomOnScan(uint32_t id, CGScan::eGraphicalAxisIndex index, double value1, double value2,
                                bool notifyRulers, bool sendComplete);
  PLOTCORE_STATUS SetZoomOnAxis(uint32_t axisId, uint8_t group, eZoomType type, double value1, double value2,
                                uint32_t objectIndex, bool notifyRulers, bool sendComplete);
  PLOTCORE_STATUS SetZoomOffOnScan(uint32_t id, bool notifyRulers, bool sendComplete);
  PLOTCORE_STATUS SetZoomOffOnScan(uint32_t id, CGScan::eGraphicalAxisIndex index, bool notifyRulers,
                                   bool sendComplete);
  PLOTCORE_STATUS SetZoomOffOnAllScans(bool notifyRulers, bool sendComplete);
  PLOTCORE_STATUS SetZoomOffOnAxis(uint32_t axisId, bool notifyRulers, bool sendComplete);
  PLOTCORE_STATUS IsScanZoomed(uint32_t id, bool& zoomed);
  PLOTCORE_STATUS ValidateZoomOnObject(uint32_t axisId, uint32_t positionIndex);
  PLOTCORE_STATUS IsAScanZoomedOnObject(uint32_t axisId, uint32_t positionIndex, long startIndex, long& foundIndex);
  PLOTCORE_STATUS ValidateAllZoomOnObject();

  PLOTCORE_STATUS SendMessageToParent(UINT message, WPARAM wParam, LPARAM lParam);
  PLOTCORE_STATUS SendMessageToParent(UINT message);
  PLOTCORE_STATUS SendMessageToParent(UINT message, uint32_t id);

 protected:
  // Start and range for the ruler from the zoom type; object-centred zooms fit into the axis.
  PLOTCORE_STATUS ApplyRulerLimits(CAxis* axis, double start, double range, uint8_t group, bool notifyRulers,
                                   bool sendComplete);
  static PLOTCORE_STATUS FitIntoAxis(CAxis* axis, uint8_t group, double& start, double& range);
  SScanInfo* FindScan(uint32_t id);
  CAxis* FindAxis(uint32_t axisId);
  // The current scan, or null after clearing it when it is missing or out of date.
  SScanInfo* Current();
  uint8_t RulerGroup(CGScan* scan, CGScan::eGraphicalAxisIndex index);
  // Turns the parent's DSP zoom off and keeps the state it had; false when no parent took it.
  bool HoldDspZoom(bool& kept);
  void GiveBackDspZoom(bool kept);

 private:
  CWnd* m_parent = nullptr;
  std::vector<CAxis*> m_axes;
  std::vector<SScanInfo> m_scans;
  CGScan* m_current = nullptr;
  uint32_t m_currentId = 0;
  uint32_t m_currentTypeId = 0;
  long m_currentIndex = -1;
};
