#include "Application/Livescan/LiveScan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Acqlink/CProcessorDataLink.h"
#include "Application/Acqlink/CProcessorRecordLink.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Hxtiff.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Gdi.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Text.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Interface/Setuplinks/CModuleLimitsSource.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Videochip/Videochip.h"

namespace {

constexpr ULONG kVersion = 0x01080004;
// The two view ports.
constexpr WORD kAScanPort = 0, kSScanPort = 1;

// The setup document's servers, registered in the root as an installation would.
bool RegisterServers() {
  for (const char16_t* name : {u"Objident.dll", u"Objlist.dll", u"Setupmodel.dll"}) {
    HMODULE module = LoadLibrary(name);
    auto registerServer = module ? reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer")) : nullptr;
    if (!registerServer || registerServer() != S_OK) {
      std::fprintf(stderr, "LiveScanDemo: %s does not register\n", platform::ToUtf8(name).c_str());
      return false;
    }
  }
  return true;
}

// The default setup fires one beam under the whole probe. The S-scan wants a sector: thirteen
// beams of the probe's sixteen elements steered from -30 to +30 degrees in the specimen, each
// focused 14 mm along its ray from the aperture's centre (between the default scene's holes, in
// the aperture's near field), so that every element pair's echo from there arrives at once. The
// window shows 12.8 us, past the 25 mm plate's back wall, and the gain is raised so that the holes
// stand out. The DSP is told each beam's angle and the delay its law adds at the probe's centre.
constexpr BYTE kElements = 16;
constexpr int kBeams = 13;
constexpr double kPitch = 0.6, kVelocity = 5.92;  // mm, mm/us: the default scene's probe and steel
constexpr double kFocusMm = 14;
constexpr unsigned kCompression = 4, kPoints = 320;
constexpr double kPi = 3.14159265358979323846;
double BeamAngle(int beam) { return (-30.0 + 5.0 * beam) * kPi / 180; }
constexpr int kAScanBeam = 10;
// How far an element lies from the beam's focus, in mm (position `element` may be a fraction).
double ToFocus(int beam, double element) {
  const double a = BeamAngle(beam);
  return std::hypot(kFocusMm * std::sin(a) - (element - (kElements - 1) / 2.0) * kPitch, kFocusMm * std::cos(a));
}
// The element's delay in microseconds: the nearer the focus, the later it fires and listens.
double ElementDelay(int beam, double element) {
  double farthest = 0;
  for (int i = 0; i < kElements; ++i) farthest = std::max(farthest, ToFocus(beam, i));
  return (farthest - ToFocus(beam, element)) / kVelocity;
}

void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

bool MakeSector(IHXTIFF50* document) {
  try {
    IGroupUTPtr group = IHXTIFF50Ptr(document)->GetSetupGroupValue()->GetGroupUTValue(0);
    Put(group->SetGain(group->GetGainValue() + 20));
    IVqdUT_BeamPtr model = group->GetContextValue(0)->GetBeamGroupValue();
    std::vector<SElementSetting> template_(model->GetElementSettingsSizeValue() / sizeof(SElementSetting));
    if (template_.empty()) return false;
    Put(model->GetElementSettings(template_.data()));
    for (int c = 0; c < kBeams; ++c) {
      IVqdUT_ContextPtr context = c == 0 ? group->GetContextValue(0) : group->AddContextValue();
      IVqdUT_BeamPtr beam = context->GetBeamGroupValue();
      Put(beam->SetElementQuantity(kElements));
      Put(beam->SetRefractedAngle(BeamAngle(c) * 180 / kPi));
      std::vector<SElementSetting> records(beam->GetElementSettingsSizeValue() / sizeof(SElementSetting), template_[0]);
      if (records.size() < kElements) return false;
      for (BYTE i = 0; i < kElements; ++i) {
        records[i].wReceiverElement = i;
        records[i].wEmitterElement = i;
        records[i].dReceiverDelay = ElementDelay(c, i) * 1e-6;
        records[i].dEmitterDelay = ElementDelay(c, i) * 1e-6;
      }
      Put(beam->SetElementSettings(records.data(), static_cast<ULONG>(records.size() * sizeof(SElementSetting))));
      // 320 points of four samples each.
      Put(context->SetScaleFactor(kCompression));
      Put(document->GetAScanPointerFromGroupUTValue(group, c)->SetRange(kCompression * kPoints * 10e-9));
    }
    // The group's hardware contexts are numbered again, or the settings the link sends to the
    // whole group (gain, rectification) reach its first context alone.
    Put(document->UpdateFirstAndLastContextIndexOfAllGroups(document));
    return true;
  } catch (const _com_error& e) {
    std::fprintf(stderr, "LiveScanDemo: the sector was not made (%08X)\n", static_cast<unsigned>(e.Error()));
    return false;
  }
}

// Each beam's angle and the round trip its law adds on the probe's centre line, in ns.
void DefineLaws() {
  for (int c = 0; c < kBeams; ++c)
    DspUtLawDefine(static_cast<WORD>(c), BeamAngle(c), 0, 2 * ElementDelay(c, (kElements - 1) / 2.0) * 1000);
}

// What the DSP draws: an A-scan of the beam at 20 degrees, which passes the default scene's
// holes, and the sector of every beam of the firing sequence, each in its view port with its palette.
void DefineScans(WORD beams, const RECT& ascanRect, const RECT& sscanRect) {
  DspUtDisplayErase();
  DspSetVIPHeight(400);
  if (!DspUtViewPortDefine(kAScanPort, ascanRect, 0))
    std::fprintf(stderr, "LiveScanDemo: the A-scan's view port lies outside the DSP's screen\n");
  DspUtAScanSetColor(kAScanPort, RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 128, 255),
                     RGB(255, 128, 0), RGB(255, 255, 255), RGB(128, 128, 128), RGB(64, 64, 64), RGB(192, 192, 192),
                     RGB(0, 0, 48));
  // No envelope, the palette's entries for each part, rectified source, peak and gates off.
  const DWORD shown = static_cast<DWORD>(std::min<int>(kAScanBeam, beams ? beams - 1 : 0));
  TDspAScanDefine ascan{1, shown, 0, 1, 0, {0, 3, 2, 0, 6, 4, 5, 1, 8, 9, 10, 11}, 3, 0, 0, 0, {0, 0, 0}};
  DspUtAScanDefine(kAScanPort, kAScanPort, &ascan);

