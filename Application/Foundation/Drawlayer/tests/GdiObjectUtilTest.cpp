/*
 * Checks CGdiObjectUtil against live GDI objects: deletion through raw handles and through
 * framework wrappers, reading a font's record, the empty-record test and the text dumps. A
 * deletion is judged by the returned bool, by what is left in the caller's variable, and by what
 * GetObjectType says of a copy of the handle taken beforehand. Fonts come from records built by
 * Record, and dumps pass through Narrow so that they compare with plain literals. The tests share
 * no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Mfc/GdiObject.h"

namespace {

// Keeps only the low byte of each character, so it is faithful for ASCII alone: U+0141 would come
// out as 'A' (0x41).
std::string Narrow(const CString& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); ++i) out.push_back(static_cast<char>(text[i]));
  return out;
}

// Fields not passed in stay zero. The tests that compare or dump a whole record rely on that.
LOGFONT Record(LONG height, LONG weight, const char16_t* face) {
  LOGFONT record{};
  record.lfHeight = height;
  record.lfWeight = weight;
  // Copies at most LF_FACESIZE - 1 characters and cuts a longer name; the terminator is the zero
  // left by the initialisation.
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) record.lfFaceName[i] = face[i];
  return record;
}

}  // namespace

// Every kind of object goes through the same checks, so each row hides its handle type behind
// HGDIOBJ closures.
TEST(GdiObjectUtilTest, DeletionsClearTheVariableOnlyWhenTheObjectIsGone) {
  struct Case {
    const char* name;
    std::function<HGDIOBJ()> make;
    std::function<bool(HGDIOBJ&)> remove;
  } cases[] = {
      {"bitmap", [] { return CreateBitmap(2, 2, 1, 16, nullptr); },
       [](HGDIOBJ& h) {
         // The typed deleter takes its own handle type by reference, and an HGDIOBJ variable
         // cannot bind to that. A typed copy goes in and is written back whatever the result;
         // without the write-back the checks below would never see the variable cleared.
         auto typed = static_cast<HBITMAP>(h);
         bool done = CGdiObjectUtil::DeleteHBITMAP(typed);
         h = typed;
         return done;
       }},
      {"pen", [] { return CreatePen(PS_SOLID, 1, 0); },
       [](HGDIOBJ& h) {
         auto typed = static_cast<HPEN>(h);
         bool done = CGdiObjectUtil::DeleteHPEN(typed);
         h = typed;
         return done;
       }},
      {"brush", [] { return CreateSolidBrush(0); },
       [](HGDIOBJ& h) {
         auto typed = static_cast<HBRUSH>(h);
         bool done = CGdiObjectUtil::DeleteHBRUSH(typed);
         h = typed;
         return done;
       }},
      {"font", [] {
         LOGFONT record = Record(12, FW_NORMAL, u"Arial");
         return CreateFontIndirect(&record);
       },
       [](HGDIOBJ& h) {
         auto typed = static_cast<HFONT>(h);
         bool done = CGdiObjectUtil::DeleteHFONT(typed);
         h = typed;
         return done;
       }},
      {"region", [] { return CreateRectRgn(0, 0, 2, 2); },
       [](HGDIOBJ& h) {
         auto typed = static_cast<HRGN>(h);
         bool done = CGdiObjectUtil::DeleteHRGN(typed);
         h = typed;
         return done;
       }},
      {"any object", [] { return CreateSolidBrush(0); }, [](HGDIOBJ& h) { return CGdiObjectUtil::DeleteHGdiObject(h); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HGDIOBJ none = nullptr;
    // A null handle counts as already deleted: success, and still null.
    EXPECT_TRUE(c.remove(none));
    EXPECT_EQ(none, nullptr);

    HGDIOBJ object = c.make();
    ASSERT_NE(object, nullptr);
    // The copy must be taken before the deletion, which clears `object`. No new object is made
    // until the last use of `stale`, because GDI may hand out a freed handle value again.
    HGDIOBJ stale = object;
    EXPECT_TRUE(c.remove(object));
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(GetObjectType(stale), 0u) << "the object is really gone";

    // A handle that no longer names an object is a failure, and the variable keeps it.
    EXPECT_FALSE(c.remove(stale));
    EXPECT_NE(stale, nullptr);
  }
}

TEST(GdiObjectUtilTest, AnObjectStillSelectedIsKept) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(dc, pen);
  HPEN variable = pen;
  EXPECT_FALSE(CGdiObjectUtil::DeleteHPEN(variable));
  EXPECT_EQ(variable, pen);
  // Putting the old pen back frees ours from the device context, so the same call that just failed
  // now succeeds.
  SelectObject(dc, old);
  EXPECT_TRUE(CGdiObjectUtil::DeleteHPEN(variable));
  EXPECT_EQ(variable, nullptr);

  HDC none = nullptr;
  EXPECT_TRUE(CGdiObjectUtil::DeleteHDC(none));
  HDC stale = dc;
  EXPECT_TRUE(CGdiObjectUtil::DeleteHDC(dc));
  EXPECT_EQ(dc, nullptr);
  EXPECT_FALSE(CGdiObjectUtil::DeleteHDC(stale));
  EXPECT_NE(stale, nullptr);
}

TEST(GdiObjectUtilTest, ReadsTheRecordOfAFont) {
  LOGFONT wanted = Record(17, FW_BOLD, u"Tahoma");
  wanted.lfEscapement = 900;
  HFONT font = CreateFontIndirect(&wanted);
  LOGFONT read;
  // Filled with a non-zero pattern so that a field GetLOGFONT leaves unwritten shows up in the
  // comparison.
  std::memset(&read, 0x5A, sizeof read);
  ASSERT_TRUE(CGdiObjectUtil::GetLOGFONT(font, read));
  // Compares every byte, including the face name's tail after its terminator, which is zero in
  // `wanted`.
  EXPECT_EQ(std::memcmp(&read, &wanted, sizeof read), 0);
  EXPECT_FALSE(CGdiObjectUtil::GetLOGFONT(nullptr, read));
  DeleteObject(font);
  // DeleteObject takes the handle by value, so `font` still holds the old, now stale, value.
  EXPECT_FALSE(CGdiObjectUtil::GetLOGFONT(font, read)) << "a deleted font reads as an empty record";
}

TEST(GdiObjectUtilTest, ARecordIsEmptyOnlyWhenEveryFieldIsZero) {
  struct Case {
    const char* field;
    void (*set)(LOGFONT&);
  } cases[] = {
      {"height", [](LOGFONT& r) { r.lfHeight = -1; }},
      {"width", [](LOGFONT& r) { r.lfWidth = 1; }},
      {"escapement", [](LOGFONT& r) { r.lfEscapement = 1; }},
      {"orientation", [](LOGFONT& r) { r.lfOrientation = 1; }},
      {"weight", [](LOGFONT& r) { r.lfWeight = 1; }},
      {"italic", [](LOGFONT& r) { r.lfItalic = 1; }},
      {"underline", [](LOGFONT& r) { r.lfUnderline = 1; }},
      {"strike-out", [](LOGFONT& r) { r.lfStrikeOut = 1; }},
      {"character set", [](LOGFONT& r) { r.lfCharSet = 1; }},
      {"output precision", [](LOGFONT& r) { r.lfOutPrecision = 1; }},
      {"clip precision", [](LOGFONT& r) { r.lfClipPrecision = 1; }},
      {"quality", [](LOGFONT& r) { r.lfQuality = 1; }},
      {"pitch and family", [](LOGFONT& r) { r.lfPitchAndFamily = 1; }},
      {"face", [](LOGFONT& r) { r.lfFaceName[0] = u'A'; }},
  };
  LOGFONT empty{};
  EXPECT_TRUE(CGdiObjectUtil::IsLOGFONTEmpty(empty));
  for (const Case& c : cases) {
    // A fresh zero record per row leaves one field non-zero at a time, so a field the check
    // overlooks fails under its own name.
    LOGFONT record{};
    c.set(record);
    EXPECT_FALSE(CGdiObjectUtil::IsLOGFONTEmpty(record)) << c.field;
  }
}

TEST(GdiObjectUtilTest, DescribesAFontFieldByField) {
  LOGFONT record = Record(-13, FW_BOLD, u"Courier New");
  record.lfWidth = 7;
  record.lfEscapement = 2700;
  record.lfOrientation = 2700;
  record.lfItalic = 1;
  record.lfUnderline = 1;
  record.lfCharSet = 255;
  record.lfQuality = 3;
  // FF_MODERN is 0x30 and FIXED_PITCH is 1, which gives the 49 expected in the dump.
  record.lfPitchAndFamily = FF_MODERN | FIXED_PITCH;
  const std::string expected =
      "LOGFONT :\n"
      "  lfHeight          : -13\n"
      "  lfWidth           : 7\n"
      "  lfEscapement      : 2700\n"
      "  lfOrientation     : 2700\n"
      "  lfWeight          : 700\n"
      "  lfItalic          : 1\n"
      "  lfUnderline       : 1\n"
      "  lfStrikeOut       : 0\n"
      "  lfCharSet         : 255\n"
      "  lfOutPrecision    : 0\n"
      "  lfClipPrecision   : 0\n"
      "  lfQuality         : 3\n"
      "  lfPitchAndFamily  : 49\n"
      "  lfFaceName        : Courier New";
  EXPECT_EQ(Narrow(CGdiObjectUtil::DumpLOGFONTContent(record)), expected);

  // A face name that fills its whole field is shown without reading past it.
  LOGFONT full{};
  // All LF_FACESIZE characters are set, leaving no terminator inside the field.
  for (WCHAR& c : full.lfFaceName) c = u'x';
  std::string dump = Narrow(CGdiObjectUtil::DumpLOGFONTContent(full));
  // The face name is the last entry, so everything after the final ": " must be exactly the name.
  EXPECT_EQ(dump.substr(dump.rfind(": ") + 2), std::string(LF_FACESIZE, 'x'));

  HFONT font = CreateFontIndirect(&record);
  char head[40];
  // The header shows the handle in upper-case hexadecimal without padding. At most eight digits
  // make 20 bytes with the newline and terminator, well within the buffer.
  std::snprintf(head, sizeof head, "HFONT : 0X%X\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(font)));
  EXPECT_EQ(Narrow(CGdiObjectUtil::DumpHFONTContent(font)), head + expected);
  DeleteObject(font);

  EXPECT_EQ(Narrow(CGdiObjectUtil::DumpHFONTContent(nullptr)), "Invalid font");
  EXPECT_EQ(Narrow(CGdiObjectUtil::DumpHFONTContent(font)), "Invalid font") << "deleted";
}

TEST(GdiObjectUtilTest, TheFrameworksWrappersAreEmptiedThroughThemselves) {
  CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
  CBrush brush(RGB(4, 5, 6));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(2, 2, 1, 32, nullptr));
  CRgn region;
  ASSERT_TRUE(region.CreateRectRgn(0, 0, 4, 4));
  LOGFONT record = Record(-12, FW_NORMAL, u"Arial");
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&record));
  // Never given a palette, so it covers a wrapper that holds nothing from the start.
  CPalette empty;

  const std::function<bool()> deletions[] = {
      [&] { return CGdiObjectUtil::DeleteCPen(pen); },      [&] { return CGdiObjectUtil::DeleteCBrush(brush); },
      [&] { return CGdiObjectUtil::DeleteCBitmap(bitmap); }, [&] { return CGdiObjectUtil::DeleteCRgn(region); },
      [&] { return CGdiObjectUtil::DeleteCFont(font); },     [&] { return CGdiObjectUtil::DeleteCPalette(empty); },
  };
  // Must stay in the same order as `deletions`, since one index picks both the call and the
  // wrapper it should empty.
  const CGdiObject* wrappers[] = {&pen, &brush, &bitmap, &region, &font, &empty};
  for (size_t i = 0; i < std::size(deletions); ++i) {
    // Read before the deletion empties the wrapper; it is null for the palette, hence the guard
    // below.
    HGDIOBJ held = wrappers[i]->GetSafeHandle();
    EXPECT_TRUE(deletions[i]()) << i;
    EXPECT_EQ(wrappers[i]->GetSafeHandle(), nullptr) << i;
    if (held) {
      EXPECT_EQ(GetObjectType(held), 0u) << i << ": the object is gone";
    }
    EXPECT_TRUE(deletions[i]()) << i << ": nothing held is a success";
  }

  // An object still selected cannot go: the answer says so.
  CPen selected(PS_SOLID, 1, RGB(9, 9, 9));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, selected.GetSafeHandle());
  EXPECT_FALSE(CGdiObjectUtil::DeleteCPen(selected));
  EXPECT_NE(selected.GetSafeHandle(), nullptr) << "the wrapper keeps what it could not delete";
  // The pen has to be out of the device context before the second attempt, which then succeeds.
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_TRUE(CGdiObjectUtil::DeleteCPen(selected));
}

TEST(GdiObjectUtilTest, AFontWrapperIsDescribedEvenWithAnEmptyRecord) {
  LOGFONT record = Record(-13, FW_BOLD, u"Courier New");
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&record));
  // Both dumps include the handle in their header, so equality also shows that the wrapper's own
  // font was described.
  EXPECT_EQ(CGdiObjectUtil::DumpCFontContent(font), CGdiObjectUtil::DumpHFONTContent(static_cast<HFONT>(font.GetSafeHandle())));

  // A wrapper without a font gives the same text as a null handle.
  CFont none;
  EXPECT_EQ(Narrow(CGdiObjectUtil::DumpCFontContent(none)), "Invalid font");
}
