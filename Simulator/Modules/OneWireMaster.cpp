#include "Simulator/Modules/OneWireMaster.h"

#include <algorithm>
#include <charconv>

#include "Simulator/Bus/HexText.h"
#include "Simulator/Bus/LocalBoard.h"

namespace sim {

namespace {

constexpr uint32_t kSend = 1u << 16;
constexpr uint32_t kReceive = 1u << 17;
constexpr uint32_t kReset = 1u << 18;

constexpr uint8_t kReadRom = 0x33;
constexpr uint8_t kSkipRom = 0xCC;
constexpr uint8_t kReadMemory = 0xF0;
constexpr uint8_t kWriteScratchpad = 0x0F;
constexpr uint8_t kReadScratchpad = 0xAA;
constexpr uint8_t kCopyScratchpad = 0x55;
constexpr uint8_t kCopyDone = 0x80;
constexpr uint8_t kOffsetBits = 0x1F;

// A probe memory of our own family code and serial, until a control changes it.
constexpr std::array<uint8_t, 7> kDefaultRom = {0x2D, 0x51, 0x7E, 0x09, 0x30, 0x00, 0x00};

}  // namespace

OneWireMaster::OneWireMaster(LocalBoard& board) {
  SetRom(kDefaultRom);
  m_plugged = board.Profile().Get("onewire.probe") == "plugged";
  RegisterControls(board);
}

uint8_t OneWireMaster::Crc8(const uint8_t* data, size_t length) {
  uint8_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    uint8_t byte = data[i];
    for (int bit = 0; bit < 8; ++bit) {
      bool mix = (crc ^ byte) & 1;
      crc >>= 1;
      if (mix) crc ^= 0x8C;
      byte >>= 1;
    }
  }
  return crc;
}

void OneWireMaster::SetRom(const std::array<uint8_t, 7>& familyAndSerial) {
  std::copy(familyAndSerial.begin(), familyAndSerial.end(), m_rom.begin());
  m_rom[7] = Crc8(m_rom.data(), 7);
}

void OneWireMaster::Fill(uint32_t address, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size() && address + i < kMemorySize; ++i) m_memory[address + i] = bytes[i];
}

void OneWireMaster::Write(uint32_t value) {
  // Done and presence are the master's own; the start bits never stay set.
  uint32_t status = m_register & (kDone | kPresence);
  m_register = (value & ~(kDone | kPresence | kSend | kReceive | kReset)) | status;
  if (!(value & (kSend | kReceive | kReset))) return;
  m_register &= ~kDone;
  if (m_hang) return;
  if (value & kReset) {
    m_register = Reset() ? m_register | kPresence : m_register & ~kPresence;
  } else if (value & kSend) {
    Send(static_cast<uint8_t>(value & 0xFF));
  } else {
    m_register = (m_register & ~0xFF00u) | (static_cast<uint32_t>(Receive()) << 8);
  }
  m_register |= kDone;
}

bool OneWireMaster::Reset() {
  bool answered = m_plugged;
  if (answered && m_unanswered > 0) {
    --m_unanswered;
    answered = false;
  }
  m_state = answered ? State::RomCommand : State::Idle;
  return answered;
}

void OneWireMaster::Send(uint8_t byte) {
  if (!m_plugged) return;
  switch (m_state) {
    case State::RomCommand:
      if (byte == kReadRom) {
        m_state = State::ReadRom;
        m_romIndex = 0;
      } else {
        m_state = byte == kSkipRom ? State::Function : State::Idle;
      }
      break;
    case State::ReadRom:
    case State::Function:
      Function(byte);
      break;
    case State::AddressLow:
      m_address = byte;
      m_state = State::AddressHigh;
      break;
    case State::AddressHigh:
      m_address = static_cast<uint16_t>(m_address | byte << 8);
      m_state = State::ReadMemory;
      break;
    case State::ScratchLow:
      m_target = byte;
      m_state = State::ScratchHigh;
      break;
    case State::ScratchHigh:
      m_target = static_cast<uint16_t>(m_target | byte << 8);
      m_scratchIndex = m_target & kOffsetBits;
      m_ending = static_cast<uint8_t>(m_scratchIndex);
      m_state = State::WriteScratch;
      break;
    case State::WriteScratch:
      // What goes past the end of the page is lost.
      if (m_scratchIndex < kPageSize) {
        m_scratchpad[m_scratchIndex] = byte;
        m_ending = static_cast<uint8_t>(m_scratchIndex++);
      }
      break;
    case State::CopyLow:
      m_copyTarget = byte;
      m_state = State::CopyHigh;
      break;
    case State::CopyHigh:
      m_copyTarget = static_cast<uint16_t>(m_copyTarget | byte << 8);
      m_state = State::CopyEnding;
      break;
    case State::CopyEnding:
      CopyScratchpad(byte);
      break;
    default:
      m_state = State::Idle;
  }
}

void OneWireMaster::Function(uint8_t byte) {
  switch (byte) {
    case kReadMemory: m_state = State::AddressLow; break;
    case kWriteScratchpad:
      m_ending &= static_cast<uint8_t>(~kCopyDone);
      m_state = State::ScratchLow;
      break;
    case kReadScratchpad:
      m_scratchIndex = 0;
      m_state = State::ReadScratch;
      break;
    case kCopyScratchpad: m_state = State::CopyLow; break;
    default: m_state = State::Idle;
  }
}

