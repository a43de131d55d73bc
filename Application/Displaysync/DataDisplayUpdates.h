// Keeps the scan displays in step with the setup document: each change handler re-reads the
// setup's current group and pushes the new values, in a fixed order, into the ultrasound scans
// container and the A-scan and phased-array components. It owns no display state of its own.
#pragma once

#include <cstdint>
#include <functional>

#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Platform/Kernel/WinTypes.h"

class CGViewScansUT;
class CUTBaseComponent;
class CISScanAccess;
class CInstrumentContainer;
class CAcquisition;
struct IStripChartView;

// What the pushes ask of the phased-array component.
class IPAComponentSetupControl {
 public:
  virtual ~IPAComponentSetupControl() = default;
  virtual PLOTCORE_STATUS GetLayoutIDFromLayoutIndex(const unsigned long& index, unsigned long& id) = 0;
  virtual CISScanAccess* GetSScanAccess() = 0;
  virtual PLOTCORE_STATUS UpdateContextCursorFromDSP(uint8_t group) = 0;
  virtual PLOTCORE_STATUS SetSScanInterpolation(uint8_t group, bool on) = 0;
  virtual PLOTCORE_STATUS SetProbePosition(uint8_t group, double start, double end) = 0;
  virtual PLOTCORE_STATUS SetProbeAxisType(uint8_t group, uint32_t type) = 0;
  // The DSP view port of the access object's S-scan, 0xFFFFFFFF when the DSP does not draw it.
  virtual uint32_t DspViewPortId(uint32_t sscan) = 0;
  // The four dimensions of the S-scan the DSP draws in that view port; false when it cannot say.
  virtual bool DspUtRequestSScanDimension(uint32_t viewPort, double dimensions[4]) = 0;
};

class CDataDisplayUpdates {
 public:
  static constexpr UINT kContextChangedMessage = 4035;
  static constexpr uint32_t kInvalidLayoutID = 24;
  static constexpr uint32_t kHXTIFFLayoutQuantity = 30;

  CDataDisplayUpdates();
  virtual ~CDataDisplayUpdates();
  CDataDisplayUpdates(const CDataDisplayUpdates&) = delete;
  CDataDisplayUpdates& operator=(const CDataDisplayUpdates&) = delete;

  void InitializeMainModules(HWND mainWindow) { m_mainWindow = mainWindow; }
  void InitializeGDIModules(CGViewScansUT* container, CUTBaseComponent* ascan, IPAComponentSetupControl* pa);
  void SetInstrumentContainer(CInstrumentContainer* instrument) { m_instrument = instrument; }
  void InitializeAcquisitionModule(CAcquisition* acquisition) { m_acquisition = acquisition; }
  void InitializeConverterPointers(const double* angleCorrected, const double* probeAxis, const double* distance);

  // Change handlers, on the setup's current group.
  void UpdateFromGroupChange();
  void UpdateFromContextChange();
  bool UpdateFromLayoutChange();
  void UpdateFromProbeScanOffsetChange();
  void UpdateFromProbeIndexOffsetChange();
  void UpdateFromProbeSkewAngleChange();

