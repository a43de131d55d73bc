// A PC client of our own against the server program's parts on the simulated board with the 16/128 module:
// it finds the programs through a real rpcbind in a private network, configures the contexts,
// starts the acquisition and takes the records of the data sockets, whose samples must be the
// A-scans the DSP acquired.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>

#include "Application/Hostserver/RemoteManagerLink.h"
#include "Application/Hostserver/ServerApplication.h"
#include "Application/Hostserver/ServerDevices.h"
#include "Application/Hostserver/ServerWindow.h"
#include "Application/Remoteconsole/RemoteControlSettings.h"
#include "Application/Hostserver/tests/HostserverTestSupport.h"
#include "Application/Hostserver/tests/PrivateNetwork.h"
#include "Application/Hostserver/tests/RpcClient.h"
#include "Application/Hostserver/tests/ServerFirmware.h"
#include "Platform/Com/ComRuntime.h"
#include "Platform/Controls/Dialogs.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Mfc.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/Sync.h"
#include "Simulator/Dsp/DspAcquisition.h"
#include "Simulator/Dsp/DspCycleSetup.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace hostserver {
namespace {

using namespace std::chrono_literals;
using testing::Bytes;
using testing::CallRecord;
using testing::Client;
using testing::GetRecord;
using testing::PortOf;
using testing::Receive;
using testing::WaitForRegistration;

int AnswerEveryBox(LPCWSTR, LPCWSTR, UINT, void*) { return IDOK; }

struct NoFans : CServerFans {
  unsigned Count() override { return 0; }
  void Set(unsigned, bool) override {}
};

uint32_t Le32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

int ConnectTo(uint16_t port) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = testing::Loopback(port);
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(s);
    return -1;
  }
  return s;
}

// The A-scans of the cycles the DSP acquired, as its observer sees them.
class AcquiredCycles {
 public:
  void Take(std::span<const sim::DspContextSetup> contexts, const uint8_t* ascan) {
    if (!ascan) return;
    size_t bytes = 0;
    for (const sim::DspContextSetup& setup : contexts) bytes += setup.AScanBytes();
    std::lock_guard lock(m_lock);
    if (m_cycles.size() < 4000) m_cycles.emplace_back(ascan, ascan + bytes);
  }
  bool Holds(const Bytes& cycle) {
    std::lock_guard lock(m_lock);
    return std::find(m_cycles.begin(), m_cycles.end(), cycle) != m_cycles.end();
  }
  size_t Count() {
    std::lock_guard lock(m_lock);
    return m_cycles.size();
  }

 private:
  std::mutex m_lock;
  std::vector<Bytes> m_cycles;
};

// The server program's parts on a powered board, started as the program starts them.
class ServerOnBoard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_reason = testing::EnterPrivateNetwork();
    if (s_reason.empty()) s_reason = s_rpcbind.Start();
  }
  static void TearDownTestSuite() { s_rpcbind.Stop(); }

  explicit ServerOnBoard(const char* module, const std::string& more = "", int platformType = 0)
      : board(std::string("module = ") + module + "\nmainboard.fpgas = absent\nplatform.type = " +
              std::to_string(platformType) + "\n" + more) {}

  void SetUp() override {
    if (!s_reason.empty()) GTEST_SKIP() << "no private port mapper: " << s_reason;
    ASSERT_TRUE(board.Powered());
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    platform::SetMessageBoxAnswerer(AnswerEveryBox, nullptr);
    board.Model().Dsp().Acquisition().SetCycleObserver(
        [this](std::span<const sim::DspContextSetup> contexts, const uint8_t* ascan, const int32_t*, uint64_t,
               std::span<const sim::DspGateEdges>) {
          acquired.Take(contexts, ascan);
        });
  }
  void TearDown() override {
    if (!s_reason.empty()) return;
    board.Model().Dsp().Acquisition().SetCycleObserver(nullptr);
    if (server) server->Shutdown();
    platform::SetMessageBoxAnswerer(nullptr, nullptr);
  }

  // The start-up, and what the window does once BOOTP registration is signalled.
  void StartServer() {
    server = std::make_unique<CServerApplication>(u"\\Storage Card");
    ASSERT_TRUE(server->Start());
    server->StartServing();
  }
  std::vector<std::u16string> Lines() {
    std::vector<std::u16string> lines;
    while (auto line = server->Messages().PopFront()) lines.push_back(line->text);
    return lines;
  }

  // Waits, bounded, until the server holds a client on the socket.
  static bool WaitForClient(CSocketConnectionThread& socket) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!socket.IsConnected() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
    return socket.IsConnected();
  }

  static inline std::string s_reason;
  static inline testing::Rpcbind s_rpcbind;

  testing_board::PoweredBoard board;
  AcquiredCycles acquired;
  std::unique_ptr<CServerApplication> server;
};

