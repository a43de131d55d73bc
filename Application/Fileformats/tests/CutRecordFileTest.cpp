// Every record file reader, given a file one byte shorter than the record its version word
// announces: the file is refused and the object keeps what it held; the whole record is read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Application/Fileformats/CECTProbeInformation.h"
#include "Application/Fileformats/CUTProbeCharacterisation2.h"
#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Fileformats/CUT_UTProbeInformation.h"
#include "Application/Fileformats/CUT_UTWedgeInformation.h"
#include "Application/Fileformats/CUltrasoundProbeInformation.h"
#include "Application/Fileformats/tests/RecordFileTestSupport.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

// Both sizes leave out the two-byte version word in front of the record, so whole files are 514
// and 1586 bytes long.
constexpr size_t kCurrent = 512;  // every current record
constexpr size_t kOlder = 1584;   // the records of the first file versions

// One reader: it marks its object, reads the file and answers whether it read and whether the
// mark is still there.
struct Reader {
  const char* name;
  const char16_t* path;
  uint16_t version;
  size_t record;
  // The return value tells whether the file was read; kept tells whether the mark survived. Both
  // are needed, since a reader could refuse a file after it had already changed its object.
  std::function<bool(const CString& path, bool& kept)> read;
};

// Serves the classes whose mark is set and read back through a pair of methods. T is deduced from
// the two method pointers, so no common base class is needed.
template <class T>
std::function<bool(const CString&, bool&)> ByModel(void (T::*set)(const CString&, EStructError*),
                                                   CString (T::*get)() const) {
  return [set, get](const CString& path, bool& kept) {
    // A new object for each call, so that the second read of a row starts from the mark again and
    // not from the result of the first.
    T object;
    (object.*set)(u"Mark", nullptr);
    const int read = object.Read(path);
    kept = (object.*get)() == CString(u"Mark");
    return read != 0;
  };
}

std::function<bool(const CString&, bool&)> Combined() {
  return [](const CString& path, bool& kept) {
    // This reader is built with both file suffixes, and the table below runs it on a .tup as well
    // as a .tpp path.
    CUltrasoundProbeInformation probe(u".tup", u".tpp");
    probe.SetProbeModel(u"Mark", nullptr);
    const bool read = probe.Read(path);
    kept = probe.GetProbeModel() == CString(u"Mark");
    return read;
  };
}

std::function<bool(const CString&, bool&)> Characterisation() {
  return [](const CString& path, bool& kept) {
    CUTProbeCharacterisation2 characterisation;
    // The block name serves as the mark here; any field the record replaces would do.
    characterisation.SetBlockName(u"Mark");
    const int read = characterisation.Read(path);
    kept = characterisation.GetBlockName() == CString(u"Mark");
    return read != 0;
  };
}

std::function<bool(const CString&, bool&)> EddyCurrent() {
  return [](const CString& path, bool& kept) {
    CECTProbeInformation probe;
    // The mark goes straight into a public field, and the file call is ReadFile, which is why this
    // class has its own function.
    probe.m_model = u"Mark";
    const int read = probe.ReadFile(path);
    kept = probe.m_model == CString(u"Mark");
    return read != 0;
  };
}

TEST(CutRecordFileTest, AFileShorterThanItsRecordIsRefused) {
  platform::TemporaryRoot root;
  const auto pa = ByModel(&CUT_PAProbeInformation::SetProbeModel, &CUT_PAProbeInformation::GetProbeModel);
  const auto ut = ByModel(&CUT_UTProbeInformation::SetProbeModel, &CUT_UTProbeInformation::GetProbeModel);
  const auto paWedge = ByModel(&CUT_PAWedgeInformation::SetModel, &CUT_PAWedgeInformation::GetModel);
  const auto utWedge = ByModel(&CUT_UTWedgeInformation::SetModel, &CUT_UTWedgeInformation::GetModel);
  // The version at which the shorter record starts differs by kind: 3 for the PA and UT probes, 2
  // for the PA wedge and the characterisation. The UT wedge has it from version 1. A new version
  // needs its own row with the matching size.
  const Reader readers[] = {
      {"PA probe v1", u"\\Temp\\p.tpp", 1, kOlder, pa},
      {"PA probe v2", u"\\Temp\\p.tpp", 2, kOlder, pa},
      {"PA probe v3", u"\\Temp\\p.tpp", 3, kCurrent, pa},
      {"UT probe v2", u"\\Temp\\p.tup", 2, kOlder, ut},
      {"UT probe v3", u"\\Temp\\p.tup", 3, kCurrent, ut},
      {"combined UT v4", u"\\Temp\\p.tup", 4, kCurrent, Combined()},
      {"combined PA v4", u"\\Temp\\p.tpp", 4, kCurrent, Combined()},
      {"combined UT v2", u"\\Temp\\p.tup", 2, kOlder, Combined()},
      {"combined PA v3", u"\\Temp\\p.tpp", 3, kCurrent, Combined()},
      {"PA wedge v1", u"\\Temp\\w.tpw", 1, kOlder, paWedge},
      {"PA wedge v2", u"\\Temp\\w.tpw", 2, kCurrent, paWedge},
      {"UT wedge v1", u"\\Temp\\w.tuw", 1, kCurrent, utWedge},
      {"characterisation v1", u"\\Temp\\c.crs", 1, kOlder, Characterisation()},
      {"characterisation v2", u"\\Temp\\c.crs", 2, kCurrent, Characterisation()},
      {"eddy-current probe", u"\\Temp\\e.ecp", 1, kCurrent, EddyCurrent()},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    // The body is all zeros, so a read that succeeds leaves an empty name where the mark was.
    std::vector<uint8_t> bytes(2 + r.record, 0);
    recordtest::PutLE(bytes, 0, r.version, 2);
    // Takes off the last byte of the record: for PA probe v1 the file is 2 + 1584 - 1 = 1585 bytes
    // long. The version word stays whole, so the length alone is at fault.
    bytes.pop_back();
    ASSERT_TRUE(recordtest::WriteBytes(r.path, bytes));
    bool kept = false;
    EXPECT_FALSE(r.read(r.path, kept));
    // Holds only if the reader finds out that the record is short before it changes its object.
    EXPECT_TRUE(kept);
    // The whole record is taken, and replaces the mark.
    bytes.push_back(0);
    ASSERT_TRUE(recordtest::WriteBytes(r.path, bytes));
    EXPECT_TRUE(r.read(r.path, kept));
    // The mark must be gone now; otherwise a reader that answered success without taking over the
    // record would pass.
    EXPECT_FALSE(kept);
  }
}

}  // namespace
