/*
 * Checks a whole array of laws, then writes it as text to a temporary file that replaces the
 * target only after flush, commit and close have succeeded. WriteAll emits the header and then the
 * laws in order, and the first failing status stops the rest and has the temporary file deleted.
 * Each law becomes one line of 15 numbers followed by one line per element, the layout
 * CLawFileReader parses.
 */
#include "Application/Lawfiles/CLawFileWriter.h"

#include <cstdio>

#include "Platform/Kernel/CStreams.h"
#include "Platform/Kernel/Files.h"

using namespace lawfile;

namespace {

long Long(int32_t value) { return static_cast<long>(value); }
// Goes through int32_t so that a value above the signed range prints the same whether long has 32
// or 64 bits.
long Long(uint32_t value) { return static_cast<long>(static_cast<int32_t>(value)); }

}  // namespace

uint32_t CLawFileWriter::ValidateLaw(const SLawFileLawInformation& law) {
  // Has to come first: the mode check below reads elements[0].
  if (law.elements.GetSize() == 0) return kBadElement;
  if (law.elements[0].receiverMode < 0 || law.elements[0].receiverMode > 1) return kBadReceiverMode;
  if (law.refractedAngle > kMaximumRefractedAngle) return kBadRefractedAngle;
  if (law.skewAngle > kMaximumSkewAngle) return kBadSkewAngle;
  if (law.firstTransmitterElement == 0 || law.firstReceiverElement == 0) return kBadFirstElement;
  return kOk;
}

uint32_t CLawFileWriter::SetAllLawInformation(const CString& path, const CLawArray& laws) {
  for (INT_PTR law = 0; law < laws.GetSize(); ++law) {
    const uint32_t status = ValidateLaw(laws[law]);
    if (status != kOk) return status;
  }
  const CString temporary = path + u".tmp";
  FILE* stream = _wfopen(temporary.GetString(), u"w+");
  if (stream == nullptr) return kCannotOpen;
  SetStreamFile(stream);
  DefineSeparators(" \t");
  DefineEndOfLine("\n");
  uint32_t status;
  // Exceptions stop here so that control still reaches fclose and the removal of the temporary
  // file.
  try {
    status = WriteAll(laws);
  } catch (...) {
    status = kException;
  }
  // What was written must be on the medium before it takes the old file's place.
  if (status == kOk && (std::fflush(stream) != 0 || _commit(_fileno(stream)) != 0)) {
    status = kBadField;
  }
  // Closing runs on every path and before the move; it can still fail on buffered data, and an
  // earlier failure status is kept.
  if (std::fclose(stream) != 0 && status == kOk) status = kBadField;
  if (status == kOk && !MoveFileEx(temporary, path, MOVEFILE_REPLACE_EXISTING)) {
    status = kCannotOpen;
  }
  if (status != kOk) DeleteFile(temporary);
  return status;
}

uint32_t CLawFileWriter::WriteAll(const CLawArray& laws) {
  m_lawCount = static_cast<uint32_t>(laws.GetSize());
  uint32_t status = SetGeneralParameters();
  for (INT_PTR law = 0; status == kOk && law < laws.GetSize(); ++law) {
    status = SetLawParameters(laws[law]);
  }
  return status;
}

uint32_t CLawFileWriter::SetGeneralParameters() {
  // The flag true puts the separators after the number, giving "V5.0 \t1"; the count ends the line
  // without them.
  const bool written = SetNextStringField(false, "V") && SetNextDoubleField(true, kVersion, 1) &&
                       SetNextIntField(false, m_lawCount) && WriteEndOfLine();
  return written ? kOk : kBadField;
}

void CLawFileWriter::GetLowerTransmitterAndReceiverElementIndex(const SLawFileLawInformation& law,
                                                                uint16_t& transmitter,
                                                                uint16_t& receiver) {
  // Starts at the largest uint16_t so that a lower element replaces it. SetLawParameters has
  // refused a law without elements before calling.
  transmitter = 65535;
  receiver = 65535;
  for (INT_PTR i = 0; i < law.elements.GetSize(); ++i) {
    if (law.elements[i].transmitterElement < transmitter) transmitter = law.elements[i].transmitterElement;
    if (law.elements[i].receiverElement < receiver) receiver = law.elements[i].receiverElement;
  }
}

uint32_t CLawFileWriter::SetLawParameters(const SLawFileLawInformation& law) {
  uint32_t status = ValidateLaw(law);
  if (status != kOk) return status;
  uint16_t transmitter = 0;
  uint16_t receiver = 0;
  // The first-element fields are derived from the elements, not from law.firstTransmitterElement:
  // a lowest element of 8 is written as 9.
  GetLowerTransmitterAndReceiverElementIndex(law, transmitter, receiver);
  // The file numbers elements from 1; the records from 0.
  char line[256];
  // The sixth field is a constant 0, which the reader parses and drops. The receiver mode of the
  // first element stands for the whole law.
  std::snprintf(line, sizeof line,
                "%ld \t%ld \t%ld \t%ld \t%ld \t%ld \t%ld \t%ld \t%ld \t%ld \t%ld \t%ld \t%ld \t%ld \t%ld",
                static_cast<long>(law.elements.GetSize()), Long(law.lawParameter2),
                Long(law.lawParameter3), Long(law.gain), Long(law.elements[0].receiverMode), 0L,
                Long(law.refractedAngle), Long(law.skewAngle), static_cast<long>(transmitter) + 1,
                static_cast<long>(receiver) + 1, Long(law.primaryOffset), Long(law.secondaryOffset),
                Long(law.wedgeDelay), Long(law.focalDistance), Long(law.velocity));
  if (!SetNextStringField(false, line) || !WriteEndOfLine()) return kBadField;
  for (INT_PTR i = 0; i < law.elements.GetSize(); ++i) {
    status = SetElementsParameters(static_cast<uint32_t>(i), law.elements[i]);
    if (status != kOk) return status;
  }
  return kOk;
}

uint32_t CLawFileWriter::SetElementsParameters(uint32_t position,
                                               const SLawFileElementInformation& element) {
  char line[128];
  // Numbers are positions within the law: with first element 9, position 1 is written as 2 and
  // reads back as 9 + 2 - 2 = 9.
  std::snprintf(line, sizeof line, "%ld \t%ld \t%ld \t%ld \t%ld \t%ld",
                static_cast<long>(position) + 1, Long(element.receiverGain),
                Long(element.transmitterDelay), Long(element.receiverDelay),
                static_cast<long>(element.voltage), Long(element.pulseWidth));
  return SetNextStringField(false, line) && WriteEndOfLine() ? kOk : kBadField;
}
