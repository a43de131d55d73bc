#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>

#include "Platform/Win32.h"

// Failures show the text, not the pointer.
void PrintTo(const CString& text, std::ostream* os) {
  *os << '"' << platform::ToUtf8(text.GetString()) << '"';
}
void PrintTo(const CStringA& text, std::ostream* os) { *os << '"' << text.GetString() << '"'; }

namespace {

std::map<UINT, std::u16string>* g_strings = nullptr;
HINSTANCE g_module = reinterpret_cast<HINSTANCE>(uintptr_t{0x4000});
HINSTANCE g_askedModule = nullptr;

bool TestLoader(HINSTANCE module, UINT id, std::u16string& text) {
  g_askedModule = module;
  auto found = g_strings->find(id);
  if (found == g_strings->end()) return false;
  text = found->second;
  return true;
}

HINSTANCE TestModule() { return g_module; }

class CStringResources : public ::testing::Test {
 protected:
  void SetUp() override {
    g_strings = &m_strings;
    m_strings[101] = u"Gain";
    m_strings[102] = u"%s: %.1f dB";
    m_strings[103] = u"%2 of %1";
    platform::SetStringResourceLoader(TestLoader);
    platform::SetResourceModuleProvider(TestModule);
  }
  void TearDown() override {
    platform::SetStringResourceLoader(nullptr);
    platform::SetResourceModuleProvider(nullptr);
    g_strings = nullptr;
  }
  std::map<UINT, std::u16string> m_strings;
};

}  // namespace

TEST(CStringTest, Construction) {
  EXPECT_EQ(CString(), u"");
  EXPECT_EQ(CString(_T("Gate")), u"Gate");
  EXPECT_EQ(CString("Pr\xFC"
                    "fkopf"),
            u"Prüfkopf");  // 8-bit texts are Latin-1
  EXPECT_EQ(CString(u'-', 4), u"----");
  EXPECT_EQ(CString('=', 2), u"==");
  EXPECT_EQ(CString(u'x', 0), u"");
  EXPECT_EQ(CString(_T("Gate A"), 4), u"Gate");
  EXPECT_EQ(CString(_T("abc"), -1), u"");
  EXPECT_EQ(CString(static_cast<const TCHAR*>(nullptr)), u"");
  CString withNul(u"a\0b", 3);
  EXPECT_EQ(withNul.GetLength(), 3);

  CString original(_T("copy me"));
  CString copy(original);
  copy.SetAt(0, u'C');
  EXPECT_EQ(original, u"copy me") << "copies do not share their text";
  CString moved(std::move(copy));
  EXPECT_EQ(moved, u"Copy me");
  EXPECT_TRUE(copy.IsEmpty());  // NOLINT(bugprone-use-after-move): moved-from is empty

  CString assigned;
  assigned = "narrow";
  EXPECT_EQ(assigned, u"narrow");
  assigned = u'w';
  EXPECT_EQ(assigned, u"w");
  CString& same = assigned;  // assigning a string to itself keeps it
  assigned = same;
  EXPECT_EQ(assigned, u"w");
  assigned.Empty();
  EXPECT_TRUE(assigned.IsEmpty());
  EXPECT_EQ(assigned.GetString()[0], u'\0');

  LPCTSTR plain = (LPCTSTR)original;
  EXPECT_EQ(plain, original.GetString()) << "the cast hands out the string's own pointer";
}

TEST(CStringTest, IndexingStaysInside) {
  CString text(_T("abc"));
  EXPECT_EQ(text[0], u'a');
  EXPECT_EQ(text.GetAt(2), u'c');
  EXPECT_EQ(text.GetAt(3), u'\0');
  EXPECT_EQ(text.GetAt(4), u'\0');
  EXPECT_EQ(text.GetAt(-1), u'\0');
  text.SetAt(1, u'B');
  text.SetAt(3, u'x');
  text.SetAt(-1, u'x');
  EXPECT_EQ(text, u"aBc");
}