class RemoteClient : public ServerOnBoard {
 protected:
  RemoteClient() : ServerOnBoard("PhasedArray16x128") {}
};

TEST_F(RemoteClient, ConfiguresStartsAndReceivesTheAcquiredScans) {
  testing::LayServerFirmware(board.Root(), testing::kOwnHardware);
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ASSERT_NE(server->Acquisition(), nullptr);
  EXPECT_FALSE(server->StartedPortMapper()) << "the running port mapper is used";
  ASSERT_TRUE(WaitForRegistration(kMessageProgram, kMessageVersion));
  ASSERT_TRUE(WaitForRegistration(kPaProgram, kPaVersion2));
  const std::vector<std::u16string> lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"Socket initialization success"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"FPGA loaded successfully"), lines.end());
  CDataSockets& sockets = server->Sockets();
  CServerAcquisition* acquisition = server->Acquisition();

  Client v1 = testing::ConnectClient(kMessageProgram, kMessageVersion1);
  Client current = testing::ConnectClient(kMessageProgram, kMessageVersion);
  ASSERT_TRUE(v1 && current);
  i32 connected = -1;
  ASSERT_EQ(GetRecord(v1.get(), 2, connected), RPC_SUCCESS);  // CONNECT, always answered 1
  EXPECT_EQ(connected, 1);
  for (u16 number : {0, 1}) {
    OneContext context;
    context.context.number = number;
    context.context.grow = 1;
    context.context.enabled = 1;
    OneContext answer;
    ASSERT_EQ(CallRecord(current.get(), 5, context, answer), RPC_SUCCESS);  // SET_CONFIG_ONE_CONTEXT
  }
  Status status;
  ASSERT_EQ(GetRecord(v1.get(), 14, status), RPC_SUCCESS);  // INQUIRY
  const uint32_t counter = status.configCounter;
  EXPECT_GT(counter, 0u);

  const int cscan = ConnectTo(6710);
  const int ascan = ConnectTo(6711);
  ASSERT_GE(cscan, 0);
  ASSERT_GE(ascan, 0);
  ASSERT_TRUE(WaitForClient(sockets.CScan()));
  ASSERT_TRUE(WaitForClient(sockets.AScan()));
  // A second client on a port that serves one is not taken while the first holds it.
  const int second = ConnectTo(6711);
  i32 started = -1;
  ASSERT_EQ(GetRecord(v1.get(), 12, started), RPC_SUCCESS);  // START, always answered 1
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(acquisition->IsRunning());

  const Bytes header = Receive(ascan, 20);
  ASSERT_EQ(header.size(), 20u) << "no A-scan record on 6711";
  EXPECT_EQ(header[0], 17);
  EXPECT_EQ(header[1], 1);
  EXPECT_EQ(header[2], 2);
  EXPECT_EQ(header[3], 0);
  const uint32_t length = Le32(&header[4]);
  EXPECT_EQ(Le32(&header[8]), counter);
  const uint32_t items = Le32(&header[12]);
  EXPECT_EQ(Le32(&header[16]), 0u);
  ASSERT_GT(items, 0u);
  ASSERT_EQ(length % items, 0u);
  const Bytes payload = Receive(ascan, length);
  ASSERT_EQ(payload.size(), length);
  // Every A-scan of the record is a cycle the DSP acquired.
  const size_t perCycle = length / items;
  for (uint32_t i = 0; i < items; ++i) {
    const Bytes cycle(payload.begin() + i * perCycle, payload.begin() + (i + 1) * perCycle);
    EXPECT_TRUE(acquired.Holds(cycle)) << "A-scan " << i << " of " << items << " was never acquired";
  }
  EXPECT_TRUE(std::any_of(payload.begin(), payload.end(), [](uint8_t b) { return b != 0 && b != 0x80; }))
      << "the echoes are in the samples";

  const Bytes cheader = Receive(cscan, 20);
  ASSERT_EQ(cheader.size(), 20u) << "no C-scan record on 6710";
  EXPECT_EQ(cheader[0], 16);
  EXPECT_EQ(cheader[2], 1);
  const uint32_t clength = Le32(&cheader[4]);
  EXPECT_GT(clength, 0u);
  EXPECT_EQ(Receive(cscan, clength).size(), clength);

  // The second client got nothing: not even a record header.
  pollfd wait{second, POLLIN, 0};
  EXPECT_TRUE(poll(&wait, 1, 200) == 0 || Receive(second, 1).empty());

  // The PC lets the A-scan connection go: the acquisition stops.
  close(ascan);
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (acquisition->IsRunning() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(acquisition->IsRunning());
  close(cscan);
  close(second);

  // At the end every program leaves the port mapper.
  server->Shutdown();
  EXPECT_TRUE(WaitForRegistration(kMessageProgram, kMessageVersion1, false));
  EXPECT_TRUE(WaitForRegistration(kPaProgram, kPaVersion1, false));
}

