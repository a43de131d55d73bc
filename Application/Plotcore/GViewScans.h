// The window that holds the scans of one view of the instrument with the axes they show, the
// graphic components and layouts that populate it, the zoom manager and the notification object
// of its axes. A scan library derives the container of its own display and supplies the
// creation steps and the palettes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Plotcore/AxisMessageInfo.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/GWndObject.h"
#include "Application/Plotcore/LUTPool.h"
#include "Application/Plotcore/Notification.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Plotcore/QuadRect.h"

// Forward declarations are enough for the pointers below, but code that dereferences them needs
// the full headers. The unique_ptr to CZoomManager has a stricter need: the constructor and
// destructor must be compiled where CZoomManager is complete, so both are declared here without a
// body.
class CAxis;
class CDIBSectionLite;
class CGdiLayout;
class CGraphicComponent;
class CPalette;
class CZoomManager;

// Abstract container that keeps scans, axes, components and layouts as lists of heap records and
// holds the state they share: groups with their contexts, current scan and index position, colour
// scheme, muting flags and lookup tables. Clients change that state through the setters and can
// follow it through the event pointers. Zoom and cursor updates arrive as axis message records and
// go on to the scans or to the owner window. The unique_ptr members make the class non-copyable. A
// derived class must implement the pure virtual creation, link and palette steps before it can be
// instantiated.
class CGViewScans : public CGWndObject {
 public:
  // Pairs a scan with its ownership flag. The flag starts at 0, so a record counts as holding
  // somebody else's scan until the flag is set explicitly.
  struct SScanOwner {
    CGScan* scan = nullptr;
    uint8_t owned = 0;
  };
  using Event = CMultiCastEvent<long, long>;
  using PositionEvent = CMultiCastEvent<long, double>;

  // Colours by colour-scheme set times two plus scheme index.
  static constexpr COLORREF kBackgroundColors[4] = {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF};
  static constexpr COLORREF kSecondDataZoneColors[4] = {0x646464, 0xC8C8C8, 0x646464, 0xC8C8C8};
  // COLORREF stores its bytes as 0x00BBGGRR, so 0x9BC175 means red 75, green C1, blue 9B in hex.
  // Set 0 therefore has green borders and set 1, with 0xC19B75, blue ones. Set 1 with index 0
  // reads entry 1 * 2 + 0 = 2.
  static constexpr COLORREF kBorderColors[4] = {0x9BC175, 0x9BC175, 0xC19B75, 0xC19B75};
  // The title bars laid over several scans: their window and text colours.
  static constexpr COLORREF kTitleBarColors[4] = {0x739E47, 0xDAFAC3, 0x9E7347, 0xFADAC3};
  // Pairs entry by entry with the title bar colours: index 0 puts white text on the darker bar,
  // index 1 black text on the pale one. Change both tables together to keep the text readable.
  static constexpr COLORREF kTitleBarTextColors[4] = {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000};

  CGViewScans();
  // The record lists hold raw pointers, so destroying the vectors releases only the pointer
  // storage; records and owned objects need an explicit release. Members are destroyed in reverse
  // order of declaration: the notification object goes before the lookup table pool, the pool
  // before the zoom manager, and the events after all three.
  ~CGViewScans() override;

  using CGWndObject::Create;
  // The using declaration above keeps the base class's other Create overloads visible; without it
  // this override would hide them from callers of this class.
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  PLOTCORE_STATUS SizeChanged() override;

