// A setup document served in this process and the DSP link open on a main board powered here,
// so that what the instrument classes send reaches the DSP program model and can be read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Hxtiff.h"
#include "Platform/Com/ConnectionInterfaces.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Kernel/Clock.h"
#include "Simulator/Dsp/DspProgram.h"
#include "System/Dspmailbox/tests/DspLinkFixture.h"

namespace instrument_test {

using Words = std::vector<uint32_t>;

inline constexpr ULONG kVersion = 0x01080004;

// The codes of the library's message table, as its clients know them.
inline constexpr HRESULT kAlarmIndex = static_cast<HRESULT>(0xC0044002);
inline constexpr HRESULT kConditionIndex = static_cast<HRESULT>(0xC0044003);
inline constexpr HRESULT kOperator = static_cast<HRESULT>(0xC0044004);
inline constexpr HRESULT kCondition = static_cast<HRESULT>(0xC0044005);
inline constexpr HRESULT kGroup = static_cast<HRESULT>(0xC0044006);
inline constexpr HRESULT kNotInitialized = static_cast<HRESULT>(0xC0044007);
inline constexpr HRESULT kOutputIndex = static_cast<HRESULT>(0xC0044008);
inline constexpr HRESULT kBinding = static_cast<HRESULT>(0xC0044009);
inline constexpr HRESULT kCount = static_cast<HRESULT>(0xC0044010);
inline constexpr HRESULT kAudio = static_cast<HRESULT>(0xC0044011);
inline constexpr HRESULT kDelay = static_cast<HRESULT>(0xC0044012);
inline constexpr HRESULT kDuration = static_cast<HRESULT>(0xC0044013);
inline constexpr HRESULT kAnalogOutputIndex = static_cast<HRESULT>(0xC0044014);
inline constexpr HRESULT kData = static_cast<HRESULT>(0xC0044015);
inline constexpr HRESULT kInvalidReservation = static_cast<HRESULT>(0xC0044030);
inline constexpr HRESULT kAlreadyReserved = static_cast<HRESULT>(0xC0044031);
inline constexpr HRESULT kDiffers = static_cast<HRESULT>(0xC0044032);
inline constexpr HRESULT kNotReserved = static_cast<HRESULT>(0xC0044033);
inline constexpr HRESULT kCharacters = static_cast<HRESULT>(0xC0044034);


_COM_SMARTPTR_TYPEDEF(IConnectionPointContainer, IID_IConnectionPointContainer);
_COM_SMARTPTR_TYPEDEF(IConnectionPoint, IID_IConnectionPoint);

// Counts the refresh notifications of the views.
class RefreshCounter : public IEventHandler<unsigned int, long> {
 public:
  explicit RefreshCounter(int* count) : m_count(count) {}
  void Invoke(unsigned int, long) override { ++*m_count; }
  bool IsEqual(const IEventHandler* other) const override { return other == this; }

 private:
  int* m_count;
};

// Serves this library's classes and the setup model's in the process and opens a setup document
// in memory with its standard tree; `registered` tells the fixture to revoke the classes.
inline void OpenDocument(IHXTIFF50Ptr& document, bool& registered) {
  ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
  registered = true;
  ASSERT_EQ(document.CreateInstance(CLSID_HXTIFF50), S_OK);
  ASSERT_EQ(document->InitHXTIFF(kVersion, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT,
                                 E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
            S_OK);
  ASSERT_EQ(document->CreateStandardTree(), S_OK);
}

// The board's scene files for the tests on the host: a 25 mm steel plate under a 16-element
// probe, "\Flash Disk\echo.txt" with its back wall and "\Flash Disk\quiet.txt" without.
inline void WritePlateScenes(const std::string& root) {
  std::filesystem::create_directories(root + "/Flash Disk");
  const std::string plate =
      "specimen thickness=25 longitudinal=5.92 shear=3.23\n"
      "probe elements=16 pitch=0.6 width=0.5 frequency=5 bandwidth=0.6\n";
  std::ofstream(root + "/Flash Disk/echo.txt") << plate << "backwall\n";
  std::ofstream(root + "/Flash Disk/quiet.txt") << plate;
}

// Makes an object of this library for its own use, held through one of its interfaces.
template <typename Class, typename Interface>
_com_ptr_t<Interface> Make() {
  platform::ComObject<Class>* made = nullptr;
  EXPECT_EQ(platform::CreateComObject(&made), S_OK);
  _com_ptr_t<Interface> object;
  object.Attach(static_cast<Interface*>(made));
  return object;
}

class InstrumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(link.Open());
    ASSERT_EQ(InitDSP(link.Image("dsp.rec", dsp_test::UtImage()).c_str()), 1);
    OpenDocument(document, registered);
    if (HasFatalFailure()) return;
    setup = document->GetSetupGroupValue();
    ASSERT_TRUE(setup);
  }
  void TearDown() override {
    setup = nullptr;
    document = nullptr;
    if (registered) platform::ThisModule().RevokeClassObjects();
  }

  // What the DSP program was told so far.
  sim::DspUtState Dsp() { return link.Dsp().UtState(); }
  // Context range [first, last] for ultrasound group `group`, adding groups up to it.
  void GroupContexts(ULONG group, WORD first, WORD last) {
    while (setup->GetGroupUTQtyValue() <= group) setup->AddGroupUTValue();
    IGroupUTPtr g = setup->GetGroupUTValue(group);
    ASSERT_EQ(g->SetFirstContext(first), S_OK);
    ASSERT_EQ(g->SetLastContext(last), S_OK);
  }
  void AddAlarms(ULONG count) {
    for (ULONG i = 0; i < count; ++i) setup->AddAlarmValue();
  }
  void AddAlarmOutputs(ULONG count) {
    for (ULONG i = 0; i < count; ++i) setup->AddAlarmOutputValue();
  }
  void AddAnalogOutputs(ULONG count) {
    for (ULONG i = 0; i < count; ++i) setup->AddAnalogOutputValue();
  }

  platform::ManualClock clock;
  testing_board::ClockPump pump{clock};
  dsp_test::DspLink link;
  bool registered = false;
  IHXTIFF50Ptr document;
  ISetupPtr setup;
};

// A setup document in memory with its standard tree, for the classes that need no board.
class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenDocument(document, registered); }
  void TearDown() override {
    document = nullptr;
    if (registered) platform::ThisModule().RevokeClassObjects();
  }

  bool registered = false;
  IHXTIFF50Ptr document;
};

// The code of a raised instrument error, or 0 when nothing was raised.
template <typename Call>
HRESULT RaisedBy(Call call) {
  try {
    call();
  } catch (const _com_error& error) {
    return error.Error();
  }
  return S_OK;
}

}  // namespace instrument_test
