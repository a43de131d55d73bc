// The ultrasound acquisition's footing as the instrument runs it: the board in the device host
// (main board, 16x128 phased-array module or the conventional UT module), the general I/O
// started, the module's driver ("PHA1:" or "UTS1:"), the DSP program loaded, and a default setup document with the setup link that pushes
// it to the driver. DEVICE_HOST names the host program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Acqlink/CProcessorDataLink.h"
#include "Application/Acqlink/CProcessorRecordLink.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Hxtiff.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"
#include "Simulator/Dsp/DspProgramImage.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Interface/Setuplinks/CModuleLimitsSource.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace acq_test {

class UltrasoundOnHost : public testing::Test {
 protected:
  static constexpr ULONG kDocumentVersion = 0x01080004;

  enum class Module { PhasedArray16x128, ConventionalUt };

  // `board` adds lines to the board profile ("mainboard.board = 2001\n").
  explicit UltrasoundOnHost(const char* board = "", Module module = Module::PhasedArray16x128)
      : m_board(board), m_module(module) {}

  class Installer : public CDriverInitialisation {
   public:
    using CDriverInitialisation::GetAcquisitionDriverIOControlHandle;
    using CDriverInitialisation::InitKBRW463Driver;
    using CDriverInitialisation::InitKBRW464Driver;
  };

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    const bool phasedArray = m_module == Module::PhasedArray16x128;
    ASSERT_TRUE(host_test::UseHostedBoard(
        root.path(), "platform = Mainboard\n" + m_board + (phasedArray ? "module = PhasedArray16x128\n" : "module = ConventionalUt\n"),
        DEVICE_HOST, &error))
        << error;
    hosted = true;
    ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
    ASSERT_EQ(DrvGeneralIoInit(nullptr), 1);
    // The general I/O runs from the instrument's start: the pace then follows its enable bit.
    StartStop(1);
    ASSERT_TRUE(phasedArray ? installer.InitKBRW464Driver(u"\\Windows\\") : installer.InitKBRW463Driver(u"\\Windows\\"));
    driver = installer.GetAcquisitionDriverIOControlHandle();
    ASSERT_NE(driver, nullptr);
    std::filesystem::create_directories(root.path() + "/Storage Card");
    std::ofstream(root.path() + "/Storage Card/dsp.rec", std::ios::binary) << sim::FormatSRecords(
        sim::BuildDspBootWords({sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion}, 500));
    ASSERT_EQ(DspmailboxInit(nullptr), 1);
    ASSERT_EQ(InitDSP(u"\\Storage Card\\dsp.rec"), 1);
    ASSERT_EQ(document.CreateInstance(CLSID_HXTIFF50), S_OK);
    ASSERT_EQ(document->InitHXTIFF(kDocumentVersion, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT,
                                   E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
              S_OK);
    ASSERT_EQ(document->CreateStandardTree(), S_OK);
    CUTDrvLink::ForgetModuleInformation();
    limits = std::make_unique<CModuleLimitsSource>(driver);
    IHXTIFF50* raw = document.GetInterfacePtr();
    link = std::make_unique<CUTDrvLink>(driver, limits.get(), raw, phasedArray ? kAcqIoSetPaVoltage : kAcqIoSetUtVoltage);
  }
  void TearDown() override {
    link.reset();
    limits.reset();
    document = nullptr;
    if (!hosted) return;
    DspmailboxDeInit();
    DrvGeneralIoDeInit();
    platform::ThisModule().RevokeClassObjects();
    host_test::ReleaseHostedBoard();
  }

  // An engine on the fixture's driver and document, with the processors it stores for.
  struct Acquiring {
    Acquiring() {
      // As the instrument container sets them up: full scale is 100 %.
      cscans.SetDataPercentLimit(100);
      ascans.SetDataPercentLimit(100);
    }
    CCScanDataProcessorUltrasound cscans;
    CAScanDataProcessorUltrasound ascans;
    CProcessorDataLink data{cscans};
    CProcessorRecordLink records{cscans, &ascans};
    CUTAcquisition engine{&data, &records};
  };
  // Null when the engine refuses the document.
  std::unique_ptr<Acquiring> Acquisition() {
    auto run = std::make_unique<Acquiring>();
    if (!run->engine.SetSetupDocument(document)) return nullptr;
    run->engine.InitACQMgr(driver, u"\\Temp", nullptr);
    return run;
  }

  platform::TemporaryRoot root;
  bool hosted = false;
  Installer installer;
  HANDLE driver = nullptr;
  IHXTIFF50Ptr document;
  std::unique_ptr<CModuleLimitsSource> limits;
  std::unique_ptr<CUTDrvLink> link;

 private:
  std::string m_board;
  Module m_module;
};

}  // namespace acq_test
