// Divides one drawing area, the largest rectangle, into view ports. Each view port has its own
// drawing interface; all view ports on one output device draw into one off-screen bitmap as large
// as the largest rectangle, each at its own offset. The manager owns the pools and scratch
// buffers its interfaces share.
#pragma once

#include <memory>
#include <vector>

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CSharedRegionData.h"
#include "Application/Foundation/Drawlayer/TSharedArray.h"
#include "Platform/Gdi/WinGdi.h"

class CDrawingInterface;
class CDrawingInterfaceHDC;

// The id and index that name no view port.
constexpr ULONG kNoViewport = 0xFFFFFFFF;

class CViewportManager {
 public:
  enum eViewportType { eDeviceContextViewport = 0 };
  // What view ports are made on: the device context of their window.
  struct UDeviceSource {
    const HDC* pHDC = nullptr;
  };

  CViewportManager();
  CViewportManager(const CViewportManager&) = delete;
  CViewportManager& operator=(const CViewportManager&) = delete;
  virtual ~CViewportManager();

  // False when already set, or for a negative left or top or an empty rectangle.
  bool InitMaximumRectangle(const RECT& rect);
  // Only forgets that it was set: view ports stay.
  bool UninitMaximumRectangle();
  RECT GetMaximumRectangle() const { return m_maximumRectangle; }

  // A new, inactive view port at a rectangle of the largest one, drawing on output device
  // `deviceIndex`; kNoViewport when refused.
  ULONG CreateViewport(eViewportType type, const UDeviceSource& source, ULONG deviceIndex, const RECT& rect);
  void DeleteViewport(ULONG id);
  CDrawingInterface* GetDrawingInterface(ULONG id);
  bool IsViewportActive(ULONG id);
  // Activation needs the position inside the largest rectangle; false when nothing changes.
  bool ActivateViewport(ULONG id, bool activate);
  bool GetViewportPosition(ULONG id, RECT& rect);
  // An active view port must stay inside the largest rectangle.
  bool SetViewportPosition(ULONG id, const RECT& rect);

  CCompatibleHPENPool* GetHPENPool() { return &m_penPool; }
  CCompatibleHBRUSHPool* GetHBRUSHPool() { return &m_brushPool; }
  CCompatibleHFONTPool* GetHFONTPool() { return &m_fontPool; }
  TSharedArray<POINT>* GetSharedPointArray() { return &m_sharedPoints; }
  CSharedRegionData* GetSharedRgnDataArray() { return &m_sharedRegionData; }

  // The same by index into the table of view ports (in creation order).
  ULONG FindViewportIndex(ULONG id) const;
  CDrawingInterface* GetDrawingInterfaceByIndex(ULONG index);
  bool ActivateViewportByIndex(ULONG index, bool activate);
  bool SetViewportPositionByIndex(ULONG index, const RECT& rect);
  void DeleteViewportByIndex(ULONG index);
  bool GetViewportPositionByIndex(ULONG index, RECT& rect) const;
  bool IsViewportActiveByIndex(ULONG index) const;
  ULONG GetViewportQuantity() const { return static_cast<ULONG>(m_viewports.size()); }

 private:
  struct OutputDevice {
    HDC hDC = nullptr;
    HBITMAP hBitmap = nullptr;  // as large as the largest rectangle
    HGDIOBJ previousBitmap = nullptr;
  };
  struct UOutputInformations {
    CDrawingInterfaceHDC* drawingInterface = nullptr;
    const HDC* pHDC = nullptr;
    const HBITMAP* pHBITMAP = nullptr;
  };
  struct Viewport {
    eViewportType type = eDeviceContextViewport;
    ULONG id = 0;
    bool active = false;
    RECT position{0, 0, 0, 0};
    ULONG deviceIndex = 0;
    POINT offsets{0, 0};
    UOutputInformations output;
    std::unique_ptr<CDrawingInterfaceHDC> drawingInterface;
    ~Viewport();
  };

  ULONG GetNextViewportID() const;
  static bool ValidateSourceUnion(eViewportType type, const UDeviceSource& source);
  bool IsRectangleIntoMaximumRectangle(const RECT& rect) const;
  static bool IsRECTEqual(const RECT& a, const RECT& b);
  bool UpdateViewportOffsetsByIndex(ULONG index);
  bool AugmentHDCOutputDeviceArray(ULONG deviceIndex);
  bool InitialiseHDCOutputDevice(ULONG deviceIndex, HDC like);
  void UninitializeViewportOutputDevice(OutputDevice& device);
  bool InitializeViewportDevicePointers(Viewport& viewport);
  bool InitializeDrawingInterface(Viewport& viewport);
  bool UpdateAllViewportPointers();

  // Destroyed last, after every device context that may still hold one of their objects.
  CCompatibleHPENPool m_penPool;
  CCompatibleHBRUSHPool m_brushPool;
  CCompatibleHFONTPool m_fontPool;
  TSharedArray<POINT> m_sharedPoints;
  CSharedRegionData m_sharedRegionData;
  RECT m_maximumRectangle{0, 0, 0, 0};
  bool m_maximumRectangleSet = false;
  // Interfaces point into these records: they live on the heap so that growing the tables
  // moves no record.
  std::vector<std::unique_ptr<Viewport>> m_viewports;
  std::vector<std::unique_ptr<OutputDevice>> m_outputDevices;
};
