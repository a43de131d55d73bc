// The phased-array component of an ultrasound scans container: three S-scan windows, a wedge-
// delay and a sensitivity calibration scan, four axes of its own beside seven container axes,
// the calibration, S-scan and multiple S-scan layouts and the multiple S-scan title bar. It
// follows the container through its change events, keeps each S-scan on its group, context,
// axes and modes, and asks the DSP to draw the S-scans of a group.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/AxisObjectLink.h"
#include "Application/Plotcore/GraphicComponent.h"
#include "Application/Plotcore/Paplot/GCalibScan.h"
#include "Application/Plotcore/Paplot/GSScan.h"
#include "Application/Plotcore/Paplot/ICalibrationScanAccess.h"
#include "Application/Plotcore/Paplot/ISScanAccess.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"

class CAScanDataProcessorUltrasound;
class CCScanDataProcessorUltrasound;
class CGdiLayout;
class CGTitle;
class CZoomManager;

// What the component keeps of one group.
struct SPAGroupInformation {
  // UpdateSScanAxis accepts only kScanDirection or kIndexDirection here once the sound path is
  // eTrueDepth; another value makes it fail with kPlotcoreNotApplicable. For the other sound paths
  // it doesn't look at this field.
  int32_t probeAxisType = 13;
  // Goes to the group's S-scans through SetSecToDistFactor, both when a scan moves to the group
  // and when the S-scan set is built.
  double probeToDspMultiplicator = 1.0;
  double probeStart = 0.0;
  double probeExtent = 1.0;
  // Compared exactly when it changes, unlike the offsets below, so a difference smaller than
  // kTolerance still moves the probe axis.
  double coderXResolution = 1.0;
  double coderYResolution = 1.0;
  uint32_t interfaceSkewAngle = 0;
  double scanOffset = 0.0;
  double indexOffset = 0.0;
  // Its two halves are separate counts. LastContext adds contextQuantity - 1 to each of them to
  // get the end of the range.
  SContextIndexs firstContext;
  SContextIndexs currentContext;
  // Zero is stored as it comes, and LastContext then treats it like one, so the last context
  // equals the first.
  uint16_t contextQuantity = 1;
  eSoundPath soundPath = eHalfPath;
  // Storing this does not reach the S-scans by itself; UpdateSScanRotatingCursorLockedState hands
  // it to the scans of the group.
  bool rotatingCursorLocked = false;
  // UpdateCoderPositions writes the same scan and index position to all groups, so group 0 can
  // stand for the others when just one coordinate arrives.
  double coderScanPosition = 0.0;
  double coderIndexPosition = 0.0;
  bool interpolation = false;
};