TEST(CStringTest, ComparisonsFromBothSides) {
  CString gain(_T("Gain"));
  EXPECT_TRUE(gain == _T("Gain"));
  EXPECT_TRUE(_T("Gain") == gain);
  EXPECT_TRUE(gain == "Gain");
  EXPECT_TRUE(gain != _T("gain"));
  EXPECT_TRUE(_T("gain") != gain);
  EXPECT_TRUE(gain == CString(_T("Gain")));
  EXPECT_TRUE(gain < CString(_T("Range")));
  EXPECT_TRUE(gain < _T("Range"));
  EXPECT_TRUE(_T("Range") > gain);
  EXPECT_TRUE(_T("Gain") <= gain);
  EXPECT_LT(gain.Compare(_T("Gate")), 0);
  EXPECT_GT(gain.Compare(_T("Gai")), 0);
  EXPECT_EQ(gain.Collate(_T("Gain")), 0);

  struct Row {
    const TCHAR* a;
    const TCHAR* b;
    int sign;
  } rows[] = {
      {_T("Gain"), _T("GAIN"), 0}, {_T("Übung"), _T("üBUNG"), 0}, {_T("abc"), _T("ABD"), -1},
      {_T("abcd"), _T("ABC"), 1},  {_T(""), _T(""), 0},           {_T("a"), _T(""), 1},
      {_T("_"), _T("a"), -1},  // folds to lower case, as the board did: '_' sorts before 'a'
  };
  for (const auto& row : rows) {
    int result = CString(row.a).CompareNoCase(row.b);
    EXPECT_EQ((result > 0) - (result < 0), row.sign) << platform::ToUtf8(row.a);
    EXPECT_EQ(CString(row.a).CollateNoCase(row.b), result);
  }
}

