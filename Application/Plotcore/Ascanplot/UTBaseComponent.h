// The A-scan component of an ultrasound scans container: one A-scan window per group (one to
// eight), its own amplitude axis beside three container axes, the A-scan layout and the multiple
// A-scan layout, and one record of A-scan settings per group. It follows the container through
// its change events and passes each group's settings on to the group's A-scans and to the DSP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Plotcore/Ascanplot/GAScan.h"
#include "Application/Plotcore/GraphicComponent.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"

// Pointers are all that this header needs of these types, so declarations are enough here.
// CCScanDataProcessorUltrasound, used further down, is a different type: its nested eGate needs
// the full definition, which has to come in through the includes above.
class CAScanDataProcessorUltrasound;
class CGdiLayout;
class CGTitle;
class CGViewScansUT;

// What the component last gave the A-scans of one group.
struct SAScanGroupInformation {
  // These defaults are what a group reads as until something is stored for it: no projection, not
  // rectified, half path, no source and no envelope. A COLORREF of 0 is black, so an unset signal
  // colour can't be told from a chosen black.
  bool projection = false;
  bool rectified = false;
  eSoundPath soundPath = eHalfPath;
  SContextIndexs context;
  COLORREF signalColor = 0;
  double contextGain = 0.0;
  CGAScan::EGdiAScanSource source = CGAScan::eSourceNone;
  CGAScan::eAppearanceType appearance = CGAScan::eAppearance0;
  CGAScan::eOverlay overlay = CGAScan::eOverlayNone;
  CGAScan::eEnvelopeType envelope = CGAScan::eNoEnvelope;
  // Three slots, so an index has to stay within 0 to 2. SetAScanOverlayTextType names the box with
  // an eOverlay value, which the type itself doesn't limit to that range.
  CGAScan::eOverlayTextType textTypes[3] = {CGAScan::eTextEmpty, CGAScan::eTextEmpty, CGAScan::eTextEmpty};
};

class CUTBaseComponent : public CGraphicComponent {
 public:
  // The values run from 0 to 3 without a gap, and GetAxisQuantity reports kAxisQuantity to the
  // base class. Adding an axis means raising that constant as well, or code that loops up to the
  // quantity stops before the new one.
  enum eAxisIndex : uint32_t { eAmplitudeAxis = 0, eUSoundAxis = 1, eUSoundAxis2 = 2, eAmplitudePaletteAxis = 3 };
  static constexpr unsigned long kAxisQuantity = 4;
  // Group numbers and counts travel as uint8_t. With at most eight groups, the narrowing cast in
  // GetGroupQuantity loses nothing.
  static constexpr uint32_t kMaximumAScans = 8;
  // Messages to the container window and to the view.
  static constexpr UINT kReapplyLayoutMessage = plotcore_msg::kReapplyLayout;
  static constexpr UINT kSendGroupInformationMessage = plotcore_msg::kResendGroupInformation;
  static constexpr UINT kResendAScanDefinitionMessage = plotcore_msg::kAScanDefinition;
  static constexpr UINT kTitleDoubleClickMessage = plotcore_msg::kTitleDoubleClick;
  static constexpr UINT kOwnerRelayMessage = plotcore_msg::kMuteOwnerMessages;
  static constexpr UINT kShowLayoutMessage = plotcore_msg::kOwnerShowLayout;
  // Hold and restore are both non-zero, so a receiver has to compare wParam with these values;
  // testing it as a true or false flag would treat the two alike.
  static constexpr WPARAM kOwnerRelayHold = 1;
  static constexpr WPARAM kOwnerRelayRestore = 3;
  static constexpr uint32_t kGateLevelMessage = plotcore_msg::kGatePosition;

  CUTBaseComponent(const unsigned long& componentId, CAScanDataProcessorUltrasound* processor);
  ~CUTBaseComponent() override;