  // Registration.
  virtual PLOTCORE_STATUS AddScan(CGScan* scan, bool update);
  virtual PLOTCORE_STATUS AddScanOwner(SScanOwner* record, bool update);
  virtual PLOTCORE_STATUS RemoveScan(CGScan* scan);
  PLOTCORE_STATUS RemoveAtScan(size_t index);
  virtual PLOTCORE_STATUS ClearScans();
  size_t GetScansQuantity() const { return m_scans.size(); }
  // An index past the end gives nullptr instead of reading outside the list, so with three scans
  // index 3 is a valid question with a null answer. The result is the container's own record, not
  // a copy, and writing to it changes the container.
  SScanOwner* GetScan(size_t index) const { return index < m_scans.size() ? m_scans[index] : nullptr; }
  PLOTCORE_STATUS AddAxis(CAxis* axis);
  PLOTCORE_STATUS RemoveAxis(CAxis* axis);
  virtual CAxis* GetAxisPtr(uint32_t axisId) const;
  PLOTCORE_STATUS AddGraphicComponent(CGraphicComponent* component);
  PLOTCORE_STATUS RemoveGraphicComponent(CGraphicComponent* component);
  PLOTCORE_STATUS AddLayout(CGdiLayout* layout);
  PLOTCORE_STATUS RemoveLayout(CGdiLayout* layout);
  CZoomManager* GetZoomManagerPtr() const { return m_zoomManager.get(); }
  CNotification* GetNotificationPointer() const { return m_notification.get(); }
  // The lookup tables every scan of the container shares.
  TLUTPool<int16_t>* GetSHORTLUTPool() { return &m_lutPool; }

  // Placement and display.
  virtual PLOTCORE_STATUS SetLayout(uint32_t layoutId);
  uint32_t GetLayout() const { return m_layoutId; }
  virtual PLOTCORE_STATUS RecalcLayout();
  virtual PLOTCORE_STATUS UpdateLayout();
  virtual void AdjustViewportID();
  PLOTCORE_STATUS GetFormatedRect(const SQuadRect& quad, RECT& rect) const;
  virtual PLOTCORE_STATUS ShowGDI(bool show);
  uint8_t GetHideCounter() const { return m_hideCounter; }
  // Hands out the two message states by reference, and EndGDIInit takes them by value. Keep the
  // pair from one Begin call in local variables and give the same pair to the matching End, so
  // that nested sections do not mix up their states.
  PLOTCORE_STATUS BeginGDIInit(bool& ownerActive, bool& rulerActive);
  PLOTCORE_STATUS EndGDIInit(bool ownerActive, bool rulerActive);
  void SetFullScreenFlagState(bool flag) { m_fullScreen = flag; }
  virtual PLOTCORE_STATUS GetScreenShot(CDIBSectionLite* image, const POINT& origin);
  virtual PLOTCORE_STATUS SetColorScheme(int32_t set, uint8_t index);
  int32_t GetColorSchemeSet() const { return m_schemeSet; }
  uint8_t GetColorSchemeIndex() const { return m_schemeIndex; }
  virtual PLOTCORE_STATUS SetGridColor(long color);
  virtual PLOTCORE_STATUS GetGridColor(long& color);
  // The background a ruler of that axis shows in that group.
  virtual PLOTCORE_STATUS GetRulerColor(uint32_t axisId, uint8_t group, COLORREF& color);
  virtual PLOTCORE_STATUS UpdatePaletteFromAxisType(CGScan* scan);
  virtual PLOTCORE_STATUS UpdateTitlesUnit(uint32_t axisId);
  virtual PLOTCORE_STATUS IsCursorMouseInputLocked(uint32_t cursorId, CGScan::eCursorType type, int* locked);
  virtual PLOTCORE_STATUS LockCursorMouseInput(uint32_t cursorId, CGScan::eCursorType type, int lock);
  PLOTCORE_STATUS ForceCursorsTextBoxAlignment();
  virtual PLOTCORE_STATUS ClearScreen() = 0;
  virtual PLOTCORE_STATUS SetPaletteEntries() = 0;
  virtual PLOTCORE_STATUS SetSpecialColors() = 0;

  // Overlay window behind the scans.
  virtual PLOTCORE_STATUS CreateOverlayWindow();
  virtual PLOTCORE_STATUS InitOverlayWindow();
  virtual PLOTCORE_STATUS AdjustVIPZoom();
  virtual SIZE GetOverlayWindowSizeFromCurrentGDISize();
  virtual RECT GetOverlayWindowRectFromCurrentGDISize();

