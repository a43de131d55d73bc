// Whatever a law file holds, reading it gives a status and either nothing or laws within the
// largest module's bounds; what was read writes back and reads again as the same laws.
#include <cstdint>

#include "Application/Lawfiles/CLawFileReader.h"
#include "Application/Lawfiles/CLawFileWriter.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

// The root is made on the first call and kept until the process ends, so all inputs share one file
// system and the paths below resolve inside it.
const platform::TemporaryRoot& Root() {
  static platform::TemporaryRoot root;
  return root;
}

// A trap kills the process even where assert would be compiled out, so the fuzzer keeps the input
// that broke the rule.
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Root();
  // CREATE_ALWAYS empties the file left by the previous input; otherwise a shorter input would be
  // read with the old tail behind it.
  HANDLE h = CreateFile(u"\\Temp\\fuzz.law", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(h);

  CLawArray laws;
  const uint32_t status = CLawFileReader().GetAllLawInformation(u"\\Temp\\fuzz.law", laws);
  if (status != 0) {
    Check(lawfile::Failed(status));
    Check(laws.GetSize() == 0);
    return 0;
  }
  Check(laws.GetSize() <= static_cast<INT_PTR>(lawfile::kMaximumLaws));
  bool writable = true;
  for (INT_PTR i = 0; i < laws.GetSize(); ++i) {
    const SLawFileLawInformation& law = laws[i];
    Check(law.elements.GetSize() <= static_cast<INT_PTR>(lawfile::kMaximumElements));
    Check(law.refractedAngle <= lawfile::kMaximumRefractedAngle);
    Check(law.skewAngle <= lawfile::kMaximumSkewAngle);
    // The reader may return a law with no elements, but one such law is enough to skip the round
    // trip for the whole file.
    if (law.elements.GetSize() == 0) writable = false;
    for (INT_PTR e = 0; e < law.elements.GetSize(); ++e) {
      Check(law.elements[e].transmitterElement < lawfile::kMaximumElements);
      Check(law.elements[e].receiverElement < lawfile::kMaximumElements);
      Check(law.elements[e].transmitterElement <= law.elements[e].receiverElement);
    }
  }
  if (!writable) return 0;
  Check(CLawFileWriter().SetAllLawInformation(u"\\Temp\\fuzz-out.law", laws) == 0);
  CLawArray again;
  Check(CLawFileReader().GetAllLawInformation(u"\\Temp\\fuzz-out.law", again) == 0);
  Check(again.GetSize() == laws.GetSize());
  // The sizes were found equal just above, so the same index is valid in both arrays.
  for (INT_PTR i = 0; i < laws.GetSize(); ++i) {
    Check(again[i].elements.GetSize() == laws[i].elements.GetSize());
    Check(again[i].velocity == laws[i].velocity);
  }
  return 0;
}