TEST(CStringTest, MidLeftRightClampLikeMfc) {
  CString text(_T("abcdef"));
  struct Row {
    CString actual;
    const TCHAR* expected;
  } rows[] = {
      {text.Mid(2), _T("cdef")},
      {text.Mid(2, 2), _T("cd")},
      {text.Mid(-2, 3), _T("abc")},
      {text.Mid(4, 10), _T("ef")},
      {text.Mid(6), _T("")},
      {text.Mid(10), _T("")},
      {text.Mid(10, 2), _T("")},
      {text.Mid(2, -1), _T("")},
      {text.Mid(0, INT_MAX), _T("abcdef")},
      {text.Mid(INT_MAX, INT_MAX), _T("")},
      {text.Left(2), _T("ab")},
      {text.Left(-1), _T("")},
      {text.Left(99), _T("abcdef")},
      {text.Right(2), _T("ef")},
      {text.Right(-1), _T("")},
      {text.Right(99), _T("abcdef")},
      {text.SpanIncluding(_T("cba")), _T("abc")},
      {text.SpanIncluding(_T("x")), _T("")},
      {text.SpanExcluding(_T("dx")), _T("abc")},
      {text.SpanExcluding(_T("")), _T("abcdef")},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(rows[i].actual, rows[i].expected) << "row " << i;
}

TEST(CStringTest, Find) {
  CString text(_T("gain gate gain"));
  struct Row {
    int actual;
    int expected;
  } rows[] = {
      {text.Find(u'g'), 0},
      {text.Find(u'g', 1), 5},
      {text.Find(u'g', 14), -1},  // beyond the end: nothing
      {text.Find(u'g', 100), -1},
      {text.Find(u'g', -1), -1},
      {text.Find(_T("gain"), 1), 10},
      {text.Find(_T("gain"), 11), -1},
      {text.Find(_T("gain"), 100), -1},
      {text.Find(_T("")), 0},
      {text.Find(_T(""), 14), 14},
      {text.Find(_T(""), 15), -1},
      {text.Find(static_cast<const TCHAR*>(nullptr)), -1},
      {text.ReverseFind(u'g'), 10},
      {text.ReverseFind(u'x'), -1},
      {text.FindOneOf(_T("xte")), 7},
      {text.FindOneOf(_T("")), -1},
      {CString().Find(u'a'), -1},
      {CString().ReverseFind(u'a'), -1},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(rows[i].actual, rows[i].expected) << "row " << i;
}

TEST(CStringTest, ReplaceNeverOverlapsAndCounts) {
  struct Row {
    const TCHAR* text;
    const TCHAR* from;
    const TCHAR* to;
    int count;
    const TCHAR* expected;
  } rows[] = {
      {_T("aaaa"), _T("aa"), _T("a"), 2, _T("aa")},
      {_T("aaa"), _T("aa"), _T("b"), 1, _T("ba")},
      {_T("abc"), _T("b"), _T("bb"), 1, _T("abbc")},  // the replacement is not searched again
      {_T("abab"), _T("ab"), _T("ab"), 2, _T("abab")},
      {_T("a.b.c"), _T("."), _T(""), 2, _T("abc")},
      {_T("a.b.c"), _T("."), nullptr, 2, _T("abc")},
      {_T("abc"), _T(""), _T("x"), 0, _T("abc")},
      {_T("abc"), nullptr, _T("x"), 0, _T("abc")},
      {_T("abc"), _T("abcd"), _T("x"), 0, _T("abc")},
      {_T("\\Storage Card\\a"), _T("\\"), _T("/"), 2, _T("/Storage Card/a")},
  };
  for (const auto& row : rows) {
    CString text(row.text);
    EXPECT_EQ(text.Replace(row.from, row.to), row.count) << platform::ToUtf8(row.text);
    EXPECT_EQ(text, row.expected);
  }
  CString chars(_T("a-b-c"));
  EXPECT_EQ(chars.Replace(u'-', u'+'), 2);
  EXPECT_EQ(chars, u"a+b+c");
  EXPECT_EQ(chars.Replace(u'x', u'y'), 0);
  EXPECT_EQ(CString().Replace(u'x', u'y'), 0);
  EXPECT_EQ(chars.Remove(u'+'), 2);
  EXPECT_EQ(chars, u"abc");
}

TEST(CStringTest, InsertAndDeleteClamp) {
  struct Row {
    CString text;
    int result;
    const TCHAR* expected;
  };
  auto insert = [](int index, const TCHAR* what) {
    CString text(_T("abc"));
    int n = text.Insert(index, what);
    return Row{text, n, nullptr};
  };
  auto erase = [](int index, int count) {
    CString text(_T("abcdef"));
    int n = text.Delete(index, count);
    return Row{text, n, nullptr};
  };
  std::pair<Row, const TCHAR*> rows[] = {
      {insert(1, _T("XY")), _T("aXYbc")}, {insert(-5, _T("X")), _T("Xabc")},
      {insert(99, _T("X")), _T("abcX")},  {insert(1, _T("")), _T("abc")},
      {erase(1, 2), _T("adef")},          {erase(4, 10), _T("abcd")},
      {erase(-1, 2), _T("cdef")},         {erase(6, 1), _T("abcdef")},
      {erase(2, -1), _T("abcdef")},       {erase(0, INT_MAX), _T("")},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(rows[i].first.text, rows[i].second) << "row " << i;
    EXPECT_EQ(rows[i].first.result, rows[i].first.text.GetLength()) << "row " << i;
  }
  CString text(_T("ac"));
  EXPECT_EQ(text.Insert(1, u'b'), 3);
  EXPECT_EQ(text, u"abc");
  text.Truncate(1);
  EXPECT_EQ(text, u"a");
}

TEST(CStringTest, TrimWhitespaceCharactersAndSets) {
  struct Row {
    CString actual;
    const TCHAR* expected;
  };
  auto trimmed = [](const TCHAR* text, auto how) {
    CString s(text);
    how(s);
    return s;
  };
  Row rows[] = {
      {trimmed(_T(" \t\r\n gain \n"), [](CString& s) { s.Trim(); }), _T("gain")},
      {trimmed(_T("  gain  "), [](CString& s) { s.TrimLeft(); }), _T("gain  ")},
      {trimmed(_T("  gain  "), [](CString& s) { s.TrimRight(); }), _T("  gain")},
      {trimmed(_T("xx--abc--xx"), [](CString& s) { s.Trim(_T("x-")); }), _T("abc")},
      {trimmed(_T("xx--abc--xx"), [](CString& s) { s.TrimLeft(_T("x")); }), _T("--abc--xx")},
      {trimmed(_T("xx--abc--xx"), [](CString& s) { s.TrimRight(u'x'); }), _T("xx--abc--")},
      {trimmed(_T("0012.500"), [](CString& s) { s.TrimRight(u'0'); }), _T("0012.5")},
      {trimmed(_T("xxxx"), [](CString& s) { s.Trim(u'x'); }), _T("")},
      {trimmed(_T("   "), [](CString& s) { s.Trim(); }), _T("")},
      {trimmed(_T("abc"), [](CString& s) { s.Trim(_T("")); }), _T("abc")},
      {trimmed(_T(""), [](CString& s) { s.Trim(); }), _T("")},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(rows[i].actual, rows[i].expected) << "row " << i;
}

TEST(CStringTest, CaseAndOrder) {
  CString text(_T("Prüfkopf 45°"));
  EXPECT_EQ(CString(text).MakeUpper(), u"PRÜFKOPF 45°");
  EXPECT_EQ(CString(text).MakeLower(), u"prüfkopf 45°");
  EXPECT_EQ(CString(_T("abc")).MakeReverse(), u"cba");
  CStringA narrow(
      "Pr\xFC"
      "f \xFF");
  EXPECT_EQ(CStringA(narrow).MakeUpper(),
            "PR\xDC"
            "F \xFF")
      << "ÿ has no upper case in Latin-1";
}

TEST(CStringTest, Tokenize) {
  struct Row {
    const TCHAR* text;
    const TCHAR* delimiters;
    std::vector<std::u16string> tokens;
  } rows[] = {
      {_T("gain;range;;delay"), _T(";"), {u"gain", u"range", u"delay"}},
      {_T("  gain; range ;"), _T("; "), {u"gain", u"range"}},
      {_T(";;;"), _T(";"), {}},
      {_T(""), _T(";"), {}},
      {_T("single"), _T(";"), {u"single"}},
  };
  for (const auto& row : rows) {
    CString text(row.text);
    std::vector<std::u16string> tokens;
    int start = 0;
    for (CString token = text.Tokenize(row.delimiters, start); start != -1;
         token = text.Tokenize(row.delimiters, start)) {
      tokens.push_back(token.GetString());
      ASSERT_LE(tokens.size(), 10u) << "tokenizing must end";
    }
    EXPECT_EQ(tokens, row.tokens) << platform::ToUtf8(row.text);
  }
  CString text(_T("a;b"));
  int start = -3;
  EXPECT_EQ(text.Tokenize(_T(";"), start), u"");
  EXPECT_EQ(start, -1);
  start = 1;
  EXPECT_EQ(text.Tokenize(_T(""), start), u";b") << "no delimiters: the rest";
  EXPECT_EQ(start, 1);
}

TEST(CStringTest, GetBufferAndReleaseBuffer) {
  CString path;
  TCHAR* buffer = path.GetBuffer(260);
  ASSERT_NE(buffer, nullptr);
  EXPECT_GE(path.GetAllocLength(), 260);
  wcscpy(buffer, u"\\Flash Disk\\Setup");
  path.ReleaseBuffer();
  EXPECT_EQ(path, u"\\Flash Disk\\Setup");
  EXPECT_EQ(path.GetLength(), 17);

  buffer = path.GetBuffer(4);  // smaller than the text: the text stays
  EXPECT_EQ(std::u16string(buffer), u"\\Flash Disk\\Setup");
  path.ReleaseBuffer(6);
  EXPECT_EQ(path, u"\\Flash");

  // Past the text the buffer reads as zeros, so a caller may append without terminating.
  CString partial(_T("ab"));
  buffer = partial.GetBuffer(10);
  buffer[2] = u'c';
  partial.ReleaseBuffer();
  EXPECT_EQ(partial, u"abc");

  // Filled to the brim without a terminator: the length is the buffer's size.
  CString full;
  buffer = full.GetBuffer(8);
  int size = full.GetAllocLength();
  std::fill(buffer, buffer + size, u'z');
  full.ReleaseBuffer();
  EXPECT_EQ(full.GetLength(), size);
  EXPECT_EQ(full.GetString()[size], u'\0');

  // A length past the buffer is clamped to it.
  CString clamped;
  clamped.GetBuffer(4);
  clamped.ReleaseBuffer(1000);
  EXPECT_EQ(clamped.GetLength(), clamped.GetAllocLength());

  CString fixed;
  buffer = fixed.GetBufferSetLength(3);
  buffer[0] = u'a';
  buffer[1] = u'b';
  buffer[2] = u'c';
  fixed.ReleaseBuffer();
  EXPECT_EQ(fixed, u"abc");

  CString locked(_T("locked"));
  TCHAR* raw = locked.LockBuffer();
  raw[0] = u'L';
  locked.UnlockBuffer();
  EXPECT_EQ(locked, u"Locked");

  CString shrink;
  shrink.Preallocate(100);
  EXPECT_GE(shrink.GetAllocLength(), 100);
  shrink = _T("ab");
  shrink.FreeExtra();
  EXPECT_EQ(shrink.GetAllocLength(), 2);
  EXPECT_EQ(shrink, u"ab");
  CString empty;
  EXPECT_NE(empty.GetBuffer(), nullptr);
  empty.GetBuffer()[0] = u'\0';  // writable even for an empty string
  empty.ReleaseBuffer();
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(CStringTest, ConcatenationAndSelfReference) {
  CString gain(_T("Gain"));
  EXPECT_EQ(gain + _T(": ") + CString(_T("12")) + u' ' + "dB" + 'X', u"Gain: 12 dBX");
  EXPECT_EQ(_T("[") + gain + _T("]"), u"[Gain]");
  EXPECT_EQ(u'<' + gain, u"<Gain");
  EXPECT_EQ("<" + gain, u"<Gain");
  CString text(_T("ab"));
  text += text;
  EXPECT_EQ(text, u"abab");
  text += (LPCTSTR)text + 2;  // a tail of itself, while the buffer grows
  EXPECT_EQ(text, u"ababab");
  text = (LPCTSTR)text + 4;
  EXPECT_EQ(text, u"ab");
  text += 'c';
  text += u'd';
  text += "ef";
  EXPECT_EQ(text, u"abcdef");
  text.Insert(2, (LPCTSTR)text);
  EXPECT_EQ(text, u"ababcdefcdef");
  CString many;
  for (int i = 0; i < 1000; ++i) many += u'x';
  EXPECT_EQ(many.GetLength(), 1000);
}

TEST(CStringTest, FormatAndAppendFormat) {
  CString text;
  text.Format(_T("%s: %.2f dB"), _T("Gain"), 12.5);
  EXPECT_EQ(text, u"Gain: 12.50 dB");
  text.AppendFormat(_T(" [%08X]"), 0xBEEFu);
  EXPECT_EQ(text, u"Gain: 12.50 dB [0000BEEF]");
  text.Format(_T("%s|%s"), (LPCTSTR)text, (LPCTSTR)text);  // formatting itself into itself
  EXPECT_EQ(text, u"Gain: 12.50 dB [0000BEEF]|Gain: 12.50 dB [0000BEEF]");
  text.Format(_T("%S and %c"), "narrow", u'w');
  EXPECT_EQ(text, u"narrow and w");

  CStringA narrow;
  narrow.Format("%s/%S/%d", "a", u"b", 3);
  EXPECT_EQ(narrow, "a/b/3");
  narrow.AppendFormat("%5.1f", 2.25);
  EXPECT_EQ(narrow, "a/b/3  2.3");
}

TEST(CStringTest, CStringACoreSurface) {
  CStringA text("gain=12");
  EXPECT_EQ(text.GetLength(), 7);
  EXPECT_EQ(text.Find('='), 4);
  EXPECT_EQ(text.Find("12"), 5);
  EXPECT_EQ(text.Left(4), "gain");
  EXPECT_EQ(text.Mid(5), "12");
  EXPECT_EQ(text.Right(2), "12");
  EXPECT_TRUE(text == "gain=12");
  EXPECT_TRUE("gain=12" == text);
  EXPECT_EQ(text.CompareNoCase("GAIN=12"), 0);
  const char* plain = text;
  EXPECT_STREQ(plain, "gain=12");

  EXPECT_EQ(CStringA(u"Prüf \u20AC"),
            "Pr\xFC"
            "f ?");  // wide to Latin-1
  EXPECT_EQ(CString(CStringA("Pr\xFC"
                             "f")),
            u"Prüf");
  EXPECT_EQ(CStringA(CString(_T("round"))), "round");

  char* buffer = text.GetBuffer(32);
  std::strcpy(buffer, "range=50");
  text.ReleaseBuffer();
  EXPECT_EQ(text, "range=50");
  EXPECT_EQ(text + "mm", "range=50mm");
}

TEST_F(CStringResources, LoadStringGoesThroughTheLoader) {
  CString text;
  EXPECT_TRUE(text.LoadString(101));
  EXPECT_EQ(text, u"Gain");
  EXPECT_EQ(g_askedModule, g_module) << "the current resource module is asked";
  EXPECT_FALSE(text.LoadString(999));
  EXPECT_EQ(text, u"Gain") << "a failed load changes nothing";
  HINSTANCE other = reinterpret_cast<HINSTANCE>(uintptr_t{0x8000});
  EXPECT_TRUE(text.LoadString(other, 101));
  EXPECT_EQ(g_askedModule, other);

  CString implicit(reinterpret_cast<LPCTSTR>(uintptr_t{101}));  // MAKEINTRESOURCE(101)
  EXPECT_EQ(implicit, u"Gain");
  CStringA narrow;
  EXPECT_TRUE(narrow.LoadString(101));
  EXPECT_EQ(narrow, "Gain");

  text.Format(102, _T("Range"), 2.5);
  EXPECT_EQ(text, u"Range: 2.5 dB");
  EXPECT_TRUE(text.FormatMessage(103, _T("ten"), _T("three")));
  EXPECT_EQ(text, u"three of ten");
  EXPECT_FALSE(text.FormatMessage(999));
  EXPECT_EQ(text, u"three of ten");
}

TEST(CStringTest, LoadStringWithoutLoaderFails) {
  CString text(_T("unchanged"));
  EXPECT_FALSE(text.LoadString(101));
  EXPECT_EQ(text, u"unchanged");
  EXPECT_TRUE(CString(reinterpret_cast<LPCTSTR>(uintptr_t{101})).IsEmpty());
}

TEST(CStringTest, FormatMessageFailureKeepsTheText) {
  CString text(_T("before"));
  EXPECT_FALSE(text.FormatMessage(_T("%1!f!"), 1.0));
  EXPECT_EQ(text, u"before");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
