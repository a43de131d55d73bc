// Shows the first live picture: the board brought up as at start-up, the default phased-array
// setup pushed to the module's driver, the acquisition running, and the DSP drawing a live A-scan
// and S-scan into the captured video, which shows through the black of the desktop. It runs from
// the staged system root as "\Windows\LiveScanDemo.exe", on the device host. It ends on the power
// button, or after the number of seconds its command line gives (none or 0: only on the power
// button). Eight more numbers place the A-scan and the S-scan view ports (left, top, right, bottom
// of each, in the DSP's pixels).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Acqlink/CProcessorDataLink.h"
#include "Application/Acqlink/CProcessorRecordLink.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Hxtiff.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Display/Display.h"
#include "Platform/Gdi.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Window/WindowManager.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CHardwareInitialisation.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Interface/Setuplinks/CModuleLimitsSource.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Videochip/Videochip.h"

namespace {

constexpr const char16_t* kImages = u"\\Storage Card\\App\\UT\\Hardware";
constexpr ULONG kVersion = 0x01080004;
constexpr UINT_PTR kEndTimer = 1, kFieldTimer = 2;
constexpr const char16_t* kDriverKey = u"Drivers\\Demo\\Keyboard";

// The two view ports, in the DSP's pixels (its origin lies 20 pixels into the captured frame).
constexpr WORD kAScanPort = 0, kSScanPort = 1;
RECT g_ascanRect{10, 10, 630, 130};
RECT g_sscanRect{170, 145, 470, 395};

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
void DefineScans(WORD beams) {
  DspUtDisplayErase();
  DspSetVIPHeight(400);
  if (!DspUtViewPortDefine(kAScanPort, g_ascanRect, 0))
    std::fprintf(stderr, "LiveScanDemo: the A-scan's view port lies outside the DSP's screen\n");
  DspUtAScanSetColor(kAScanPort, RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 128, 255),
                     RGB(255, 128, 0), RGB(255, 255, 255), RGB(128, 128, 128), RGB(64, 64, 64), RGB(192, 192, 192),
                     RGB(0, 0, 48));
  // No envelope, the palette's entries for each part, rectified source, peak and gates off.
  const DWORD shown = static_cast<DWORD>(std::min<int>(kAScanBeam, beams ? beams - 1 : 0));
  TDspAScanDefine ascan{{1, shown, 0, 1, 0, 0, 3, 2, 0, 6, 4, 5, 1, 8, 9, 10, 11, 3, 0, 0, 0, 0, 0, 0}};
  DspUtAScanDefine(kAScanPort, kAScanPort, &ascan);

