// The ruler zoom bar of the ultrasound scans: besides its ruler and zoom band it marks where the
// scan's gates I, A and B lie on its axis, in each gate's colour: two thin bars at a gate's start
// and end on an ultrasound axis, one bar at its level on an amplitude axis.
#pragma once

#include <cstdint>

#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

class CGAxisGate;

class CGRulerZoombarUT : public CGRulerZoombar {
 public:
  enum eGateValueIndex : int32_t {
    eGateIStart = 0,
    eGateIEnd = 1,
    eGateILevel = 2,
    eGateAStart = 3,
    eGateAEnd = 4,
    eGateALevel = 5,
    eGateBStart = 6,
    eGateBEnd = 7,
    eGateBLevel = 8,
  };
  static constexpr uint32_t kGateValueIndexQty = 9;
  static constexpr uint32_t kGateQty = 3;
  // Axis types on which the gates are marked.
  static constexpr int32_t kUltrasoundAxisType = 16;
  static constexpr int32_t kAmplitudeAxisType = 0;
  static constexpr int32_t kAmplitudeAxisTypeAlternate = 12;

  CGRulerZoombarUT();
  ~CGRulerZoombarUT() override;

  PLOTCORE_STATUS SetAxis(CAxis* axis, bool update) override;
  using CGRulerZoombar::Update;
  PLOTCORE_STATUS Update(uint32_t changes) override;

  // The gates are the scan's (null allowed); the bar only marks them.
  PLOTCORE_STATUS SetGate(CGAxisGate* gateI, CGAxisGate* gateA, CGAxisGate* gateB);
  PLOTCORE_STATUS ShowAllGates(bool show);
  PLOTCORE_STATUS ShowGate(CCScanDataProcessorUltrasound::eGate gate, bool show);
  bool IsGateVisible(CCScanDataProcessorUltrasound::eGate gate) const;
  bool IsGatesInZoombar() const;
  PLOTCORE_STATUS SetGateAxisValueIndex(eGateValueIndex which, uint32_t position);
  uint32_t GetGateAxisValueIndex(eGateValueIndex which) const;

 protected:
  PLOTCORE_STATUS DrawTicks(CDrawingInterface& drawing) override;
  PLOTCORE_STATUS UpdateGatesVisibleState();
  PLOTCORE_STATUS DrawGates(CDrawingInterface& drawing);

 private:
  struct SGateEntry {
    bool shown = false;
    CGAxisGate* gate = nullptr;
  };
  void InvalidateBand();
  PLOTCORE_STATUS DrawBar(CDrawingInterface& drawing, uint32_t position);

  bool m_gatesInZoombar = false;
  SGateEntry m_gates[kGateQty];
  uint32_t m_gateValueIndex[kGateValueIndexQty] = {};
};
