// The board hosted in the calling process: the address space, the ports, PCI bus 0 with its
// host bridge, the interrupt lines and the DMA memory, and the device models that the board
// profile names. Tests power one on with a private profile; the device host hosts the same.
//
// One lock, the bus, serialises every access to the board and every change of its maps; the
// models' handlers run with it held. A model's own threads take Bus() around work that touches
// state its handlers share, and raise interrupts without holding locks of their own.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Platform/Devices/Board.h"
#include "Simulator/Bus/AddressSpace.h"
#include "Simulator/Bus/BoardControls.h"
#include "Simulator/Bus/BoardProfile.h"
#include "Simulator/Bus/DeviceModel.h"
#include "Simulator/Bus/PciBus.h"
#include "Simulator/Bus/PortSpace.h"

namespace sim {

// Physical addresses from which DMA buffers are given out; models map nothing there.
constexpr uint32_t kDmaBase = 0x01000000;
constexpr uint32_t kDmaLimit = 0x10000000;
// The largest single DMA buffer.
constexpr uint32_t kMaxDmaBuffer = 64u << 20;

// What a model (the keyboard controller, the watchdog) asks of the board's power.
enum class PowerRequest { PowerOff, Restart };
using PowerRequestHandler = std::function<void(PowerRequest)>;

class LocalBoard final : public Board {
 public:
  // `profilePath` empty: "board/profile.txt" in the platform state folder of the system root.
  explicit LocalBoard(std::string profilePath = {});
  ~LocalBoard() override;
  LocalBoard(const LocalBoard&) = delete;
  LocalBoard& operator=(const LocalBoard&) = delete;

  bool PowerOn(std::string* error = nullptr) override;
  void PowerOff() override;
  bool IsPoweredOn() const override;
  void SetListener(BoardListener* listener) override;

  bool LockBus() override;
  bool UnlockBus() override;

  uint32_t ReadMemory(uint32_t address, unsigned width) override;
  void WriteMemory(uint32_t address, unsigned width, uint32_t value) override;
  RamView FindRam(uint32_t address, uint32_t size) override;
  uint32_t ReadPort(uint32_t port, unsigned width) override;
  void WritePort(uint32_t port, unsigned width, uint32_t value) override;
  uint32_t ReadConfig(unsigned bus, unsigned device, unsigned function, unsigned offset,
                      unsigned width) override;
  void WriteConfig(unsigned bus, unsigned device, unsigned function, unsigned offset,
                   unsigned width, uint32_t value) override;
  DmaBuffer AllocateDmaBuffer(uint32_t length) override;
  bool FreeDmaBuffer(uint32_t physical) override;

  // For the device models.
  AddressSpace& Memory() { return m_memory; }
  PortSpace& Ports() { return m_ports; }
  PciBus& Pci() { return m_pci; }
  std::recursive_mutex& Bus() { return m_bus; }
  // Where the profile is read from: the one given, or the root's own.
  std::string ProfilePath() const;
  // Where the board keeps what it remembers (identification memories, the clock's RAM), always
  // in the root: the root's board folder for the root's own profile, and for a profile given
  // from elsewhere a folder of its own there, named by the profile's text, so that the same text
  // finds the same memories wherever its file lies. Empty before power-on.
  const std::string& StateFolder() const { return m_stateFolder; }
  // The folder below the root's board folder that keeps the state of a profile given from
  // elsewhere, from the profile's text ("profiles/<name>").
  static std::string ProfileStateFolder(const std::vector<uint8_t>& profileText);
  // The profile the board was powered on with (empty before).
  const BoardProfile& Profile() const { return m_profile; }
  // RAM that the board keeps at a fixed place among the DMA addresses (memory that a device
  // and the host share at an agreed address); DMA buffers are given out around it. Null when
  // the range is taken, not page-aligned or outside the DMA addresses.
  std::shared_ptr<RamRegion> MapReservedRam(uint32_t base, uint32_t size);
  // Signals a line to the platform; dropped while the board is off or for a line out of range.
  void RaiseInterrupt(unsigned line);
  // The simulator's controls of the models; emptied at power-off.
  BoardControls& Controls() { return m_controls; }
  bool SetControl(const std::string& name, const std::string& value, std::string* error) override {
    return m_controls.Set(name, value, error);
  }
  // A model asks for a power-off or a restart (the keyboard controller, a watchdog that was not
  // fed, a restart bit). The handler runs on the model's thread, possibly with the bus held, so
  // it must only start the change: the host of the board (the device host) does it later on a
  // thread of its own. Without a handler the request is counted and dropped.
  void RequestPower(PowerRequest request);
  void SetPowerRequestHandler(PowerRequestHandler handler);
  // Requests of that kind since the board was built.
  unsigned PowerRequests(PowerRequest request) const {
    return m_powerRequests[static_cast<unsigned>(request)];
  }

  // The first model of type T that is built (the platform is built before the module), so that
  // a module finds the slots and buses of the platform it is plugged into; null when none.
  template <typename T>
  T* FindModel() const {
    for (const auto& model : m_models) {
      if (T* found = dynamic_cast<T*>(model.get())) return found;
    }
    return nullptr;
  }

 private:
  void TakeEverythingOffTheBus();

  const std::string m_profilePath;
  std::mutex m_power;  // one power change at a time
  std::recursive_mutex m_bus;
  std::atomic<bool> m_powered{false};
  std::atomic<BoardListener*> m_listener{nullptr};
  AddressSpace m_memory{m_bus};
  PortSpace m_ports{m_bus};
  PciBus m_pci{m_bus};
  BoardControls m_controls{m_bus};
  std::mutex m_requestLock;
  PowerRequestHandler m_requestHandler;
  std::atomic<unsigned> m_powerRequests[2] = {};
  BoardProfile m_profile;
  std::string m_stateFolder;
  std::vector<std::unique_ptr<DeviceModel>> m_models;
  std::map<uint32_t, uint32_t> m_dma;  // base -> size of the buffers given out
  std::set<uint32_t> m_reserved;       // bases of the reserved RAM among them
};

}  // namespace sim
