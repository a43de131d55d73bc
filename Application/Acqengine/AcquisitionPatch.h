// The patch geometry of an acquisition: the scan mode chosen from the synchronisation of both axes,
// the factors that turn a cycle's position words into cells, and the setup figures the engine
// divides by.
#pragma once

#include <cfloat>
#include <cstdint>

#include "Platform/Kernel/WinTypes.h"

namespace acq {

// Synchronisation of a patch axis as the setup gives it.
enum AxisPositioning { eTime = 0, eEncoder1 = 1, eEncoder2 = 2, eOff = 3, eTopTurn1 = 4, eTopTurn2 = 5, eDigitalInputTopTurn = 6 };

enum ScanMode : unsigned long {
  eTimeTime = 1110001, eEnc2Enc1 = 1110002, eEnc1Enc2 = 1110003, eEnc2Off = 1110004, eEnc1Off = 1110005,
  eOffOff = 1110006, eTimeOff = 1110007, eOffTopTurn1 = 1110008, eOffTopTurn2 = 1110009, eEnc2TopTurn1 = 1110010,
  eEnc1TopTurn2 = 1110011, eTimeEnc1 = 1110012, eTimeEnc2 = 1110013, eTimeDigitalTopTurn = 1110014,
  eEnc1Time = 1110015, eEnc2Time = 1110016, eEnc1DigitalTopTurn = 1110017, eEnc2DigitalTopTurn = 1110018
};

// What one scan mode sets (the table of the engine).
struct ScanModeTraits {
  unsigned long mode;
  bool wrapValidationScan;
  bool wrapValidationIndex;
  int scanEncoder;   // 0 none, 1 or 2
  int indexEncoder;  // 0 none, 1 or 2
  unsigned long positionBytes;
  bool usesRatio;        // cycles per cell become the scan axis ratio
  bool convertQuantity;  // the acquisition quantity is rescaled to the new ratio
};

// The scan mode of a pair of axis synchronisations, or 0 for a pair the engine cannot acquire.
unsigned long ScanModeFor(int scanPositioning, int indexPositioning);
// The line a refused pair is reported with, by the scan-axis synchronisation.
unsigned long RefusedPairLine(int scanPositioning);
const ScanModeTraits* TraitsOf(unsigned long scanMode);

}  // namespace acq

struct AxisSynchroInput {
  int scanPositioning = acq::eTime;
  int indexPositioning = acq::eTime;
  double scanRatio = 1.0;
  double encoderResolution[2] = {1.0, 1.0};
  int inspectionType = 0;  // 2: helicoidal
};

struct PatchGeometry {
  unsigned long columns = 0;
  unsigned long rows = 0;
  unsigned long scanMode = 0;
  unsigned long positionBytes = 4;
  double scanStepsPerCell = DBL_MAX;
  double indexStepsPerCell = DBL_MAX;
  double cyclesPerCell = 0.0;
  double helicalPosition = DBL_MAX;
  double scanIncrement = DBL_MAX;
  double indexIncrement = DBL_MAX;
  double scanStart = DBL_MAX;
  double indexStart = DBL_MAX;
  double scanEnd = 0.0;   // written back to the setup after fitting
  double indexEnd = 0.0;
  bool helicoidal = false;
};

struct CellPosition {
  double scan = 0.0;
  double index = 0.0;
  bool indexFromEncoder = false;
};

// The setup figures the engine divides by, and the sizes it lays out; checked once when a setup
// is given to the engine.
struct SetupFigures {
  double scanIncrement = 1.0;
  double indexIncrement = 1.0;
  double encoderResolution[2] = {1.0, 1.0};
  double scanRatio = 1.0;
  unsigned long groupCount = 1;
  unsigned long contextCount = 1;
};

constexpr unsigned long kMaximumGroups = 8;
constexpr unsigned long kMaximumContexts = 256;

namespace acq {

// Null when the figures can be acquired, else the reason they cannot.
const char16_t* CheckSetupFigures(const SetupFigures& figures, const AxisSynchroInput& axes);
// The k-th cell in acquisition order, from the oldest cell `first`, walking row by row and
// wrapping from the last row to the first.
unsigned long AcquisitionOrderCell(unsigned long k, const POINT& first, unsigned long columns, unsigned long rows);

// value / divisor and value % divisor for a value that mostly grows by one from call to call (the
// cycle count of a time axis): one step instead of two divisions per cycle. Any other value, or
// another divisor, is divided afresh, so the answer is always the division's.
struct SteppedDivision {
  unsigned long divisor = 0;  // 0: nothing divided yet
  unsigned long value = 0;
  unsigned long quotient = 0;
  unsigned long remainder = 0;

  void Divide(unsigned long newValue, unsigned long newDivisor) {
    if (newDivisor == divisor) {
      if (newValue == value) return;
      if (newValue - value == 1 && newValue != 0) {
        value = newValue;
        if (++remainder == divisor) {
          remainder = 0;
          ++quotient;
        }
        return;
      }
    }
    divisor = newDivisor;
    value = newValue;
    quotient = newValue / newDivisor;
    remainder = newValue % newDivisor;
  }
};

}  // namespace acq

// How the widest linear group of the setup lays its beams along the index axis.
enum class LinearLayout { eNone, eLinear, eLinearZeroDegree };

// The patch as the setup gives it, and what fitting writes back.
struct PatchSettings {
  double scanStart = 0, scanEnd = 1, scanIncrement = 1;
  double indexStart = 0, indexEnd = 1, indexIncrement = 1;
  int scanAxisPositioning = acq::eTime;
  int indexAxisPositioning = acq::eTime;
  LinearLayout widestGroup = LinearLayout::eNone;
  double widestGroupIndexStep = 0;       // beam spacing of the widest linear group
  unsigned long widestGroupContexts = 0; // its beams
  unsigned long contextCount = 1;        // of the whole setup
  double patchIndexEncoderError = 0;
};

// Per-context offsets of a linear group, in cells, for the encoder-position checks.
struct ContextOffsets {
  const double* scan = nullptr;
  const double* index = nullptr;
  unsigned long count = 0;
  double groupIndexStep = 0;  // of group 0
};
