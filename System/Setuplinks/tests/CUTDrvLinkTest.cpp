// The ultrasound link against a module that applies what it is asked, and one that changes it.
#include "System/Setuplinks/tests/LinkFixture.h"

namespace setuplinks_test {
namespace {

// Prints the document's settings and the driver calls that a full reset produces. It sets no
// expectations of its own, so the result is in the output and not in the pass or fail state.
TEST_F(LinkTest, Explore) {
  // Two groups, with two and three contexts. The document is made before the link.
  MakeDocument({2, 3});
  MakeLink();
  ISetupPtr setup = document->GetSetupGroupValue();
  printf("groups %lu contexts %lu\n", (unsigned long)setup->GetGroupUTQtyValue(), (unsigned long)setup->GetContextQtyValue());
  for (ULONG g = 0; g < setup->GetGroupUTQtyValue(); ++g) {
    IGroupUTPtr group = Group(g);
    // The context and A-scan values come from context 0 of each group, so every group needs at
    // least one.
    printf("g%lu first %u last %u link %d probes %lu gates %lu scale %u pts %lu range %g start %g volt %g pw %g gain %g\n", (unsigned long)g,
           group->GetFirstContextValue(), group->GetLastContextValue(), (int)group->GetGroupLinkValue(),
           (unsigned long)group->GetProbeQtyValue(), (unsigned long)Context(g, 0)->GetGateQtyValue(),
           Context(g, 0)->GetScaleFactorValue(), (unsigned long)AScan(g, 0)->GetPointQtyValue(), AScan(g, 0)->GetRangeValue(),
           AScan(g, 0)->GetStartValue(), group->GetVoltageValue(), group->GetPulseWidthValue(), group->GetGainValue());
  }
  HRESULT hr = link->ResetDriverWithAllHXTIFF();
  printf("hr %08x fatal %zu\n", (unsigned)hr, feedback.fatalLines.size());
  for (auto l : feedback.fatalLines) printf("line %lu\n", l);
  // Prints at most the first 6000 characters of the trace; a shorter trace is printed whole.
  printf("%s", Trace(driver().calls).substr(0, 6000).c_str());
}

}  // namespace
}  // namespace setuplinks_test
