/*
 * Checks the simulated main board from the outside, through PCI configuration space, I/O ports,
 * memory windows and named controls, then its ACCESS.bus master alone, and last the contents of
 * its identification memories. MainboardTest powers boards built from profile text; because a
 * test's boards share one temporary root, a later board can find what an earlier one stored.
 * AccessBusTest needs no board and drives the master's registers with a serial memory attached.
 * The image tests parse a profile and check the built bytes at fixed offsets, checksums included.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/Interrupts.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Mainboard/AccessBusController.h"
#include "Simulator/Mainboard/IdentificationImages.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "Simulator/TestSupport/MainboardProfile.h"

namespace {

using Bus = sim::AccessBusController;

class MainboardTest : public ::testing::Test {
 protected:
  // Builds a board from the given settings and replaces the one before, so anything a test expects
  // to survive must come back through root. It uses EXPECT_TRUE since ASSERT_TRUE needs a function
  // that returns void, so a failed power-on is reported but the test goes on.
  sim::LocalBoard& PowerOn(const std::string& settings) {
    board = sim::testing::MainboardFromProfile(root, settings + "\n");
    std::string error;
    EXPECT_TRUE(board->PowerOn(&error)) << error;
    return *board;
  }
  uint32_t Config(unsigned device, unsigned function, unsigned offset, unsigned width = 4) {
    return board->ReadConfig(0, device, function, offset, width);
  }

  // Declared before board, so the root is destroyed after the board that uses it.
  platform::TemporaryRoot root;
  std::unique_ptr<sim::LocalBoard> board;
};

TEST_F(MainboardTest, PciTopologyOfEachBoard) {
  struct Slot {
    unsigned device, function;
    uint16_t id2000, id2001;  // 0xFFFF: nothing answers
    uint8_t pin;
  } slots[] = {
      {11, 0, 0xFFFF, 0x0303, 1}, {12, 0, 0xFFFF, 0xFFFF, 1}, {13, 0, 0x0301, 0x0301, 1},
      {15, 0, 0x0400, 0x0400, 1}, {18, 0, 0x0500, 0x0500, 0}, {18, 4, 0x0500, 0x0500, 0},
      {18, 5, 0x0500, 0x0500, 0}, {18, 1, 0xFFFF, 0xFFFF, 0}, {3, 0, 0xFFFF, 0xFFFF, 0},
  };
  // Both boards go through the same table; only device 11 differs, which answers on 2001 and not
  // on 2000.
  for (unsigned id : {2000u, 2001u}) {
    PowerOn("mainboard.board = " + std::to_string(id));
    for (const Slot& s : slots) {
      SCOPED_TRACE(std::to_string(id) + " slot " + std::to_string(s.device) + "." + std::to_string(s.function));
      uint16_t expected = id == 2001 ? s.id2001 : s.id2000;
      // Offset 2 is the PCI device ID. An empty slot reads all ones there and in the vendor ID at
      // offset 0, and its pin column is then not looked at.
      EXPECT_EQ(Config(s.device, s.function, 2, 2), expected);
      if (expected == 0xFFFF) {
        EXPECT_EQ(Config(s.device, s.function, 0, 2), 0xFFFFu);
        continue;
      }
      // Offset 0x3D is the interrupt pin: 1 stands for INTA, 0 for a function that uses none.
      EXPECT_EQ(Config(s.device, s.function, 0x3D, 1), s.pin);
    }
    // Bit 7 of the header type marks a multi-function device; without it, software scanning the
    // bus may look at function 0 only and miss functions 4 and 5.
    EXPECT_EQ(Config(18, 0, 0x0E, 1) & 0x80, 0x80u);  // several functions
    board->PowerOff();
  }
}

TEST_F(MainboardTest, FpgaWindowsFollowTheirBars) {
  PowerOn("mainboard.fpgas = present");
  // The base address starts at 0, so the FPGA's registers are not yet reachable and the memory
  // read gives all ones.
  EXPECT_EQ(Config(13, 0, 0x10), 0u);
  EXPECT_EQ(board->ReadMemory(0xD0D00044, 4), 0xFFFFFFFFu);
  // Sizing reads back the size; no window opens at the mask.
  board->WriteConfig(0, 13, 0, 0x04, 2, 3);
  board->WriteConfig(0, 13, 0, 0x10, 4, 0xFFFFFFFF);
  // The low 12 bits stay 0, which tells software that the window is 0x1000 bytes. Decoding is
  // already on at this point, so the next read, at 0xFFFFF000 + 0x44, shows that the sizing value
  // is not taken for an address.
  EXPECT_EQ(Config(13, 0, 0x10), 0xFFFFF000u);
  EXPECT_EQ(board->ReadMemory(0xFFFFF044, 4), 0xFFFFFFFFu);
  board->WriteConfig(0, 13, 0, 0x10, 4, 0xD0D00000);
  EXPECT_EQ(board->ReadMemory(0xD0D00044, 4), 0x61020005u);
  board->WriteConfig(0, 13, 0, 0x04, 2, 0);  // decoding off
  EXPECT_EQ(board->ReadMemory(0xD0D00044, 4), 0xFFFFFFFFu);

  // An unconfigured FPGA appears once it is configured.
  PowerOn("mainboard.board = 2001\nmainboard.fpgas = absent");
  EXPECT_EQ(Config(11, 0, 0, 2), 0xFFFFu);
  // The device answers right after this call, with no power cycle between.
  ASSERT_TRUE(board->FindModel<sim::Mainboard>()->SetFpgaConfigured(sim::kSecondIoFpgaSlot, true));
  EXPECT_EQ(Config(11, 0, 2, 2), 0x0303u);
}

TEST_F(MainboardTest, ProcessorSuperIoAndPostPorts) {
  PowerOn("");
  // Ports 0x22 and 0x23 work as an index and data pair: 0xB8 selects the register that the next
  // read returns.
  board->WritePort(0x22, 1, 0xB8);
  EXPECT_EQ(board->ReadPort(0x23, 1), 0x01u);
  board->WritePort(0x80, 1, 0x5A);
  EXPECT_EQ(board->ReadPort(0x80, 1), 0x5Au);
  // The companion chip's I/O window says where the Super I/O is.
  uint32_t window = Config(18, 5, 0x10) & ~0x3Fu;
  EXPECT_EQ((board->ReadPort(window, 4) >> 25) & 3, 3u);
  // The Super I/O answers at two index ports, each with its data port one above. Register 0x07
  // selects logical device 6, and register 0x61 then gives the low byte of its base: 0x40 of the
  // 0x840 used below.
  for (uint32_t index : {0x15Cu, 0x2Eu}) {
    board->WritePort(index, 1, 0x07);
    board->WritePort(index + 1, 1, 6);
    board->WritePort(index, 1, 0x61);
    EXPECT_EQ(board->ReadPort(index + 1, 1), 0x40u);
  }
  // The ACCESS.bus answers only while its logical device is active.
  board->WritePort(0x840 + Bus::kControl2, 1, Bus::kEnable);
  EXPECT_EQ(board->ReadPort(0x840 + Bus::kControl2, 1), Bus::kEnable);
  // Logical device 6 is still selected from the loop, so this clears its activation register and
  // its ports read all ones again.
  board->WritePort(0x15C, 1, 0x30);
  board->WritePort(0x15D, 1, 0);
  EXPECT_EQ(board->ReadPort(0x840 + Bus::kControl2, 1), 0xFFu);
}

// Register 0x22 stays powered over a restart: what the update program leaves there is read back
// by the next run on a board powered again from the same root.
TEST_F(MainboardTest, TheSuperIoStandbyRegisterOutlivesAPowerCycle) {
  PowerOn("");
  // Selects the register afresh on every call, since the index port is also used for other
  // registers in between.
  auto read = [&] {
    board->WritePort(0x15C, 1, 0x22);
    return board->ReadPort(0x15D, 1);
  };
  EXPECT_EQ(read(), 0x00u);
  board->WritePort(0x15C, 1, 0x22);
  board->WritePort(0x15D, 1, 0x11);
  EXPECT_EQ(read(), 0x11u);
  // The other global registers below 0x30 take no writes, whichever device is selected.
  board->WritePort(0x2E, 1, 0x07);
  board->WritePort(0x2F, 1, 6);
  // Register 0x22 is global: selecting logical device 6 does not put another register in its
  // place.
  EXPECT_EQ(read(), 0x11u);
  board->PowerOff();
  PowerOn("");
  EXPECT_EQ(read(), 0x11u);
}

TEST_F(MainboardTest, ControlsMoveTheGeneralIoInputs) {
  // With these settings the FPGA window already answers at 0xD0D00000, so no base address is
  // written here.
  sim::LocalBoard& b = PowerOn("");
  sim::BoardControls& controls = b.Controls();
  ASSERT_TRUE(controls.Set("io.din2", "1"));
  EXPECT_EQ(b.ReadMemory(0xD0D00004, 4) & (1u << 22), 1u << 22);
  EXPECT_EQ(b.ReadMemory(0xD0D00068, 4) & (1u << 2), 1u << 2);  // the rise is latched
  EXPECT_EQ(controls.Get("io.din2"), "1");
  // An encoder control adds to the count instead of replacing it: 250 and then -50 leave 200, in
  // the register and in the control.
  ASSERT_TRUE(controls.Set("io.encoder1", "250"));
  ASSERT_TRUE(controls.Set("io.encoder1", "-50"));
  EXPECT_EQ(b.ReadMemory(0xD0D00010, 4), 200u);
  EXPECT_EQ(controls.Get("io.encoder1"), "200");

  struct Refused {
    const char* name;
    const char* value;
    const char* message;
  } refused[] = {{"io.din0", "2", "io.din0 takes 0 or 1"},
                 {"io.encoder0", "12x", "io.encoder0 takes a signed count"},
                 {"io.encoder0", "", "io.encoder0 takes a signed count"},
                 {"io.encoder0", "4294967296", "io.encoder0 takes a signed count"}};
  for (const Refused& r : refused) {
    std::string error;
    EXPECT_FALSE(controls.Set(r.name, r.value, &error)) << r.name << " " << r.value;
    EXPECT_EQ(error, r.message);
  }
  // A refused value leaves the control where it was.
  EXPECT_EQ(controls.Get("io.din0"), "0");
  EXPECT_EQ(controls.Get("io.encoder0"), "0");
}

TEST_F(MainboardTest, EachDigitalInputEdgeInterruptsOnSysintr27) {
  sim::LocalBoard& b = PowerOn("");
  // The fixture's unique_ptr keeps owning the board, so this shared_ptr gets a deleter that does
  // nothing. The current board must be reset before the test ends, or it would point at a
  // destroyed board.
  platform::SetCurrentBoard(std::shared_ptr<sim::Board>(board.get(), [](sim::Board*) {}));
  // An auto-reset event: a successful wait clears it, so each later wait sees only a new
  // interrupt. The waits have a timeout of 0, so the event must be set by the time Set returns.
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  ASSERT_TRUE(InterruptInitialize(27, event, nullptr, 0));
  ASSERT_TRUE(b.Controls().Set("io.din1", "1"));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << "the rise";
  // Acknowledges the interrupt so that the next edge can be delivered; the repeated "1" below
  // raises none and needs no acknowledgement.
  InterruptDone(27);
  ASSERT_TRUE(b.Controls().Set("io.din1", "1"));
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "no edge, no interrupt";
  ASSERT_TRUE(b.Controls().Set("io.din1", "0"));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << "the fall";
  InterruptDisable(27);
  CloseHandle(event);
  platform::SetCurrentBoard(nullptr);
}

TEST_F(MainboardTest, TheDigitalOutputsReadAsAControl) {
  sim::LocalBoard& b = PowerOn("");
  sim::BoardControls& controls = b.Controls();
  sim::Mainboard* mainboard = b.FindModel<sim::Mainboard>();
  ASSERT_NE(mainboard, nullptr);
  EXPECT_EQ(controls.Get("io.dout"), "0");
  mainboard->DriveAlarmOutputs(0, 0b0101);  // TTL lines 1 and 3 of the alarm outputs
  // The control gives the output lines as one decimal number: 0b0101 is "5".
  EXPECT_EQ(controls.Get("io.dout"), "5");
  std::string error;
  EXPECT_FALSE(controls.Set("io.dout", "1", &error));
  EXPECT_EQ(error, "io.dout is read-only");
}

// --- the ACCESS.bus master, driven register by register ------------------------------------

class AccessBusTest : public ::testing::Test {
 protected:
  AccessBusTest() {
    // Byte n holds 0x30 + n, so a value read back tells which address it came from.
    std::vector<uint8_t> contents(16);
    for (int i = 0; i < 16; ++i) contents[i] = static_cast<uint8_t>(0x30 + i);
    eeprom = std::make_shared<sim::SerialEeprom>(contents, "");
    // 0xA0 is the address byte for writing; the same byte with bit 0 set, 0xA1, addresses the
    // memory for reading.
    bus.Attach(0xA0, eeprom);
    bus.Write(Bus::kControl2, Bus::kEnable | 0x40);
  }
  uint8_t Status() { return bus.Read(Bus::kStatus); }
  // The start bit is added to what the register holds, so that other control bits stay set.
  void Start() { bus.Write(Bus::kControl1, bus.Read(Bus::kControl1) | Bus::kStart); }
  void Stop() { bus.Write(Bus::kControl1, bus.Read(Bus::kControl1) | Bus::kStop); }
  // Start, address with write, the two address bytes.
  void Address(uint16_t at) {
    Start();
    bus.Write(Bus::kData, 0xA0);
    // The memory takes its address high byte first.
    bus.Write(Bus::kData, static_cast<uint8_t>(at >> 8));
    bus.Write(Bus::kData, static_cast<uint8_t>(at));
  }

  // Time moves only when a test advances it, so the write cycle can be ended without waiting.
  platform::ManualClock clock;
  Bus bus;
  std::shared_ptr<sim::SerialEeprom> eeprom;
};

TEST_F(AccessBusTest, RepeatedStartReadsSequentially) {
  Address(3);
  Start();  // repeated start
  EXPECT_EQ(Status() & Bus::kMaster, Bus::kMaster);
  bus.Write(Bus::kData, 0xA1);
  ASSERT_EQ(Status() & Bus::kDataReady, Bus::kDataReady);
  // Address 3 holds 0x30 + 3 = 0x33; each read then moves the memory on by one.
  EXPECT_EQ(bus.Read(Bus::kData), 0x33);
  EXPECT_EQ(bus.Read(Bus::kData), 0x34);
  // The stop is requested before the last byte is read, because reading the data register makes
  // the master fetch another byte; 0x35 has already arrived by now.
  Stop();
  EXPECT_EQ(bus.Read(Bus::kData), 0x35);  // the last byte, then the bus is free
  EXPECT_EQ(Status() & Bus::kMaster, 0);
  EXPECT_EQ(bus.Read(Bus::kControlStatus) & Bus::kBusBusy, 0);
  // The start and stop bits clear themselves once they are carried out.
  EXPECT_EQ(bus.Read(Bus::kControl1), 0);
}

TEST_F(AccessBusTest, StallHoldsTheTransferAndAckEndsIt) {
  Address(0);
  Start();
  bus.Write(Bus::kControl1, Bus::kStallAfterStart);
  bus.Write(Bus::kData, 0xA1);
  // The address went out, but the stall keeps the first byte from being received, which gives time
  // to choose how to acknowledge it.
  EXPECT_EQ(Status() & (Bus::kStall | Bus::kDataReady), Bus::kStall);
  // kAck makes the master refuse the next byte it receives. It has to be set before the stall is
  // cleared, since clearing lets the byte in.
  bus.Write(Bus::kControl1, Bus::kStallAfterStart | Bus::kAck);
  bus.Write(Bus::kStatus, Bus::kStall);  // write 1 to clear: the transfer goes on
  EXPECT_EQ(Status() & (Bus::kStall | Bus::kDataReady), Bus::kDataReady);
  EXPECT_EQ(bus.Read(Bus::kData), 0x30);
  // The byte was not acknowledged: the memory sends nothing more.
  EXPECT_EQ(Status() & Bus::kDataReady, 0);
}

TEST_F(AccessBusTest, NegativeAcknowledgeAndBusError) {
  Start();
  bus.Write(Bus::kData, 0xA4);  // nobody there
  EXPECT_EQ(Status() & Bus::kNegAck, Bus::kNegAck);
  bus.Write(Bus::kStatus, Bus::kNegAck);
  EXPECT_EQ(Status() & Bus::kNegAck, 0);
  // Clearing the flag does not end the transfer: the master still holds the bus, so this write is
  // no bus error, unlike the one after the stop.
  bus.Write(Bus::kData, 0x00);
  EXPECT_EQ(Status() & Bus::kDataReady, 0);  // the byte goes nowhere
  Stop();
  bus.Write(Bus::kData, 0x00);  // not master
  EXPECT_EQ(Status() & Bus::kBusError, Bus::kBusError);
  bus.Write(Bus::kStatus, 0xFF);
  EXPECT_EQ(Status(), 0);
}

TEST_F(AccessBusTest, PageWritesWrapAndTheWriteCycleRefusesTheAddress) {
  // Address 30 is two bytes short of the page's end: the three bytes land at 30, 31 and 0, not 32.
  Address(30);
  for (uint8_t v : {0xA1, 0xA2, 0xA3}) bus.Write(Bus::kData, v);
  EXPECT_EQ(eeprom->Contents()[30], 0xFF);  // nothing before the stop (erased beyond 16)
  Stop();
  EXPECT_EQ(eeprom->Contents()[30], 0xA1);
  EXPECT_EQ(eeprom->Contents()[31], 0xA2);
  EXPECT_EQ(eeprom->Contents()[0], 0xA3);  // wrapped inside the 32-byte page
  Start();
  bus.Write(Bus::kData, 0xA0);
  EXPECT_EQ(Status() & Bus::kNegAck, Bus::kNegAck);  // busy writing
  Stop();
  // Ends the write cycle, after which the memory answers to its address again.
  clock.Advance(sim::SerialEeprom::kWriteCycleMilliseconds);
  // The flag stays set until 1 is written to it, so the old refusal must be cleared before the new
  // address is tried.
  bus.Write(Bus::kStatus, Bus::kNegAck);
  Start();
  bus.Write(Bus::kData, 0xA0);
  EXPECT_EQ(Status() & Bus::kNegAck, 0);
}

TEST_F(AccessBusTest, StuckDataLineNeedsClockPulses) {
  // The line is held low until two clock pulses have passed; each write of kToggleScl below gives
  // one.
  bus.HoldSda(2);
  EXPECT_EQ(bus.Read(Bus::kControlStatus) & Bus::kSdaLevel, 0);
  Start();
  EXPECT_EQ(Status() & Bus::kBusError, Bus::kBusError);
  bus.Write(Bus::kControlStatus, Bus::kToggleScl);
  bus.Write(Bus::kControlStatus, Bus::kToggleScl);
  EXPECT_EQ(bus.Read(Bus::kControlStatus) & Bus::kSdaLevel, Bus::kSdaLevel);
}

// --- the memories' contents ------------------------------------------------------------------

TEST_F(MainboardTest, MemoriesPersistInTheBoardFolder) {
  // The root's own profile: its memories are the root's board folder, where the image puts the
  // factory contents.
  const std::string folder = root.path() + "/.platform/board";
  std::filesystem::create_directories(folder);
  auto powerOn = [&](const std::string& settings) {
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the board reads it.
    std::ofstream(folder + "/profile.txt") << "platform = Mainboard\n" << settings << "\n";
    board = std::make_unique<sim::LocalBoard>("");
    std::string error;
    EXPECT_TRUE(board->PowerOn(&error)) << error;
  };
  powerOn("eeprom.module0 = current");
  ASSERT_TRUE(std::filesystem::exists(folder + "/eeprom-a0.bin"));
  auto* model = board->FindModel<sim::Mainboard>();
  std::vector<uint8_t> changed(model->Eeprom(0xA0)->Contents().begin(), model->Eeprom(0xA0)->Contents().end());
  // Flipping every bit makes the byte differ from the factory contents whatever they are.
  changed[100] ^= 0xFF;
  model->Eeprom(0xA0)->SetContents(changed);
  board->PowerOff();
  // The file wins over the profile's contents at the next power-on.
  powerOn("eeprom.module0 = erased");
  EXPECT_EQ(board->FindModel<sim::Mainboard>()->Eeprom(0xA0)->Contents()[100], changed[100]);
  // An address without a memory gives null.
  EXPECT_EQ(board->FindModel<sim::Mainboard>()->Eeprom(0xA4), nullptr);
}

TEST_F(MainboardTest, AProfileFromElsewhereKeepsItsMemoriesInTheRoot) {
  // Both folders get exactly this text, since the text and not the folder decides which memories a
  // board finds.
  const std::string text = "platform = Mainboard\neeprom.module0 = current\n";
  std::vector<std::string> folders;
  for (const char* name : {"/one", "/two"}) {
    folders.push_back(root.path() + name);
    std::filesystem::create_directories(folders.back());
    std::ofstream(folders.back() + "/profile.txt") << text;
  }
  board = std::make_unique<sim::LocalBoard>(folders[0] + "/profile.txt");
  ASSERT_TRUE(board->PowerOn());
  auto* model = board->FindModel<sim::Mainboard>();
  std::vector<uint8_t> changed(model->Eeprom(0xA0)->Contents().begin(), model->Eeprom(0xA0)->Contents().end());
  changed[100] ^= 0xFF;
  model->Eeprom(0xA0)->SetContents(changed);
  // Another index and data pair: 5 selects a byte and 0x42 is stored in it, to be found again by
  // the second board along with the memory.
  board->WritePort(0x72, 1, 5);
  board->WritePort(0x73, 1, 0x42);
  board->PowerOff();
  EXPECT_TRUE(std::filesystem::exists(board->StateFolder() + "/eeprom-a0.bin"));
  // rfind with position 0 can match only at the start, so a result of 0 means that the state
  // folder lies under the root's board folder.
  EXPECT_EQ(board->StateFolder().rfind(root.path() + "/.platform/board/", 0), 0u) << board->StateFolder();

  // The same text in another folder finds the same memories.
  board = std::make_unique<sim::LocalBoard>(folders[1] + "/profile.txt");
  ASSERT_TRUE(board->PowerOn());
  EXPECT_EQ(board->FindModel<sim::Mainboard>()->Eeprom(0xA0)->Contents()[100], changed[100]);
  board->WritePort(0x72, 1, 5);
  EXPECT_EQ(board->ReadPort(0x73, 1), 0x42u);
  board->PowerOff();
  // Nothing lands beside either profile.
  for (const std::string& folder : folders) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename(), "profile.txt") << entry.path();
  }
  // Another text starts from the factory contents.
  std::ofstream(folders[1] + "/profile.txt") << text << "platform.serial = other\n";
  board = std::make_unique<sim::LocalBoard>(folders[1] + "/profile.txt");
  ASSERT_TRUE(board->PowerOn());
  // changed[100] is the complement of the factory byte, so fresh contents must differ from it.
  EXPECT_NE(board->FindModel<sim::Mainboard>()->Eeprom(0xA0)->Contents()[100], changed[100]);
}

TEST(IdentificationImages, ProfileChoicesAndTheirChecks) {
  // The version and type count only in rows with ok set. Without a platform.type the board decides
  // the type, 2 by default and 3 for 2001; a given type wins, and 256 is refused because the image
  // has one byte for it.
  struct Case {
    const char* settings;
    bool ok;
    uint16_t platformVersion;
    uint8_t platformType;
  } cases[] = {
      {"", true, 8, 2},
      {"mainboard.board = 2001", true, 8, 3},
      {"platform.type = 4", true, 8, 4},
      {"platform.type = 256", false, 0, 0},
      {"eeprom.platform = legacy\nmainboard.board = 2001", true, 1, 3},
      {"mainboard.board = 2002", false, 0, 0},
      {"platform.revision = 5", false, 0, 0},
      {"platform.mac = 00:11:22", false, 0, 0},
      {"eeprom.module0 = layout9", false, 0, 0},
      {"platform.type = 4", true, 8, 4},
      {"platform.type = 3", true, 8, 3},
      {"platform.type = 3\nmainboard.board = 2001", true, 8, 3},
      {"module.variant = 8", false, 0, 0},
      {"platform.digital-outputs = 2", true, 8, 2},
      {"platform.digital-outputs = 0", false, 0, 0},
      {"platform.digital-outputs = 5", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    std::optional<sim::BoardProfile> profile =
        sim::BoardProfile::Parse(std::string("platform = Mainboard\n") + c.settings + "\n");
    ASSERT_TRUE(profile);
    std::string error;
    auto images = sim::BuildIdentificationImages(*profile, &error);
    ASSERT_EQ(images.has_value(), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    const std::vector<uint8_t>& p = *images->platform;
    EXPECT_EQ(p[2] | (p[3] << 8), c.platformVersion);
    bool legacy = c.platformVersion == 1;
    EXPECT_EQ(p[legacy ? 71 : 57], c.platformType);
    // The first configuration digit: the fitted digital outputs, '0' for the board's own.
    if (!legacy) {
      // The one accepted row with this setting asks for 2, so '2' is the digit to expect.
      EXPECT_EQ(p[219], profile->Find("platform.digital-outputs") ? '2' : '0');
    }
    // The checksum in bytes 0 and 1 covers a different range per layout: the legacy one leaves out
    // the version at bytes 2 and 3, the current one includes it.
    size_t from = legacy ? 4 : 2, to = legacy ? 214 : 304;
    EXPECT_EQ(p[0] | (p[1] << 8), sim::IdentificationChecksum(&p[from], to - from));
    EXPECT_FALSE(images->module0);  // no module plugged
  }
}

}  // namespace

// The 16/128 module with the conventional board beside it: two board descriptors, the second of
// kind 2 pointing at its own sealed record after the first board's.
TEST(IdentificationImages, ThePhasedArrayModuleCarriesTheConventionalBoardOnRequest) {
  auto image = [](const char* settings, std::string* error) {
    std::optional<sim::BoardProfile> profile = sim::BoardProfile::Parse(std::string("platform = Mainboard\n") + settings);
    EXPECT_TRUE(profile);
    return sim::BuildIdentificationImages(*profile, error);
  };
  std::string error;
  auto both = image("module = PhasedArray16x128\nmodule.conventional_board = 1\n", &error);
  ASSERT_TRUE(both) << error;
  const std::vector<uint8_t>& m = *both->module0;
  // Two-byte fields are stored low byte first.
  auto word = [&](size_t at) { return m[at] | (m[at + 1] << 8); };
  EXPECT_EQ(word(16), 2);  // boards
  EXPECT_EQ(m[20], 1);     // the phased-array board first
  EXPECT_EQ(m[76], 2);     // then the conventional one
  // The second descriptor starts at 76, and its field at offset 52 holds where its record begins.
  EXPECT_EQ(word(76 + 52), 616);
  EXPECT_EQ(word(0), sim::IdentificationChecksum(&m[2], 334));
  EXPECT_EQ(word(616 + 4), 280);  // the second record's length
  // The record's length of 280 includes its own two-byte checksum, so the sum runs over the 278
  // bytes from 618 on.
  EXPECT_EQ(word(616), sim::IdentificationChecksum(&m[618], 278));

  auto alone = image("module = PhasedArray16x128\n", &error);
  ASSERT_TRUE(alone);
  EXPECT_EQ((*alone->module0)[16], 1) << "one board unless asked";
  struct Refused {
    const char* settings;
  } refused[] = {{"module = PhasedArray16x128\nmodule.conventional_board = 2\n"},
                 {"module = ConventionalUt\nmodule.conventional_board = 1\n"},
                 {"module = PhasedArray16x128\neeprom.module0 = layout1\nmodule.conventional_board = 1\n"}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.settings);
    // Cleared for each row, or a message left by the row before would satisfy the check below.
    error.clear();
    EXPECT_FALSE(image(r.settings, &error));
    EXPECT_FALSE(error.empty());
  }
}
