// The outline of the sector of beams between a first and a last beam of an S-scan: one closed
// polyline along the beams' start points, back along their end points and closed on the first
// point. The points are the caller's (as the signal processor reports them for the image shown),
// relative to the container's top-left corner.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Plotcore/GDynObject.h"

class CGSectorCursor : public CGDynObject {
 public:
  static constexpr DWORD kLineWidth = 3;

  explicit CGSectorCursor(CDrawingInterface* drawing);
  ~CGSectorCursor() override;

  PLOTCORE_STATUS SetContRect(const RECT& rect, bool update) override;
  PLOTCORE_STATUS Update() override;
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;

  // The arrays stay the caller's and must outlive the cursor's showing.
  PLOTCORE_STATUS SetBeamPoints(uint16_t beamQuantity, const POINT* starts, const POINT* ends, uint16_t firstBeam,
                                uint16_t lastBeam);

  uint16_t GetOutlinePointCount() const { return m_outlineCount; }
  uint16_t GetOutlineCapacity() const { return m_capacity; }
  const POINT* GetOutline() const { return m_outline.data(); }

 private:
  uint16_t m_beamQuantity = 0;
  const POINT* m_starts = nullptr;
  const POINT* m_ends = nullptr;
  uint16_t m_firstBeam = 0;
  uint16_t m_lastBeam = 0;
  uint16_t m_capacity = 0;
  std::vector<POINT> m_outline;
  uint16_t m_outlineCount = 0;
};