  // Messages, notifications and muting.
  bool IsOutMessagesActive() const { return !m_ownerMuted; }
  // The stored flag has the opposite sense of the argument: active = true clears m_ownerMuted.
  // Owner and ruler messages have separate flags, so switching one leaves the other as it was.
  void ActivateOutMessages(bool active) { m_ownerMuted = !active; }
  bool IsOutRulerMessagesActive() const { return !m_rulerMuted; }
  void ActivateOutRulerMessages(bool active) { m_rulerMuted = !active; }
  bool GetLayoutUpdateLockedState() const { return m_layoutLocked; }
  // The lock and the layout request are two separate flags. ClearLayoutUpdateInterception resets
  // just the request, so a derived class can acknowledge it while the lock stays in place.
  void SetLayoutUpdateLockedState(bool locked);
  bool IsLayoutUpdateMessagesIntercepted() const { return m_layoutRequested; }
  virtual void OnAxisChange(CNotification::SNotification notification, long value);
  virtual PLOTCORE_STATUS OnCursorMovedByMouse(const CGScan::SPositionRecord* records, uint8_t count);
  virtual PLOTCORE_STATUS UpdateZoomCompleteEvent(const SAxisMessageInfo* first, const SAxisMessageInfo* second);
  virtual PLOTCORE_STATUS UpdateRulerZoombars(const SAxisMessageInfo* info, uint32_t mask);
  virtual PLOTCORE_STATUS UpdateReferenceCursors(const SAxisMessageInfo* info, int32_t cause);
  virtual PLOTCORE_STATUS UpdateMeasureCursors(const SAxisMessageInfo* info, int32_t cause);
  virtual PLOTCORE_STATUS UpdateDataCursors(const SAxisMessageInfo* info, int32_t cause);
  PLOTCORE_STATUS SetAllScansDSPZoomState(bool state, bool* previous);
  bool GetDSPZoomState() const { return m_dspZoomState; }
  uint32_t GetMouseInteractionState() const { return m_mouseState; }
  // Static, so the search depends only on its two arguments and works on a list that does not
  // belong to a container.
  static long FindAxisMessageInfo(const SAxisMessageInfo& info, const std::vector<SAxisMessageInfo>& list);
  // Returns a reference to the live list, not a snapshot. Iterators and element references taken
  // from it become invalid when the list grows past its capacity, so copy it before calling code
  // that may add entries.
  const std::vector<SAxisMessageInfo>& GetPendingZoomComplete() const { return m_pendingZoomComplete; }

