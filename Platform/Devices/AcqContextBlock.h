// The fields of an acquisition context block that the module drivers' common context engine
// writes and the DSP program reads back: one definition for the driver and the board's model.
// A block is a run of 32-bit words, one block per context; the word layout is the same on every
// module, the place and size of the blocks differ (each module's layout says).
#pragma once

#include <cstdint>

// Bits [shift, shift + width) of word `word` of a context block.
struct AcqContextField {
  unsigned word;
  unsigned shift;
  unsigned width;
};

namespace acqcontext {

constexpr unsigned kGates = 3;

// Gate g: start and width in tens of ns, level of 511, synchronisation flags.
constexpr AcqContextField GateStart(unsigned g) { return {2 * g, 0, 20}; }
constexpr AcqContextField GateLevel(unsigned g) { return {2 * g, 20, 9}; }
constexpr AcqContextField GateWidth(unsigned g) { return {2 * g + 1, 0, 20}; }
constexpr AcqContextField GateFlags(unsigned g) { return {2 * g + 1, 20, 6}; }
constexpr uint32_t kGateFollowsI = 1u << 1;  // in GateFlags: starts on gate I
constexpr uint32_t kGateFollowsA = 1u << 2;  // in GateFlags: starts on gate A
constexpr AcqContextField GateProduced(unsigned g) { return {8, 29 + g, 1}; }

// The A-scan: delay magnitude (tens of ns; its sign bit is the module's), start on gate I,
// averaged repetitions - 1, range (tens of ns), listening time, produced.
constexpr AcqContextField kAScanStart{6, 0, 20};
constexpr AcqContextField kStartOnGateI{6, 20, 1};
constexpr AcqContextField kRepetitions{6, 28, 4};
constexpr AcqContextField kRange{7, 0, 20};
constexpr AcqContextField kListening{8, 0, 20};
constexpr AcqContextField kAScanProduced{8, 28, 1};
// 1: the receiver gain is linear; 0: the driver compresses it above 550.
constexpr AcqContextField kContextType{6, 27, 1};
// Pulse width: 100 ns steps over 100 ns, then 25 ns steps.
constexpr AcqContextField kPulseCoarse{9, 24, 6};
constexpr AcqContextField kPulseFine{9, 30, 2};
constexpr AcqContextField kCompression{10, 0, 11};
constexpr AcqContextField kCompressionLimited{10, 11, 1};
constexpr AcqContextField kCompressionIsFactor{10, 12, 1};
constexpr AcqContextField kRectification{11, 14, 2};
// Receiver gain of the phased-array module, in tenths of a dB over its offset.
constexpr AcqContextField kReceiverGain{12, 16, 10};
constexpr AcqContextField kTcgOn{12, 30, 1};
constexpr AcqContextField kTcgStart{13, 0, 20};
constexpr AcqContextField kTcgStep{13, 20, 10};
// The conventional module's receiver: a fine gain register and a coarse stage, the TCG (0 none,
// 1 a curve of the curve memory, 2 linear), the filter, the receiver channels (0-7) and the link
// of the context across the two sub-units, which selects the linked gain constants.
constexpr AcqContextField kFineGain{12, 0, 13};
constexpr AcqContextField kGainStage{12, 13, 2};
constexpr AcqContextField kTcgState{12, 30, 2};
constexpr AcqContextField kFilter{6, 25, 3};
constexpr AcqContextField kReceiverChannels{11, 24, 8};
constexpr AcqContextField kLinked{14, 18, 1};
// The conventional module's linear TCG (state 2): from its start (10 ns units) the gain rises by
// `rise` 128ths of a fine step every kTcgStep samples of 10 ns.
constexpr AcqContextField kLinearTcgStart{16, 0, 20};
constexpr AcqContextField kLinearTcgRise{16, 20, 12};

constexpr uint32_t Get(uint32_t word, AcqContextField field) {
  uint32_t mask = field.width >= 32 ? ~0u : (1u << field.width) - 1;
  return (word >> field.shift) & mask;
}
// From the block's words.
constexpr uint32_t Get(const uint32_t* words, AcqContextField field) { return Get(words[field.word], field); }

}  // namespace acqcontext
