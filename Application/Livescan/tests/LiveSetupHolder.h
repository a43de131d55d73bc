// The setup the demonstration acquires, held by an instrument container the way the ultrasound
// view's display updates find it, and the setup changes a user makes from the view. Kept apart
// from the scan container's headers, which name the sound paths too.
#pragma once

#include <cstdint>
#include <memory>

class CInstrumentContainer;
struct IHXTIFF50;

namespace livephasedarray {

class CLiveSetup {
 public:
  explicit CLiveSetup(IHXTIFF50* document);
  ~CLiveSetup();
  CLiveSetup(const CLiveSetup&) = delete;
  CLiveSetup& operator=(const CLiveSetup&) = delete;

  CInstrumentContainer* Instrument() const { return m_instrument.get(); }
  // The A-scan and S-scan layout of the setup.
  void ShowAScanAndSScan();
  // Group 0's sound path in true depth or half path.
  void SetTrueDepth(bool trueDepth);
  // Group 0's focal laws form a sector.
  void SetSectorialLaws();
  // Whether group 0's A-scan shows the projection of the sector; its source.
  void SetAScanProjection(bool projection);
  int32_t AScanSource() const;
  void SetCurrentContext(uint16_t context);
  uint16_t GetCurrentContext() const;
  // A gate of the current context: start and range in seconds, level in per cent.
  struct SGate {
    double start = 0, range = 0, level = 0;
  };
  SGate Gate(uint32_t gate) const;

 private:
  IHXTIFF50* m_document;
  std::unique_ptr<CInstrumentContainer> m_instrument;
};

}  // namespace livephasedarray