class CPABaseComponent : public CGraphicComponent {
 public:
  // These values index m_axes, so their order has to agree with the axis records, and
  // kAxisQuantity has to stay one above the last of them.
  enum eAxisIndex : uint32_t {
    eAmplitudeAxis = 0,
    eAngleAxis = 1,
    eVpaAxis = 2,
    eIndexAxis = 3,
    eProbeAxis = 4,
    eScanAxis = 5,
    eSoundSpeedAxis = 6,
    eUSoundAxis = 7,
    eUSoundAxis2 = 8,
    eCalibrationUSoundAxis = 9,
    eAmplitudeAxis2 = 10,
  };
  // Indexes m_calibrationScans and m_calibrationIds, which have two entries each.
  enum eCalibrationScanType : uint32_t { eWedgeDelay = 0, eSensitivity = 1 };
  // Added to m_setupIds[4] to form the scan type id, and used as the index into m_scanTypeIds and
  // m_scanIdBase.
  enum eScanTypeIndex : uint32_t { eWedgeDelayScanType = 0, eSensitivityScanType = 1, eSScanType = 2 };
  enum eLayoutIndex : uint32_t { eCalibrationLayout = 0, eSScanLayout = 1, eMultipleSScanLayout = 2 };
  // SetCalibrationAmplitudePeakScanTitle takes just these two values and rejects others with
  // kPlotcoreBadArgument.
  enum eCalibrationAmplitudePeakType : int32_t { ePeakSensitivity = 1000, ePeakTcg = 1001 };
  static constexpr unsigned long kAxisQuantity = 11;
  // Upper bound for SetSScanQuantity. With more groups than this, the multiple S-scan layout shows
  // the first three groups: five groups still give three scans.
  static constexpr uint32_t kMaximumSScans = 3;
  // Equals the number of container event handlers declared below, from OnSetGroupQuantity to
  // OnMultipleSScanShown. The layout handlers are not counted. Keep it in step when a handler is
  // added.
  static constexpr size_t kEventQuantity = 28;
  // Messages to the container window and to the view.
  static constexpr UINT kDataCursorMovedMessage = plotcore_msg::kDataCursorMoved;
  static constexpr UINT kReapplyLayoutMessage = plotcore_msg::kReapplyLayout;
  // Carries the group in wParam and follows kProbeAxisUpdateMessage when the axes or mode of an
  // S-scan have changed.
  static constexpr UINT kDefineAgainMessage = plotcore_msg::kSScanDefinition;
  // Carries the group in lParam with a zero wParam, the reverse of the probe axis and definition
  // messages.
  static constexpr UINT kPaletteTableMessage = plotcore_msg::kPaletteTable;
  static constexpr UINT kProbeAxisUpdateMessage = plotcore_msg::kProbeAxisUpdate;
  // Carries the scan pointer in wParam, sent after that scan has moved to another group.
  static constexpr UINT kSendGroupInformationMessage = plotcore_msg::kResendGroupInformation;
  static constexpr UINT kTitleDoubleClickMessage = plotcore_msg::kTitleDoubleClick;
  static constexpr UINT kRedrawMessage = plotcore_msg::kRecomputePlacement;
  // The receiver writes the present hold into the uint8_t that wParam points to;
  // kWriteRedrawHoldMessage takes the value itself in wParam.
  static constexpr UINT kReadRedrawHoldMessage = plotcore_msg::kReadLayoutLock;
  static constexpr UINT kWriteRedrawHoldMessage = plotcore_msg::kLockLayout;
  static constexpr UINT kShowLayoutMessage = plotcore_msg::kOwnerShowLayout;

  CPABaseComponent(const unsigned long& componentId, CAScanDataProcessorUltrasound* ascanProcessor,
                   CCScanDataProcessorUltrasound* cscanProcessor);
  ~CPABaseComponent() override;

  PLOTCORE_STATUS Initialise(CGViewScans* container, CWnd* receiver, const CGWndObject::eWindowType& type,
                             CViewportManager* manager, const unsigned long& id1, const unsigned long& id2,
                             const unsigned long& id3, const unsigned long& id4, const unsigned long& id5,
                             const unsigned long& id6, const unsigned long& id7, const unsigned long& id8) override;
  PLOTCORE_STATUS Initialise(CGViewScansUT* container, CWnd* receiver, const CGWndObject::eWindowType& type,
                             CViewportManager* manager, const unsigned long& id1, const unsigned long& id2,
                             const unsigned long& id3, const unsigned long& id4, const unsigned long& id5,
                             const unsigned long& id6, const unsigned long& id7, const unsigned long& id8);
  PLOTCORE_STATUS Uninitialise() override;
  PLOTCORE_STATUS GetScanIDFromScanIndex(const unsigned long& scanTypeId, const unsigned long& index,
                                         unsigned long& scanWindowId) override;
  PLOTCORE_STATUS GetScanTypeIDFromScanTypeIndex(const unsigned long& index, unsigned long& id) override;
  PLOTCORE_STATUS GetLayoutIDFromLayoutIndex(const unsigned long& index, unsigned long& id) override;
  PLOTCORE_STATUS CreateAxis() override;
  PLOTCORE_STATUS CreateScans() override;
  PLOTCORE_STATUS CreateLayouts() override;
  PLOTCORE_STATUS InitAxis() override;
  PLOTCORE_STATUS InitAxisLink() override;
  // Nothing is left to do here, because CreateScans already gives the scans their windows, axes,
  // names and group.
  PLOTCORE_STATUS InitScans() override { return kPlotcoreUnchanged; }
  bool IsValidComponentLayout(const unsigned long& layoutId) override;
  PLOTCORE_STATUS HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  unsigned long GetAxisQuantity() const override { return kAxisQuantity; }

