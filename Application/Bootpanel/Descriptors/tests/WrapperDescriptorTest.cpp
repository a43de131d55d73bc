/*
 * Checks reading, writing, removing and validating the descriptor that sits behind a component's
 * bytes in one file. The expected files are laid out byte by byte by helpers that share no code
 * with CWrapperDescriptor, so a mistake made alike in its reader and writer still shows. The
 * fixture puts a file under a temporary root, runs the class on it and compares the whole file
 * afterwards. Failures are compared by exception type and code, not just by the fact that
 * something was thrown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Bootpanel/Descriptors/CWrapperDescriptor.h"
#include "Application/Bootpanel/Descriptors/tests/DescriptorsTestSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

using FileException = CWrapperDescriptor::CFileDescriptorException;
using ValidationException = CWrapperDescriptor::CDescriptorValidationException;

// The textbook CRC-32, one bit at a time, register kept without the final complement (JAMCRC).
uint32_t ReferenceJam(const std::string& bytes, size_t count) {
  // The reflected form: bytes enter at the low end and the register shifts right, so 0xEDB88320 is
  // the bit-reversed polynomial.
  uint32_t reg = 0xFFFFFFFF;
  for (size_t i = 0; i < count; ++i) {
    // The cast matters where char is signed: a byte such as 0x80 would otherwise be sign-extended
    // and flip the upper 24 bits of the register too.
    reg ^= static_cast<uint8_t>(bytes[i]);
    for (int bit = 0; bit < 8; ++bit) reg = (reg >> 1) ^ ((reg & 1) ? 0xEDB88320u : 0u);
  }
  return reg;
}

// Appends the value least significant byte first whatever the host's byte order: 0xC1020500
// becomes 00 05 02 C1.
void Put32(std::string& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

constexpr char kComponent[] = "123456789";  // JAMCRC 0x340BC6D9
const std::string kPayload = "\x11\x22";

// A component with its descriptor, laid byte by byte: payload, one entry, the trailer.
std::string Wrapped(uint32_t count = 1, uint32_t format = 1) {
  // Only the stored words vary with the arguments: one entry is laid whatever count says, so
  // Wrapped(5) claims entries that are not there. Both changes are made before the closing CRC is
  // computed, which therefore still matches.
  std::string descriptor = kPayload;
  Put32(descriptor, 65537);       // entry: the 16/128 phased-array board
  Put32(descriptor, 0xC1000000);  // 1.0R0
  Put32(descriptor, 0xC1030000);  // 1.3R0
  Put32(descriptor, count);
  Put32(descriptor, 25);          // component id
  Put32(descriptor, 0xC1020500);  // 1.2R5
  Put32(descriptor, 0);
  Put32(descriptor, 0x90AFB36E);
  Put32(descriptor, format);
  // Payload, one entry of three words and a trailer of nine words: 50 bytes, and 59 for the file
  // with its nine-byte component.
  Put32(descriptor, 2 + 12 + 36);
  Put32(descriptor, 0x340BC6D9);
  // Covers every descriptor byte before it, the size and the component's CRC included, but not
  // itself: the argument is evaluated before Put32 appends.
  Put32(descriptor, ReferenceJam(descriptor, descriptor.size()));
  return kComponent + descriptor;
}

class WrapperDescriptorTest : public ::testing::Test {
 protected:
  static void Put(const std::string& bytes, const char16_t* path = kPath) { descriptors_test::PutFile(path, bytes); }
  static std::string Get(const char16_t* path = kPath) { return descriptors_test::GetFile(path); }
  // Gives the code of an expected exception, -1 when the call returns normally and -2 when
  // something of another type is thrown, so the wrong kind of exception cannot pass for the right
  // code.
  template <typename Exception>
  static int CodeOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const Exception& e) {
      return e.GetCode();
    } catch (...) {
      return -2;
    }
    return -1;
  }
  int ReadCode() {
    return CodeOf<ValidationException>([this] { m_descriptor.ReadAndValidateComponent(kPath); });
  }

  static constexpr const char16_t* kPath = u"\\Temp\\FIRMWARE.BIN.wrp";
  // GoogleTest builds a new fixture for each test, so no file or descriptor state passes between
  // tests. Being declared first, the root is also destroyed after the descriptor.
  platform::TemporaryRoot m_root;
  CWrapperDescriptor m_descriptor;
};

TEST_F(WrapperDescriptorTest, ReadsAHandBuiltDescriptor) {
  Put(Wrapped());
  m_descriptor.ReadAndValidateComponent(kPath);
  SWrapperTrailer trailer;
  m_descriptor.GetTrailer(trailer);
  EXPECT_EQ(trailer.dependencyCount, 1u);
  EXPECT_EQ(trailer.componentId, 25u);
  EXPECT_EQ(trailer.componentVersion, 0xC1020500u);
  EXPECT_EQ(trailer.descriptorSize, 50u);
  EXPECT_EQ(trailer.componentCrc, 0x340BC6D9u);
  ASSERT_EQ(m_descriptor.GetDependencyCount(), 1u);
  EXPECT_EQ(m_descriptor.GetDependency(0).id, 65537u);
  EXPECT_EQ(m_descriptor.GetDependency(0).maximum, 0xC1030000u);
  EXPECT_EQ(std::string(m_descriptor.GetPayload().begin(), m_descriptor.GetPayload().end()), kPayload);
  EXPECT_EQ(m_descriptor.GetDescriptorSize(), 50u);
}

TEST_F(WrapperDescriptorTest, WriteAppendsExactlyTheLaidOutBlockAndRemoveCutsItOff) {
  Put(kComponent);
  m_descriptor.SetDependencyCount(1);
  m_descriptor.SetDependency(0, {65537, 0xC1000000, 0xC1030000});
  m_descriptor.SetPayload(std::vector<BYTE>(kPayload.begin(), kPayload.end()));
  // Count, format, size and both CRCs stay zero here, yet the file must equal Wrapped(): the class
  // has to fill them in, turning format 0 into 1 and taking the count from SetDependencyCount.
  SWrapperTrailer trailer{};
  trailer.componentId = 25;
  trailer.componentVersion = 0xC1020500;
  m_descriptor.SetTrailer(trailer);
  m_descriptor.Write(kPath);
  EXPECT_EQ(Get(), Wrapped());

  CWrapperDescriptor again;
  again.ReadAndValidateComponent(kPath);
  again.Remove(kPath);
  EXPECT_EQ(Get(), kComponent);
}

// One corrupted byte in each region of the file: the component fails only the component check,
// every byte of the descriptor fails the descriptor's own CRC, and the magic and the size are
// judged before any CRC.
TEST_F(WrapperDescriptorTest, OneCorruptedByteInEachRegionIsCaught) {
  struct Case {
    const char* region;
    size_t offset;  // from the start of the file
    int readCode;   // of Read: -1 when it passes
    int componentCode;
  };
  // Leaves out the terminating zero, so d is 9. The entry starts at d + 2 and the trailer at d +
  // 14.
  const size_t d = sizeof kComponent - 1;  // the descriptor's start
  const Case cases[] = {
      {"component", 4, -1, ValidationException::eComponentCrc},
      {"payload", d + 1, ValidationException::eDescriptorCrc, ValidationException::eDescriptorCrc},
      {"entry", d + 2 + 5, ValidationException::eDescriptorCrc, ValidationException::eDescriptorCrc},
      {"entry count", d + 14, ValidationException::eDescriptorCrc, ValidationException::eDescriptorCrc},
      {"component id", d + 14 + 4, ValidationException::eDescriptorCrc, ValidationException::eDescriptorCrc},
      {"version", d + 14 + 9, ValidationException::eDescriptorCrc, ValidationException::eDescriptorCrc},
      {"reserved", d + 14 + 12, ValidationException::eDescriptorCrc, ValidationException::eDescriptorCrc},
      {"magic", d + 14 + 17, ValidationException::eNoDescriptor, ValidationException::eNoDescriptor},
      {"format", d + 14 + 20, ValidationException::eDescriptorCrc, ValidationException::eDescriptorCrc},
      {"size", d + 14 + 24, ValidationException::eDescriptorCrc, ValidationException::eDescriptorCrc},
      {"component crc", d + 14 + 29, ValidationException::eDescriptorCrc, ValidationException::eDescriptorCrc},
      {"descriptor crc", d + 14 + 35, ValidationException::eDescriptorCrc, ValidationException::eDescriptorCrc},
  };
  for (const Case& c : cases) {
    std::string bytes = Wrapped();
    // A single flipped bit keeps the size and the count plausible: size 50 becomes 51, still
    // within the 59-byte file, and count 1 becomes 0. Both therefore get past the bounds and must
    // be caught by the CRC.
    bytes[c.offset] = static_cast<char>(bytes[c.offset] ^ 0x01);
    Put(bytes);
    // Read leaves the component's own bytes unchecked, so the first case passes here and fails
    // only in ReadCode. The same object serves all cases, so a failed read must not affect the
    // next one.
    EXPECT_EQ(CodeOf<ValidationException>([this] { m_descriptor.Read(kPath); }), c.readCode) << c.region;
    EXPECT_EQ(ReadCode(), c.componentCode) << c.region;
    EXPECT_EQ(Get(), bytes) << c.region;  // reading changes nothing
  }
}

TEST_F(WrapperDescriptorTest, SizesAndCountsAreBoundedBeforeUse) {
  auto withSize = [](uint32_t size) {
    std::string bytes = Wrapped();
    // The size is the seventh trailer word, 24 bytes into 36, hence 12 before the end. The
    // descriptor CRC is left stale, so eBadSize also shows that the bounds are judged first.
    std::memcpy(&bytes[bytes.size() - 12], &size, 4);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    int code;
  };
  // Five entries would need 5 * 12 + 36 = 96 bytes of the 50 declared. With 0x40000000 entries the
  // product is 3 * 2^32, which wraps to 0 in 32 bits and would seem to fit, so the bound has to
  // hold without that overflow.
  const Case cases[] = {
      {"size below a trailer", withSize(35), ValidationException::eBadSize},
      {"size beyond the file", withSize(static_cast<uint32_t>(Wrapped().size() + 1)), ValidationException::eBadSize},
      {"largest size", withSize(0xFFFFFFFF), ValidationException::eBadSize},
      {"more entries than the size holds", Wrapped(5), ValidationException::eBadSize},
      {"entries beyond any size", Wrapped(0x40000000), ValidationException::eBadSize},
      {"no magic", std::string(20, '\0'), ValidationException::eNoDescriptor},
  };
  for (const Case& c : cases) {
    Put(c.bytes);
    EXPECT_EQ(CodeOf<ValidationException>([this] { m_descriptor.Read(kPath); }), c.code) << c.what;
  }
  // The magic begins 20 bytes before the end of the file. Twenty zero bytes can still be read and
  // judged, while with 19 the seek itself fails, which is a file error and not a validation error.
  Put(std::string(19, 'x'));
  EXPECT_EQ(CodeOf<FileException>([this] { m_descriptor.Read(kPath); }), FileException::eSeek);
  EXPECT_EQ(CodeOf<FileException>([this] { m_descriptor.Read(u"\\Temp\\missing.wrp"); }), FileException::eOpen);
}

TEST_F(WrapperDescriptorTest, RemoveCutsOnlyTheDescriptorItHolds) {
  Put(Wrapped());
  // Same size as the descriptor in kPath, but another format and so another CRC: Remove must
  // compare more than the length before it cuts.
  Put(Wrapped(1, 7), u"\\Temp\\other.wrp");
  CWrapperDescriptor other;
  other.Read(u"\\Temp\\other.wrp");
  EXPECT_EQ(CodeOf<ValidationException>([&] { other.Remove(kPath); }), ValidationException::eBadSize);
  EXPECT_EQ(Get(), Wrapped());
  // An object that has read nothing holds no descriptor, and Remove must refuse instead of cutting
  // zero bytes or guessing a size.
  CWrapperDescriptor fresh;
  EXPECT_EQ(CodeOf<ValidationException>([&] { fresh.Remove(kPath); }), ValidationException::eBadSize);
  // The 20 letters put "ABCD" exactly where the magic would be, so the file is long enough to be
  // looked at but carries no descriptor.
  const std::string plain = std::string(kComponent) + "ABCDEFGHIJKLMNOPQRST";
  Put(plain);
  EXPECT_EQ(CodeOf<ValidationException>([&] { other.Remove(kPath); }), ValidationException::eNoDescriptor);
  EXPECT_EQ(Get(), plain);
}

TEST_F(WrapperDescriptorTest, ARewrittenDescriptorKeepsItsFormatAndPayload) {
  Put(Wrapped(1, 7));
  m_descriptor.Read(kPath);
  // Remove shortens the file but must leave the object's contents alone, since the Write that
  // follows has no other source for format 7, the entry and the payload.
  m_descriptor.Remove(kPath);
  m_descriptor.Write(kPath);
  EXPECT_EQ(Get(), Wrapped(1, 7));
}

TEST_F(WrapperDescriptorTest, DependencyAccessorsKeepEntriesAndRefuseIndexesBeyondTheCount) {
  m_descriptor.SetDependencyCount(2);
  m_descriptor.SetDependency(0, {20, 1, 2});
  // Growing the count keeps the existing entries and zeroes the new ones, and GetTrailer reports
  // the new count without a Write in between.
  m_descriptor.SetDependencyCount(3);
  EXPECT_EQ(m_descriptor.GetDependency(0).id, 20u);
  EXPECT_EQ(m_descriptor.GetDependency(2).maximum, 0u);
  SWrapperTrailer trailer;
  m_descriptor.GetTrailer(trailer);
  EXPECT_EQ(trailer.dependencyCount, 3u);
  EXPECT_EQ(CodeOf<ValidationException>([this] { m_descriptor.GetDependency(3); }), ValidationException::eBadIndex);
  EXPECT_EQ(CodeOf<ValidationException>([this] { m_descriptor.SetDependency(3, {}); }), ValidationException::eBadIndex);
  // A count whose entries could not fit a 32-bit size is refused as a size error, while an index
  // at or past the count is an index error.
  EXPECT_EQ(CodeOf<ValidationException>([this] { m_descriptor.SetDependencyCount(0xFFFFFFFF); }),
            ValidationException::eBadSize);
}

TEST_F(WrapperDescriptorTest, LargeComponentsAreCheckedAsAStream) {
  std::string component;
  // The period of 251 is prime, so the pattern does not line up with power-of-two blocks:
  // skipping, repeating or swapping such blocks would change the CRC.
  for (int i = 0; i < 300000; ++i) component.push_back(static_cast<char>(i % 251));
  Put(component);
  m_descriptor.Write(kPath);
  SWrapperTrailer trailer;
  // Write also updates the object's own trailer, so the computed CRC can be read without opening
  // the file again. With no payload and no entries the size is the bare trailer, 36.
  m_descriptor.GetTrailer(trailer);
  EXPECT_EQ(trailer.componentCrc, ReferenceJam(component, component.size()));
  EXPECT_EQ(trailer.descriptorSize, 36u);
  CWrapperDescriptor again;
  again.ReadAndValidateComponent(kPath);
  EXPECT_TRUE(again.GetPayload().empty());
}

TEST(WrapperDescriptorTexts, NameTheProblemAndTheSystemError) {
  struct Case {
    CString text;
    const char16_t* expected;
  };
  // Known file codes end with the system error number. An unlisted code such as 9 gets the general
  // text without the number, and eBadIndex shares the general validation text.
  const Case cases[] = {
      {FileException(FileException::eOpen, 2).GetMessageText(),
       u"Unable to open the component file.\nEnsure that the file path is valid and the file is not in "
       u"use.\n\nLast System Error = 2"},
      {FileException(FileException::eTruncate, 5).GetMessageText(),
       u"Unable to remove the descriptor from the component file by changing the end of file.\nEnsure that "
       u"the file is not in use by another process.\n\nLast System Error = 5"},
      {FileException(9, 5).GetMessageText(), u"Unknown problem encountered while accessing the component file."},
      {ValidationException(ValidationException::eComponentCrc).GetMessageText(),
       u"The CRC32 of the component file is invalid. The component file is possibly corrupted."},
      {ValidationException(ValidationException::eBadIndex).GetMessageText(),
       u"Unknown problem encountered while validating the wrapped component descriptor."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, CString(c.expected));
}

}  // namespace