  // Groups, contexts and positions.
  virtual PLOTCORE_STATUS SetGroupQty(uint8_t count);
  uint8_t GetGroupQty() const { return m_groupQty; }
  virtual PLOTCORE_STATUS SetCurrentGroup(uint8_t group, bool updateContexts);
  uint8_t GetCurrentGroup() const { return m_currentGroup; }
  virtual PLOTCORE_STATUS IsGroupVisible(uint8_t group, bool& visible);
  virtual PLOTCORE_STATUS GetCurrentlyShownGroupIndexs(bool* shown, uint8_t count);
  // The angles come without a length of their own, so their number has to follow from first and
  // last; the caller must supply an array that covers that range. SetContextNames differs in
  // taking an explicit count.
  virtual PLOTCORE_STATUS SetContextQty(SContextIndexs first, SContextIndexs last, const double* angles,
                                        uint8_t group);
  PLOTCORE_STATUS SetContextNames(const std::u16string* names, uint16_t count, uint8_t group);
  PLOTCORE_STATUS GetContextQty(uint8_t group, uint16_t& count) const;
  PLOTCORE_STATUS GetAllContextAngle(uint8_t group, const double*& angles) const;
  PLOTCORE_STATUS GetContextAngle(uint8_t group, uint16_t context, double& angle) const;
  PLOTCORE_STATUS GetContextName(uint8_t group, uint16_t context, std::u16string& name) const;
  PLOTCORE_STATUS GetContextFromAngle(double angle, uint8_t group, bool nearest, uint16_t& context) const;
  virtual PLOTCORE_STATUS SetCurrentContextIndex(SContextIndexs context, uint8_t group);
  PLOTCORE_STATUS GetCurrentContextIndex(uint8_t group, SContextIndexs& context) const;
  uint16_t GetTotalContextQty() const;
  virtual PLOTCORE_STATUS SetPointsQty(uint16_t count, uint8_t group);
  // The roles are swapped compared with the neighbouring getters: the quantity is the return value
  // and the status comes back through the reference. Check the status before using the number.
  uint16_t GetPointsQty(PLOTCORE_STATUS& status, uint8_t group) const;
  virtual PLOTCORE_STATUS ShowCursors(uint8_t group, bool show);
  virtual PLOTCORE_STATUS IsCursorsVisible(uint8_t group, bool& shown) const;
  virtual PLOTCORE_STATUS SendScanGroupInformations(CGScan* scan);
  virtual PLOTCORE_STATUS SendScanNonGroupInformations(CGScan* scan);
  virtual PLOTCORE_STATUS UpdateScansGroupIndex();
  virtual PLOTCORE_STATUS UpdateScansPointersToParentStructre();
  virtual PLOTCORE_STATUS SetCurrentScan(double position, bool notify);
  double GetCurrentScan() const { return m_currentScan; }
  virtual PLOTCORE_STATUS SetCurrentIndex(double position, bool notify);
  double GetCurrentIndex() const { return m_currentIndex; }
  virtual PLOTCORE_STATUS UpdateAllScanCurrentScan();
  virtual PLOTCORE_STATUS UpdateAllScanCurrentIndex();
  virtual PLOTCORE_STATUS SetUpdateState(ePlotcore_Update_State state);
  ePlotcore_Update_State GetUpdateState() const { return m_updateState; }
  virtual PLOTCORE_STATUS SetImperial(bool imperial, double factor);
  bool IsImperial() const { return m_imperial; }
  virtual PLOTCORE_STATUS SetPatchSize(double a, double b, double c, double d, uint32_t countA, uint32_t countB);
  virtual PLOTCORE_STATUS SetInspectionTypeAndPositioning(EGdiInspectionType type, EGdiAxisPositioning scanAxis,
                                                          EGdiAxisPositioning indexAxis);
  // The patch's scan cells (0) and index cells (1).
  uint32_t GetPatchCellQty(int direction) const { return direction == 0 ? m_patchCounts[0] : m_patchCounts[1]; }
  EGdiInspectionType GetInspectionType() const { return m_inspectionType; }
  EGdiAxisPositioning GetScanAxisPositioning() const { return m_scanPositioning; }
  EGdiAxisPositioning GetIndexAxisPositioning() const { return m_indexPositioning; }
  // Screen pixels to output pixels, horizontally and vertically; 1.0 after RecalcLayout.
  double GetScreenToOutputMultiplicatorX() const { return m_ratioX; }
  double GetScreenToOutputMultiplicatorY() const { return m_ratioY; }

  // The ten events, in member order.
  IMultiCastEvent<long, long>* GroupQtyChangeEvent;
  IMultiCastEvent<long, long>* CurrentGroupChangeEvent;
  IMultiCastEvent<long, long>* ContextQtyChangeEvent;
  IMultiCastEvent<long, long>* CurrentContextChangeEvent;
  IMultiCastEvent<long, long>* FirstContextChangeEvent;
  IMultiCastEvent<long, long>* UpdateStateChangeEvent;
  IMultiCastEvent<long, double>* CurrentIndexChangeEvent;
  IMultiCastEvent<long, double>* CurrentScanChangeEvent;
  IMultiCastEvent<long, long>* ColorSchemeChangeEvent;
  IMultiCastEvent<CNotification::SNotification, long>* AxisNotificationEvent;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;
  PLOTCORE_STATUS DrawBkgnd(CDrawingInterface& drawing) override;