  CAxis* GetAxisPointer(const eAxisIndex& index) const;
  // The name is spelt so by its callers.
  PLOTCORE_STATUS GetGalibrationScanPointer(const eCalibrationScanType& type, CGCalibScan** scan) const;
  PLOTCORE_STATUS GetSScanPointer(uint32_t index, CGSScan** scan) const;
  uint32_t GetSScanQuantity() const { return static_cast<uint32_t>(m_sscans.size()); }
  CICalibrationScanAccess* GetICalibrationScanAccessPointer() { return &m_calibrationAccess; }
  CISScanAccess* GetISScanAccessPointer() { return &m_sscanAccess; }
  // Gives null for an index past the three layouts, and also while the layout at that index has
  // not been created.
  CGdiLayout* GetLayout(uint32_t index) const { return index < 3 ? m_layouts[index] : nullptr; }
  CGTitle* GetMultipleSScanTitleBar() const { return m_titleBar; }
  // The pointer leads into m_groups, so it must not be kept across SetGroupQuantity, which resizes
  // that vector and may move the records.
  const SPAGroupInformation* GetGroupInformation(uint8_t group) const {
    return group < m_groups.size() ? &m_groups[group] : nullptr;
  }
  uint8_t GetGroupQuantity() const { return static_cast<uint8_t>(m_groups.size()); }
  uint8_t GetCurrentGroup() const { return m_currentGroup; }
  ePlotcore_Update_State GetUpdateState() const { return m_updateState; }
  const CAxisObjectLink& GetCoderToProbeLinks() const { return m_links; }

  // Probe axis.
  PLOTCORE_STATUS SetProbeAxisType(uint8_t group, int32_t type);
  PLOTCORE_STATUS SetProbeAxisToDSPMultiplicator(uint8_t group, double factor);
  PLOTCORE_STATUS SetProbePosition(uint8_t group, double start, double extent);
  PLOTCORE_STATUS SetInterfaceSkewAngle(uint8_t group, unsigned long skew);
  PLOTCORE_STATUS UpdateProbeAxisStart(uint8_t group);
  PLOTCORE_STATUS UpdateProbeAxisZoomableState();
  PLOTCORE_STATUS UpdateCoderToProbeLinks(uint8_t group);

  // Scan sets.
  PLOTCORE_STATUS SetCalibrationScanQuantity(uint32_t type, uint32_t quantity);
  // Accepts 1 to kMaximumSScans. Shrinking deletes scans from the end, so pointers obtained from
  // GetSScanPointer may then be dead.
  PLOTCORE_STATUS SetSScanQuantity(uint32_t quantity);
  // Zero is refused, so once groups exist there is at least one, and code that computes the last
  // group as quantity minus one depends on that.
  PLOTCORE_STATUS SetGroupQuantity(uint8_t quantity);

  // Calibration operations.
  PLOTCORE_STATUS UpdateCalibrationSignals(uint32_t scanPosition, uint32_t indexPosition);
  PLOTCORE_STATUS SetCalibrationAmplitudePeakReference(double reference, double tolerance);
  PLOTCORE_STATUS SetCalibrationAmplitudePeakPositionReference(double reference, double tolerance);
  PLOTCORE_STATUS ShowCalibrationAmplitudePeakReference(bool shown);
  PLOTCORE_STATUS ShowCalibrationAmplitudePeakPositionReference(bool shown);
  PLOTCORE_STATUS SetCalibrationAmplitudePeakScanTitle(int32_t kind);
  PLOTCORE_STATUS UpdateCalibrationUSoundAxisSoundPath(uint8_t group);

  // S-scan operations. `count` is the number of 16-bit pixels in `image`, `width` and `height`
  // its size; each must match the data zone of the S-scan that draws it.
  PLOTCORE_STATUS UpdateSScanSignal(uint16_t* image, size_t count, uint32_t width, uint32_t height,
                                    const uint8_t& group);
  PLOTCORE_STATUS UpdateContextCursorFromDSP(uint8_t group);
  PLOTCORE_STATUS UpdateSScanRotatingCursorLockedState(uint8_t group);
  PLOTCORE_STATUS SetSScanInterpolation(uint8_t group, bool interpolate);
  PLOTCORE_STATUS UpdateSScanAxis(uint8_t group);
  // Returns kPlotcoreUnchanged when the group has no active S-scan with a viewport, so nothing was
  // sent to the DSP.
  PLOTCORE_STATUS SendSScanDefineToDsp(uint8_t group);
  PLOTCORE_STATUS UpdateMultipleSScanLayout();

