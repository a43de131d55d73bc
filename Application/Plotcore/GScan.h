// The window of one scan display: up to three graphical axes shown by ruler zoom bars, a title,
// a palette indicator, a grid, six default cursors and any overlay objects in one drawing
// order, reading boxes, borders and background styles, and a video layout over the data area
// that the signal processor draws into. Derived scans draw the data; the data area is filled
// with the overlay colour key so that the video layout shows through it. Mouse interaction and
// zoom requests are in GScanMouse.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Plotcore/GWndObject.h"
#include "Application/Plotcore/QuadRect.h"
#include "System/Videochip/CGxLayout.h"

class CAxis;
class CDIBSectionLite;
class CGCursorDblAxis;
class CGCursorObj;
class CGDynObject;
class CGGrid;
class CGPaletteInd;
class CGRuler;
class CGRulerZoombar;
class CGTextBox;
class CGTitle;
class CPalette;
class CTickGenerator;
template <typename T>
class TLUTPool;

struct SContextIndexs {
  uint16_t first = 0;
  uint16_t second = 0;
};

// At most one mouse gesture runs at a time. A press makes GrabObject set m_grabbed,
// m_grabbedDouble or m_zoomTracking, and MoveObject and ReleaseObject test them in that same
// order. With none of them set, moving the mouse only changes the pointer shape. The container
// owns the outcome of a zoom or of a data cursor move: the scan sends it a request by window
// message and does not apply the change itself.
class CGScan : public CGWndObject {
 public:
  // The values double as array indices. m_zoomCentre has entries for X and Y only, so code that
  // indexes it must first turn away eZAxis and eNoAxis. SetZoomStruct accepts eZAxis as well and
  // rejects anything above it.
  enum eGraphicalAxisIndex : int32_t { eXAxis = 0, eYAxis = 1, eZAxis = 2, eNoAxis = 3 };
  // ConvertCursorTypeToCursorIndex and the double-click handlers turn these types into positions
  // in m_cursors. A new type needs a place in that numbering, and a larger kCursorCount if it gets
  // cursors of its own.
  enum eCursorType : int32_t { eMeasureCursor = 0, eReferenceCursor = 1, eDataCursor = 2 };
  // Used directly as the index into m_dataBrushes, so another style needs another brush slot.
  enum eBackgroundStyle : int32_t { eBackgroundStyle0 = 0, eBackgroundStyle1 = 1 };
  enum eBorderStyle : int32_t { eThinBorder = 0, eDoubleBorder = 1 };
  enum ePlotcore_Obj_ID : UINT {
    eXZoombarId = 30000,
    eYZoombarId = 30001,
    eZZoombarId = 30002,
    ePaletteIndicatorId = 30003,
    eTitleId = 30008,
    eAddedRulerId = 30009,
  };
  // The objects that belong to one ruler of a graphical axis. An axis can carry several such
  // entries, but the mouse and zoom code works with entry 0: it converts pixels with that entry's
  // generator and asks that entry's axis and zoom bar whether zooming is allowed.
  struct SGraphicalAxisObjects {
    CAxis* axis = nullptr;
    CGRulerZoombar* zoombar = nullptr;
    CTickGenerator* generator = nullptr;
  };
  struct SZOrderedObjectInfo {
    CGDynObject* object = nullptr;
    long z = 0;
  };
  // Payload of a zoom request, passed to the container by address. What value1 and value2 mean
  // depends on the scan's zoom type when SetZoomStruct filled them: start and end, start and
  // range, centre and range, or zero and range. A receiver has to know that type to read them.
  struct SScanZoomInfo {
    uint32_t windowId = 0;
    eGraphicalAxisIndex axis = eXAxis;
    double value1 = 0;
    double value2 = 0;
  };
  // Proportion between the units per pixel of the two axes, Y to X: with a = 2 and b = 1, one
  // pixel on Y covers twice as many units as one pixel on X. ApplyZoomRatio divides by one of the
  // two members, and by the other when Y is the reference, so neither may be zero.
  struct SRatio {
    uint8_t a = 1;
    uint8_t b = 1;
  };
  // Sent with kCursorsMoved: one per moved data cursor.
  struct SPositionRecord {
    // 1 while a data cursor is being dragged, 0 for the final position on release and for a double
    // click.
    uint8_t moving = 0;
    uint8_t group = 0;
    uint32_t axisId = 0;
    // Together with axisId this names the position on the axis that the cursor stands for. The
    // receiver needs both, because several cursors can share one axis.
    uint32_t positionIndex = 0;
    double value = 0;
  };
  // Also the answer for "no such cursor", being one past the last valid index. GetCursor turns it
  // into null, so a result of ConvertCursorTypeToCursorIndex can be passed on without a check in
  // between.
  static constexpr int kCursorCount = 6;
  static constexpr long kRulerThickness = 20;
  static constexpr long kPaletteStrip = 10;
  static constexpr long kBorder = 2;
  static constexpr long kReadingWidth = 50;
  static constexpr long kReadingHeight = 17;
  // In pixels, measured along either side of the zoom box. A drag of 59 pixels is still treated as
  // a click, and one of 60 becomes a zoom.
  static constexpr int kMouseZoomThreshold = 60;

  CGScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources);
  ~CGScan() override;

  using CGWndObject::Create;
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  void SetActive(bool active) override;
  PLOTCORE_STATUS SizeChanged() override;

  virtual const std::u16string& GetName() const { return m_name; }
  virtual PLOTCORE_STATUS SetName(const std::u16string& name);
  virtual PLOTCORE_STATUS SetCurrentGroup(const uint8_t& group);
  // The base scan shows a single group at a time. Derived scans that show several at once override
  // this.
  virtual bool IsGroupVisible(uint8_t group) const { return group == m_currentGroup; }
  virtual PLOTCORE_STATUS SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update);
  virtual PLOTCORE_STATUS Set2Axis(CAxis* x, CAxis* y, int updateTools);
  // Pure virtual, so this class can't be created by itself: a derived scan has to say what
  // clearing its data means.
  virtual PLOTCORE_STATUS Clear() = 0;
  virtual uint16_t GetDataQty() const { return m_dataQty; }
  virtual PLOTCORE_STATUS SetDataQty(uint16_t quantity);
  virtual PLOTCORE_STATUS SetContextNamesAndQuantity(const std::u16string* names, const uint16_t& count);
  virtual SContextIndexs GetCurrentContext() const { return m_context; }
  virtual PLOTCORE_STATUS SetCurrentContext(const SContextIndexs& context);
  virtual double GetCurrentScan() const { return m_currentScan; }
  virtual PLOTCORE_STATUS SetCurrentScan(double position);
  virtual double GetCurrentIndex() const { return m_currentIndex; }
  virtual PLOTCORE_STATUS SetCurrentIndex(double position);
  virtual PLOTCORE_STATUS ShowTitle(const bool& show, const bool& update);
  virtual PLOTCORE_STATUS ActivateGraphicalAxisObjects(eGraphicalAxisIndex index, bool show);
  virtual PLOTCORE_STATUS ShowPalette(const bool& show, const bool& update);
  virtual bool ShowReferenceAndMeasureCursors(bool show);
  virtual PLOTCORE_STATUS ShowCursor(eGraphicalAxisIndex axis, eCursorType type, bool show);
  virtual PLOTCORE_STATUS ShowCursorByIndex(int index, bool show);
  virtual PLOTCORE_STATUS UpdateDataCursors(uint32_t axisId, int32_t cause);
  virtual PLOTCORE_STATUS SetCursorTextShown(int index, ePlotcore_Cursor_Text_Shown mode, int update);
  virtual PLOTCORE_STATUS ShowCursorTextBox(int index, bool show);
  virtual PLOTCORE_STATUS SetGridColor(long color);
  virtual PLOTCORE_STATUS UpdateFromZoomComplete(const unsigned long& first, const unsigned long& second);
  virtual PLOTCORE_STATUS UpdateRulerZoombars(uint32_t axisId, uint32_t changes);
  virtual PLOTCORE_STATUS UpdateXRulerZoombar(uint32_t changes, long entry);
  virtual PLOTCORE_STATUS UpdateYRulerZoombar(uint32_t changes, long entry);
  virtual PLOTCORE_STATUS UpdateZRulerZoombar(uint32_t changes, long entry);
  virtual PLOTCORE_STATUS UpdateReferenceCursors(uint32_t axisId, int32_t cause);
  virtual PLOTCORE_STATUS UpdateMeasureCursors(uint32_t axisId, int32_t cause);
  virtual PLOTCORE_STATUS UpdateXCursors(int32_t cause);
  virtual PLOTCORE_STATUS UpdateYCursors(int32_t cause);
  virtual PLOTCORE_STATUS UpdateCursor(int index, int32_t cause);
  virtual PLOTCORE_STATUS GetScreenShot(CDIBSectionLite* image, const RECT& place);
  virtual PLOTCORE_STATUS SetColorScheme(const int32_t& set, const uint8_t& index);
  virtual PLOTCORE_STATUS SetDataZoneBackgroundColor(eBackgroundStyle style, COLORREF color);
  virtual PLOTCORE_STATUS UpdateToolsPos();
  virtual PLOTCORE_STATUS SetPalette(CPalette* palette);
  virtual CGGrid* GetGrid() const { return m_grid; }
  virtual PLOTCORE_STATUS SetDecimalQty(const uint8_t& quantity);
  virtual PLOTCORE_STATUS SetUpdateState(ePlotcore_Update_State state);
  virtual void SetViewportID(uint32_t id) { m_viewportId = id; }
  virtual PLOTCORE_STATUS RecalcObjPos();
  virtual PLOTCORE_STATUS SetCurrentZoomType(eZoomType type);
  virtual PLOTCORE_STATUS SetBackgroundStyle(const eBackgroundStyle& style);
  virtual PLOTCORE_STATUS FormatTitle();
  virtual bool IsXZoomEnable();
  virtual bool IsYZoomEnable();
  virtual bool IsAPaletteAxisType(eGraphicalAxisIndex index);
  virtual uint32_t IsDataCursorNeeded(eGraphicalAxisIndex axis) { return 0xFFFFFFFF; }
  virtual CGRulerZoombar* GetNewRulerZoombarPointer();
  // p is the start of the wanted range and q its extent, not its end. The call can also change the
  // current zoom type, because it turns the "once" types back into the start and end type.
  virtual PLOTCORE_STATUS SetZoomStruct(SScanZoomInfo* info, eGraphicalAxisIndex axis, double p, double q);
  virtual PLOTCORE_STATUS UpdateZoomOnObjectIndex(eGraphicalAxisIndex axis);
  virtual PLOTCORE_STATUS ApplyZoomRatio(eGraphicalAxisIndex reference, SRatio ratio);
  virtual PLOTCORE_STATUS SetZOrderedObjectIndex(std::vector<SZOrderedObjectInfo>& list, CGDynObject* object,
                                                 const long& z);
  virtual PLOTCORE_STATUS SetZOrderedObjectIndex(CGDynObject* object, const long& z);
  virtual PLOTCORE_STATUS UpdateTitleColors();

  // Axes and rulers.
  CAxis* GetAxis(eGraphicalAxisIndex index, long entry) const;
  CGRulerZoombar* GetRulerZoombar(eGraphicalAxisIndex index, long entry) const;
  CGRuler* GetRuler(eGraphicalAxisIndex index, long entry) const;
  CTickGenerator* GetTickGenerator(eGraphicalAxisIndex index, long entry) const;
  size_t GetRulerQty(eGraphicalAxisIndex index) const;
  eGraphicalAxisIndex GetAxisPosition(uint32_t axisId) const;
  bool IsScanAxis(uint32_t axisId, eGraphicalAxisIndex& index) const;
  uint8_t GetCurrentGroup() const { return m_currentGroup; }
  PLOTCORE_STATUS AddReading();
  PLOTCORE_STATUS RemoveReading();
  size_t GetReadingQty() const { return m_readings.size(); }
  // An index past the end gives null instead of reading outside the vector, so callers can count
  // upwards until they get null.
  CGTextBox* GetReading(size_t index) const { return index < m_readings.size() ? m_readings[index] : nullptr; }
  PLOTCORE_STATUS SetBorderStyle(const eBorderStyle& style);
  PLOTCORE_STATUS SetBorderPenColor(const COLORREF& color);
  eBorderStyle GetBorderStyle() const { return m_borderStyle; }
  eBackgroundStyle GetBackgroundStyle() const { return m_backgroundStyle; }
  bool IsTitleShown() const { return m_titleShown; }
  bool IsPaletteShown() const { return m_paletteShown; }
  int32_t GetColorSchemeSet() const { return m_schemeSet; }
  uint8_t GetColorSchemeIndex() const { return m_schemeIndex; }
  // The colour of the border pen in force; 0 before the scan has a drawing interface.
  COLORREF GetBorderPenColor();
  COLORREF GetDataZoneBackgroundColor(eBackgroundStyle style);
  PLOTCORE_STATUS SetTitleUnit(const std::u16string& unit);
  PLOTCORE_STATUS SetFormatTitleString(const std::u16string& format);
  PLOTCORE_STATUS SetFormatTitleStringContext(const std::u16string& format);
  PLOTCORE_STATUS SetFormatTitleStringCoderPartMillimeter(const std::u16string& format);
  PLOTCORE_STATUS SetFormatTitleStringCoderPartInch(const std::u16string& format);
  PLOTCORE_STATUS ShowCoderPositionInTitleBar(const bool& show);
  CGTitle* GetTitlePtr();
  CGPaletteInd* GetPaletteIndicator() const { return m_paletteIndicator; }
  CGCursorObj* GetCursor(int index) const { return index >= 0 && index < kCursorCount ? m_cursors[index] : nullptr; }
  // The number of the cursor of that type on the X or Y axis (0 and 1 measure and reference of
  // X, 2 and 3 of Y, 4 and 5 the data cursors); kCursorCount when the scan has none.
  int ConvertCursorTypeToCursorIndex(eCursorType type, eGraphicalAxisIndex index) const;
  const std::vector<SZOrderedObjectInfo>& GetZOrderedObjects() const { return m_drawingOrder; }
  PLOTCORE_STATUS AddDoubleAxisCursor(CGCursorDblAxis* cursor);
  RECT GetDataRect() const { return m_screenDataRect; }
  // This is the rectangle that mouse points are tested against and that pixel positions are
  // measured from. GetDataRect returns a separately stored rectangle, so the two must not be mixed
  // in one calculation.
  RECT GetClientDataRect() const { return m_dataRect; }
  // The mask keeps any argument inside the two-element array: 2 gives corner 0, and 3 gives corner
  // 1.
  RECT GetCornerRect(int which) const { return m_corners[which & 1]; }
  SQuadRect GetQuadPos() const { return m_quad; }
  bool SetQuadPos(const SQuadRect& quad);
  RECT GetOverlayRect() const { return m_overlay; }
  void SetOverlayRect(const RECT& rect) { m_overlay = rect; }
  uint32_t GetViewportID() const { return m_viewportId; }
  // The scans container's lookup-table pool, shared by its C-scans; not owned.
  void SetLUTPoolPointer(TLUTPool<int16_t>* pool) { m_lutPool = pool; }
  TLUTPool<int16_t>* GetLUTPoolPointer() const { return m_lutPool; }
  unsigned long GetScanTypeID() const { return m_scanTypeId; }
  uint8_t GetDecimalQty() const { return m_decimals; }
  CGxLayout& GetLayout() { return m_layout; }
  bool IsZoomed();
  bool IsAPaletteNeeded() const { return m_paletteNeeded; }
  PLOTCORE_STATUS GetAxisID(eGraphicalAxisIndex index, long entry, uint32_t& id) const;
  bool GetRulerAscendant(eGraphicalAxisIndex index, long entry) const;
  PLOTCORE_STATUS SetRulerAscendant(eGraphicalAxisIndex index, long entry, bool ascendant);
  PLOTCORE_STATUS AddRulerZoombar(eGraphicalAxisIndex index, const ETickGeneratorType& type,
                                  const ePlotcore_Cursor_Text_Shown& mode, CAxis* axis, long* entry);
  PLOTCORE_STATUS RemoveRulerZoombar(eGraphicalAxisIndex index);
  PLOTCORE_STATUS SetRulerZoombarUnitAbbreviation(eGraphicalAxisIndex index, long entry, const std::u16string& unit);
  PLOTCORE_STATUS SetRulerZoombarNbOfDigit(eGraphicalAxisIndex index, long entry, uint8_t digits);
  bool IsCursorVisible(eGraphicalAxisIndex axis, eCursorType type) const;
  PLOTCORE_STATUS ShowManualCursors(bool show);
  PLOTCORE_STATUS IsCursorMouseInputLocked(uint32_t axisId, eCursorType type, int* locked);
  PLOTCORE_STATUS LockCursorMouseInput(uint32_t axisId, eCursorType type, int lock);
  PLOTCORE_STATUS CursorStartOnTop();
  PLOTCORE_STATUS ForceCursorsTextBoxAlignment();
  PLOTCORE_STATUS SetZoomPenColor(COLORREF color);
  PLOTCORE_STATUS SetZoomPenStyle(CCompatiblePen::eCompatiblePenStyle style);
  PLOTCORE_STATUS SetScreenToOutputMultiplicator(const double& x, const double& y);
  void InitResourceHandle(HINSTANCE& saved);
  void RestoreResourceHandle(const HINSTANCE& saved);

  // Mouse and zoom (GScanMouse.cpp).
  void EnableMouseZoom(const bool& enable) { m_mouseZoomEnabled = enable; }
  // Only the handle is stored in this setter and the next two, so the shape must stay valid for as
  // long as the scan can show it. A null handle is accepted: SetShape ignores it and the pointer
  // keeps its present look.
  void SetZoomActiveCursor(const HICON& shape) { m_zoomActiveShape = shape; }
  void SetZoomHandOver(const HICON& shape) { m_handOverShape = shape; }
  void SetZoomHandGrab(const HICON& shape) { m_handGrabShape = shape; }
  bool IsZoomTypeSupported(eZoomType type) const;
  // Gives the caller the live array of kZoomTypeCount flags to write to. Changing a flag does not
  // alter the current zoom type. The flags are consulted when SetCurrentZoomType is called.
  bool* GetZoomTypeSupportedArray() { return m_zoomTypes; }
  eZoomType GetCurrentZoomType() const { return m_zoomType; }
  uint32_t GetZoomCenterObjectIndex(eGraphicalAxisIndex axis) const;
  PLOTCORE_STATUS SetZoomCenterObjectIndex(eGraphicalAxisIndex axis, uint32_t index);
  PLOTCORE_STATUS GetXZoomValueFromMouseZoom(double* start, double* range);
  PLOTCORE_STATUS GetYZoomValueFromMouseZoom(double* start, double* range);
  bool IsZoomRatioActivated() const { return m_zoomRatioOn; }
  PLOTCORE_STATUS SetZoomRatioState(bool on, int validate);
  PLOTCORE_STATUS ValidateZoomRatio();
  bool IsZoomRatioSupported();
  bool SetDSPZoomState(const bool& enabled);
  bool IsZoomTracking() const { return m_zoomTracking; }
  bool IsZoomBoxLarge() const { return m_zoomBoxLarge; }
  // The name covers more than the X axis. Requests coming from a zoom bar and those made by the
  // zoom ratio are also built in m_xZoom, even when they concern Y, so read the axis member before
  // using the values.
  const SScanZoomInfo& GetXZoomInfo() const { return m_xZoom; }
  const SScanZoomInfo& GetYZoomInfo() const { return m_yZoom; }
  // Null unless a single-axis cursor is held by the mouse. A double-axis cursor being dragged is
  // not reported here.
  CGCursorObj* GetGrabbedCursor() const { return m_grabbed; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonDblClk(UINT flags, CPoint point) override;
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;
  PLOTCORE_STATUS DrawBkgnd(CDrawingInterface& drawing) override;
  // Called from this class's own WindowProc on WM_MOUSEMOVE, unlike the button handlers around it,
  // which override those of CGWndObject.
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual PLOTCORE_STATUS DrawObj(CDrawingInterface& drawing);
  virtual PLOTCORE_STATUS UpdateBackGround(CDrawingInterface& drawing);
  virtual PLOTCORE_STATUS DrawMouseZoom(CDrawingInterface& drawing);
  virtual PLOTCORE_STATUS UpdateAdjacentCursor(CGCursorObj* cursor, CPoint point);
  virtual PLOTCORE_STATUS UpdateParallelCursor(CGCursorObj* cursor, CPoint point);
  virtual PLOTCORE_STATUS AllocateDefaultZoombarPointers();
  virtual PLOTCORE_STATUS CreateDefaultZoombars();
  virtual PLOTCORE_STATUS CreateCursors();
  virtual PLOTCORE_STATUS UpdateDataCursorPointers();
  virtual PLOTCORE_STATUS GrabObject(UINT flags, CPoint point);
  virtual PLOTCORE_STATUS MoveObject(UINT flags, CPoint point);
  virtual PLOTCORE_STATUS ReleaseObject(UINT flags, CPoint point);
  virtual PLOTCORE_STATUS UpdateObjectsGroupIndex();
  virtual PLOTCORE_STATUS UpdateRulerZoombarsGroupID();
  virtual PLOTCORE_STATUS UpdateCursorsGroupID();
  virtual PLOTCORE_STATUS UpdateCursorDecimalQty(CGCursorObj* cursor);
  virtual PLOTCORE_STATUS UpdateCursorDecimalQty(int index);
  virtual PLOTCORE_STATUS UpdateReadingsRects();
  PLOTCORE_STATUS UpdatePaletteIndicatorPointer();
  PLOTCORE_STATUS SetViewPort();
  void SetShape(HCURSOR shape);
  void RestoreArrow();
  void AbandonZoom();
  bool InDataRect(const CPoint& point) const;
  PLOTCORE_STATUS SendPositionRecord(CGCursorObj* cursor, CPoint point, uint8_t moving);
  PLOTCORE_STATUS MoveCursorTo(CGCursorObj* cursor, CPoint point);
  void InvalidateZoomBox();

  struct SGraphicalAxis {
    bool shown = true;
    std::vector<SGraphicalAxisObjects> entries;
  };

  bool m_paletteShown = false;
  CPalette* m_palette = nullptr;
  CGPaletteInd* m_paletteIndicator = nullptr;
  bool m_titleShown = true;
  CGTitle* m_title = nullptr;
  bool m_encoderInTitle = true;
  int m_gridShown = 0;
  CGGrid* m_grid = nullptr;
  // Points at one of the entries of m_cursors from the press until ReleaseObject. A cursor must
  // not be destroyed in between, since each mouse move dereferences this pointer.
  CGCursorObj* m_grabbed = nullptr;
  // Entries may be null, and loops over the array have to allow for it. Measure and reference
  // cursors of the same axis sit side by side, so index ^ 1 finds the partner: 0 and 1 belong
  // together, as do 2 and 3. UpdateParallelCursor depends on this layout.
  CGCursorObj* m_cursors[kCursorCount] = {};
  std::vector<SZOrderedObjectInfo> m_drawingOrder;
  // Unlike m_cursors this list must not hold null, because the mouse code uses its entries without
  // a test.
  std::vector<CGCursorDblAxis*> m_doubleAxisCursors;
  CGCursorDblAxis* m_grabbedDouble = nullptr;
  // Tells which part of m_grabbedDouble is held: true for the junction, which moves on both axes,
  // false for the line alone. It has no meaning while m_grabbedDouble is null.
  bool m_grabbingJunction = false;
  SQuadRect m_quad;
  bool m_referenceAndMeasureShown = true;
  std::u16string m_titleUnit;
  std::u16string m_name = u"Noname Scan";
  unsigned long m_scanTypeId = 0;
  RECT m_screenDataRect{0, 0, 0, 0};
  double m_currentScan = 0;
  double m_currentIndex = 0;
  SContextIndexs m_context;
  const std::u16string* m_contextNames = nullptr;
  unsigned long m_borderPen = 0xFFFFFFFF;
  eBorderStyle m_borderStyle = eThinBorder;
  eBackgroundStyle m_backgroundStyle = eBackgroundStyle0;
  unsigned long m_dataBrushes[2] = {0xFFFFFFFF, 0xFFFFFFFF};
  // Set while a shape chosen by the mouse code is showing. The next WM_SETCURSOR uses it up and
  // clears it, so a shape that should stay has to be set again on every mouse move.
  int m_shapeSet = 0;
  bool m_mouseZoomEnabled = true;
  bool m_zoomTracking = false;
  // Latched during a drag: once the box has reached the threshold this stays true even if the box
  // shrinks again, until AbandonZoom clears it.
  bool m_zoomBoxLarge = false;
  bool m_zoomInside = false;
  // Client pixels. Entries 0 and 1 are the x and y of the press, 2 and 3 those of the moving
  // corner. The corner may lie on either side of the press, so users have to sort the values
  // before treating them as a rectangle.
  LONG m_zoomBox[4] = {0, 0, 0, 0};
  // Drawn dashed while the box is too small to zoom and solid once it is large enough. AbandonZoom
  // puts the dashed style back for the next drag.
  unsigned long m_zoomPen = 0xFFFFFFFF;
  HCURSOR m_verticalResizeShape = nullptr;
  HCURSOR m_horizontalResizeShape = nullptr;
  HCURSOR m_moveShape = nullptr;
  HCURSOR m_zoomStartShape = nullptr;
  HCURSOR m_arrowShape = nullptr;
  HCURSOR m_zoomActiveShape = nullptr;
  HCURSOR m_handOverShape = nullptr;
  HCURSOR m_handGrabShape = nullptr;
  uint16_t m_dataQty = 0;
  CGxLayout m_layout;
  uint32_t m_viewportId = 0xFFFFFFFF;
  RECT m_overlay{0, 0, 0, 0};
  uint8_t m_decimals = 2;
  std::u16string m_titleFormat;
  std::u16string m_titleFormatContext;
  std::u16string m_titleFormatMillimetre;
  std::u16string m_titleFormatInch;
  RECT m_corners[2] = {};
  bool m_zoomTypes[kZoomTypeCount] = {true, true, true, false, false, false, false};
  eZoomType m_zoomType = eZoomStartEnd;
  // One object index for X and one for Y. The initial value is the same as kDefaultCentreObject in
  // GScanMouse.cpp, to which UpdateZoomOnObjectIndex returns, so change both together.
  uint32_t m_zoomCentre[2] = {2, 2};
  SScanZoomInfo m_xZoom;
  SScanZoomInfo m_yZoom;
  // Its address goes to the container when the left button is pressed, so that the container can
  // store a value here. The value is handed back when the button is released.
  uint32_t m_clickWord = 0;
  bool m_zoomRatioOn = false;
  // Above zero while ApplyZoomRatio runs. The zoom requests it sends can lead back into this scan,
  // and ValidateZoomRatio and UpdateFromZoomComplete do nothing as long as the depth isn't zero.
  uint8_t m_ratioDepth = 0;
  // Area covering the zoom box before and after its latest move, with right and bottom exclusive.
  // An empty rectangle means there is nothing to repaint.
  RECT m_lastZoomRect{0, 0, 0, 0};
  HINSTANCE m_resources = nullptr;
  // Counts the calls that switched zooming off and have not been matched yet. Eight bits limit the
  // nesting to 255.
  uint8_t m_dspZoomSuspensions = 0;
  // Entry 0 is the cursor type moved by a left double click, entry 1 the one moved by a right
  // double click.
  eCursorType m_doubleClickTypes[2] = {eReferenceCursor, eMeasureCursor};
  SGraphicalAxis m_axes[3];
  uint8_t m_currentGroup = 0;
  int16_t m_dataWidth = 0;
  int16_t m_dataHeight = 0;
  uint16_t m_contextQty = 0;
  RECT m_dataRect{0, 0, 0, 0};
  int32_t m_schemeSet = 1;
  uint8_t m_schemeIndex = 0;
  ePlotcore_Update_State m_updateState = ePlotcore_Update_Analysis;
  std::vector<CGTextBox*> m_readings;
  // Kept between double clicks so that the buffer is reused. Only the leading entries filled by
  // the latest double click are sent; the rest are blank.
  std::vector<SPositionRecord> m_positionReports;
  bool m_paletteNeeded = false;
  TLUTPool<int16_t>* m_lutPool = nullptr;
};