// Without the module's firmware the hardware does not start: the server runs on with its texts,
// but without acquisition, data sockets, registration or programs.
TEST_F(RemoteClient, AHardwareStartUpThatFailsLeavesNothingToServe) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  EXPECT_EQ(server->Acquisition(), nullptr);
  EXPECT_EQ(server->GetRegisteredEvent(), nullptr);
  EXPECT_FALSE(server->IsServing(kMessageProgram));
  EXPECT_FALSE(server->IsServing(kPaProgram));
  EXPECT_EQ(PortOf(kMessageProgram, kMessageVersion), 0);
  const std::vector<std::u16string> lines = Lines();
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"Socket initialization success", u"Unable to find FPGA file"}));
}

// The window's keyboard controller: the driver beside the program, its temperatures and limit.
TEST_F(RemoteClient, TheKeyboardControllerGivesItsTemperatures) {
  CServerMessages messages;
  CFrontalKeyboardLink keyboard(u"\\Storage Card\\App\\LMCTRL", messages);
  ASSERT_TRUE(keyboard.IsOpen()) << (messages.Count() ? "an error was queued" : "");
  std::array<uint32_t, 4> readings{};
  ASSERT_TRUE(keyboard.ReadTemperatures(readings));
  // Tenths of a kelvin of a room the instrument could be in: 0 to 60 degrees.
  const uint32_t highest = *std::max_element(readings.begin(), readings.end());
  EXPECT_GT(highest, 2730u);
  EXPECT_LT(highest, 3330u);
  EXPECT_GT(keyboard.ReadMaximum(), 2730);
  // The remote command that lets the driver go: then nothing more is read, and a second one finds
  // it inactive.
  EXPECT_EQ(keyboard.Deactivate(), 0u);
  EXPECT_FALSE(keyboard.ReadTemperatures(readings));
  EXPECT_EQ(keyboard.Deactivate(), 0u);
}