  PLOTCORE_STATUS Initialise(CGViewScans* container, CWnd* receiver, const CGWndObject::eWindowType& type,
                             CViewportManager* manager, const unsigned long& id1, const unsigned long& id2,
                             const unsigned long& id3, const unsigned long& id4, const unsigned long& id5,
                             const unsigned long& id6, const unsigned long& id7, const unsigned long& id8) override;
  // Differs from the override above only in the container's type. A call that passes a
  // CGViewScansUT pointer on this class picks this overload, while a call made through the base
  // class interface lands in the override.
  PLOTCORE_STATUS Initialise(CGViewScansUT* container, CWnd* receiver, const CGWndObject::eWindowType& type,
                             CViewportManager* manager, const unsigned long& id1, const unsigned long& id2,
                             const unsigned long& id3, const unsigned long& id4, const unsigned long& id5,
                             const unsigned long& id6, const unsigned long& id7, const unsigned long& id8);
  PLOTCORE_STATUS Uninitialise() override;
  // In these three lookups the answer comes back through the last reference and the return value
  // carries only the status, so check the status before using the id.
  PLOTCORE_STATUS GetScanIDFromScanIndex(const unsigned long& scanTypeId, const unsigned long& index,
                                         unsigned long& scanWindowId) override;
  PLOTCORE_STATUS GetScanTypeIDFromScanTypeIndex(const unsigned long& index, unsigned long& id) override;
  PLOTCORE_STATUS GetLayoutIDFromLayoutIndex(const unsigned long& index, unsigned long& id) override;
  PLOTCORE_STATUS CreateAxis() override;
  PLOTCORE_STATUS CreateScans() override;
  PLOTCORE_STATUS CreateLayouts() override;
  PLOTCORE_STATUS InitAxis() override;
  // There is no work for this step or the next one in this component. Returning kPlotcoreUnchanged
  // tells the caller that nothing was altered, which is a different answer from a failure.
  PLOTCORE_STATUS InitAxisLink() override { return kPlotcoreUnchanged; }
  PLOTCORE_STATUS InitScans() override { return kPlotcoreUnchanged; }
  bool IsValidComponentLayout(const unsigned long& layoutId) override;
  PLOTCORE_STATUS HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  unsigned long GetAxisQuantity() const override { return kAxisQuantity; }
  virtual PLOTCORE_STATUS SetCurveColor(const eCurveType& type, const uint8_t& group, uint32_t color);

  // Only the argument separates this from the InitAxis override above: leaving out the group still
  // compiles, but runs the other function.
  PLOTCORE_STATUS InitAxis(uint8_t group);
  CAxis* GetAxisPointer(const eAxisIndex& index) const;

  // The A-scan set.
  uint32_t GetAScanQuantity() const { return static_cast<uint32_t>(m_ascans.size()); }
  // The index counts A-scan windows from 0 to GetAScanQuantity() - 1 and is not a group number.
  // Use GetAScanGroupIndex to get from a window to its group before calling the methods that take
  // a group.
  PLOTCORE_STATUS GetAScanPointer(uint32_t index, CGAScan*& ascan) const;
  PLOTCORE_STATUS GetAScanGroupIndex(uint32_t index, uint8_t& group) const;
  PLOTCORE_STATUS GetAScanID(const uint8_t& group, unsigned long& windowId) const;
  PLOTCORE_STATUS IsAnAScanAxis(uint32_t axisId, const uint8_t& group, bool& uses) const;
  PLOTCORE_STATUS IsAScanVisible(const uint8_t& group, bool& visible) const;
  PLOTCORE_STATUS IsAScanZoomed(const uint8_t& group, bool& zoomed) const;
  // Reports the shown flag only. Whether the multiple layout has been applied is held separately
  // in m_multipleLayoutApplied and may differ.
  bool GetIsMultipleAScanCurrentlyShown() const { return m_multipleShown; }
  // Stores the flag and does nothing else: the axes stay as they are until an axis update runs.
  void SetAScanRotatedFlag(bool turned) { m_turned = turned; }
  // With three groups, 0 to 2 give a record and 3 gives null. The pointer leads into the m_groups
  // vector, so don't keep it across a change of the group quantity: a resize can move or remove
  // the record.
  const SAScanGroupInformation* GetGroupInformation(uint8_t group) const {
    return group < m_groups.size() ? &m_groups[group] : nullptr;
  }
  // Null has two meanings here: an index above 1, or a layout that isn't set, since both slots
  // start out null. The limit of 2 must follow the size of m_layouts.
  CGdiLayout* GetLayout(uint32_t index) const { return index < 2 ? m_layouts[index] : nullptr; }
  uint8_t GetCurrentGroup() const { return m_currentGroup; }

  // Stored group settings.
  PLOTCORE_STATUS SetAScanEnvelope(const CGAScan::eEnvelopeType& envelope, const uint8_t& group);
  PLOTCORE_STATUS SetAScanSource(const CGAScan::EGdiAScanSource& source, const uint8_t& group);
  PLOTCORE_STATUS SetAScanAppearance(const CGAScan::eAppearanceType& appearance, const uint8_t& group);
  PLOTCORE_STATUS SetAScanOverlay(const CGAScan::eOverlay& overlay, const uint8_t& group);
  PLOTCORE_STATUS SetAScanOverlayTextType(const uint8_t& group, const CGAScan::eOverlay& box,
                                          const CGAScan::eOverlayTextType& type);
  // The group comes first here, unlike in the envelope, source, appearance and overlay setters.
  // Both arguments convert implicitly, so a swapped call such as SetContextGain(6.5, 1) compiles
  // and means group 6 with a gain of 1.0.
  PLOTCORE_STATUS SetContextGain(const uint8_t& group, const double& gain);
  PLOTCORE_STATUS GetAScanEnvelope(CGAScan::eEnvelopeType& envelope, const uint8_t& group) const;
  // Writes through a pointer where the three getters beside it use a reference, so the caller has
  // to pass the address of a real variable.
  PLOTCORE_STATUS GetAScanSource(const uint8_t& group, CGAScan::EGdiAScanSource* source) const;
  PLOTCORE_STATUS GetAScanAppearance(const uint8_t& group, CGAScan::eAppearanceType& appearance) const;
  PLOTCORE_STATUS GetAScanOverlay(const uint8_t& group, CGAScan::eOverlay& overlay) const;

