// What the remote-control tests share: the command table as the protocol's description gives
// it (name, signature, message), and a view window that answers every forwarded command.
#pragma once

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/Winsock.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Window/WindowManager.h"

namespace remoteconsole_test {

struct Row {
  std::string name;
  std::string signature;  // empty: no argument
  UINT message;
  bool manager;  // carried out by the manager itself
};

// The rows in table order, as "`Name` SIGNATURE message" ("-" for no argument).
inline constexpr char kManagerRows[] = R"(
`EndListenThread` - 3524; `ClearMacro` - 2034; `DefineMacro` SS 2024; `Execute` S 3392;
`GetAccessBus` NNN 2042; `GetAnalogFilter` - 2039; `GetBaseAddress` N 2037; `GetData` NNN 2074;
`GetLastError` - 2035; `GetMemory` NN 2064; `GetRegister` NN 2054; `GetIoRegister` NN 2055;
`GetSystemInfo` - 3349; `GetWindowsVersion` - 2056; `InitVIP` - 2043; `LoadDSPCode` S 2040;
`LoadFPGACode` S 2036; `MapMemory` NN 2084; `Reset` - 3348; `SetAccessBus` NNNN 2041;
`SetAnalogFilter` N 2038; `SetRegister` NNN 2044; `SetIoRegister` NNN 2046;
`SetRegisterMask` NNNN 2045; `TestRamTCG` NNN 3391; `UnmapMemory` - 2094; `GetECTGainStep` - 3374;
`GetECTInputGain` N 3254; `SetECTInputGain` NN 3244; `SetECTBalPhase` NNN 3304;
`GetECTBalPhase` NM 3314; `SetECTBalGain` NNN 3324; `GetECTBalGain` NM 3334;
`SetECTGenGain` NNN 3204; `GetECTGenGain` NN 3214; `SetECTGenPhase` NNN 3215;
`GetECTGenPhase` NN 3216; `SetECTFrequency` NN 3224; `GetECTFrequency` N 3234;
`SetECTInputGain` NN 3244; `GetECTInputGain` N 3254; `SetECTNbSleepCycles` NN 3337;
`GetECTNbSleepCycles` N 3338; `SetECTDisableADCClk` N 3184; `GetECTDisableADCClk` - 3185;
`SetECTBalanceEnable` N 3195; `GetECTBalanceEnable` - 3196; `SetECTPCEnable` NN 3197;
`GetECTPCEnable` N 3198; `SetECTFilSel` N 3199; `GetECTFilSel` - 3200; `SetECTRampMode` N 3265;
`GetECTRampMode` - 3275; `SetECTMuxExtern` N 3285; `GetECTMuxExtern` - 3295;
`GetECTBitFileVersion` - 3335; `GetECTPCStatus` N 3336; `GetECTIntEnable` - 3401;
`SetECTIntEnable` N 3402; `GetECTIrqSel` - 3403; `SetECTIrqSel` N 3404; `GetECTSelInput` - 3405;
`SetECTSelInput` N 3406; `GetECTSelVMode` - 3407; `SetECTSelVMode` N 3408; `GetECTProbeImp` - 3409;
`SetECTProbeImp` N 3410; `GetECTFinSel` - 3411; `SetECTFinSel` N 3412; `GetECTNumberCtx` - 3413;
`SetECTNumberCtx` N 3414; `GetECTEnableChannel` - 3415; `SetECTEnableChannel` N 3416;
`GetECTSelBias` N 3417; `SetECTSelBias` NN 3418; `GetECTEnableGen` N 3419;
`SetECTEnableGen` NN 3420; `GetECTSelVOut` - 3421; `SetECTSelVOut` N 3422; `SetECTN1Value` NN 3369;
`GetECTN1Value` N 3370; `SetECTN1ShiftValue` NN 3371; `GetECTN1ShiftValue` N 3372;
`SetECTContextMux` NNNNN 3373; `GetECTMuxValue` N 3374; `GetECTMuxTx` N 3376;
`GetECTMuxRxPos` N 3378; `GetECTMuxRxNeg` N 3380;)";
inline constexpr char kForwardedRows[] = R"(
`AddEntry` NSNNNN 3345; `AddGroup` - 3517; `ChangeGroup` N 3516; `DisplayMessage` S 2204;
`GetAcquisitionState` - 2294; `GetAcquisitionMode` - 3386; `GetActiveDevice` - 2534;
`GetAnalogOutput` N 3353; `GetBatteryInfo` - 3389; `GetCursor` - 2536; `GetDigitalInput` - 3356;
`GetDigitalOutput` - 3355; `GetEncoder` N 2454; `GetEntry` N 3344; `GetFilenameTemplate` - 3351;
`GetGroupQty` - 3520; `GetHeat` - 3388; `GetInternalTemperature` - 3388; `GetLayout` - 2324;
`GetMainReading` N 3514; `GetModifiedState` - 3387; `ShiftDspCScanAmplitude` N 2615;
`GetScan` - 2474; `GetVersion` - 2344; `IsFlashCardPresent` - 3400; `LoadData` S 3339;
`LoadSetup` S 2134; `Local` - 2114; `NoEmergencyShutdown` - 3499; `Pause` - 2174; `Print` - 3342;
`Remote` - 2104; `RemoveAllDefects` - 3347; `RemoveEntry` N 3346; `RemoveGroup` - 3518;
`Resume` - 2184; `SaveData` - 3340; `SaveSetup` S 2144; `SetAcquisitionMode` N 3385;
`SetActiveDevice` N 2524; `SetAnalogOutput` NN 3352; `SetCursor` NN 2535;
`SetDigitalOutput` N 3354; `SetEncoder` NNN 2444; `SetEntry` NSNNNN 3343;
`SetFilenameTemplate` S 3350; `SetLayout` N 2314; `SetScan` NNNNNN 2464; `SetUnit` N 2124;
`Start` - 2168; `Stop` - 2169; `TestProbeID` - 3394; `MapRemotePC` S 2205; `SetStorage` N 2206;
`SetMaxTemperature` N 2209; `GetAcquisitionRate` - 2538; `GetActiveChannel` - 2519;
`GetAScanData` N 3515; `GetAxisZoom` N 2554; `GetChannelName` N 2614; `GetEnvelopeDisplay` - 2594;
`GetGeneralGain` - 2634; `GetProbeID` - 3396; `SetAcquisitionRate` NN 2537;
`SetActiveChannel` N 2518; `SetAxisZoom` NNN 2544; `SetChannelName` NS 2604;
`SetEnvelopeDisplay` N 2584; `SetGeneralGain` N 2624; `SetProbeID` NNN 3397; `GetMidInfo` - 2995;
`GetMidTechInfo` N 2996; `SetMidTechInfo` SN 2997; `GetMidInfo` - 2995; `GetMidTechInfo` N 2996;
`SetMidTechInfo` SN 2997; `ResetAll` - 2207; `Trig` N 3341; `ActiveAlarmDelay` N 3201;
`UnInitTessivorKeyboard` - 2208; `CalibrateUTInputGains` - 3513; `CalibrateUTOffsets` - 3511;
`GetUTAlarm` N 3358; `GetUTAveraging` - 2814; `GetUTBandwidth` N 2754; `GetUTDelay` N 2674;
`GetUTGate` N 2654; `GetUTMode` - 2894; `GetUTProbeDelay` - 2714; `GetUTProbeFrequency` - 2794;
`GetUTPulseWidth` - 2934; `GetUTRange` N 2694; `GetUTPulser` - 2875; `GetUTReceiver` - 2874;
`GetUTRectification` - 2774; `GetUTSampling` - 3360; `GetUTSoundVelocity` - 2734;
`GetUTTCG` - 2954; `GetUTTCGValue` N 2994; `GetUTVoltage` - 2854; `GetTCGReference` - 2574;
`SetUTAlarm` NNNNNN 3357; `SetUTAveraging` N 2804; `SetUTBandwidth` NN 2744; `SetUTDelay` NN 2664;
`SetUTGate` NNNNNN 2644; `SetUTMode` N 2884; `SetUTProbeDelay` N 2704;
`SetUTProbeFrequency` N 2784; `SetUTPulseWidth` N 2924; `SetUTRange` NN 2684; `SetUTPulser` N 2865;
`SetUTReceiver` N 2864; `SetUTRectification` N 2764; `SetUTSampling` N 3359;
`SetUTSoundVelocity` N 2724; `SetUTTCG` N 2944; `SetUTTCGValue` NNN 2984; `SetUTUnit` S 2985;
`SetUTVoltage` N 2844; `SetTCGReference` N 2564; `CalibratePAInputGains` - 3512;
`CalibratePAOffsets` - 3510; `GeneratePace` N 3509; `GetPaceMode` - 3508; `GetPAFilter` N 2754;
`GetPAFocalLaw` N 3362; `GetPAGainOffset` N 3368; `GetPAPulser` NN 3364; `GetPAPulseWidth` - 3506;
`GetPAReceiver` NN 3366; `GetPAVoltage` - 3501; `LoadLawFile` S 3395; `SetPaceMode` N 3507;
`SetPAFilter` NN 2744; `SetPAFocalLaw` NNNNNNNN 3361; `SetPAGainOffset` NN 3367;
`SetPAPulser` NNNNN 3363; `SetPAPulseWidth` N 3505; `SetPAReceiver` NNNN 3365;
`SetPAVoltage` N 3500; `DoECTStart` NN 3083; `DoECTStop` - 3384; `GetECTFIFOStatus` - 3246;
`GetECTFrontGain` - 3076; `GetECTHPFilter` - 3080; `GetECTInput` N 3174; `GetECTLPFilter` - 3078;
`GetECTMedianFilter` - 3082; `GetECTProbeConnection` - 3270; `GetECTProbeFrequency` - 3274;
`GetECTProbeMux` N 3294; `GetECTProbeType` - 3272; `GetECTSamplingFreq` - 3245;
`SetECTFrontGain` N 3075; `SetECTGainStep` N 3273; `SetECTHPFilter` N 3079; `SetECTInput` NN 3164;
`SetECTLPFilter` N 3077; `SetECTMedianFilter` N 3081; `SetECTProbeConnection` N 3269;
`SetECTProbeFrequency` N 3264; `SetECTProbeType` N 3271; `SetECTProbeMux` NN 3284;
`EnableECTLayout` N 3186; `DisplayECTChannel` N 3187; `DisplayECTImpedFullScreen` - 3188;
`EnableECTProbeConnect` N 3189; `SetECTMuxTx` NN 3375; `SetECTMuxRxPos` NN 3377;
`SetECTMuxRxNeg` NN 3379; `GetECTProbeID` - 3398; `SetECTProbeID` NNN 3399; `ExportECTDTX` S 3423;)";