  // Handlers of the container's events, in the order they are subscribed.
  void OnSetGroupQuantity(long quantity, long);
  void OnCurrentGroupChange(long group, long);
  // The context is packed: the low 16 bits are the first index and the high 16 bits the second.
  void OnCurrentContextChange(long group, long context);
  void OnContextQuantityChange(long group, long quantity);
  void OnFirstContextIndexChange(long group, long context);
  // The new state comes in the second argument; the first is ignored.
  void OnUpdateStateChange(long, long state);
  // This and OnScanIndexChange act in the analysis state alone, while OnCoderPositionChange acts
  // outside it, so one source at a time moves the coder position.
  void OnIndexIndexChange(long, double value);
  void OnScanIndexChange(long, double value);
  void OnColorSchemeChange(long index, long set);
  void OnSoundPathChange(eSoundPath path, uint8_t group);
  void OnBeamAndWedgeDelayChange(const SBeamAndWedgeDelayInfo* info, int32_t);
  void OnInspectionTypeChange(uint32_t type, int32_t);
  void OnScanAxisPositioningChange(uint32_t positioning, int32_t);
  void OnIndexAxisPositioningChange(uint32_t positioning, int32_t);
  void OnIndexOffsetChange(uint8_t group, double offset);
  void OnScanOffsetChange(uint8_t group, double offset);
  void OnCoderXResolutionChange(uint8_t group, double resolution);
  void OnCoderYResolutionChange(uint8_t group, double resolution);
  void OnCoderPositionChange(OBJ_POINT position, int32_t);
  void OnSkewAngleChangeChange(uint8_t group, double angle);
  void OnScanningModeChange(uint8_t group, int32_t);
  void OnUpdatePATOFDLayoutShown(bool shown, int32_t);
  void OnUpdateCalibrationLimits(uint32_t, int32_t);
  void OnCalibrationScansAxis(uint32_t, int32_t);
  void OnUpdateSScanAxis(uint8_t group, int32_t);
  void OnDSPSScanParamChange(uint8_t group, int32_t);
  void OnUpdateSScanPolarLimits(uint32_t, int32_t);
  void OnMultipleSScanShown(bool shown, int32_t);
  // Layout handlers.
  void OnCalibrationLayoutApplied(long, long) {}
  void OnSScanLayoutApplied(long, long);
  void OnMultipleSScanLayoutApplied(long, long);
  void OnMultipleSScanLayoutUnApplied(long, long);

 protected:
  // How an S-scan is entered into and taken out of the container's lists.
  virtual PLOTCORE_STATUS RegisterSScan(CGSScan* scan, unsigned long scanTypeId);
  virtual PLOTCORE_STATUS UnregisterSScan(CGSScan* scan);

 private:
  PLOTCORE_STATUS InitGroupAxes(uint8_t group);
  PLOTCORE_STATUS PrepareScan(CGScanPA& scan, UINT windowId, const std::u16string& name);
  PLOTCORE_STATUS AddScansToLayout(uint32_t index);
  PLOTCORE_STATUS UpdateSScanAxisWithMessages(uint8_t group);
  PLOTCORE_STATUS UpdateSScanCurrentGroupAndContext();
  PLOTCORE_STATUS SetCurrentGroupToSScan(uint32_t index, uint8_t group);
  PLOTCORE_STATUS UpdateSScanCurrentContext(uint8_t group);
  PLOTCORE_STATUS UpdateSScanFirstAndLastContextIndexs(uint8_t group);
  PLOTCORE_STATUS UpdateSScanSecondToDistanceMultiplicator(uint8_t group);
  PLOTCORE_STATUS UpdateSScanInterpolation(uint8_t group);
  PLOTCORE_STATUS UpdateCalibrationCurrentGroupAndContext();
  PLOTCORE_STATUS UpdateCalibrationCurrentContext(uint8_t group);
  PLOTCORE_STATUS UpdateCalibAxis();
  PLOTCORE_STATUS UpdateCalibrationStartRange();
  PLOTCORE_STATUS UpdateCoderPositions(double scan, double index);
  PLOTCORE_STATUS CreateMultipleSScanLayoutTitleBar(bool create);
  void ShowMultipleSScanLayoutTitleBar(bool shown);
  void UpdateTitleBarColumns();
  PLOTCORE_STATUS UpdateSScansBorderLineStyle();
  PLOTCORE_STATUS UpdateSScanCurrentGroupIndicator();
  // The flag must be m_multipleShown or m_patofdShown itself, because the updates that follow read
  // those members.
  void OnLayoutShownChange(bool& flag, bool shown);
  // Stores a value of a group's record and places the probe axis again; false when unchanged or
  // the group is out of range (reported).
  bool ChangeGroupValue(uint8_t group, double SPAGroupInformation::*field, double value, bool tolerant);
  void SetInspectionAndPositioning(EGdiInspectionType type, EGdiAxisPositioning scan, EGdiAxisPositioning index);
  void ShowSScanDecorations(CGSScan& scan, bool cursorBoxes);
  void Subscribe(bool subscribe);
  LRESULT SendToContainer(UINT message, WPARAM wParam, LPARAM lParam);
  // Indexes m_groups without a test, so the caller must have checked the group.
  SContextIndexs LastContext(uint8_t group) const;
  // Callers dereference the entries without a null test, so the list must hold no empty slots;
  // activeOnly narrows it to active scans.
  std::vector<CGSScan*> SScansOf(uint8_t group, bool activeOnly) const;
  std::vector<CGCalibScan*> CalibrationScansOf(uint8_t group) const;
  CAxis* ContainerAxis(uint32_t id) const;
  bool ValidGroup(uint8_t group) const { return group < m_groups.size(); }
  uint32_t SchemeEntry() const;
  std::u16string Text(UINT id) const;

