#include "Simulator/Bus/LocalBoard.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/PersistentFile.h"

namespace sim {
namespace {

bool Report(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// FNV-1a, 64 bits: a stable name for a profile's text.
std::string TextName(const std::vector<uint8_t>& text) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (uint8_t byte : text) hash = (hash ^ byte) * 0x100000001B3ull;
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace

std::string LocalBoard::ProfileStateFolder(const std::vector<uint8_t>& profileText) {
  return "profiles/" + TextName(profileText);
}

LocalBoard::LocalBoard(std::string profilePath) : m_profilePath(std::move(profilePath)) {}

// Nobody else holds the board any more: one switched off already (as the device host does
// before it lets go, under its own lock) is left without taking the power lock.
LocalBoard::~LocalBoard() {
  if (m_powered) PowerOff();
}

std::string LocalBoard::ProfilePath() const {
  if (!m_profilePath.empty()) return m_profilePath;
  std::string state = platform::PlatformStateDir();
  return state.empty() ? std::string() : state + "/board/profile.txt";
}

bool LocalBoard::PowerOn(std::string* error) {
  std::lock_guard power(m_power);
  if (m_powered) return true;
  std::string path = ProfilePath();
  if (path.empty()) return Report(error, "no system root is set for the board profile");
  std::optional<BoardProfile> profile = BoardProfile::Load(path, error);
  if (!profile) return false;

  m_profile = *profile;
  std::string state = platform::PlatformStateDir();
  if (state.empty()) return Report(error, "no system root is set for the board's state");
  m_stateFolder = state + "/board";
  std::error_code ignored;
  if (!std::filesystem::equivalent(path, m_stateFolder + "/profile.txt", ignored))
    m_stateFolder += "/" + ProfileStateFolder(ReadWholeFile(path));
  {
    std::lock_guard bus(m_bus);
    m_ports.Map(kConfigAddressPort, 8,
                RegisterHandlers{
                    [this](uint32_t offset, unsigned width) {
                      return m_pci.ReadMechanism1(kConfigAddressPort + offset, width);
                    },
                    [this](uint32_t offset, unsigned width, uint32_t value) {
                      m_pci.WriteMechanism1(kConfigAddressPort + offset, width, value);
                    }});
  }
  std::string failure;
  for (const std::string* type : {&m_profile.PlatformType(), &m_profile.ModuleType()}) {
    if (type->empty()) continue;
    ModelFactory factory = FindModelFactory(*type);
    if (!factory) {
      failure = "no device model of type '" + *type + "'";
      break;
    }
    std::unique_ptr<DeviceModel> model;
    try {
      model = factory(*this);
    } catch (const std::exception& e) {
      failure = "the device model '" + *type + "' failed: " + e.what();
      break;
    }
    if (!model) {
      failure = "the device model '" + *type + "' could not be built";
      break;
    }
    m_models.push_back(std::move(model));
  }
  if (!failure.empty()) {
    TakeEverythingOffTheBus();
    m_models.clear();
    m_profile = BoardProfile();
    return Report(error, failure);
  }
  m_powered = true;
  if (BoardListener* listener = m_listener.load()) listener->OnPowerOn();
  return true;
}

void LocalBoard::PowerOff() {
  std::lock_guard power(m_power);
  if (!m_powered) return;
  if (BoardListener* listener = m_listener.load()) listener->OnPoweringOff();
  m_powered = false;
  TakeEverythingOffTheBus();
  // Models may join threads that wait for the bus: they go once nothing can reach them.
  m_models.clear();
  m_profile = BoardProfile();
}

void LocalBoard::TakeEverythingOffTheBus() {
  std::lock_guard bus(m_bus);
  m_memory.Clear();
  m_ports.Clear();
  m_pci.Clear();
  m_dma.clear();
  m_reserved.clear();
  m_controls.Clear();
}

bool LocalBoard::IsPoweredOn() const { return m_powered; }

void LocalBoard::SetListener(BoardListener* listener) { m_listener = listener; }

bool LocalBoard::LockBus() {
  m_bus.lock();
  return true;
}

bool LocalBoard::UnlockBus() {
  m_bus.unlock();
  return true;
}

uint32_t LocalBoard::ReadMemory(uint32_t address, unsigned width) {
  return m_memory.Read(address, width);
}

void LocalBoard::WriteMemory(uint32_t address, unsigned width, uint32_t value) {
  m_memory.Write(address, width, value);
}

RamView LocalBoard::FindRam(uint32_t address, uint32_t size) { return m_memory.FindRam(address, size); }

uint32_t LocalBoard::ReadPort(uint32_t port, unsigned width) { return m_ports.Read(port, width); }

void LocalBoard::WritePort(uint32_t port, unsigned width, uint32_t value) {
  m_ports.Write(port, width, value);
}

uint32_t LocalBoard::ReadConfig(unsigned bus, unsigned device, unsigned function, unsigned offset,
                                unsigned width) {
  return m_pci.ReadConfig(bus, device, function, offset, width);
}

void LocalBoard::WriteConfig(unsigned bus, unsigned device, unsigned function, unsigned offset,
                             unsigned width, uint32_t value) {
  m_pci.WriteConfig(bus, device, function, offset, width, value);
}

DmaBuffer LocalBoard::AllocateDmaBuffer(uint32_t length) {
  if (length == 0 || length > kMaxDmaBuffer) return {};
  uint32_t size = (length + kPageSize - 1) & ~(kPageSize - 1);
  std::lock_guard bus(m_bus);
  if (!m_powered) return {};
  // First fit between the buffers already given out.
  uint32_t base = kDmaBase;
  for (const auto& [start, used] : m_dma) {
    if (start - base >= size) break;
    base = start + used;
  }
  if (base > kDmaLimit || kDmaLimit - base < size) return {};
  std::shared_ptr<RamRegion> region = m_memory.MapRam(base, size);
  if (!region) return {};
  m_dma.emplace(base, size);
  return DmaBuffer{std::move(region), base};
}

std::shared_ptr<RamRegion> LocalBoard::MapReservedRam(uint32_t base, uint32_t size) {
  if (size == 0 || base % kPageSize != 0 || base < kDmaBase || base > kDmaLimit ||
      kDmaLimit - base < size)
    return nullptr;
  std::lock_guard bus(m_bus);
  std::shared_ptr<RamRegion> region = m_memory.MapRam(base, size);
  if (region) {
    m_dma.emplace(base, region->Size());
    m_reserved.insert(base);
  }
  return region;
}

bool LocalBoard::FreeDmaBuffer(uint32_t physical) {
  std::lock_guard bus(m_bus);
  auto it = m_dma.find(physical);
  if (it == m_dma.end() || m_reserved.count(physical)) return false;
  m_memory.Unmap(physical);
  m_dma.erase(it);
  return true;
}

void LocalBoard::RaiseInterrupt(unsigned line) {
  if (!m_powered || line >= kInterruptLines) return;
  if (BoardListener* listener = m_listener.load()) listener->OnInterrupt(line);
}

void LocalBoard::RequestPower(PowerRequest request) {
  ++m_powerRequests[static_cast<unsigned>(request)];
  PowerRequestHandler handler;
  {
    std::lock_guard guard(m_requestLock);
    handler = m_requestHandler;
  }
  if (handler) handler(request);
}

void LocalBoard::SetPowerRequestHandler(PowerRequestHandler handler) {
  std::lock_guard guard(m_requestLock);
  m_requestHandler = std::move(handler);
}

}  // namespace sim
