// A setup document in memory with its standard tree, held by an instrument container the way
// the views find it. Kept apart from the container's headers, which name the sound paths too.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CInstrumentContainer;

namespace displaysynctest {

class CSetupFixture {
 public:
  CSetupFixture();
  ~CSetupFixture();
  CSetupFixture(const CSetupFixture&) = delete;
  CSetupFixture& operator=(const CSetupFixture&) = delete;

  CInstrumentContainer* Instrument() const { return m_instrument.get(); }
  void SetGroupQty(uint32_t quantity);
  void SetCurrentGroup(uint8_t group);
  void SetContextQty(uint8_t group, uint16_t quantity);
  void SetFirstContext(uint8_t group, uint16_t first);
  void SetCurrentContext(uint8_t group, uint16_t context);
  uint16_t GetCurrentContext(uint8_t group) const;
  void SetLayout(uint32_t layout);
  void SetTrueDepth(uint8_t group, bool trueDepth);
  void SetLinearLaws(uint8_t group, bool linear);
  void SetIndexOffset(uint8_t group, double offset);
  void SetScanOffset(uint8_t group, double offset);
  void SetSkews(uint8_t group, double interfaceSkew, double beamSkew);
  // The group's C-scan views: as many as asked, each with its data source.
  void SetCScanSources(uint8_t group, std::initializer_list<int32_t> sources);
  void SetMeasurementMode(uint8_t group, uint32_t gate, int32_t mode);
  void SetThicknessGates(uint8_t group, int32_t first, int32_t second);
  void SetStripChartMode(int32_t mode);
  // Start and range, in seconds, of the A-scan of the group's context.
  void SetAScan(uint8_t group, uint32_t context, double start, double range);
  void SetAScanView(uint8_t group, bool projection, int32_t source);
  // Display palette `palette` (added when the display has fewer) takes the 256 colours and the
  // special colour table; the group's info palette of `kind` points at it.
  void SetPalette(uint8_t group, uint32_t kind, uint8_t palette, const std::vector<uint32_t>& colors,
                  const std::vector<uint8_t>& special);
  void SetStripChartView(int32_t data1, int32_t data2, int32_t orientation, double realTimeRange);
  void SetStripChartAveragePRF(double prf);

 private:
  struct SDocument;
  std::unique_ptr<SDocument> m_document;
  std::unique_ptr<CInstrumentContainer> m_instrument;
};

}  // namespace displaysynctest
