#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Com/tests/ServerFixture.h"
#include "Platform/Com/tests/TestObjects.h"

using namespace server_test;

namespace {

class ServerRegistrationTest : public ServerTest {
 protected:
  // Every key and value that registering ComTestServer.dll writes.
  struct Expected {
    std::u16string key;
    const char16_t* value;
    std::u16string text;
  };
  std::vector<Expected> ServerKeys() const {
    const std::u16string gauge = ClassKey(CLSID_Gauge);
    const std::u16string recorder = ClassKey(CLSID_Recorder);
    return {
        {gauge, u"", u"Gauge"},
        {gauge + u"\\InprocServer32", u"", kServerPath},
        {gauge + u"\\InprocServer32", u"ThreadingModel", u"Both"},
        {gauge + u"\\ProgID", u"", u"Tessivor.Gauge.1"},
        {gauge + u"\\VersionIndependentProgID", u"", u"Tessivor.Gauge"},
        {gauge + u"\\TypeLib", u"", Text(LIBID_TestServer)},
        {u"Tessivor.Gauge.1", u"", u"Gauge"},
        {u"Tessivor.Gauge.1\\CLSID", u"", Text(CLSID_Gauge)},
        {u"Tessivor.Gauge", u"", u"Gauge"},
        {u"Tessivor.Gauge\\CLSID", u"", Text(CLSID_Gauge)},
        {u"Tessivor.Gauge\\CurVer", u"", u"Tessivor.Gauge.1"},
        {recorder + u"\\InprocServer32", u"", kServerPath},
        {recorder + u"\\InprocServer32", u"ThreadingModel", u"Free"},
    };
  }

  void ExpectRegistered() {
    for (const Expected& e : ServerKeys())
      EXPECT_EQ(platform::ToUtf8(ReadText(e.key, e.value)), platform::ToUtf8(e.text))
          << platform::ToUtf8(e.key) << " " << platform::ToUtf8(e.value);
    EXPECT_TRUE(KeyExists(ClassKey(CLSID_Gauge) + u"\\Programmable"));
    EXPECT_FALSE(KeyExists(ClassKey(CLSID_Recorder) + u"\\ProgID")) << "a class without ProgIDs has none";
    EXPECT_EQ(ReadText(ClassKey(CLSID_Recorder)), u"<error 2>") << "nor a description";
  }

  void ExpectUnregistered() {
    for (const std::u16string& key : {ClassKey(CLSID_Gauge), ClassKey(CLSID_Recorder), std::u16string(u"Tessivor.Gauge.1"),
                                      std::u16string(u"Tessivor.Gauge")})
      EXPECT_FALSE(KeyExists(key)) << platform::ToUtf8(key);
    EXPECT_TRUE(KeyExists(u"CLSID")) << "the keys above stay";
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_Gauge, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(u"Tessivor.Gauge.1", &clsid), CO_E_CLASSSTRING);
  }

  // Runs the registration tool by the bare name that the applications start it by; its exit code.
  static DWORD RunTool(const std::u16string& arguments) {
    std::u16string line = arguments;
    PROCESS_INFORMATION info{};
    if (!CreateProcess(u"regsvrce", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       nullptr, &info)) {
      ADD_FAILURE() << "cannot start the tool: " << GetLastError();
      return 0xFFFFFFFF;
    }
    DWORD code = 0xFFFFFFFF;
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 60000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return code;
  }
};

}  // namespace

TEST_F(ServerRegistrationTest, LibraryRegistersItsClassesAndTakesThemBack) {
  ASSERT_EQ(CallExport(kServerPath, "DllRegisterServer"), S_OK);
  ExpectRegistered();
  ASSERT_EQ(CallExport(kServerPath, "DllRegisterServer"), S_OK) << "registering again changes nothing";
  ExpectRegistered();

  ASSERT_EQ(CallExport(kServerPath, "DllUnregisterServer"), S_OK);
  ExpectUnregistered();
  EXPECT_EQ(CallExport(kServerPath, "DllUnregisterServer"), S_OK) << "nothing left to remove is no failure";
}