inline std::vector<Row> ParseRows(const char* text, bool manager) {
  std::vector<Row> rows;
  const std::regex row("`(\\w+)` (-|[NSM]+) (\\d+)");
  const std::string all(text);
  for (std::sregex_iterator it(all.begin(), all.end(), row), end; it != end; ++it) {
    const std::string signature = (*it)[2];
    rows.push_back(
        {(*it)[1], signature == "-" ? "" : signature, static_cast<UINT>(std::stoul((*it)[3])), manager});
  }
  return rows;
}

inline std::vector<Row> AllRows() {
  std::vector<Row> rows = ParseRows(kManagerRows, true);
  const std::vector<Row> forwarded = ParseRows(kForwardedRows, false);
  rows.insert(rows.end(), forwarded.begin(), forwarded.end());
  return rows;
}

inline CString Wide(const std::string& text) {
  CString wide;
  for (char c : text) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return wide;
}

inline std::string Narrow(const CString& text) { return platform::ToUtf8(text.GetString()); }

// A loopback port nobody listens on now, for a listener to take.
inline USHORT FreePort() {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  closesocket(s);
  return ntohs(address.sin_port);
}

// A view: every message it gets is recorded with the command line it carries, and every
// forwarded command is answered "view <message>".
class TestView {
 public:
  struct Received {
    UINT message;
    std::string line;  // the command, or for the refresh "false"/"true"
  };

  TestView() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &Procedure;
    wc.lpszClassName = u"RemoteTestView";
    RegisterClass(&wc);
    HWND hwnd =
        CreateWindowEx(0, u"RemoteTestView", u"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, this);
    m_window.Attach(hwnd);
  }
  ~TestView() {
    HWND hwnd = m_window.Detach();
    DestroyWindow(hwnd);
  }
  TestView(const TestView&) = delete;
  TestView& operator=(const TestView&) = delete;

  CWnd* Window() { return &m_window; }
  std::vector<Received> received;

 private:
  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
      SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* view = reinterpret_cast<TestView*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!view || message < 2104 || message > 3520) return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == 3519) {
      view->received.push_back({message, *reinterpret_cast<const bool*>(wParam) ? "true" : "false"});
      return 0;
    }
    view->received.push_back({message, Narrow(*reinterpret_cast<const CString*>(wParam))});
    view->m_reply.Format(u"view %u", message);
    return reinterpret_cast<LRESULT>(&view->m_reply);
  }

  CWnd m_window;
  CString m_reply;
};

}  // namespace remoteconsole_test
