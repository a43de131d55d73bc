#include "System/Interface/Setuplinks/tests/EctLinkFixture.h"

#include <cstdio>
#include <cstring>

#include "Platform/Com/ComModule.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"
#include "Simulator/Dsp/DspProgram.h"
#include "System/Drivers/Moduledriver/RecordBytes.h"
#include "System/Dspmailbox/Dspmailbox.h"

namespace setuplinks_test {

namespace {

std::shared_ptr<EctDriver> g_driver;

std::shared_ptr<platform::DeviceFile> OpenEct(LPCWSTR name, DWORD, DWORD) {
  if (g_driver && std::u16string(name) == u"ECT1:") return g_driver;
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

using acqdriver::Put;

// Codes of the link's own records; anything else goes to the module's device model.
bool LinkCode(DWORD code) {
  switch (code) {
    case 0x80040810: case 0x80040814: case 0x80040816: case 0x80040822: case 0x8004082B:
    case 0x8004082E: case 0x80040830: case 0x8004083A: case 0x8004083C: case 0x8004083D:
    case 0x8004083E: case 0x800E0801: case 0x800E0825:
      return true;
    default:
      return false;
  }
}

}  // namespace

BOOL EctDriver::IoControl(DWORD code, LPVOID inPtr, DWORD inSize, LPVOID outPtr, DWORD outSize, LPDWORD returned) {
  const BYTE* in = static_cast<const BYTE*>(inPtr);
  BYTE* out = static_cast<BYTE*>(outPtr);
  calls.push_back({code, std::vector<BYTE>(in, in + (in ? inSize : 0)), outSize});
  dspBefore.push_back(dspCount ? dspCount() : 0);
  if (m_simulated || !LinkCode(code)) return m_device.IoControl(code, in, inSize, out, outSize, returned);
  if (!out || outSize < 8) return FALSE;
  std::memset(out, 0, outSize);
  const WORD context = inSize >= 2 ? acqdriver::Get<WORD>(in, 0) % 16 : 0;
  switch (code) {
    case 0x80040810:
      m_frequency[context] = acqdriver::Get<DWORD>(in, 4);
      if (outSize >= 24) {
        Put<DWORD>(out, 12, m_frequency[context]);
        Put<double>(out, 16, acqdriver::Get<double>(in, 8));
      }
      break;
    case 0x80040814:
      m_level[context] = acqdriver::Get<double>(in, 8);
      if (outSize >= 24) Put<double>(out, 16, m_level[context]);
      break;
    case 0x80040816:
      if (outSize >= 24) {
        Put<DWORD>(out, 12, m_frequency[context]);
        Put<double>(out, 16, m_level[context]);
      }
      break;
    case 0x80040822:
      out[8] = 1;
      break;
    case 0x80040830:
      if (outSize >= 24) Put<double>(out, 16, appliedGain(acqdriver::Get<double>(in, 8)));
      break;
    case 0x8004083A:
    case 0x8004083C:
      if (outSize >= 1032) {
        std::memcpy(out + 8, levelRatio, sizeof levelRatio);
        std::memcpy(out + 520, phase, sizeof phase);
      }
      break;
    case 0x8004083D:
      if (outSize >= 264) std::memcpy(out + 8, acqdriver::Get<DWORD>(in, 0) == 1 ? &offsets[0][0] : &noise[0][0], 256);
      break;
    default:
      break;
  }
  if (failing.count(code)) Put<DWORD>(out, 0, 1);
  if (change) change(code, in, out);
  if (returned) *returned = outSize;
  return TRUE;
}

void EctDriver::Simulate(std::shared_ptr<sim::EddyCurrentModule> module) {
  m_device.Bind(std::move(module));
  m_simulated = true;
}

size_t EctDriver::Count(DWORD code) const {
  size_t n = 0;
  for (const IoCall& c : calls) n += c.code == code;
  return n;
}

std::vector<std::vector<BYTE>> EctDriver::Inputs(DWORD code) const {
  std::vector<std::vector<BYTE>> inputs;
  for (const IoCall& c : calls)
    if (c.code == code) inputs.push_back(c.in);
  return inputs;
}

void EctLinkTest::SetUp() {
  ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
  driver = std::make_shared<EctDriver>();
  g_driver = driver;
  PowerBoard();
  m_previous = platform::SetDeviceNameOpener(&OpenEct);
  handle = CreateFile(u"ECT1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  driver->dspCount = [this] { return board->Dsp().EcState().log.size(); };
  CECTDrvLink::ClearNoiseInfo();
}

void EctLinkTest::PowerBoard() {
  board.reset();
  board = std::make_unique<dsp_test::DspLink>();
  ASSERT_TRUE(board->Open());
  const std::string image =
      dsp_test::UtImage(true, sim::kEddyCurrentProgramVersion, sim::DspProgramKind::EddyCurrent);
  ASSERT_EQ(InitDSP(board->Image("ECTApp.rec", image).c_str()), 1);
  m_dspMark = 0;
}

void EctLinkTest::TearDown() {
  link.reset();
  probe = nullptr;
  setup = nullptr;
  document = nullptr;
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  platform::SetDeviceNameOpener(m_previous);
  g_driver.reset();
  driver.reset();
  board.reset();
  platform::ThisModule().RevokeClassObjects();
}

void EctLinkTest::MakeDocument() {
  // The DSP model keeps the latest messages only: a case of its own starts on a fresh board.
  if (board->Dsp().EcState().log.size() > 32) PowerBoard();
  ASSERT_EQ(document.CreateInstance(CLSID_HXTIFF50), S_OK);
  ASSERT_EQ(document->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_ECT,
                                 E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
            S_OK);
  ASSERT_EQ(document->CreateStandardTree(), S_OK);
  setup = document->GetSetupGroupValue()->GetSetupECTValue(0);
  probe = setup->GetProbeECTGroupValue();
  link.reset();
  auto* data = new CECTDrvLinkExternData;
  link = std::make_unique<CECTDrvLink>(handle, *data);
}

void EctLinkTest::MakeProbe(const std::vector<ULONG>& sizes, eMCTProbeType type) {
  MakeDocument();
  ASSERT_EQ(probe->SetProbeType(type), S_OK);
  while (probe->GetProbeECTSectorQtyValue() > 0) ASSERT_EQ(probe->RemoveProbeECTSector(0), S_OK);
  for (ULONG size : sizes) AddGroup(ProbeECTSector_SIGNAL_RAW, size);
}

IProbeECTSectorPtr EctLinkTest::AddGroup(ProbeECTSector_enumTypeOfSignal type, ULONG elements) {
  IProbeECTSectorPtr group = probe->AddProbeECTSectorValue();
  EXPECT_EQ(group->SetSectorID(probe->GetProbeECTSectorQtyValue()), S_OK);
  EXPECT_EQ(group->SetTypeOfSignal(type), S_OK);
  while (group->GetProbeECTElementQtyValue() > elements)
    EXPECT_EQ(group->RemoveProbeECTElement(group->GetProbeECTElementQtyValue() - 1), S_OK);
  while (group->GetProbeECTElementQtyValue() < elements) group->AddProbeECTElementValue();
  while (group->GetECTFilterQtyValue() < 2) group->AddECTFilterValue();
  while (group->GetECTAlarmZoneQtyValue() < 3) group->AddECTAlarmZoneValue();
  for (ULONG j = 0; j < elements; ++j) {
    IProbeECTElementPtr element = group->GetProbeECTElementValue(j);
    EXPECT_EQ(element->SetGeoID(static_cast<USHORT>(j)), S_OK);
    EXPECT_EQ(element->SetEntryId(static_cast<BYTE>(j % 4)), S_OK);
    EXPECT_EQ(element->SetGen2MustDrive(0), S_OK);
  }
  return group;
}

void EctLinkTest::SetElementGains(ULONG i, double dB) {
  IProbeECTSectorPtr group = Group(i);
  for (ULONG j = 0; j < group->GetProbeECTElementQtyValue(); ++j)
    ASSERT_EQ(group->GetProbeECTElementValue(j)->SetGain(dB), S_OK);
}

void EctLinkTest::Clear() {
  driver->calls.clear();
  driver->dspBefore.clear();
  m_dspMark = board->Dsp().EcState().log.size();
}

std::vector<EctStep> EctLinkTest::Steps() {
  const sim::DspEcState state = board->Dsp().EcState();
  EXPECT_LT(state.log.size(), sim::DspEcState::kLogLimit) << "the DSP log overflowed";
  std::vector<EctStep> steps;
  size_t next = m_dspMark;
  auto dspUpTo = [&](size_t end) {
    for (; next < end && next < state.log.size(); ++next)
      steps.push_back({true, {}, state.log[next].first, state.log[next].second});
  };
  for (size_t i = 0; i < driver->calls.size(); ++i) {
    dspUpTo(driver->dspBefore[i]);
    steps.push_back({false, driver->calls[i], 0, {}});
  }
  dspUpTo(state.log.size());
  return steps;
}

std::vector<Words> EctLinkTest::Sent(uint32_t code) {
  std::vector<Words> messages;
  for (const EctStep& step : Steps())
    if (step.dsp && step.code == code) messages.push_back(step.payload);
  return messages;
}

std::string EctLinkTest::Trace() {
  std::string text;
  for (const EctStep& step : Steps()) {
    if (!step.dsp) {
      text += TraceLine(step.call) + "\n";
      continue;
    }
    // Payload words from offset 8, trailing zero words counted rather than written.
    size_t used = step.payload.size();
    while (used > 0 && step.payload[used - 1] == 0) --used;
    char word[16];
    std::snprintf(word, sizeof word, "DSP %04X", static_cast<unsigned>(step.code));
    text += word;
    for (size_t i = 0; i < used; ++i) {
      std::snprintf(word, sizeof word, " %X", static_cast<unsigned>(step.payload[i]));
      text += word;
    }
    text += "\n";
  }
  return text;
}

}  // namespace setuplinks_test