  // What the derived container builds.
  virtual PLOTCORE_STATUS CreateAxis() = 0;
  virtual PLOTCORE_STATUS InitAxis(uint32_t axisId, uint8_t group) = 0;
  virtual PLOTCORE_STATUS SetPosQtyToAxis(uint32_t axisId, uint8_t group) = 0;
  virtual PLOTCORE_STATUS InitAxisLinks(uint8_t group) = 0;
  virtual PLOTCORE_STATUS RemoveAxisLinks(uint8_t group) = 0;
  virtual PLOTCORE_STATUS CreateScans() = 0;
  virtual PLOTCORE_STATUS InitScans(uint8_t group) = 0;
  virtual PLOTCORE_STATUS CreateLayouts() = 0;
  virtual PLOTCORE_STATUS AxisTypeToPaletteType(uint32_t axisId, uint8_t group, uint32_t& paletteType) = 0;

  virtual PLOTCORE_STATUS ResizeGroupInformationArrays(uint8_t count);
  virtual PLOTCORE_STATUS DefaultInitGroupInformationArrays(uint8_t first, uint8_t last);
  virtual PLOTCORE_STATUS ResizeAxisGroupArray(uint8_t count);
  PLOTCORE_STATUS UpdateScansCurrentContextIndexes(uint8_t group);

  // Owned records made by the derived container; owned axes likewise.
  PLOTCORE_STATUS AddOwnedAxis(CAxis* axis);
  PLOTCORE_STATUS SendToOwner(UINT message, WPARAM wParam, LPARAM lParam);
  void ClearLayoutUpdateInterception() { m_layoutRequested = false; }
  // Takes a reference to an array of exactly four colours, so a table of another length is
  // rejected by the compiler.
  COLORREF SchemeColor(const COLORREF (&table)[4]) const;

  struct SAxisRecord {
    CAxis* axis = nullptr;
    uint8_t owned = 0;
  };
  // Offers the same Present and Id pair as SLayoutRecord, which lets one template handle both
  // lists. Id is defined outside the header because the component class is only forward declared
  // here; Present tells whether there is an object to ask.
  struct SComponentRecord {
    CGraphicComponent* component = nullptr;
    uint8_t owned = 0;
    bool Present() const { return component != nullptr; }
    unsigned long Id() const;
  };
  struct SLayoutRecord {
    CGdiLayout* layout = nullptr;
    uint8_t owned = 0;
    bool Present() const { return layout != nullptr; }
    unsigned long Id() const;
  };
  // State of one group, indexed by group number in m_groups. A new record starts with one context,
  // one point and visible cursors, while its angle and name lists are empty, so contextQty must
  // not be taken as proof that an angle or name exists.
  struct SGroupRecord {
    uint16_t contextQty = 1;
    SContextIndexs current;
    SContextIndexs first;
    SContextIndexs last;
    std::vector<double> angles;
    std::vector<std::u16string> names;
    uint16_t pointsQty = 1;
    bool cursorsShown = true;
  };

  std::vector<SScanOwner*> m_scans;
  std::vector<SAxisRecord*> m_axisRecords;
  std::vector<SComponentRecord*> m_components;
  std::vector<SLayoutRecord*> m_layouts;
  std::vector<CPalette*> m_palettes;
  std::vector<SGroupRecord> m_groups;

