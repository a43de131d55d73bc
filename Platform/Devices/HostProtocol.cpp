#include "Platform/Devices/HostProtocol.h"

#include <cstring>

namespace sim::host {
namespace {

bool IsKnown(uint16_t op) {
  return (op == uint16_t(Op::Hello)) ||
         (op >= uint16_t(Op::ReadMemory) && op <= uint16_t(Op::IsPoweredOn)) ||
         (op >= uint16_t(Op::Activate) && op <= uint16_t(Op::IoControlWithBuffers)) ||
         (op >= uint16_t(Op::SetControl) && op <= uint16_t(Op::Power));
}

constexpr uint64_t Chars(uint64_t count) { return count * sizeof(char16_t); }

// Whether the payload is what the operation's arguments say it is.
bool PayloadFits(const RequestHeader& h) {
  switch (Op(h.op)) {
    case Op::Activate:
      return h.a <= kMaxText && h.b <= kMaxRegEnts && h.size >= Chars(h.a);
    case Op::OpenDevice:
    case Op::GetServiceHandle:
    case Op::GetControl:
      return h.a <= kMaxText && h.size == Chars(h.a);
    case Op::WriteDevice:
      return true;
    case Op::ReadDevice:
      return h.size == 0 && h.b <= kMaxPayload;
    case Op::IoControl:
    case Op::ServiceIoControl:
      return h.size == uint64_t{h.c} + h.d;
    case Op::IoControlWithBuffers:
      return h.size >= uint64_t{h.c} + h.d + sizeof(uint32_t);
    case Op::RegisterService:
      return h.a <= kMaxText && h.c <= kMaxText && h.size == Chars(uint64_t{h.a} + h.c);
    case Op::SetControl:
      return h.a <= kMaxText && h.b <= kMaxControlValue && h.size == Chars(uint64_t{h.a} + h.b);
    case Op::Power:
      return h.size == 0 && h.a <= uint32_t(PowerCommand::Restart);
    default:
      return h.size == 0;
  }
}

}  // namespace

RequestHeader MakeRequest(Op op, uint32_t a, uint32_t b, uint32_t c, uint32_t d, size_t size) {
  RequestHeader h{};
  h.size = static_cast<uint32_t>(size);
  h.op = static_cast<uint16_t>(op);
  h.a = a;
  h.b = b;
  h.c = c;
  h.d = d;
  return h;
}

bool IsPosted(Op op) {
  return op == Op::WriteMemory || op == Op::WritePort || op == Op::WriteConfig || op == Op::LockBus ||
         op == Op::UnlockBus;
}

Decoded DecodeRequest(const uint8_t* data, size_t size, Request& request, size_t& consumed) {
  if (size < sizeof(RequestHeader)) return Decoded::NeedMore;
  RequestHeader header;
  std::memcpy(&header, data, sizeof header);
  if (!IsKnown(header.op) || header.flags != 0 || header.size > kMaxPayload || !PayloadFits(header)) {
    return Decoded::Malformed;
  }
  if (size - sizeof header < header.size) return Decoded::NeedMore;
  request.header = header;
  request.op = Op(header.op);
  request.payload = data + sizeof header;
  request.size = header.size;
  consumed = sizeof header + header.size;
  return Decoded::Complete;
}

bool PayloadReader::U32(uint32_t& value) {
  if (m_left < sizeof value) return false;
  std::memcpy(&value, m_data, sizeof value);
  m_data += sizeof value;
  m_left -= sizeof value;
  return true;
}

bool PayloadReader::Text(uint32_t chars, std::u16string& text) {
  if (chars > kMaxText || m_left < Chars(chars)) return false;
  text.resize(chars);
  std::memcpy(text.data(), m_data, Chars(chars));
  if (text.find(u'\0') != std::u16string::npos) return false;
  m_data += Chars(chars);
  m_left -= Chars(chars);
  return true;
}

bool PayloadReader::Bytes(uint32_t count, const uint8_t*& bytes) {
  if (m_left < count) return false;
  bytes = m_data;
  m_data += count;
  m_left -= count;
  return true;
}

void PayloadWriter::U32(uint32_t value) { Bytes(&value, sizeof value); }

void PayloadWriter::Text(std::u16string_view text) { Bytes(text.data(), Chars(text.size())); }

void PayloadWriter::Bytes(const void* data, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  m_data.insert(m_data.end(), bytes, bytes + count);
}

void WriteCallerBuffers(PayloadWriter& payload, const std::vector<CallerBufferBytes>& buffers) {
  payload.U32(static_cast<uint32_t>(buffers.size()));
  for (const CallerBufferBytes& buffer : buffers) {
    payload.U32(buffer.key);
    payload.U32(buffer.size);
  }
  for (const CallerBufferBytes& buffer : buffers) payload.Bytes(buffer.data, buffer.size);
}

bool ReadCallerBuffers(const uint8_t* data, size_t size, std::vector<CallerBufferBytes>& buffers) {
  PayloadReader reader(data, size);
  uint32_t count = 0;
  if (!reader.U32(count) || count > kMaxCallerBuffers) return false;
  buffers.assign(count, {});
  for (uint32_t i = 0; i < count; ++i) {
    if (!reader.U32(buffers[i].key) || !reader.U32(buffers[i].size) || buffers[i].key == 0) return false;
    for (uint32_t j = 0; j < i; ++j) {
      if (buffers[j].key == buffers[i].key) return false;
    }
  }
  for (CallerBufferBytes& buffer : buffers) {
    if (!reader.Bytes(buffer.size, buffer.data)) return false;
  }
  return reader.AtEnd();
}

bool ReadActivation(const Request& request, std::u16string& key, std::vector<RegistryEntry>& entries) {
  PayloadReader reader(request.payload, request.size);
  if (!reader.Text(request.header.a, key) || key.empty()) return false;
  entries.clear();
  for (uint32_t i = 0; i < request.header.b; ++i) {
    uint32_t nameChars, type, bytes;
    RegistryEntry entry;
    const uint8_t* data = nullptr;
    if (!reader.U32(nameChars) || !reader.U32(type) || !reader.U32(bytes) ||
        !reader.Text(nameChars, entry.name) || !reader.Bytes(bytes, data)) {
      return false;
    }
    entry.type = type;
    entry.data.assign(data, data + bytes);
    entries.push_back(std::move(entry));
  }
  return reader.AtEnd();
}

}  // namespace sim::host
