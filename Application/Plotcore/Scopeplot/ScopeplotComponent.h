// The videoscope component of a scans container: three axes of its own (or the client's), two
// videoscope scans (groups 0 and 1) and two layouts (one scan, or both side by side). The host
// hands it screen-sized frames and places the visual cursor in frame pixels; a table of dividers
// shows those pixels in metres, millimetres or inches.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GraphicComponent.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Plotcore/Scopeplot/BaseUnitConversion.h"

// Joins a frame measured in pixels to axes that may show lengths. SetVideoSize gives the X and Y
// ranges, SetDistanceToPixelRatio fills the dividers in m_conversion, and ChangeAxisUnit picks
// which divider applies. A cursor position is stored in the axes, in the group of its scan; the
// axis then announces it with kVisualCursorMessage, HandleMessage takes that up, and the host
// hears of it through m_events. Uninitialise has to come before the host deletes a frame it handed
// over.
class CGdiLayout;
class CGVideoscopeScan;

class CGraphicVideoScope : public CGraphicComponent {
 public:
  enum eAxisIndex : uint32_t { eXAxis = 0, eYAxis = 1, eZAxis = 2 };
  // The index doubles as the axis group: scan 1 shows group 1, so its cursor can stand elsewhere
  // than that of scan 0 on the same axes.
  enum eScanIndex : uint32_t { eScan0 = 0, eScan1 = 1 };
  enum eLayoutIndex : uint32_t { eFullLayout = 0, eSplitLayout = 1 };
  static constexpr uint32_t kAxisQuantity = 3;
  static constexpr uint32_t kVisualCursorMessage = plotcore_msg::kVisualCursorPosition;
  // Distance units per metre shown in inches (the instrument's own factor).
  static constexpr double kInchesPerMetre = 39.36996;

  explicit CGraphicVideoScope(const unsigned long& componentId);
  ~CGraphicVideoScope() override;

  PLOTCORE_STATUS Initialise(CGViewScans* container, CWnd* receiver, const CGWndObject::eWindowType& type,
                             CViewportManager* manager, const unsigned long& id1, const unsigned long& id2,
                             const unsigned long& id3, const unsigned long& id4, const unsigned long& id5,
                             const unsigned long& id6, const unsigned long& id7, const unsigned long& id8) override;
  // Takes the axes and scans out of the container again, so their ids no longer resolve there
  // afterwards.
  PLOTCORE_STATUS Uninitialise() override;
  PLOTCORE_STATUS GetScanIDFromScanIndex(const unsigned long& scanTypeIndex, const unsigned long& index,
                                         unsigned long& scanWindowId) override;
  PLOTCORE_STATUS GetScanTypeIDFromScanTypeIndex(const unsigned long& index, unsigned long& id) override;
  PLOTCORE_STATUS GetLayoutIDFromLayoutIndex(const unsigned long& index, unsigned long& id) override;
  PLOTCORE_STATUS CreateAxis() override;
  PLOTCORE_STATUS CreateScans() override;
  PLOTCORE_STATUS CreateLayouts() override;
  PLOTCORE_STATUS InitAxis() override;
  PLOTCORE_STATUS InitAxisLink() override { return kPlotcoreUnchanged; }
  PLOTCORE_STATUS InitScans() override;
  bool IsValidComponentLayout(const unsigned long& layoutId) override;
  PLOTCORE_STATUS HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  unsigned long GetAxisQuantity() const override { return kAxisQuantity; }

  // Both layout handlers ignore their arguments and do nothing: a layout change needs no reaction
  // from the component.
  void OnFullLayoutApplied(long, long) {}
  void OnSplitLayoutApplied(long, long) {}
  void OnClaimActivateState(uint32_t windowId, uint32_t);

  PLOTCORE_STATUS SetVideoSize(uint32_t width, uint32_t height);
  // With 0.0001 the dividers become 0.0001 for metres, 0.1 for millimetres and 0.003936996 for
  // inches. Axes already showing a length are rescaled at once. Zero is refused and leaves the
  // ranges as they were.
  PLOTCORE_STATUS SetDistanceToPixelRatio(double metresPerPixel);
  PLOTCORE_STATUS ChangeAxisUnit(CAxis::eDataType type);
  PLOTCORE_STATUS SetVideoBitmap(HBITMAP bitmap);
  PLOTCORE_STATUS SetActiveScan(eScanIndex index);
  PLOTCORE_STATUS LockActivateScanEvent(int lock);
  // The position is read back from the junction's screen pixel, so it can differ slightly from the
  // one set: by about two frame pixels where the frame is twice as wide as the data area.
  PLOTCORE_STATUS GetVisualCursorPosition(long& x, long& y, eScanIndex index);
  PLOTCORE_STATUS SetVisualCursorPosition(long x, long y, eScanIndex index);
  PLOTCORE_STATUS SetXAxisVisualCursorPosition(long x, eScanIndex index);
  PLOTCORE_STATUS SetYAxisVisualCursorPosition(long y, eScanIndex index);
  PLOTCORE_STATUS ShowVisualCursor(bool show, eScanIndex index);
  PLOTCORE_STATUS SetVisualCursorBitmap(HBITMAP bitmap, COLORREF transparent, eScanIndex index);
  CGVideoscopeScan* GetVideoScanWnd(eScanIndex index);

  PLOTCORE_STATUS GetAxisIDFromIndex(eAxisIndex index, unsigned long& id);
  PLOTCORE_STATUS GetLayoutIDFromIndex(eLayoutIndex index, unsigned long& id);
  PLOTCORE_STATUS GetScanIDFromIndex(eScanIndex index, unsigned long& id);
  PLOTCORE_STATUS GetScanIndexFromID(unsigned long windowId, eScanIndex& index);
  // Null for an index past the table, which includes any index while the table is still empty.
  CAxis* GetAxis(eAxisIndex index) const { return index < m_axes.size() ? m_axes[index].axis : nullptr; }
  const CBaseUnitConversion& GetUnitConversion() const { return m_conversion; }
  CGdiLayout* GetLayout(eLayoutIndex index) const { return index < 2 ? m_layouts[index] : nullptr; }

  // Where the host registers its handlers: [0] visual cursor moved, [1] activation claimed.
  IMultiCastEvent<uint32_t, uint32_t>* m_events[2];
  // The first argument is the window id of the scan whose cursor moved, not its index;
  // GetScanIndexFromID turns it back.
  CMultiCastEvent<uint32_t, uint32_t> VisualCursorMovedEvent;
  CMultiCastEvent<uint32_t, uint32_t> ActivateScanClaimEvent;

 protected:
  CGVideoscopeScan* GetVideoScanPtr(eScanIndex index);

 private:
  // Tells the component's own axes from the client's: the entry must exist, be marked as created
  // here and hold a pointer.
  bool IsOwned(uint32_t index) const { return index < m_axes.size() && m_axes[index].create && m_axes[index].axis; }

  CGVideoscopeScan* m_scans[2] = {};
  std::vector<CGVideoscopeScan*> m_scanList;
  CGdiLayout* m_layouts[2] = {};
  std::vector<CGdiLayout*> m_layoutList;
  unsigned long m_scanWindowIds[2] = {};
  unsigned long m_scanTypeId = 0;
  unsigned long m_layoutIds[2] = {};
  CBaseUnitConversion m_conversion;
  HINSTANCE m_module = nullptr;
  // Set by LoadOwnModule only when the library was loaded by name; the fallback handle was not
  // loaded by that call and must not be freed.
  bool m_moduleLoaded = false;
};