  CGViewScansUT* m_utContainer = nullptr;
  HINSTANCE m_module = nullptr;
  bool m_moduleLoaded = false;
  bool m_subscribed = false;
  std::u16string m_probeIndexName, m_probeSScanName, m_amplitudeName, m_soundSpeedName, m_usoundName;
  // Indexed by group number; its size is what ValidGroup tests against.
  std::vector<SPAGroupInformation> m_groups;
  // Stays below the number of groups: SetGroupQuantity moves it to the last remaining group before
  // records are dropped.
  uint8_t m_currentGroup = 0;
  ePlotcore_Update_State m_updateState = ePlotcore_Update_Acquisition;
  EGdiInspectionType m_inspectionType = eGdiOneLineScan;
  EGdiAxisPositioning m_scanPositioning = eGdiPositioningTime;
  EGdiAxisPositioning m_indexPositioning = eGdiPositioningOff;
  // SchemeEntry limits it to 0 or 1. The defaults, set 1 with index 0, select entry 2 of the
  // colour tables.
  int32_t m_schemeSet = 1;
  uint8_t m_schemeIndex = 0;
  bool m_dataCursorMoving = false;
  bool m_multipleShown = false;
  bool m_patofdShown = false;
  // Tells that the layout itself is in force. While it is true, OnMultipleSScanShown keeps
  // m_multipleShown true even when the event says false.
  bool m_multipleLayoutApplied = false;
  CZoomManager* m_zoomManager = nullptr;
  // First window id of each scan type; scan number i gets the base plus i.
  unsigned long m_scanIdBase[3] = {0, 0, 0};
  // The component owns these scans, while the container, the layout and m_sscanAccess hold plain
  // pointers to them. m_sscanIds runs parallel, and a slot is null if its creation failed.
  std::vector<CGSScan*> m_sscans;
  std::vector<unsigned long> m_sscanIds;
  std::vector<CGCalibScan*> m_calibrationScans[2];
  std::vector<unsigned long> m_calibrationIds[2];
  unsigned long m_scanTypeIds[3] = {0, 0, 0};
  unsigned long m_layoutIds[3] = {0, 0, 0};
  CGdiLayout* m_layouts[3] = {nullptr, nullptr, nullptr};
  // Owned here and present only while the multiple S-scan layout holds two or more scans, so it
  // can be null at other times.
  CGTitle* m_titleBar = nullptr;
  CICalibrationScanAccess m_calibrationAccess;
  CISScanAccess m_sscanAccess;
  // Enabled for a group only on the true-depth sound path, and rebuilt for all groups when their
  // number changes.
  CAxisObjectLink m_links;
  // Passed to calibration scans and S-scans alike, whereas m_cscanProcessor goes to the
  // calibration scans alone.
  CAScanDataProcessorUltrasound* m_ascanProcessor;
  CCScanDataProcessorUltrasound* m_cscanProcessor;
};