  // Single pushes; true when the display changed.
  bool UpdateGDIProjectionStateFromHXTIFF(uint8_t& group);
  bool UpdateGDIBScanOptimumFromHXTIFF(uint8_t& group);
  bool UpdateGDICScanSourcesForAllGroupFromHXTIFF(const bool* groups);
  bool UpdateGDICScanSourcesFromHXTIFF(uint8_t& group);
  bool UpdateGDICScanSourcesFromHXTIFF(uint8_t& group, uint8_t cscan, int32_t dataSource);
  bool UpdateGDICScanThicknessSourcesFromHXTIFF(uint8_t& group, uint8_t cscan);
  bool UpdateGDIStripChartThicknessFromHXTIFF(uint8_t& group);
  bool UpdateGDISScanCursorFromDSP(uint8_t& group);
  void UpdateGDISScanInterpolationFromHXTIFF(uint8_t& group);
  bool UpdateGDIAngleCorrectedUSoundConverters(uint8_t& group);
  bool UpdateGDIAngleCorrectedUSoundAxisLimitsFromHXTIFF(uint8_t& group);
  bool UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(uint8_t& group);
  bool UpdateGDIProbeScanOffsetFromHXTIFF(uint8_t& group);
  bool UpdateGDIProbeIndexOffsetFromHXTIFF(uint8_t& group);
  bool UpdateGDIPaletteColorsFromHXTIFF(uint8_t& group);
  bool UpdateGDIProbeSkewAngleFromHXTIFF(uint8_t& group);
  bool UpdateGDIProbeAxisTypeFromHXTIFF(uint8_t& group);
  bool UpdateGDIStripChartData1FromHXTIFF();
  bool UpdateGDIStripChartData2FromHXTIFF();
  bool UpdateGDIStripChartModeFromHXTIFF();
  bool UpdateGDIStripChartRealTimeRangeFromHXTIFF();
  bool UpdateGDIStripChartAveragePRFFromHXTIFF();
  bool UpdateGDIStripChartOrientationFromHXTIFF();

  // Queries.
  bool IsAScanProjectionActivated(uint8_t& group);
  uint32_t HXTIFFLayoutIDToGDILayoutID(uint32_t layout);
  uint32_t GDILayoutIDToHXTIFFLayoutID(uint32_t layoutId);
  static int32_t ConvertStripChartDataTypeFromHXTIFF2GDI(int32_t type);
  static int32_t ConvertStripChartModeFromHXTIFF2GDI(int32_t mode);
  static int32_t ConvertStripChartOrientationFromHXTIFF2GDI(int32_t orientation);
  static int32_t ConvertGateFromHXTIFF2GDI(int32_t gate);
  static int32_t ConvertMeasurementFromHXTIFF2GDI(int32_t mode);

  // Notified with (0, 0) after a strip-chart change while the acquisition is in analysis mode.
  IMultiCastEvent<long, long>* RefreshEvent;

 private:
  struct SThicknessSource {
    int32_t gate1, mode1, gate2, mode2;
  };
  struct SSkews {
    uint32_t corrected, sector;
    int patchAxisType;
  };
  bool HasSetup(unsigned long line);
  uint8_t CurrentGroup();
  bool Changed(PLOTCORE_STATUS status, unsigned long line);
  bool ReadThicknessSource(uint8_t group, SThicknessSource& source);
  bool ReadSkews(uint8_t group, SSkews& skews);
  int ReadPatchAxisType(uint8_t group);
  bool ReadContextIndexes(uint8_t group, uint16_t& inGroup, uint16_t& absolute);
  // The init block's owner and ruler message states, as they were when it opened.
  struct SInitBlock {
    bool ownerActive = true, rulerActive = true;
  };
  void BeginInit(SInitBlock& block, unsigned long line);
  void EndInit(const SInitBlock& block, unsigned long line);
  void Lock();
  void Restore();
  void RestoreDefinitionLocks();
  void RestoreProbeAxisLock();
  void NotifyRefreshWhenAnalysing();
  // The interface scan or index offset of the group, in display distance.
  bool PushProbeOffset(uint8_t group, bool index);
  // One strip-chart setting read from the setup's strip-chart view and pushed.
  bool PushStripChart(const std::function<PLOTCORE_STATUS(IStripChartView*)>& push, bool refresh, unsigned long line);

  HWND m_mainWindow = nullptr;
  CGViewScansUT* m_container = nullptr;
  CUTBaseComponent* m_ascan = nullptr;
  IPAComponentSetupControl* m_pa = nullptr;
  CISScanAccess* m_sscanAccess = nullptr;
  CInstrumentContainer* m_instrument = nullptr;
  CAcquisition* m_acquisition = nullptr;
  const double* m_angleCorrectedFactors = nullptr;
  const double* m_probeAxisFactors = nullptr;
  const double* m_distanceFactor = nullptr;
  bool m_savedLocks[4] = {false, false, false, false};
  CMultiCastEvent<long, long> m_refreshEvent;
};
