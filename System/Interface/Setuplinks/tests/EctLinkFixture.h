// The eddy-current link's view of a test: an eddy-current setup document in memory, a module
// driver of the tests' own behind "ECT1:" that records every I/O control and answers as a module
// that applies what it is asked, and a powered main board whose DSP runs the eddy-current program,
// so that every DSP message the link sends is decoded and kept.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Hxtiff.h"
#include "Platform/Kernel/Clock.h"
#include "Simulator/EddycardDriver/EddyCurrentDevice.h"
#include "System/Boardservices/tests/PoweredBoard.h"
#include "System/Dspmailbox/tests/ControlOnlyFile.h"
#include "System/Dspmailbox/tests/DspLinkFixture.h"
#include "System/Interface/Setuplinks/CECTAlarmDrvLink.h"
#include "System/Interface/Setuplinks/CECTDrvLink.h"
#include "System/Interface/Setuplinks/tests/RecordingDriver.h"

namespace setuplinks_test {

using Words = std::vector<uint32_t>;

// One step of a trace: an I/O control, or a DSP message (code and payload words).
struct EctStep {
  bool dsp;
  IoCall call;
  uint32_t code;
  Words payload;
};

class EctDriver final : public dsp_test::ControlOnlyFile {
 public:
  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) override;

  std::vector<IoCall> calls;
  std::vector<size_t> dspBefore;  // DSP messages taken before each call
  std::function<size_t()> dspCount;
  // Codes whose reply carries status 1.
  std::set<DWORD> failing;
  // The hardware gain the module applies for the one asked (dB).
  std::function<double(double)> appliedGain = [](double dB) { return dB; };
  double levelRatio[64] = {};
  double phase[64] = {};
  SHORT offsets[64][2] = {};
  SHORT noise[64][2] = {};
  std::function<void(DWORD code, const BYTE* in, BYTE* out)> change;
  size_t Count(DWORD code) const;
  std::vector<std::vector<BYTE>> Inputs(DWORD code) const;
  // From now on every call goes to the driver's device model, programming the board's module.
  void Simulate(std::shared_ptr<sim::EddyCurrentModule> module);

 private:
  sim::EddyCurrentDevice m_device;
  bool m_simulated = false;
  DWORD m_frequency[16] = {};
  double m_level[16] = {};
};

class EctLinkTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // A document with the standard eddy-current tree and a link on the test's driver.
  void MakeDocument();
  // A document with one eddy-current setup whose probe holds raw groups of the given sizes,
  // numbered 1, 2, ... in order; elements on entries j mod 4, geographic identifiers j, gain 28 dB.
  void MakeProbe(const std::vector<ULONG>& sizes, eMCTProbeType type = eECAProbeType);
  IProbeECTSectorPtr AddGroup(ProbeECTSector_enumTypeOfSignal type, ULONG elements);
  IProbeECTSectorPtr Group(ULONG i) { return probe->GetProbeECTSectorValue(i); }
  IProbeECTElementPtr Element(ULONG i, ULONG j) { return Group(i)->GetProbeECTElementValue(j); }
  void SetElementGains(ULONG i, double dB);

  // Calls and messages since the last Clear, in the order they happened.
  void Clear();
  std::vector<EctStep> Steps();
  std::vector<Words> Sent(uint32_t code);
  std::string Trace();

  platform::ManualClock clock;
  testing_board::ClockPump pump{clock};
  std::unique_ptr<dsp_test::DspLink> board;
  std::shared_ptr<EctDriver> driver;
  HANDLE handle = INVALID_HANDLE_VALUE;
  IHXTIFF50Ptr document;
  ISetupECTPtr setup;
  IProbeECTPtr probe;
  std::unique_ptr<CECTDrvLink> link;

 private:
  void PowerBoard();
  platform::DeviceNameOpener m_previous = nullptr;
  size_t m_dspMark = 0;
};

}  // namespace setuplinks_test
