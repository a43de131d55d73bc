// The server library as programs reach it: registered by its exports, its classes created by
// identifier through the registry, the library freed once nothing of it is alive.
#include <gtest/gtest.h>

#include <string>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "InstrumentUltrasound.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Com/ComRuntime.h"
#include "Platform/Com/ConnectionInterfaces.h"
#include "Platform/Com/ErrorInfo.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/Registry.h"

namespace {

namespace iu = InstrumentUltrasound;

constexpr char16_t kServer[] = u"\\Windows\\Instrument.dll";

HRESULT CallExport(const char* name) {
  HMODULE module = LoadLibrary(kServer);
  if (!module) return E_FAIL;
  auto call = reinterpret_cast<platform::DllRegisterServerFunction>(GetProcAddress(module, name));
  const HRESULT hr = call ? call() : E_FAIL;
  FreeLibrary(module);
  return hr;
}

class InstrumentServer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  }
  void TearDown() override {
    CoFreeUnusedLibraries();
    EXPECT_EQ(GetModuleHandle(u"Instrument.dll"), nullptr) << "an object of the server is still alive";
  }
  platform::TemporaryRoot root;
};

TEST_F(InstrumentServer, RegistrationWritesTheScriptsKeysAndUnregistrationTakesThemBack) {
  EXPECT_EQ(CallExport("DllUnregisterServer"), S_OK) << "nothing registered yet";
  // Left by an earlier registration: the class key is written afresh.
  const std::u16string stale = u"CLSID\\" + Braced(iu::CLSID_Alarm);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, (stale + u"\\InprocServer32").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string free = u"Free";
  RegSetValueEx(key, u"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(free.c_str()),
                static_cast<DWORD>((free.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
  ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
  struct Class {
    const CLSID* clsid;
    const char16_t* progId;
    const char16_t* name;
  };
  const Class classes[] = {
      {&iu::CLSID_Alarm, u"InstrumentUltrasound.Alarm", u"Alarm Class"},
      {&iu::CLSID_Alarms, u"InstrumentUltrasound.Alarms", u"Alarms Class"},
      {&iu::CLSID_AlarmCondition, u"InstrumentUltrasound.AlarmCondition", u"AlarmCondition Class"},
      {&iu::CLSID_AlarmConditions, u"InstrumentUltrasound.AlarmConditions", u"AlarmConditions Class"},
      {&iu::CLSID_Reservation, u"InstrumentUltrasound.Reservation", u"Reservation Class"},
      {&iu::CLSID_Output, u"Instrument.Output", u"Output Class"},
      {&iu::CLSID_Outputs, u"Instrument.Outputs", u"Outputs Class"},
      {&iu::CLSID_AnalogOutput, u"Instrument.AnalogOutput", u"AnalogOutput Class"},
      {&iu::CLSID_AnalogOutputs, u"Instrument.AnalogOutputs", u"AnalogOutputs Class"},
      {&iu::CLSID_UserField, u"InstrumentUltrasound.UserField", u"UserField Class"},
      {&iu::CLSID_UserFields, u"Instrument.UserFields", u"UserFields Class"},
      {&iu::CLSID_Zone, u"Instrument.Zone", u"Zone Class"},
      {&iu::CLSID_GateDataPositionUltrasound, u"InstrumentUltrasound.GateDataPositionUltrasound",
       u"GateDataPositionUltrasound Class"},
      {&iu::CLSID_PositionUltrasound, u"InstrumentUltrasound.PositionUltrasound", u"PositionUltrasound Class"},
      {&iu::CLSID_PositionsUltrasound, u"InstrumentUltrasound.PositionsUltrasound", u"PositionsUltrasound Class"},
      {&iu::CLSID_Axis, u"Instrument.Axis", u"Axis Class"},
      {&iu::CLSID_Part, u"Instrument.Part", u"Part Class"},
      {&iu::CLSID_MechanicalSettings, u"Instrument.MechanicalSettings", u"MechanicalSettings Class"},
      {&iu::CLSID_Gate, u"InstrumentUltrasound.Gate", u"Gate Class"},
      {&iu::CLSID_Gates, u"InstrumentUltrasound.Gates", u"Gates Class"},
      {&iu::CLSID_Context, u"InstrumentUltrasound.Context", u"Context Class"},
      {&iu::CLSID_Probe, u"InstrumentUltrasound.Probe", u"Probe Class"},
      {&iu::CLSID_Group, u"InstrumentUltrasound.Group", u"Group Class"},
      {&iu::CLSID_UltrasoundSettings, u"InstrumentUltrasound.UltrasoundSettings", u"UltrasoundSettings Class"},
      {&iu::CLSID_DataAccess, u"InstrumentUltrasound.DataAccessUltrasound", u"DataAccessUltrasound Class"},
  };
  for (const Class& c : classes) {
    const std::string progId = platform::ToUtf8(c.progId);
    const std::string name = platform::ToUtf8(c.name);
    const std::string clsid = platform::ToUtf8(Braced(*c.clsid).c_str());
    SCOPED_TRACE(progId);
    const std::u16string key = u"CLSID\\" + Braced(*c.clsid);
    const std::u16string wideProgId = c.progId;
    EXPECT_EQ(ReadClassesText(wideProgId + u".1"), name);
    EXPECT_EQ(ReadClassesText(wideProgId + u".1\\CLSID"), clsid);
    EXPECT_EQ(ReadClassesText(wideProgId), name);
    EXPECT_EQ(ReadClassesText(wideProgId + u"\\CLSID"), clsid);
    EXPECT_EQ(ReadClassesText(wideProgId + u"\\CurVer"), progId + ".1");
    EXPECT_EQ(ReadClassesText(key), name);
    EXPECT_EQ(ReadClassesText(key + u"\\ProgID"), progId + ".1");
    EXPECT_EQ(ReadClassesText(key + u"\\VersionIndependentProgID"), progId);
    EXPECT_EQ(ReadClassesText(key + u"\\InprocServer32"), platform::ToUtf8(kServer));
    EXPECT_EQ(ReadClassesText(key + u"\\InprocServer32", u"ThreadingModel"), "<error 2>") << "no threading model";
    EXPECT_EQ(ReadClassesText(key + u"\\TypeLib"), "{3B44CD4C-E205-4F59-BA3C-929917739196}");
  }
  const std::u16string library = u"TypeLib\\{3B44CD4C-E205-4F59-BA3C-929917739196}\\1.1";
  EXPECT_EQ(ReadClassesText(library), "Instrument 1.1 Type Library");
  EXPECT_EQ(ReadClassesText(library + u"\\0\\win32"), platform::ToUtf8(kServer));
  // The view gateway's classes are its own library's to register.
  EXPECT_FALSE(ClassesKeyExists(u"CLSID\\" + Braced(iu::CLSID_StorageControl)));

  ASSERT_EQ(CallExport("DllUnregisterServer"), S_OK);
  for (const Class& c : classes) {
    EXPECT_FALSE(ClassesKeyExists(u"CLSID\\" + Braced(*c.clsid)));
    EXPECT_FALSE(ClassesKeyExists(std::u16string(c.progId) + u".1"));
    EXPECT_FALSE(ClassesKeyExists(c.progId));
  }
  EXPECT_TRUE(ClassesKeyExists(u"CLSID"));
  EXPECT_EQ(ReadClassesText(library), "Instrument 1.1 Type Library") << "the type library stays registered";
}

// Every class answers IUnknown, its default interface and ISupportErrorInfo, and nothing else
// (the event source also its container); none answers IDispatch.
TEST_F(InstrumentServer, InterfacesEachClassAnswers) {
  ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
  struct Class {
    const CLSID* clsid;
    const IID* defaultInterface;
    bool container;
  };
  const Class classes[] = {
      {&iu::CLSID_Alarm, &iu::IID_IAlarm, false},
      {&iu::CLSID_Alarms, &iu::IID_IAlarms, true},
      {&iu::CLSID_AlarmCondition, &iu::IID_IAlarmCondition, false},
      {&iu::CLSID_AlarmConditions, &iu::IID_IAlarmConditions, false},
      {&iu::CLSID_Reservation, &iu::IID_IReservation, false},
      {&iu::CLSID_Output, &iu::IID_IOutput, false},
      {&iu::CLSID_Outputs, &iu::IID_IOutputs, false},
      {&iu::CLSID_AnalogOutput, &iu::IID_IAnalogOutput, false},
      {&iu::CLSID_AnalogOutputs, &iu::IID_IAnalogOutputs, false},
      {&iu::CLSID_UserField, &iu::IID_IUserField, false},
      {&iu::CLSID_UserFields, &iu::IID_IUserFields, false},
      {&iu::CLSID_Zone, &iu::IID_IZone, false},
      {&iu::CLSID_GateDataPositionUltrasound, &iu::IID_IGateDataPositionUltrasound, false},
      {&iu::CLSID_PositionUltrasound, &iu::IID_IPositionUltrasound, false},
      {&iu::CLSID_PositionsUltrasound, &iu::IID_IPositionsUltrasound, false},
      {&iu::CLSID_Axis, &iu::IID_IAxis, false},
      {&iu::CLSID_Part, &iu::IID_IPart, false},
      {&iu::CLSID_MechanicalSettings, &iu::IID_IMechanicalSettings, false},
      {&iu::CLSID_Gate, &iu::IID_IGate, false},
      {&iu::CLSID_Gates, &iu::IID_IGates, false},
      {&iu::CLSID_Context, &iu::IID_IContext, false},
      {&iu::CLSID_Probe, &iu::IID_IProbe, false},
      {&iu::CLSID_Group, &iu::IID_IGroup, false},
      {&iu::CLSID_UltrasoundSettings, &iu::IID_IUltrasoundSettings, false},
      {&iu::CLSID_DataAccess, &iu::IID_IDataAccess, true},
  };
  for (const Class& c : classes) {
    SCOPED_TRACE(testing::Message() << &c - classes);
    IUnknown* object = nullptr;
    ASSERT_EQ(CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
              S_OK);
    void* answer = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IDispatch, &answer), E_NOINTERFACE);
    EXPECT_EQ(object->QueryInterface(iu::IID_IAlarmsEvents, &answer), E_NOINTERFACE) << "an outgoing interface";
    ASSERT_EQ(object->QueryInterface(*c.defaultInterface, &answer), S_OK);
    static_cast<IUnknown*>(answer)->Release();
    const HRESULT container = object->QueryInterface(IID_IConnectionPointContainer, &answer);
    EXPECT_EQ(container, c.container ? S_OK : E_NOINTERFACE);
    if (SUCCEEDED(container)) static_cast<IUnknown*>(answer)->Release();
    ISupportErrorInfo* support = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(*c.defaultInterface), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(iu::IID_IStorageControl), S_FALSE);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ISupportErrorInfo), S_FALSE);
    support->Release();
    object->Release();
  }
  CoFreeUnusedLibraries();
  EXPECT_EQ(GetModuleHandle(u"Instrument.dll"), nullptr);
  HMODULE module = LoadLibrary(kServer);
  ASSERT_NE(module, nullptr);
  auto canUnload = reinterpret_cast<platform::DllCanUnloadNowFunction>(GetProcAddress(module, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_OK);
  FreeLibrary(module);
}

}  // namespace
