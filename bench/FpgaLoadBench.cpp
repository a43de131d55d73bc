// What slave-serial programming costs: one FPGA image clocked in bit by bit over the general I/O
// lines (two port writes per bit), with the board in this process and through the device host,
// where every port write is posted to the host's process.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Devices/Control.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/ConfigurationFrame.h"
#include "Simulator/Bus/LocalBoard.h"
#include "System/Boardservices/CSlaveSerial.h"
#include "System/Boardservices/FirmwareImage.h"

namespace {

constexpr const char* kProfile = "platform = Mainboard\nmainboard.fpgas = absent\n";
constexpr uint32_t kPayload = 8 << 10;

// A bit file for the platform FPGA in the root's \Temp; the size of its body in bits.
uint64_t WriteBitFile(const std::string& root) {
  std::vector<uint8_t> body = sim::BuildConfigurationFrame(0x0301, 0xE1000106, kPayload, 5);
  TBitFileHeader header{};
  std::memcpy(header.magic, "TVBF", 4);
  header.headerSize = firmware::kBitHeaderSize;
  header.formatVersion = 1;
  std::strcpy(header.design, "GFRN352c");
  std::strcpy(header.board, "KBRW614");
  header.bodyLength = static_cast<uint32_t>(body.size());
  std::ofstream out(root + "/Temp/bench.bit", std::ios::binary);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
  return body.size() * 8;
}

void Program(benchmark::State& state, uint64_t bits) {
  CSlaveSerial programmer;
  for (auto _ : state) {
    if (programmer.ProgramFPGA(CSlaveSerial::eFPGA_GFRN352, u"\\Temp\\bench.bit", true, nullptr) !=
        CSlaveSerial::eSuccess) {
      state.SkipWithError("programming failed");
      break;
    }
  }
  state.counters["bits/s"] = benchmark::Counter(static_cast<double>(bits * state.iterations()),
                                                benchmark::Counter::kIsRate);
}

void BM_SlaveSerialInProcess(benchmark::State& state) {
  platform::TemporaryRoot root;
  std::string profile = root.path() + "/profile.txt";
  std::ofstream(profile) << kProfile;
  auto board = std::make_shared<sim::LocalBoard>(profile);
  board->PowerOn();
  platform::SetCurrentBoard(board);
  Program(state, WriteBitFile(root.path()));
  platform::SetCurrentBoard(nullptr);
}
BENCHMARK(BM_SlaveSerialInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SlaveSerialThroughTheDeviceHost(benchmark::State& state) {
  platform::TemporaryRoot root;
  std::string profile = root.path() + "/profile.txt";
  std::ofstream(profile) << kProfile;
  std::string error;
  if (!platform::StartDeviceHost(FPGA_BENCH_HOST, {"--profile", profile}, &error) ||
      !platform::UseDeviceHost(FPGA_BENCH_HOST, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Program(state, WriteBitFile(root.path()));
  {
    sim::Control control;
    if (control.Connected()) control.PowerOff();
  }
  platform::StopUsingDeviceHost();
}
BENCHMARK(BM_SlaveSerialThroughTheDeviceHost)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