 private:
  // The overlay window, the scans' places and the video zoom after a change of size.
  PLOTCORE_STATUS PlaceContents();
  PLOTCORE_STATUS HandleZoomRequest(const CGScan::SScanZoomInfo* first, const CGScan::SScanZoomInfo* second);
  PLOTCORE_STATUS HandleZoomComplete(const SAxisMessageInfo* first, const SAxisMessageInfo* second);
  PLOTCORE_STATUS ZoomCompleteToOwner(const SAxisMessageInfo* first, const SAxisMessageInfo* second);
  void HandleMuting(WPARAM command);
  bool HandleAxisChange(CNotification::SNotification notification, long value);
  void OfferToComponents(UINT message, WPARAM wParam, LPARAM lParam);
  PLOTCORE_STATUS CursorsToOwner(const SAxisMessageInfo* info, UINT message);
  // One routine serves several cursor kinds: the caller chooses the CGScan method to run on the
  // scans and the window message that goes with it.
  PLOTCORE_STATUS UpdateCursorsOfGroup(const SAxisMessageInfo* info, int32_t cause,
                                       PLOTCORE_STATUS (CGScan::*update)(uint32_t, int32_t), UINT message);
  // The first record of `list` that is not owned and whose object answers `id`: freed and removed.
  template <typename Record>
  PLOTCORE_STATUS RemoveRecord(std::vector<Record*>& list, unsigned long id);
  // Tests both the announced quantity and the real array size, so a group is refused while the two
  // disagree: with a quantity of 3 but two records, group 2 fails instead of indexing past the
  // end. Before any group is set up, every number fails.
  bool CheckGroup(uint8_t group) const { return group < m_groupQty && group < m_groups.size(); }
  // The current scan or index position: stored, given to every scan and, with notify, announced.
  PLOTCORE_STATUS SetCurrentPosition(double position, bool notify, double& stored,
                                     PLOTCORE_STATUS (CGViewScans::*updateAll)(), PositionEvent& event);

  Event m_groupQtyChange, m_currentGroupChange, m_contextQtyChange, m_currentContextChange, m_firstContextChange,
      m_updateStateChange;
  // Declared index first and scan second, the reverse of the m_currentScan and m_currentIndex
  // fields. These two events carry a double so that fractional positions survive.
  PositionEvent m_currentIndexChange, m_currentScanChange;
  Event m_colorSchemeChange;
  CNotification::Event m_axisNotification;

  std::unique_ptr<CZoomManager> m_zoomManager;
  // Stored by value, so the pointer from GetSHORTLUTPool stays valid only as long as the
  // container; scans that use it must not outlive it.
  TLUTPool<int16_t> m_lutPool;
  std::unique_ptr<CNotification> m_notification;
  std::vector<SAxisMessageInfo> m_pendingZoomComplete;
  uint32_t m_layoutId = 0;
  int32_t m_schemeSet = 1;
  // Starts at 255, outside the indexes 0 and 1 that the four-entry colour tables provide for each
  // set, so a real index must be stored before a colour is looked up.
  uint8_t m_schemeIndex = 255;
  ePlotcore_Update_State m_updateState = ePlotcore_Update_Analysis;
  bool m_ownerMuted = false;
  bool m_rulerMuted = false;
  bool m_creating = true;
  uint8_t m_hideCounter = 0;
  bool m_fullScreen = false;
  bool m_layoutLocked = false;
  bool m_layoutRequested = false;
  bool m_imperial = true;
  // Starts at the largest finite double, a placeholder and not a conversion factor: multiplying it
  // by 2 already gives infinity.
  double m_inchFactor = 1.7976931348623157e308;
  double m_ratioX = 1.0;
  double m_ratioY = 1.0;
  uint32_t m_mouseState = 0;
  bool m_dspZoomState = true;
  uint32_t m_patchCounts[2] = {0, 0};
  EGdiInspectionType m_inspectionType = eGdiOneLineScan;
  EGdiAxisPositioning m_scanPositioning = eGdiPositioningTime;
  EGdiAxisPositioning m_indexPositioning = eGdiPositioningOff;
  uint8_t m_groupQty = 0;
  // Starts at 255, which CheckGroup refuses for every possible quantity: m_groupQty is eight bits
  // wide, and 255 is not less than its maximum of 255. The start value therefore cannot pass as a
  // real group.
  uint8_t m_currentGroup = 255;
  double m_currentScan = 0;
  double m_currentIndex = 0;
  COLORREF m_ownColor = 0;
  unsigned long m_ownPen = 0xFFFFFFFF;
  unsigned long m_ownBrush = 0xFFFFFFFF;
};