// The module's identification records over the window's remote commands: as hexadecimal digits,
// two a byte, and a board record written only in the service mode, only for a board the module has.
TEST_F(RemoteClient, ModuleRecordsAsHexadecimalText) {
  CServerMessages messages;
  CFrontalKeyboardLink keyboard(u"\\Storage Card\\App\\LMCTRL", messages);
  NoFans fans;
  CServerApplication idle(u"\\Storage Card");
  CServerWindowCore window(idle, &keyboard, fans);
  const std::u16string module(window.Answer(2995, u"GetMidInfo").GetString());
  ASSERT_EQ(module.size(), 672u);
  EXPECT_EQ(module.find_first_not_of(u"0123456789abcdef"), std::u16string::npos);
  // Bytes 16 and 17: the module's board count, low byte first.
  EXPECT_EQ(module.substr(32, 4), u"0100");
  const std::u16string board(window.Answer(2996, u"GetMidTechInfo 0").GetString());
  ASSERT_EQ(board.size(), 560u);
  EXPECT_EQ(window.Answer(2996, u"GetMidTechInfo 1"), u"5") << "the module has one board";

  EXPECT_EQ(window.Answer(2997, (u"SetMidTechInfo \"" + board + u"\", 0").c_str()), u"1");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kRemoteControlKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD on = 1;
  RegSetValueEx(key, u"SERVICE_MODE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
  RegCloseKey(key);
  EXPECT_EQ(window.Answer(2997, (u"SetMidTechInfo \"" + board + u"\", 1").c_str()), u"5");
  EXPECT_EQ(window.Answer(2997, (u"SetMidTechInfo \"" + board + u"\", -1").c_str()), u"5");
  EXPECT_EQ(std::u16string(window.Answer(2995, u"GetMidInfo").GetString()), module);
  EXPECT_EQ(std::u16string(window.Answer(2996, u"GetMidTechInfo 0").GetString()), board);
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kRemoteControlKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegDeleteValue(key, u"SERVICE_MODE");
  RegCloseKey(key);
}

// Platform type 3 is the class whose threads the diagnostic service supervises: the server
// connects to it and starts its heartbeat, which the acquisition and RPC threads report to; the
// other types (4 is class 1) have none.
class HeartbeatServer : public ServerOnBoard, public ::testing::WithParamInterface<int> {
 protected:
  // The board of those types carries the second main-board FPGA.
  HeartbeatServer() : ServerOnBoard("PhasedArray16x128", GetParam() == 3 ? "mainboard.board = 2001\n" : "", GetParam()) {}
};

TEST_P(HeartbeatServer, OnlyTheThirdPlatformTypeReportsToTheDiagnosticService) {
  testing::LayServerFirmware(board.Root(), testing::kOwnHardware);
  // The service library beside the running program, as the image has it beside the server.
  CServerMessages unused;
  std::string folder = CStringA(CServerHardware(unused, u"\\Storage Card").GetProgramFolder()).GetString();
  std::replace(folder.begin(), folder.end(), '\\', '/');
  std::filesystem::copy_file(board.Root() + "/Storage Card/App/LMCTRL/Watchkeeper.dll", board.Root() + folder + "Watchkeeper.dll",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_NO_FATAL_FAILURE(StartServer());
  EXPECT_EQ(server->Hardware().GetPlatformClass(), GetParam() == 3 ? 2 : GetParam() == 4 ? 1 : 0);
  ASSERT_NE(server->Engine(), nullptr) << "the hardware started";
  EXPECT_EQ(server->Heartbeat() != nullptr, GetParam() == 3);
  EXPECT_EQ(server->Handler().GetHeartbeat(), server->Heartbeat());
}

INSTANTIATE_TEST_SUITE_P(PlatformTypes, HeartbeatServer, ::testing::Values(3, 4, 1));

// The conventional module: its engine takes the pulser voltage of the general set-up and the pulse
// width and connectors of a context, and the module's own driver answers them back; only the
// message program is served, and there are no focal laws.
class ConventionalServer : public ServerOnBoard {
 protected:
  ConventionalServer() : ServerOnBoard("ConventionalUt") {}
};

TEST_F(ConventionalServer, ServesTheMessageProgramWithTheConventionalEngine) {
  testing::LayServerFirmware(board.Root(), testing::kOwnHardware);
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ASSERT_EQ(server->Hardware().GetBoardFamily(), kFamilyUt);
  ASSERT_NE(dynamic_cast<CUtEngine*>(server->Engine()), nullptr);
  ASSERT_NE(server->Acquisition(), nullptr);
  ASSERT_TRUE(WaitForRegistration(kMessageProgram, kMessageVersion));
  EXPECT_FALSE(server->IsServing(kPaProgram));
  Lines();

  Client v2 = testing::ConnectClient(kMessageProgram, kMessageVersion2);
  Client client = testing::ConnectClient(kMessageProgram, kMessageVersion);
  ASSERT_TRUE(v2 && client);
  GeneralConfig general, answer;
  general.general.rate = 100;
  general.general.hookValue = 3;  // the pulser voltage code
  ASSERT_EQ(CallRecord(v2.get(), 4, general, answer), RPC_SUCCESS);  // SET_CONFIG_GENERAL
  EXPECT_EQ(answer.general.hookValue, 3);
  EXPECT_EQ(answer.general.boardKind, 1);
  general.general.read = true;
  general.general.hookValue = 0;
  ASSERT_EQ(CallRecord(v2.get(), 4, general, answer), RPC_SUCCESS);
  EXPECT_EQ(answer.general.hookValue, 3) << "the driver keeps the voltage";

  OneContext context;
  context.context.number = 0;
  context.context.grow = 1;
  context.context.enabled = 1;
  context.context.body.channels[0].value = 0x0302;  // pulser 2, receiver 3
  context.context.body.channels[1].value = 200;     // ns, below the module's shortest pulse
  OneContext written;
  ASSERT_EQ(CallRecord(client.get(), 5, context, written), RPC_SUCCESS);  // SET_CONFIG_ONE_CONTEXT
  OneContext read;
  read.read = true;
  read.context.number = 0;
  OneContext got;
  ASSERT_EQ(CallRecord(client.get(), 5, read, got), RPC_SUCCESS);
  EXPECT_EQ(got.context.body.channels[0].value, 0x0302);
  EXPECT_EQ(got.context.body.channels[1].value, 300) << "the module's pulses last 300 ns to 10 us";
  server->Shutdown();
}

// The 32-channel phased-array module: its engine and law writer, and both programs served.
class Pa32Server : public ServerOnBoard {
 protected:
  Pa32Server() : ServerOnBoard("PhasedArray32", "platform.mac = 00:50:C2:12:34:5F\n") {}
};

TEST_F(Pa32Server, ServesBothProgramsWithItsEngine) {
  testing::LayServerFirmware(board.Root(), testing::kOwnHardware);
  // The program file beside the running program, whose version the version record gives.
  CServerMessages unused;
  std::string folder = CStringA(CServerHardware(unused, u"\\Storage Card").GetProgramFolder()).GetString();
  std::replace(folder.begin(), folder.end(), '\\', '/');
  const std::string program = board.Root() + folder + "Hostserver.exe";
  std::filesystem::copy_file(board.Root() + "/Storage Card/App/LMCTRL/Hostserver.exe", program,
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ASSERT_EQ(server->Hardware().GetBoardFamily(), kFamilyPa32);
  ASSERT_NE(dynamic_cast<CPa32Engine*>(server->Engine()), nullptr);
  ASSERT_NE(server->Acquisition(), nullptr);
  ASSERT_TRUE(WaitForRegistration(kMessageProgram, kMessageVersion));
  ASSERT_TRUE(WaitForRegistration(kPaProgram, kPaVersion2));
  Client client = testing::ConnectClient(kMessageProgram, kMessageVersion2);
  ASSERT_TRUE(client);
  VersionInfo version;
  ASSERT_EQ(GetRecord(client.get(), 15, version), RPC_SUCCESS);  // GET_VERSION
  EXPECT_STREQ(version.name.data(), "v1 B3.8 PA");
  EXPECT_EQ(version.kind, 2);
  EXPECT_EQ(version.contexts, 1);
  // The instrument's address, the program file's version (1.0.0: a development release 0) and the
  // temperature the window read.
  EXPECT_STREQ(version.address.data(), "0050C212345F");
  EXPECT_EQ(version.version, (std::array<uint8_t, 4>{1, 0, 'D', 0}));
  EXPECT_EQ(version.temperature, 0);
  // The window's version text says the same.
  EXPECT_EQ(server->VersionText(), u"Version 1.0 D0");
  server->SetTemperature(412);
  ASSERT_EQ(GetRecord(client.get(), 15, version), RPC_SUCCESS);
  EXPECT_EQ(version.temperature, 412);

  // "GetHeat" adds the module board's three sensors to the controller's four.
  struct Sensors : CKeyboardController {
    bool ReadTemperatures(std::array<uint32_t, 4>& readings) override {
      readings = {3080, 3081, 2730, 3100};
      return true;
    }
    uint16_t ReadMaximum() override { return 0; }
    void SetScreen(uint32_t) override {}
    bool ReadBoardTemperatures(std::array<uint32_t, 3>& readings) override {
      readings = {3030, 3235, 2725};
      return true;
    }
    DWORD Deactivate() override { return 0; }
  } sensors;
  NoFans fans;
  CServerWindowCore window(*server, &sensors, fans);
  EXPECT_EQ(std::u16string(window.Answer(3388, u"GetHeat").GetString()),
            u"0, 35.00, 35.10, 0.00, 37.00, 30.00, 50.50, -0.50");
  server->Shutdown();
}

// A remote-control manager that starts as `startResult` says and records the window it is given.
class StartRefusingManager : public IRemoteconsoleSvr {
 public:
  StartRefusingManager(HRESULT start, CWnd** window) : m_start(start), m_window(window) {}
  virtual ~StartRefusingManager() = default;
  STDMETHOD(QueryInterface)(REFIID iid, void** object) override {
    if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IRemoteconsoleSvr))) {
      *object = static_cast<IRemoteconsoleSvr*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_references; }
  STDMETHOD_(ULONG, Release)() override {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }
  STDMETHOD(GetTypeInfoCount)(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT Initialize(ULONG_PTR) override { return m_start; }
  HRESULT Terminate() override { return S_OK; }
  HRESULT SetECTDrv(ULONG_PTR) override { return S_OK; }
  HRESULT SetUTDrv(ULONG_PTR) override { return S_OK; }
  HRESULT SetPADrv(ULONG_PTR) override { return S_OK; }
  HRESULT SetKeyboardMode(LONG) override { return S_OK; }
  HRESULT SetPtrWnd(ULONG_PTR window) override {
    *m_window = reinterpret_cast<CWnd*>(window);
    return S_OK;
  }
  HRESULT AnalyseDataCOM(BSTR, BSTR* reply) override {
    *reply = nullptr;
    return E_NOTIMPL;
  }

 private:
  HRESULT m_start;
  CWnd** m_window;
  ULONG m_references = 0;
};

class StartRefusingFactory : public IClassFactory {
 public:
  StartRefusingFactory(HRESULT start, CWnd** window) : m_start(start), m_window(window) {}
  virtual ~StartRefusingFactory() = default;
  STDMETHOD(QueryInterface)(REFIID iid, void** object) override {
    if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IClassFactory))) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** object) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* manager = new StartRefusingManager(m_start, m_window);
    manager->AddRef();
    const HRESULT hr = manager->QueryInterface(iid, object);
    manager->Release();
    return hr;
  }
  STDMETHOD(LockServer)(BOOL) override { return S_OK; }

 private:
  HRESULT m_start;
  CWnd** m_window;
};

