/*
 * Parses a focal-law text file into law records: a header line with version and law count, then
 * for each law a line of 15 fields followed by as many element lines as its first field says.
 * GetAllLawInformation sets the stream, separators and line end before ReadAll parses. The
 * position in the stream is the shared state, so the parsing methods must run strictly in file
 * order. The first status other than kOk ends the read and the caller gets an empty array.
 */
#include "Application/Lawfiles/CLawFileReader.h"

#include <cstdlib>
#include <memory>

#include "Platform/Kernel/CStreams.h"

using namespace lawfile;

// The copy constructor also goes through here, so a field added to the record must be added to
// this list or copies lose it.
SLawFileLawInformation& SLawFileLawInformation::operator=(const SLawFileLawInformation& other) {
  if (this == &other) return *this;
  wedgeDelay = other.wedgeDelay;
  focalDistance = other.focalDistance;
  refractedAngle = other.refractedAngle;
  skewAngle = other.skewAngle;
  secondaryOffset = other.secondaryOffset;
  primaryOffset = other.primaryOffset;
  gain = other.gain;
  velocity = other.velocity;
  lawParameter2 = other.lawParameter2;
  lawParameter3 = other.lawParameter3;
  firstTransmitterElement = other.firstTransmitterElement;
  firstReceiverElement = other.firstReceiverElement;
  elements.Copy(other.elements);
  return *this;
}

namespace {

struct StreamCloser {
  void operator()(FILE* stream) const { std::fclose(stream); }
};

// Negative numbers arrive as wrapped unsigned values: 4294966846 becomes -450 again.
int32_t AsSigned(uint32_t value) { return static_cast<int32_t>(value); }

// A probe element (0-based) from a law's first element number and an element's number, both
// 1-based; -1 when it is not an element of the largest probe.
int64_t ProbeElement(uint32_t first, uint32_t number) {
  // Widened to 64 bits so that huge inputs cannot wrap into range. First 5 and number 2 give
  // element 5; first 128 and number 2 give 128, which is refused.
  const int64_t element = static_cast<int64_t>(first) + static_cast<int64_t>(number) - 2;
  return element >= 0 && element < kMaximumElements ? element : -1;
}

}  // namespace

uint32_t CLawFileReader::GetAllLawInformation(const CString& path, CLawArray& laws) {
  laws.RemoveAll();
  std::unique_ptr<FILE, StreamCloser> stream(_wfopen(path.GetString(), u"rb"));
  if (!stream) return kCannotOpen;
  SetStreamFile(stream.get());
  DefineSeparators(" \t");
  DefineEndOfLine("\n");
  // Parsing fills a local array, so a failure halfway leaves the caller's array empty, as cleared
  // above.
  CLawArray read;
  uint32_t status;
  try {
    status = ReadAll(read);
  } catch (...) {
    status = kException;
  }
  stream.reset();
  if (status != kOk) return status;
  try {
    laws.Copy(read);
  } catch (...) {
    laws.RemoveAll();
    return kException;
  }
  return kOk;
}

uint32_t CLawFileReader::ReadAll(CLawArray& laws) {
  uint32_t status = GetGeneralParameters();
  if (status != kOk) return status;
  laws.SetSize(m_lawCount);
  for (uint32_t law = 0; law < m_lawCount; ++law) {
    status = GetLawParameters(laws[law]);
    if (status != kOk) return status;
  }
  return kOk;
}

uint32_t CLawFileReader::GetGeneralParameters() {
  m_lawCount = 0;
  // The first character is the "V" of the version; its value is not looked at.
  if (!IgnoreCharacters(1)) return kBadField;
  double version = 0.0;
  if (!GetNextDoubleField(false, version)) return kBadField;
  if (version != kVersion) return kBadVersion;
  uint32_t count = 0;
  if (!GetNextIntField(false, count)) return kBadField;
  double ignored = 0.0;
  if (!GetNextDoubleField(true, ignored)) return kBadField;
  SkipToNextLine();
  // A count of -1 arrives as 4294967295 and is refused here too, before ReadAll sizes the array.
  if (count > kMaximumLaws) return kException;
  m_lawCount = count;
  return kOk;
}

