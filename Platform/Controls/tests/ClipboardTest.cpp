#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/Controls.h"
#include "Platform/Kernel/tests/TestThread.h"
#include "Platform/Win32.h"

namespace {

HGLOBAL Text(const std::u16string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  auto* memory = static_cast<char16_t*>(GlobalLock(block));
  std::memcpy(memory, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  GlobalUnlock(block);
  return block;
}

HGLOBAL Narrow(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  return block;
}

std::u16string ReadText(HGLOBAL block) {
  std::u16string text(static_cast<const char16_t*>(GlobalLock(block)));
  GlobalUnlock(block);
  return text;
}

std::string ReadNarrow(HGLOBAL block) {
  std::string text(static_cast<const char*>(GlobalLock(block)));
  GlobalUnlock(block);
  return text;
}

// Each test leaves the clipboard empty and closed.
class ClipboardTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
};

TEST_F(ClipboardTest, TextGoesRoundAndTheOtherTextFormatIsMadeFromIt) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL text = Text(u"Gain 42 dB \u00b1 0.5 \u2103");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, text), text);
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(2));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL got = GetClipboardData(CF_UNICODETEXT);
  EXPECT_EQ(got, text) << "the clipboard keeps the block it was given";
  EXPECT_EQ(ReadText(got), u"Gain 42 dB \u00b1 0.5 \u2103");
  HGLOBAL narrow = GetClipboardData(CF_TEXT);
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(ReadNarrow(narrow), "Gain 42 dB \xb1 0.5 ?") << "Latin-1, and what it cannot hold as '?'";
  EXPECT_EQ(GetClipboardData(CF_TEXT), narrow) << "made once";

  // Narrow text set later replaces the copy made from the wide one, and gives wide text.
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  HGLOBAL ansi = Narrow("Probe \xe9");
  EXPECT_EQ(SetClipboardData(CF_TEXT, ansi), ansi);
  EXPECT_EQ(ReadText(GetClipboardData(CF_UNICODETEXT)), u"Probe \u00e9");
  HGLOBAL replaced = Narrow("Wedge");
  SetClipboardData(CF_TEXT, replaced);
  EXPECT_EQ(ReadText(GetClipboardData(CF_UNICODETEXT)), u"Wedge") << "not the stale copy";
  ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, OnlyTheThreadThatOpenedItUsesIt) {
  SetLastError(0);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  HGLOBAL orphan = Text(u"orphan");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, orphan), nullptr) << "a closed clipboard takes nothing";
  GlobalFree(orphan);

  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(OpenClipboard(nullptr)) << "the same thread may open it again";
  std::atomic<int> otherOpened{-1};
  TestThread other([&] {
    otherOpened = OpenClipboard(nullptr) ? 1 : 0;
    return DWORD{0};
  });
  ASSERT_TRUE(other.Join());
  EXPECT_EQ(otherOpened.load(), 0) << "another thread waits its turn";
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, nullptr), nullptr) << "no rendering on demand";
  ASSERT_TRUE(CloseClipboard());

  TestThread later([&] {
    otherOpened = OpenClipboard(nullptr) ? 1 : 0;
    if (otherOpened) CloseClipboard();
    return DWORD{0};
  });
  ASSERT_TRUE(later.Join());
  EXPECT_EQ(otherOpened.load(), 1);
}

}  // namespace