DWORD ReadAppServerValue(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kAppServerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0xFFFFFFFF;
  DWORD value = 0xFFFFFFFF, size = sizeof value, type = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    value = 0xFFFFFFFF;
  RegCloseKey(key);
  return value;
}

// One command line to the manager's listener and its reply, up to the closing zero.
std::string AskManager(uint16_t port, const std::string& line) {
  const int s = ConnectTo(port);
  if (s < 0) return "<no listener>";
  timeval patience{10, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  send(s, line.c_str(), line.size() + 1, MSG_NOSIGNAL);
  std::string text;
  char c = 1;
  while (recv(s, &c, 1, 0) == 1 && c != '\0') text += c;
  close(s);
  return c == '\0' ? text : "<closed>";
}

// The manager's library beside the program: the registration tool registers it from there, the
// manager is made and its listener takes text commands, even with hardware that did not start.
TEST_F(RemoteClient, TheRemoteControlManagerIsRegisteredFromTheProgramsFolderAndListens) {
  CServerMessages unused;
  const CString folder = CServerHardware(unused, u"\\Storage Card").GetProgramFolder();
  std::string beside = CStringA(folder).GetString();
  std::replace(beside.begin(), beside.end(), '\\', '/');
  std::filesystem::copy_file(board.Root() + "/Storage Card/App/LMCTRL/Remoteconsole.dll",
                             board.Root() + beside + "Remoteconsole.dll",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(ReadAppServerValue(u"COMRegistered"), 0xFFFFFFFFu);
  ASSERT_NO_FATAL_FAILURE(StartServer());
  EXPECT_EQ(server->Acquisition(), nullptr) << "no firmware: the hardware did not start";
  ASSERT_NE(server->RemoteManager(), nullptr);
  EXPECT_EQ(ReadAppServerValue(u"COMRegistered"), 1u);
  // The class is served by the library of the program's folder.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, u"CLSID\\{4AF19A92-A4D9-4BDC-BED1-09EA7859641F}\\InprocServer32", 0,
                         KEY_READ, &key),
            ERROR_SUCCESS);
  char16_t library[MAX_PATH] = {};
  DWORD size = static_cast<DWORD>(sizeof library - sizeof(char16_t)), type = 0;
  EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(library), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(CString(library).CompareNoCase(folder + u"Remoteconsole.dll"), 0) << CStringA(CString(library)).GetString();
  // Started: its listener answers on the default port; a setting before remote mode is refused
  // (E_UNEXPECTED).
  EXPECT_EQ(AskManager(4100, "SetGeneralGain 26"), "2147549183");
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"Socket initialization success", u"Unable to find FPGA file"}));
  server.reset();
  EXPECT_EQ(AskManager(4100, "SetGeneralGain 26"), "<no listener>") << "the manager ended with the server";
}