  // Pass-through operations.
  // `count` is the number of 16-bit pixels in `buffer`; it must match each A-scan's data zone.
  PLOTCORE_STATUS UpdateAScanSignal(uint16_t* buffer, size_t count, const uint8_t& group);
  PLOTCORE_STATUS ShowAScanCurve(const eCurveType& type, const bool& shown, const uint8_t& group);
  PLOTCORE_STATUS ShowAScanOvelrayTextBox(const CGAScan::eOverlay& box, const uint8_t& group, const bool& shown);
  PLOTCORE_STATUS SetAScanDisplaySizingCurves(const bool& shown, const uint8_t& group);
  PLOTCORE_STATUS UpdateAScanReferenceCurve(const uint8_t& group, uint16_t context);
  PLOTCORE_STATUS SetSizingCurveEditionState(const uint8_t& group, const bool& edition);
  // The x and y arrays are read as pairs, so each must hold at least `count` values.
  PLOTCORE_STATUS SetSizingCurve(uint32_t count, double* x, double* y, const CGAScan::ESizingCurveType& type,
                                 const double& step, const uint8_t& group, const bool& showPoints);
  PLOTCORE_STATUS SetSizingCurvePointColor(uint32_t point, const uint8_t& group);
  PLOTCORE_STATUS ClearSizingCurve(const uint8_t& group);
  PLOTCORE_STATUS SetSizingCurveMaxGain(const double& gain, const bool& enabled, const uint8_t& group);
  PLOTCORE_STATUS SetSizingCurveColor(uint32_t color, const uint8_t& group);
  PLOTCORE_STATUS SetSizingCurveSynchroOnI(const bool& synchro, const uint8_t& group);
  PLOTCORE_STATUS ShowReferenceAndTolerance(const uint8_t& group, const CGAScan::EToleranceIndicatorIndex& indicator,
                                            const bool& shown);
  // This and the next method return nothing, so a caller can't learn from them whether the group
  // was accepted.
  void SetAScanReadingValue(const uint8_t& group, const CGAScan::ECursorReading& reading, const std::u16string& text);
  void SetAScanDataSource(const EGDIDataCursorLinkState& state, const uint8_t& group);
  PLOTCORE_STATUS SetCalibrationAmplitudePeakReference(const uint8_t& group, double reference, double tolerance);
  PLOTCORE_STATUS SetCalibrationAmplitudePeakPositionReference(const uint8_t& group,
                                                               const CGAScan::EToleranceIndicatorIndex& indicator,
                                                               double value);

  // Gate levels on the amplitude axis.
  PLOTCORE_STATUS GetGateLevel(const CCScanDataProcessorUltrasound::eGate& gate, double& level,
                               const uint8_t& group) const;
  PLOTCORE_STATUS SetGateLevel(const CCScanDataProcessorUltrasound::eGate& gate, const double& level,
                               const uint8_t& group);

  // The DSP's definition and colours of the group's A-scans.
  PLOTCORE_STATUS SendAScanDefineToDsp(const uint8_t& group);
  void UpdateDSPColors(const uint8_t& group);

  // Handlers of the container's events.
  void OnSetGroupQuantity(long quantity, long);
  void OnCurrentGroupChange(long group, long);
  void OnCurrentContextChange(long group, long context);
  void OnColorSchemeChange(long index, long set);
  void OnSetRectificationChange(bool rectified, uint8_t group);
  // Group and curve type share the first argument and have to be separated before SetCurveColor
  // can be called, as that takes them one by one.
  void OnCurveColorChange(uint32_t groupAndType, uint32_t color);
  void OnSoundPathChange(eSoundPath path, uint8_t group);
  void OnDSPAScanParamChange(uint8_t group, int32_t);
  // Carries no group, unlike the projection event below: m_turned is one flag for the whole
  // component.
  void OnUpdateAScanAxis(bool turned, int32_t);
  void OnUpdateAScanProjection(uint8_t group, bool projection);
  void OnUpdateMultipleAScanShown(bool shown, int32_t);
  void OnUpdatePATOFDLayoutShown(bool shown, int32_t);
  void OnAScanOnlyLayoutApplied(long, long);
  void OnMultipleAScanLayoutApplied(long, long);
  void OnMultipleAScanLayoutUnApplied(long, long);