uint32_t CLawFileReader::GetLawParameters(SLawFileLawInformation& law) {
  uint32_t fields[15] = {};
  for (int field = 0; field < 15; ++field) {
    if (!GetNextIntField(false, fields[field])) return kBadField;
    // Case labels count fields from 1, the array from 0: case 7 checks fields[6].
    switch (field + 1) {
      case 5:
        if (fields[field] > 1) return kBadReceiverMode;
        break;
      case 7: {
        // Taken in 64 bits because the magnitude of the lowest 32-bit value does not fit in 32.
        // -450 is stored as 450; -901 is refused.
        const int64_t angle = std::llabs(static_cast<long long>(AsSigned(fields[field])));
        if (angle > kMaximumRefractedAngle) return kBadRefractedAngle;
        fields[field] = static_cast<uint32_t>(angle);
        break;
      }
      case 8:
        if (fields[field] > kMaximumSkewAngle) return kBadSkewAngle;
        break;
      case 9:
      case 10:
        if (fields[field] == 0 || fields[field] > kMaximumElements) return kBadFirstElement;
        break;
      default:
        break;
    }
  }
  SkipToNextLine();
  const uint32_t count = fields[0];
  // Checked before SetSize; zero passes and gives a law with no elements.
  if (count > kMaximumElements) return kException;
  law.lawParameter2 = AsSigned(fields[1]);
  law.lawParameter3 = AsSigned(fields[2]);
  law.gain = AsSigned(fields[3]);
  const int32_t receiverMode = AsSigned(fields[4]);
  law.refractedAngle = fields[6];
  law.skewAngle = fields[7];
  law.firstTransmitterElement = AsSigned(fields[8]);
  law.firstReceiverElement = AsSigned(fields[9]);
  law.primaryOffset = AsSigned(fields[10]);
  law.secondaryOffset = AsSigned(fields[11]);
  law.wedgeDelay = AsSigned(fields[12]);
  law.focalDistance = AsSigned(fields[13]);
  law.velocity = AsSigned(fields[14]);
  law.elements.SetSize(count);
  for (uint32_t slot = 0; slot < count; ++slot) {
    SLawFileElementInformation& element = law.elements[slot];
    const uint32_t status = GetElementsParameters(fields[8], fields[9], element);
    if (status != kOk) return status;
    element.receiverMode = receiverMode;
  }
  return ValidateElementIndex(law);
}

uint32_t CLawFileReader::GetElementsParameters(uint32_t firstTransmitter, uint32_t firstReceiver,
                                               SLawFileElementInformation& element) {
  uint32_t fields[6] = {};
  for (int field = 0; field < 6; ++field) {
    if (!GetNextIntField(false, fields[field])) return kBadField;
  }
  SkipToNextLine();
  const uint32_t number = fields[0];
  // Needs its own test: with first element 5, number 0 would come out as probe element 3, which is
  // in range.
  if (number == 0) return kBadElement;
  const int64_t transmitter = ProbeElement(firstTransmitter, number);
  const int64_t receiver = ProbeElement(firstReceiver, number);
  if (transmitter < 0 || receiver < 0) return kBadElement;
  element.receiverGain = AsSigned(fields[1]);
  element.transmitterDelay = AsSigned(fields[2]);
  // The used flags are not in the file; a delay of 65535 stands for them.
  element.transmitterUsed = element.transmitterDelay != kUnusedDelay;
  element.receiverDelay = AsSigned(fields[3]);
  element.receiverUsed = element.receiverDelay != kUnusedDelay;
  element.voltage = static_cast<uint8_t>(fields[4] & 0xFF);
  element.pulseWidth = AsSigned(fields[5]);
  element.transmitterElement = static_cast<uint16_t>(transmitter);
  element.receiverElement = static_cast<uint16_t>(receiver);
  return kOk;
}

uint32_t CLawFileReader::ValidateElementIndex(const SLawFileLawInformation& law) {
  for (INT_PTR i = 0; i < law.elements.GetSize(); ++i) {
    // Both indexes share the element number, so they differ as the two first elements do:
    // transmitter 3 with receiver 2 fails, 1 with 3 passes.
    if (law.elements[i].transmitterElement > law.elements[i].receiverElement) {
      return kTransmitterAboveReceiver;
    }
  }
  return kOk;
}