// No library to register: no manager, and the server goes on without it.
TEST_F(RemoteClient, WithoutTheManagersLibraryTheServerGoesOnWithoutIt) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  EXPECT_EQ(server->RemoteManager(), nullptr);
  EXPECT_EQ(ReadAppServerValue(u"COMRegistered"), 1u) << "the tool ran, and failed";
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"Socket initialization success", u"Unable to find FPGA file"}));
}

// A manager whose start fails is reported in the window's lines and let go; one that starts is
// given the window.
TEST_F(RemoteClient, AManagerThatCannotStartIsReportedAndLetGo) {
  struct Case {
    HRESULT start;
    bool kept;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {E_FAIL, false,
       {u"Socket initialization success", u"Unable to find FPGA file", u"F-> Remote control manager error 0x80004005"}},
      {S_FALSE, true, {u"Socket initialization success", u"Unable to find FPGA file"}},
  };
  for (const Case& c : cases) {
    CWnd* given = nullptr;
    StartRefusingFactory factory(c.start, &given);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_RemoteconsoleSvr, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    ASSERT_NO_FATAL_FAILURE(StartServer());
    EXPECT_EQ(server->RemoteManager() != nullptr, c.kept) << std::hex << c.start;
    EXPECT_EQ(Lines(), c.lines) << std::hex << c.start;
    CWnd window;
    server->SetWindow(&window);
    EXPECT_EQ(given, c.kept ? &window : nullptr) << std::hex << c.start;
    server.reset();
    CoRevokeClassObject(cookie);
  }
}

TEST(ServerPlatform, ClassFromTheType) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 2}, {4, 1}, {5, 0}, {255, 0}};
  for (const auto& [type, platformClass] : cases) EXPECT_EQ(PlatformClassOf(type), platformClass) << type;
}

}  // namespace
}  // namespace hostserver