void OneWireMaster::CopyScratchpad(uint8_t ending) {
  // The master proves it read the scratchpad back: address and ending offset as the memory gave them.
  if (m_copyTarget != m_target || ending != m_ending) {
    m_state = State::Idle;
    return;
  }
  const unsigned page = m_target & ~static_cast<unsigned>(kOffsetBits);
  for (unsigned offset = m_target & kOffsetBits; !m_protected && offset <= (m_ending & kOffsetBits); ++offset) {
    if (page + offset < kMemorySize) m_memory[page + offset] = m_scratchpad[offset];
  }
  m_ending |= kCopyDone;
  m_state = State::Copied;
}

uint8_t OneWireMaster::Receive() {
  if (!m_plugged) return 0xFF;
  if (m_state == State::ReadRom && m_romIndex < m_rom.size()) {
    uint8_t byte = m_rom[m_romIndex++];
    // After its id the device waits for a function command.
    if (m_romIndex == m_rom.size()) m_state = State::Function;
    return byte;
  }
  if (m_state == State::ReadScratch) {
    const unsigned index = m_scratchIndex++;
    if (index == 0) return static_cast<uint8_t>(m_target);
    if (index == 1) return static_cast<uint8_t>(m_target >> 8);
    if (index == 2) return m_ending;
    const unsigned offset = (m_target & kOffsetBits) + index - 3;
    return offset <= (m_ending & kOffsetBits) ? m_scratchpad[offset] : 0xFF;
  }
  if (m_state == State::Copied) return 0xAA;  // alternating bits: the copy is done
  if (m_state == State::ReadMemory) {
    uint8_t byte = m_address < kMemorySize ? m_memory[m_address] : 0xFF;
    ++m_address;
    return byte;
  }
  return 0xFF;
}

void OneWireMaster::RegisterControls(LocalBoard& board) {
  BoardControls& controls = board.Controls();
  auto flag = [](std::string_view value, std::string* error, const char* name, bool& out) {
    if (value != "0" && value != "1") {
      if (error) *error = std::string(name) + " takes 0 or 1";
      return false;
    }
    out = value == "1";
    return true;
  };
  controls.Register(
      "onewire.probe", "probe identification memory on the 1-Wire bus (1 plugged, 0 unplugged)",
      [this, flag](std::string_view value, std::string* error) {
        bool plugged = false;
        if (!flag(value, error, "onewire.probe", plugged)) return false;
        const bool changed = plugged != m_plugged;
        Plug(plugged);
        if (changed && m_plugListener) m_plugListener(plugged);
        return true;
      },
      [this] { return std::string(m_plugged ? "1" : "0"); });
  controls.Register(
      "onewire.rom", "ROM id of the probe memory: family code and serial, 14 hex digits (16 with the CRC)",
      [this](std::string_view value, std::string* error) {
        std::vector<uint8_t> bytes;
        // What `get` shows, the CRC included, goes back as it is.
        if (!ParseHexBytes(value, bytes) || (bytes.size() != 7 && bytes.size() != 8)) {
          if (error) *error = "onewire.rom takes 14 hex digits, or 16 with the CRC";
          return false;
        }
        if (bytes.size() == 8) {
          uint8_t crc = Crc8(bytes.data(), 7);
          if (bytes[7] != crc) {
            if (error) *error = "onewire.rom: the CRC byte is " + HexBytes(&crc, 1) + ", not " + HexBytes(&bytes[7], 1);
            return false;
          }
        }
        std::array<uint8_t, 7> rom{};
        std::copy_n(bytes.begin(), rom.size(), rom.begin());
        SetRom(rom);
        return true;
      },
      [this] { return HexBytes(m_rom.data(), m_rom.size()); });
  controls.Register(
      "onewire.memory", "contents of the probe memory from address 0, in hex bytes",
      [this](std::string_view value, std::string* error) {
        std::vector<uint8_t> bytes;
        if (!ParseHexBytes(value, bytes) || bytes.size() > kMemorySize) {
          if (error) *error = "onewire.memory takes up to 1024 hex bytes";
          return false;
        }
        Fill(0, bytes);
        return true;
      },
      [this] { return HexBytes(m_memory.data(), m_memory.size()); });
  controls.Register(
      "onewire.hang", "1: the 1-Wire master never completes an operation",
      [this, flag](std::string_view value, std::string* error) {
        bool hang = false;
        if (!flag(value, error, "onewire.hang", hang)) return false;
        SetHang(hang);
        return true;
      },
      [this] { return std::string(m_hang ? "1" : "0"); });
  controls.Register(
      "onewire.protected", "1: the probe memory is write-protected (a copy of the scratchpad changes nothing)",
      [this, flag](std::string_view value, std::string* error) {
        bool writeProtected = false;
        if (!flag(value, error, "onewire.protected", writeProtected)) return false;
        SetProtected(writeProtected);
        return true;
      },
      [this] { return std::string(m_protected ? "1" : "0"); });
  controls.Register(
      "onewire.unanswered", "the next N reset pulses find no presence although a probe is plugged",
      [this](std::string_view value, std::string* error) {
        unsigned count = 0;
        const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), count);
        if (value.empty() || failure != std::errc() || end != value.data() + value.size() || count > 1000) {
          if (error) *error = "onewire.unanswered takes a count from 0 to 1000";
          return false;
        }
        SetUnansweredResets(count);
        return true;
      },
      [this] { return std::to_string(m_unanswered); });
}

}  // namespace sim