  if (!DspUtViewPortDefine(kSScanPort, g_sscanRect, 0))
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

// The desktop: black wherever the video shows through (the colour key the capture set-up chooses),
// a title above.
LRESULT CALLBACK Screen(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      RECT all;
      GetClientRect(hwnd, &all);
      HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
      FillRect(dc, &all, black);
      DeleteObject(black);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      RECT text{20, 520, all.right - 20, all.bottom - 10};
      DrawText(dc, u"Live A-scan (top) and S-scan of the simulated scene. Pause ends.", -1, &text, DT_LEFT | DT_TOP);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_TIMER:
      // The capture engine writes a field as the port is read: waiting for the end of one paces it.
      if (wParam == kFieldTimer) {
        WaitForEndOfVideoCapture();
        return 0;
      }
      DestroyWindow(hwnd);
      return 0;
    case WM_KBD_SHUTDOWN_REQUEST: DestroyWindow(hwnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// The keypad's driver, for the power button.
HANDLE StartKeypad() {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kDriverKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return INVALID_HANDLE_VALUE;
  }
  const std::u16string dll = u"Windows\\Keyboard.dll", prefix = u"TKB";
  RegSetValueEx(key, u"Dll", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                static_cast<DWORD>((dll.size() + 1) * sizeof(char16_t)));
  RegSetValueEx(key, u"Prefix", 0, REG_SZ, reinterpret_cast<const BYTE*>(prefix.c_str()),
                static_cast<DWORD>((prefix.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
  return ActivateDeviceEx(kDriverKey, nullptr, 0, nullptr);
}

// The engine and the processors it stores for.
struct Acquiring {
  CCScanDataProcessorUltrasound cscans;
  CAScanDataProcessorUltrasound ascans;
  CProcessorDataLink data{cscans};
  CProcessorRecordLink records{cscans, &ascans};
  CUTAcquisition engine{&data, &records};
};

int Show(HANDLE driver, unsigned seconds) {
  std::string error;
  auto screen = platform::Display::Open(platform::DisplayMode::Headless, &error);
  if (!screen) {
    std::fprintf(stderr, "LiveScanDemo: no screen: %s\n", error.c_str());
    return 1;
  }
  if (!RegisterServers()) return 1;
  IHXTIFF50Ptr document;
  if (document.CreateInstance(CLSID_HXTIFF50) != S_OK ||
      document->InitHXTIFF(kVersion, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0) !=
          S_OK ||
      document->CreateStandardTree() != S_OK) {
    std::fprintf(stderr, "LiveScanDemo: no setup document\n");
    return 1;
  }
  if (!MakeSector(document.GetInterfacePtr())) return 1;
  CModuleLimitsSource limits(driver);
  CUTDrvLink link(driver, &limits, document.GetInterfacePtr(), kAcqIoSetPaVoltage);
  if (link.ResetDriverWithAllHXTIFF() != S_OK) {
    std::fprintf(stderr, "LiveScanDemo: the setup was not pushed\n");
    return 1;
  }
  auto run = std::make_unique<Acquiring>();
  if (!run->engine.SetSetupDocument(document)) {
    std::fprintf(stderr, "LiveScanDemo: the engine refused the setup\n");
    return 1;
  }
  run->engine.InitACQMgr(driver, u"\\Temp", nullptr);
  if (run->engine.Start(true) != 1) {
    std::fprintf(stderr, "LiveScanDemo: the acquisition does not start\n");
    return 1;
  }
  const ULONG beams = document->GetSetupGroupValue()->GetGroupUTValue(0)->GetContextQtyValue();

  // The captured video under the desktop, then the scans.
  GXVideoInit();
  InitVideo();
  InitVIP();
  // The DSP writes 5:6:5 pixels, not the YUYV words of a camera.
  SetRGBConversion(0);
  SetVideoWindowPos(0, 0, 720, 480);
  DefineLaws();
  DefineScans(static_cast<WORD>(beams));

  HANDLE activation = StartKeypad();
  HANDLE keypad = activation == INVALID_HANDLE_VALUE
                      ? INVALID_HANDLE_VALUE
                      : CreateFile(u"TKB1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  WNDCLASS wc{};
  wc.lpfnWndProc = Screen;
  wc.lpszClassName = u"LiveScanDemo";
  RegisterClass(&wc);
  HWND hwnd = CreateWindowEx(0, u"LiveScanDemo", u"Live scans", WS_POPUP | WS_VISIBLE, 0, 0, platform::Display::kWidth,
                             platform::Display::kHeight, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 1;
  SetFocus(hwnd);
  if (keypad != INVALID_HANDLE_VALUE) {
    uint32_t windowKey = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd));
    DWORD returned = 0;
    DeviceIoControl(keypad, IOCTL_KBD_ADD_CLIENT_NOTIFICATION, &windowKey, sizeof windowKey, nullptr, 0, &returned,
                    nullptr);
  }
  if (seconds) SetTimer(hwnd, kEndTimer, seconds * 1000, nullptr);
  SetTimer(hwnd, kFieldTimer, 30, nullptr);
  std::printf("LiveScanDemo: %lu beams acquired, A-scan and S-scan on the screen (%s)\n",
              static_cast<unsigned long>(beams),
              seconds ? (std::to_string(seconds) + " s").c_str() : "until the power button, Pause");
  std::fflush(stdout);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  run->engine.Stop();
  GXVideoRelease();
  if (keypad != INVALID_HANDLE_VALUE) CloseHandle(keypad);
  if (activation != INVALID_HANDLE_VALUE) DeactivateDevice(activation);
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  const std::string words = platform::ToUtf8(commandLine);
  unsigned seconds = 0;
  int r[8];
  const int read = std::sscanf(words.c_str(), "%u %d %d %d %d %d %d %d %d", &seconds, &r[0], &r[1], &r[2], &r[3],
                               &r[4], &r[5], &r[6], &r[7]);
  if (read == 9) {
    g_ascanRect = RECT{r[0], r[1], r[2], r[3]};
    g_sscanRect = RECT{r[4], r[5], r[6], r[7]};
  }
  CHardwareInitialisation init;
  CArray<CHardwareInitialisationResult> results;
  if (!init.Init(kImages, &results)) {
    std::fprintf(stderr, "LiveScanDemo: the hardware initialisation failed\n");
    for (INT_PTR i = 0; i < results.GetSize(); ++i)
      std::fprintf(stderr, "  %u %s\n", static_cast<unsigned>(results[i].GetCode()),
                   platform::ToUtf8(results[i].GetText().GetString()).c_str());
    return 1;
  }
  // The general I/O's pace follows its enable bit from here on.
  StartStop(1);
  int status = Show(init.GetAcquisitionDriverIOControlHandle(), seconds);
  if (HANDLE device = init.GetAcquisitionDriverIOControlHandle()) CloseHandle(device);
  if (HANDLE active = init.GetAcquisitionDriverActivationHandle()) DeactivateDevice(active);
  init.Uninit();
  return status;
}