  // Where A-scan `index` of `count` sits in the multiple A-scan layout: one column below four,
  // two from four on; the whole area for an index, count or maximum out of range.
  static SQuadRect CalculateMultipleGroupLayoutScansPosition(uint32_t index, uint32_t count, uint32_t maximum);
  CGTitle* GetMultipleAScanLayoutTitleBar() const { return m_titleBar; }

  // The border marking the current group's A-scan among several.
  PLOTCORE_STATUS UpdateAScanCurrentGroupIndicator();

 protected:
  PLOTCORE_STATUS SetGroupQuantity(uint8_t quantity);
  PLOTCORE_STATUS SetAScanQuantity(uint32_t quantity);
  PLOTCORE_STATUS SetAScanCurrentGroup(uint32_t index, uint8_t group);
  PLOTCORE_STATUS ChangeCurrentGroup(uint8_t group);
  PLOTCORE_STATUS PushGroupRecord(CGAScan& ascan, uint8_t group);
  // The size of m_groups is the group quantity; there is no separate counter to keep in step.
  uint8_t GetGroupQuantity() const { return static_cast<uint8_t>(m_groups.size()); }
  PLOTCORE_STATUS SetUSoundPath(const uint8_t& group, const eSoundPath& path);
  PLOTCORE_STATUS SetDataRectified(const bool& rectified, const uint8_t& group);
  PLOTCORE_STATUS UpdateAScanAxis();
  PLOTCORE_STATUS UpdateMultipleAScanLayout();
  PLOTCORE_STATUS SetMultipleAScanShowFlag(bool shown);
  PLOTCORE_STATUS CreateMultipleAScanLayoutTitleBar(bool create);
  void ShowMultipleAScanLayoutTitleBar(bool shown);
  PLOTCORE_STATUS UpdateAScanTextRectangleState();
  // A-scan 0's border style, given while the container holds its redraws; true when it changed.
  bool SetFirstAScanBorderStyle(CGScan::eBorderStyle style);
  void ResendActiveAScanDefinitions();
  // This and the five methods after it receive only a group, not a value. The new value must
  // therefore be in the group's record before the call, or the old one is used again.
  PLOTCORE_STATUS UpdateAScanContextGain(uint8_t group);
  PLOTCORE_STATUS UpdateAScanSource(uint8_t group);
  PLOTCORE_STATUS UpdateAScanApearance(uint8_t group);
  PLOTCORE_STATUS UpdateAScanOverlay(uint8_t group);
  PLOTCORE_STATUS UpdateAScanTextBoxType(uint8_t group);
  PLOTCORE_STATUS UpdateAScanEnvelope(uint8_t group);
  // How an A-scan is entered into and taken out of the container's lists.
  virtual PLOTCORE_STATUS RegisterAScan(CGAScan* ascan);
  virtual PLOTCORE_STATUS UnregisterAScan(CGAScan* ascan);
  LRESULT SendToContainer(UINT message, WPARAM wParam, LPARAM lParam);
  bool ValidGroup(uint8_t group) const { return group < m_groups.size(); }
  // Returns a list of its own, so a loop over it survives changes to m_ascans. The pointers are
  // still shared, though, and one whose A-scan is destroyed meanwhile must not be used.
  std::vector<CGAScan*> AScansOf(uint8_t group, bool activeOnly) const;
  void Subscribe(bool subscribe);

  CGViewScansUT* m_utContainer = nullptr;
  // Holds plain pointers: clearing or shrinking the vector destroys no A-scan.
  std::vector<CGAScan*> m_ascans;
  std::vector<unsigned long> m_ascanIds;
  unsigned long m_scanTypeId = 0;
  unsigned long m_layoutIds[2] = {0, 0};
  CGdiLayout* m_layouts[2] = {nullptr, nullptr};
  CGTitle* m_titleBar = nullptr;
  uint8_t m_currentGroup = 0;
  HINSTANCE m_module = nullptr;
  // Kept beside the handle because an HINSTANCE alone doesn't tell whether it came from a load
  // that has to be matched by a release.
  bool m_moduleLoaded = false;
  bool m_turned = false;
  int32_t m_schemeSet = 1;
  uint8_t m_schemeIndex = 0;
  bool m_multipleShown = false;
  bool m_patofdShown = false;
  bool m_multipleLayoutApplied = false;
  bool m_subscribed = false;
  std::u16string m_amplitudeName;
  // The one pointer here without a default value, so any constructor added later must set it.
  CAScanDataProcessorUltrasound* m_processor;
  std::vector<SAScanGroupInformation> m_groups;
};
