// A grid of dotted lines over the data area: inner column and row lines with a dot at every
// secondary step, and optionally a solid centre column and row. Hidden after construction.
#pragma once

#include <cstdint>

#include "Application/Plotcore/GDynObject.h"

class CGGrid : public CGDynObject {
 public:
  explicit CGGrid(CDrawingInterface* drawing);

  PLOTCORE_STATUS SetContRect(const RECT& rect, bool update) override;
  PLOTCORE_STATUS Update() override;
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;

  PLOTCORE_STATUS SetColQty(uint8_t quantity, bool update);
  PLOTCORE_STATUS SetRowQty(uint8_t quantity, bool update);
  PLOTCORE_STATUS SetSecondaryColQty(uint8_t quantity, bool update);
  PLOTCORE_STATUS SetSecondaryRowQty(uint8_t quantity, bool update);
  PLOTCORE_STATUS ShowCenterColFull(bool show, bool update);
  PLOTCORE_STATUS ShowCenterRowFull(bool show, bool update);
  // The position counts from the container's left (top); used when not in the middle.
  PLOTCORE_STATUS SetCenterColFullPixPos(int16_t position, bool inMiddle, bool update);
  PLOTCORE_STATUS SetCenterRowFullPixPos(int16_t position, bool inMiddle, bool update);
  uint8_t GetColQty() const { return m_columns.quantity; }
  uint8_t GetRowQty() const { return m_rows.quantity; }
  uint8_t GetSecondaryColQty() const { return m_columns.secondary; }
  uint8_t GetSecondaryRowQty() const { return m_rows.secondary; }
  bool IsCenterColFullShown() const { return m_columns.centreFull; }
  bool IsCenterRowFullShown() const { return m_rows.centreFull; }
  bool IsCenterColInMiddle() const { return m_columns.centreInMiddle; }
  bool IsCenterRowInMiddle() const { return m_rows.centreInMiddle; }

 private:
  struct SDivision {
    uint8_t quantity = 10;
    uint8_t secondary = 5;
    bool centreFull = false;
    bool centreInMiddle = true;
    int16_t centrePixel = 0;
    // Derived.
    uint8_t innerLines = 9;
    uint16_t secondarySteps = 49;
    uint8_t middleLine = 5;
    bool odd = false;
    float width = 0;
    float secondaryStep = 0;
  };
  static void Recompute(SDivision& division, long length);
  void UpdateMiddles();
  PLOTCORE_STATUS SetQty(SDivision& division, uint8_t quantity, bool update, long length);
  PLOTCORE_STATUS SetSecondary(SDivision& division, uint8_t quantity, bool update, long length);

  SDivision m_columns;
  SDivision m_rows;
  int16_t m_middleColumnPixel = 0;
  int16_t m_middleRowPixel = 0;
};
