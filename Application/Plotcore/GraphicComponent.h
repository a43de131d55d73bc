// The base of the ready-made groups of axes, scans and layouts that a view installs into its
// scans container in one piece. The base fixes the order of the creation steps and keeps the
// table of the component's axes, some of them shared with the client, the others its own.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Plotcore/GWndObject.h"
#include "Application/Plotcore/PlotcoreTypes.h"

class CAxis;
class CGViewScans;
class CViewportManager;
class CWnd;

// A patch of data cells by inclusive indexes; rows count upward, so top >= bottom.
class CPatchRect {
 public:
  CPatchRect() = default;  // the four values are left unset
  CPatchRect(const CPatchRect&) = default;
  CPatchRect& operator=(const CPatchRect&) = default;
  virtual ~CPatchRect() = default;

  int Width() const { return right - left + 1; }
  int Height() const { return top - bottom + 1; }
  int PatchWidthOffset() const { return right - left; }
  int PatchHeightOffset() const { return top - bottom; }

  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

class CGraphicComponent {
 public:
  static constexpr int kSetupIdCount = 8;

  explicit CGraphicComponent(const unsigned long& componentId);
  virtual ~CGraphicComponent();
  CGraphicComponent(const CGraphicComponent&) = delete;
  CGraphicComponent& operator=(const CGraphicComponent&) = delete;

  // Shares the client's axis at `index` instead of creating one; a null axis clears the share.
  virtual PLOTCORE_STATUS PresetAxis(const unsigned long& index, CAxis* axis);
  virtual PLOTCORE_STATUS Initialise(CGViewScans* container, CWnd* receiver, const CGWndObject::eWindowType& type,
                                     CViewportManager* manager, const unsigned long& id1, const unsigned long& id2,
                                     const unsigned long& id3, const unsigned long& id4, const unsigned long& id5,
                                     const unsigned long& id6, const unsigned long& id7, const unsigned long& id8);
  virtual PLOTCORE_STATUS Uninitialise() = 0;
  virtual PLOTCORE_STATUS GetAxisIDFromAxisIndex(const unsigned long& index, unsigned long& id);
  virtual PLOTCORE_STATUS GetScanIDFromScanIndex(const unsigned long& scanTypeId, const unsigned long& index,
                                                 unsigned long& scanWindowId) = 0;
  virtual PLOTCORE_STATUS GetScanTypeIDFromScanTypeIndex(const unsigned long& index, unsigned long& id) = 0;
  virtual PLOTCORE_STATUS GetLayoutIDFromLayoutIndex(const unsigned long& index, unsigned long& id) = 0;
  virtual PLOTCORE_STATUS CreateAxis() = 0;
  virtual PLOTCORE_STATUS CreateScans() = 0;
  virtual PLOTCORE_STATUS CreateLayouts() = 0;
  virtual PLOTCORE_STATUS InitAxis() = 0;
  virtual PLOTCORE_STATUS InitAxisLink() = 0;
  virtual PLOTCORE_STATUS InitScans() = 0;
  virtual bool IsValidComponentLayout(const unsigned long& layoutId) = 0;
  // Every window message and axis notification of the container comes through here.
  virtual PLOTCORE_STATUS HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual unsigned long GetAxisQuantity() const { return 0; }

  bool IsInitialised() const { return m_initialised; }
  unsigned long GetComponentID() const { return m_componentId; }
  // The first record whose axis answers `axisId` now; -1 when none.
  long GetAxisIndex(const unsigned long& axisId) const;
  CAxis* GetAxisPointer(const unsigned long& axisId) const;
  PLOTCORE_STATUS SendMessageToReceiverWnd(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  struct SAxisRecord {
    CAxis* axis = nullptr;
    unsigned long registeredId = 0;
    bool create = true;  // false: the client's axis, neither created nor removed here
  };

  CGViewScans* m_container = nullptr;
  CWnd* m_receiver = nullptr;
  unsigned long m_componentId;
  unsigned long m_setupIds[kSetupIdCount] = {};
  bool m_initialised = false;
  std::vector<SAxisRecord> m_axes;
  CGWndObject::eWindowType m_windowType = CGWndObject::eNoWindowType;
  CViewportManager* m_viewportManager = nullptr;
};