TEST_F(ServerRegistrationTest, UnregisteringLeavesWhatOthersRegistered) {
  ASSERT_EQ(CallExport(kServerPath, "DllRegisterServer"), S_OK);
  // Since then another library took over the recorder, and the version-independent ProgID now
  // names another class; an unrelated class lives beside them.
  WriteText(ClassKey(CLSID_Recorder) + u"\\InprocServer32", u"", u"\\Windows\\Other.dll");
  WriteText(u"Tessivor.Gauge\\CLSID", u"", Text(CLSID_Missing));
  WriteText(ClassKey(CLSID_Missing) + u"\\InprocServer32", u"", u"\\Windows\\Other.dll");

  ASSERT_EQ(CallExport(kServerPath, "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(ClassKey(CLSID_Gauge)));
  EXPECT_FALSE(KeyExists(u"Tessivor.Gauge.1"));
  EXPECT_EQ(ReadText(ClassKey(CLSID_Recorder) + u"\\InprocServer32"), u"\\Windows\\Other.dll");
  EXPECT_EQ(ReadText(u"Tessivor.Gauge\\CLSID"), Text(CLSID_Missing));
  EXPECT_EQ(ReadText(u"Tessivor.Gauge\\CurVer"), u"Tessivor.Gauge.1") << "the other class's ProgID is whole";
  EXPECT_EQ(ReadText(ClassKey(CLSID_Missing) + u"\\InprocServer32"), u"\\Windows\\Other.dll");
}

TEST_F(ServerRegistrationTest, ProgramRegistersItsClassesAsLocalServer) {
  WCHAR program[MAX_PATH];
  ASSERT_GT(GetModuleFileName(nullptr, program, MAX_PATH), 0u);
  // A class that a library serves in-process keeps that when the program goes.
  WriteText(ClassKey(CLSID_Inner) + u"\\InprocServer32", u"", kServerPath);

  ASSERT_EQ(platform::RegisterServerClasses(platform::ThisModule(), platform::ServerKind::LocalServer), S_OK);
  const std::u16string counter = ClassKey(CLSID_Counter);
  EXPECT_EQ(ReadText(counter + u"\\LocalServer32"), program);
  EXPECT_EQ(ReadText(counter + u"\\LocalServer32", u"ThreadingModel"), u"<error 2>") << "no threading model";
  EXPECT_EQ(ReadText(counter + u"\\ProgID"), u"Tessivor.Counter.1");
  EXPECT_EQ(ReadText(u"Tessivor.Counter\\CLSID"), Text(CLSID_Counter));
  EXPECT_FALSE(KeyExists(counter + u"\\InprocServer32"));

  // The in-process resolver does not serve the class (a client out of process starts the program).
  IUnknown* object = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);

  ASSERT_EQ(platform::UnregisterServerClasses(platform::ThisModule(), platform::ServerKind::LocalServer), S_OK);
  EXPECT_FALSE(KeyExists(counter));
  EXPECT_FALSE(KeyExists(u"Tessivor.Counter"));
  EXPECT_FALSE(KeyExists(ClassKey(CLSID_Inner) + u"\\LocalServer32"));
  EXPECT_EQ(ReadText(ClassKey(CLSID_Inner) + u"\\InprocServer32"), kServerPath);
}

TEST_F(ServerRegistrationTest, ToolRegistersAndUnregistersALibrary) {
  EXPECT_EQ(RunTool(u"\\Windows\\ComTestServer.dll"), 0u);
  ExpectRegistered();
  {
    IGaugePtr gauge;
    ASSERT_EQ(gauge.CreateInstance(u"Tessivor.Gauge"), S_OK) << "registered for this process too";
  }
  EXPECT_EQ(RunTool(u"/u \"\\Windows\\ComTestServer.dll\""), 0u);
  ExpectUnregistered();
  // As the applications run it: silent, the path unquoted after the switch.
  EXPECT_EQ(RunTool(u"/s \\Windows\\ComTestServer.dll"), 0u);
  ExpectRegistered();
  EXPECT_EQ(RunTool(u"/u /s \\Windows\\ComTestServer.dll"), 0u);
  ExpectUnregistered();
}

TEST_F(ServerRegistrationTest, ToolExitsWithWhatFailedAndSaysIt) {
  struct Case {
    const char16_t* arguments;
    HRESULT code;
    const char* message;  // how standard error starts, it ends with the code; null: nothing said
  } cases[] = {
      {u"\\Windows\\Missing.dll", HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND),
       "regsvrce: cannot load \\Windows\\Missing.dll: "},
      {u"NoSuch.dll", HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), "regsvrce: cannot load NoSuch.dll: "},
      {u"/u \\Windows\\ComPlainModule.dll", HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND),
       "regsvrce: \\Windows\\ComPlainModule.dll has no DllUnregisterServer: "},
      {u"\\Windows\\..\\..\\ComTestServer.dll", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED),
       "regsvrce: cannot load \\Windows\\..\\..\\ComTestServer.dll: "},
      {u"", E_INVALIDARG, "regsvrce: usage: regsvrce [/s] [/u] <library>: "},
      {u"/x \\Windows\\ComTestServer.dll", E_INVALIDARG, "regsvrce: usage: "},
      {u"\"\\Windows\\ComTestServer.dll", E_INVALIDARG, "regsvrce: usage: "},
      {u"/su \\Windows\\ComTestServer.dll", E_INVALIDARG, "regsvrce: usage: "},
      // Silent runs fail alike and say nothing.
      {u"/s \\Windows\\Missing.dll", HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), nullptr},
      {u"/S /u \\Windows\\ComPlainModule.dll", HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND), nullptr},
  };
  const std::string caught = root.path() + "/caught.txt";
  for (const Case& c : cases) {
    // The tool inherits this process's standard error: catch it in a file while it runs.
    std::fflush(stderr);
    int saved = ::dup(2);
    int file = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, 2);
    ::close(file);
    DWORD code = RunTool(c.arguments);
    ::dup2(saved, 2);
    ::close(saved);
    std::ifstream in(caught);
    std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::string shown = platform::ToUtf8(c.arguments);
    EXPECT_EQ(code, static_cast<DWORD>(c.code)) << shown;
    if (!c.message) {
      EXPECT_EQ(message, "") << shown;
      continue;
    }
    EXPECT_EQ(message.substr(0, std::strlen(c.message)), c.message) << shown;
    char ending[16];
    std::snprintf(ending, sizeof ending, "(0x%08X)\n", static_cast<unsigned>(c.code));
    EXPECT_TRUE(message.size() > std::strlen(ending) &&
                message.substr(message.size() - std::strlen(ending)) == ending)
        << shown << ": " << message;
  }
  EXPECT_FALSE(KeyExists(ClassKey(CLSID_Gauge)));
}

TEST_F(ServerRegistrationTest, LibraryLoadedAgainInAnotherRootKnowsItsNewHandle) {
  // The loader keeps one image of a file, whichever root it is loaded from next.
  ASSERT_EQ(CallExport(kServerPath, "DllRegisterServer"), S_OK);
  platform::TemporaryRoot other;
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  EXPECT_FALSE(KeyExists(ClassKey(CLSID_Gauge))) << "a registry of its own";
  ASSERT_EQ(CallExport(kServerPath, "DllRegisterServer"), S_OK);
  ExpectRegistered();

  HMODULE server = LoadLibrary(kServerPath);
  ASSERT_NE(server, nullptr);
  WCHAR text[64];
  EXPECT_GT(FormatMessage(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, server,
                          static_cast<DWORD>(E_GAUGE_RANGE), 0, text, 64, nullptr),
            0u)
      << "its message table answers the new handle";
  FreeLibrary(server);
  ASSERT_EQ(CallExport(kServerPath, "DllUnregisterServer"), S_OK);
  ExpectUnregistered();
}
