/*
 * Supplies the steps that one board family adds to the shared handling of a context: extra
 * settings sent around averaging and smoothing, their read-back, and one general value. The four
 * channel entries of the context body carry these settings, and `ReadHooks` puts each driver
 * answer into the entries that the write steps take it from. The steps report 0 for success and 1
 * for a failed driver call.
 */
#include "Application/Hostserver/FamilyEngines.h"

#include "Platform/Devices/AcqIoControls.h"

namespace hostserver {
namespace {

constexpr size_t kStatusWord = 4;
constexpr size_t kReceiverModes = 8;

// {u16 context, u16 context, then the 16-bit values}.
std::vector<uint8_t> ContextValues(uint16_t context, std::initializer_list<uint16_t> values) {
  // Words go in low byte first: context 3 with the single value 0x0102 gives 03 00 03 00 02 01.
  std::vector<uint8_t> block;
  for (uint16_t v : {context, context}) {
    block.push_back(static_cast<uint8_t>(v));
    block.push_back(static_cast<uint8_t>(v >> 8));
  }
  for (uint16_t v : values) {
    block.push_back(static_cast<uint8_t>(v));
    block.push_back(static_cast<uint8_t>(v >> 8));
  }
  return block;
}

}  // namespace

int CUtEngine::AfterAveraging(uint16_t context, const ContextBody& body) {
  // The channels are flattened to first, second, first, second, the order in which `ReadHooks`
  // takes them apart again.
  std::vector<uint8_t> modes;
  for (const ChannelWord& channel : body.channels) {
    modes.push_back(channel.first);
    modes.push_back(channel.second);
  }
  Answer answer;
  return Write(kAcqIoSetReceiverMode, kAcqIoGetReceiverMode, context, modes, answer) ? 0 : 1;
}

int CUtEngine::BeforeSmoothing(uint16_t context, const ContextBody& body) {
  Answer answer;
  return Send(kAcqIoSetUtFilter, ContextValues(context, {body.channels[2].value, body.channels[3].value}), answer)
             ? 0
             : 1;
}

int CUtEngine::AfterSmoothing(uint16_t context, const ContextBody& body) {
  int result = 0;
  Answer answer;
  std::vector<uint8_t> connectors = ContextValues(context, {body.channels[0].value});
  // A failure here does not skip the pulse width below; both writes are tried and either one
  // failing gives 1.
  if (!Write(kAcqIoSetPulserReceiver, kAcqIoGetPulserReceiver, context, connectors, answer)) result = 1;
  if (!Write(kAcqIoSetUtPulseWidth, kAcqIoGetUtPulseWidth, context, ContextValues(context, {body.channels[1].value}),
             answer))
    result = 1;
  return result;
}

// Each of the four queries stands alone: a failed one leaves its fields as they were and sets the
// result to 1, while the others still fill theirs.
int CUtEngine::ReadHooks(uint16_t context, ContextBody& body) {
  int result = 0;
  Answer answer;
  if (Send(kAcqIoGetUtFilter, &context, sizeof context, answer)) {
    body.channels[2].value = AnswerWord(answer, 4);
    body.channels[3].value = AnswerWord(answer, 6);
  } else {
    result = 1;
  }
  if (Send(kAcqIoGetPulserReceiver, &context, sizeof context, answer)) {
    body.channels[0].value = AnswerWord(answer, 4);
  } else {
    result = 1;
  }
  if (Send(kAcqIoGetUtPulseWidth, &context, sizeof context, answer)) {
    body.channels[1].value = AnswerWord(answer, 4);
  } else {
    result = 1;
  }
  if (Send(kAcqIoGetReceiverMode, nullptr, 0, answer)) {
    for (size_t k = 0; k < body.channels.size(); ++k) {
      body.channels[k].first = answer[kStatusWord + 2 * k];
      body.channels[k].second = answer[kStatusWord + 2 * k + 1];
    }
  } else {
    result = 1;
  }
  // Holds the body to four channels, two mode bytes each, which the loop above relies on when it
  // indexes the answer.
  static_assert(sizeof(ContextBody::channels) / sizeof(ChannelWord) * 2 == kReceiverModes);
  return result;
}

bool CUtEngine::WriteGeneralValue(uint16_t& value) {
  // Only the low byte is sent, so 0x0132 goes out as 0x32. On success the caller's value becomes
  // the byte the driver answers; on failure it is unchanged.
  const uint8_t code = static_cast<uint8_t>(value);
  Answer answer;
  if (!Send(kAcqIoSetUtVoltage, &code, sizeof code, answer)) return false;
  value = answer[kStatusWord];
  return true;
}

uint16_t CUtEngine::GeneralHookValue(uint16_t value) {
  Answer answer;
  // If the query fails, the caller gets its own value back, with no sign of the failure.
  return Send(kAcqIoGetUtVoltage, nullptr, 0, answer) ? answer[kStatusWord] : value;
}

void CUtEngine::VersionDetails(VersionInfo& version) {
  version.kind = BoardKind();
  AppendToName(version, "UT");
}

}  // namespace hostserver
