// What the eddy-current engine takes from a live setup document: the probe of its eddy-current
// setup, the first patch with its axes, and the data file whose data group holds the raw storage.
#pragma once

#include <cstdio>
#include <string>

#include "Application/Acqengine/AcquisitionPatch.h"
#include "Application/Acqengine/ECTAcquisitionSetup.h"

struct IHXTIFF50;

struct EctSetupFigures {
  acq::EctProbe probe;
  acq::EctPatch patch;
  AxisSynchroInput axes;
};

namespace acq {

// Fills `out` from the document; null when it could be read, else the reason, with `out` left
// as it was.
const char16_t* ReadEctSetupFigures(IHXTIFF50* document, EctSetupFigures& out);

// Writes the index end and increment the engine fitted to the probe back into the document's
// patch; false when the document has no patch.
bool WriteEctPatch(IHXTIFF50* document, const EctPatch& patch);

// The data group of a setup document as the engine's data file. On a document being saved the
// block goes into the document's own file, its mapped view or, saved over the network, its
// stream; given the path of an opened document's file, the block is read from a stream of its
// own, closed with this object.
class EctDocumentDataFile final : public EctDataFile {
 public:
  explicit EctDocumentDataFile(IHXTIFF50* document, const char16_t* readPath = nullptr);
  ~EctDocumentDataFile() override;
  EctDocumentDataFile(const EctDocumentDataFile&) = delete;
  EctDocumentDataFile& operator=(const EctDocumentDataFile&) = delete;

  bool Allocate(unsigned long size, unsigned long* position) override;
  FILE* Stream() override;
  BYTE* View() override;
  bool ReplaceItemValue(unsigned short tag, unsigned long value) override;
  unsigned long ItemValue(unsigned short tag) override;
  POINT LastAcquiredPosition() override;
  unsigned long AcquisitionQuantity() override;

 private:
  IHXTIFF50* m_document;
  std::u16string m_readPath;
  bool m_reading;
  FILE* m_ownStream = nullptr;
};

}  // namespace acq
