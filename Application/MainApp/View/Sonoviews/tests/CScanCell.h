// A C-scan processor over one cell of one group and one context, its record written word by
// word: three gate blocks of three words (I, A, B), the third holding the flags and, in its low
// bits, the amplitude.
#pragma once

#include <cstring>
#include <vector>

#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

namespace sonoviewstest {

class CScanCell {
 public:
  using P = CCScanDataProcessorUltrasound;
  static constexpr DWORD kPresent = 1u << 24;
  static constexpr DWORD kDetected = 1u << 30;

  CScanCell() : words(9, 0) {
    processor.SetDataPercentLimit(100);
    processor.SetCScanRAWDataGateDataSize(12);
    processor.SetCScanRAWDataGateQuantity(3);
    processor.SetDataArrayDimensions(1, 1);
    CDWordArray contexts;
    contexts.Add(1);
    processor.SetContextQuantities(contexts);
    processor.SetDataArrayPointer(words.data());
    std::memset(references, 0, sizeof(references));
    processor.SetGateReferences(references);
    processor.SetCurrentPosition(0, 0, 0, 0, request);
  }
  ~CScanCell() { processor.CloseHDATA(request); }
  CScanCell(const CScanCell&) = delete;
  CScanCell& operator=(const CScanCell&) = delete;

  // Only the flags change.
  void Status(P::eGate gate, DWORD bits) {
    DWORD& word = words[3 * gate + 2];
    word = (word & ~(kPresent | kDetected)) | bits;
  }

  std::vector<DWORD> words;
  P::ContextReferences references[P::kContextCount];
  P processor;
  HDATA request = 0;
};

}  // namespace sonoviewstest