  if (!DspUtViewPortDefine(kSScanPort, sscanRect, 0))
    std::fprintf(stderr, "LiveScanDemo: the S-scan's view port lies outside the DSP's screen\n");
  // Blue through green to yellow and red over the lowest quarter of the levels, where the holes'
  // echoes lie; red above. Dark blue where there is no data.
  DWORD colours[256];
  for (int i = 0; i < 256; ++i) {
    int level = std::min(4 * i, 255);
    int r = level < 128 ? 0 : (level - 128) * 2, g = level < 128 ? level * 2 : 255 - (level - 128),
        b = level < 128 ? 255 - level * 2 : 0;
    colours[i] = RGB(r, g, b);
  }
  DspUtPaletteDefine(kSScanPort, colours, 256, RGB(0, 0, 48));
  DspUtSScanDefine(kSScanPort, kSScanPort, 0, beams ? beams - 1 : 0, 1, 1);
}

// The engine and the processors it stores for.
struct Acquiring {
  CCScanDataProcessorUltrasound cscans;
  CAScanDataProcessorUltrasound ascans;
  CProcessorDataLink data{cscans};
  CProcessorRecordLink records{cscans, &ascans};
  CUTAcquisition engine{&data, &records};
};

}  // namespace

struct LiveScan::Run {
  IHXTIFF50Ptr document;
  std::unique_ptr<CModuleLimitsSource> limits;
  std::unique_ptr<CUTDrvLink> link;
  std::unique_ptr<Acquiring> acquiring;
  ULONG beams = 0;
  bool video = false;
};

LiveScan::LiveScan() = default;
LiveScan::~LiveScan() { Stop(); }

unsigned long LiveScan::Beams() const { return m_run ? m_run->beams : 0; }
CUTAcquisition* LiveScan::Engine() { return m_run ? &m_run->acquiring->engine : nullptr; }
CAScanDataProcessorUltrasound* LiveScan::AScans() { return m_run ? &m_run->acquiring->ascans : nullptr; }
CCScanDataProcessorUltrasound* LiveScan::CScans() { return m_run ? &m_run->acquiring->cscans : nullptr; }
IHXTIFF50* LiveScan::Document() { return m_run ? m_run->document.GetInterfacePtr() : nullptr; }

bool LiveScan::Start(HANDLE driver, const RECT& ascan, const RECT& sscan, const SetupChange& change) {
  Stop();
  auto run = std::make_unique<Run>();
  if (!RegisterServers()) return false;
  IHXTIFF50Ptr& document = run->document;
  if (document.CreateInstance(CLSID_HXTIFF50) != S_OK ||
      document->InitHXTIFF(kVersion, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0) !=
          S_OK ||
      document->CreateStandardTree() != S_OK) {
    std::fprintf(stderr, "LiveScanDemo: no setup document\n");
    return false;
  }
  if (!MakeSector(document.GetInterfacePtr())) return false;
  run->limits = std::make_unique<CModuleLimitsSource>(driver);
  run->link = std::make_unique<CUTDrvLink>(driver, run->limits.get(), document.GetInterfacePtr(), kAcqIoSetPaVoltage);
  if (run->link->ResetDriverWithAllHXTIFF() != S_OK) {
    std::fprintf(stderr, "LiveScanDemo: the setup was not pushed\n");
    return false;
  }
  if (change && !change(document.GetInterfacePtr(), *run->link)) {
    std::fprintf(stderr, "LiveScanDemo: the setup was not changed\n");
    return false;
  }
  run->acquiring = std::make_unique<Acquiring>();
  CUTAcquisition& engine = run->acquiring->engine;
  if (!engine.SetSetupDocument(document)) {
    std::fprintf(stderr, "LiveScanDemo: the engine refused the setup\n");
    return false;
  }
  engine.InitACQMgr(driver, u"\\Temp", nullptr);
  if (engine.Start(true) != 1) {
    std::fprintf(stderr, "LiveScanDemo: the acquisition does not start\n");
    return false;
  }
  run->beams = document->GetSetupGroupValue()->GetGroupUTValue(0)->GetContextQtyValue();

  // The captured video under the desktop, then the scans.
  GXVideoInit();
  run->video = true;
  InitVideo();
  InitVIP();
  // The DSP writes 5:6:5 pixels, not the YUYV words of a camera.
  SetRGBConversion(0);
  SetVideoWindowPos(0, 0, 720, 480);
  DefineLaws();
  DefineScans(static_cast<WORD>(run->beams), ascan, sscan);
  m_run = std::move(run);
  return true;
}

void LiveScan::Stop() {
  if (!m_run) return;
  if (m_run->acquiring) m_run->acquiring->engine.Stop();
  if (m_run->video) GXVideoRelease();
  m_run.reset();
}
