// A file object created through COM in a fresh system root, with the few steps every test of a
// saved or opened file takes.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Hxtiff.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"
#include "Platform/Com.h"


namespace setupfile_test {

constexpr USHORT kTypeString = hxt_TYPE_STRING;
// With its terminator the name is 18 characters of two bytes, the 36 bytes between the 40-byte
// header and whatever the section holds.
constexpr char16_t kSectionName[] = u"FileContent_GROUP";

// The helpers share the one file object, so a test that replaces it must fetch its nodes again.
// Those that return a value check with EXPECT, since ASSERT needs a void function; after a failure
// they carry on and may return a null node or a zero.
class SetupFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears an error an earlier test may have left on this thread. The classes are registered
    // before CreateInstance, which looks them up.
    SetErrorInfo(0, nullptr);
    ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
    ASSERT_EQ(file.CreateInstance(CLSID_File), S_OK);
    ASSERT_EQ(file->SetPreviewOnly(&previewOnly), S_OK);
    ASSERT_EQ(file->SetFileVersion(vectors::kVersion), S_OK);
  }
  void TearDown() override {
    // The file object is released while its class is still registered. The volume sizes are reset
    // because they are not part of the fixture and would carry over to the next test.
    file = nullptr;
    platform::ThisModule().RevokeClassObjects();
    platform::ResetVolumeSizes();
  }

  // Host view of a platform path below the root ("User/Setup.hxt").
  std::string HostContent(const std::string& relative) const {
    // A missing file gives an empty string, the same as an empty file; HostExists tells them
    // apart.
    std::ifstream in(root.path() + "/" + relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  bool HostExists(const std::string& relative) const {
    return std::ifstream(root.path() + "/" + relative).good();
  }
  void WriteHost(const std::string& relative, const std::string& bytes) const {
    // Replaces any older content. The temporary stream closes at the end of the statement, so the
    // bytes are in place before the file is opened.
    std::ofstream(root.path() + "/" + relative, std::ios::binary) << bytes;
  }

  HXTIFF_NODE_PTR Create(const char16_t* name = u"\\User\\Setup.hxt", ULONG dataSize = 0) {
    HXTIFF_NODE_PTR main = nullptr;
    EXPECT_EQ(file->Create(_bstr_t(name), dataSize, &main), S_OK);
    return main;
  }
  HXTIFF_NODE_PTR Open(const char16_t* name = u"\\User\\Setup.hxt") {
    HXTIFF_NODE_PTR main = nullptr;
    EXPECT_EQ(file->Open(_bstr_t(name), &main), S_OK);
    return main;
  }
  HXTIFF_NODE_PTR Group(HXTIFF_NODE_PTR parent, USHORT tag, const char16_t* name) {
    HXTIFF_NODE_PTR node = nullptr;
    EXPECT_EQ(file->CreateGroup(tag, _bstr_t(name), parent, &node), S_OK);
    return node;
  }
  // A new file with its section; returns the section's node.
  HXTIFF_NODE_PTR CreateWithSection(const char16_t* name = u"\\User\\Setup.hxt", ULONG dataSize = 0) {
    return Group(Create(name, dataSize), FileContent_GROUP, kSectionName);
  }
  HXTIFF_NODE_PTR CreateWithSectionOn(HXTIFF_NODE_PTR main) { return Group(main, FileContent_GROUP, kSectionName); }
  // The section of an opened file.
  HXTIFF_NODE_PTR SectionOf(HXTIFF_NODE_PTR main) {
    HXTIFF_NODE_PTR section = nullptr;
    EXPECT_EQ(file->GetItemInfo(main, 0, nullptr, nullptr, nullptr, nullptr, &section, nullptr), S_OK);
    return section;
  }
  HXTIFF_NODE_PTR ChildAt(HXTIFF_NODE_PTR parent, ULONG index) {
    HXTIFF_NODE_PTR child = nullptr;
    // Entry 0 of a named group is its name, so the first item after it has index 1.
    EXPECT_EQ(file->GetItemInfo(parent, index, nullptr, nullptr, nullptr, nullptr, &child, nullptr), S_OK);
    return child;
  }
  typeItem ItemAt(HXTIFF_NODE_PTR parent, ULONG index) {
    typeItem item{};
    EXPECT_EQ(file->GetItemInfo(parent, index, &item.wItemTag, &item.wItemType, &item.dwItemCount,
                                &item.dwItemValue, nullptr, nullptr),
              S_OK);
    return item;
  }
  ULONG ItemQty(HXTIFF_NODE_PTR group) {
    ULONG quantity = 0;
    EXPECT_EQ(file->GetItemQty(group, &quantity), S_OK);
    return quantity;
  }

  template <typename T>
  HRESULT Put(HXTIFF_NODE_PTR node, USHORT tag, USHORT type, const T& value, ULONG count = 1) {
    // The element size is the whole size divided by the count: an array of three doubles with
    // count 3 gives 24 / 3 = 8. The count must be at least 1 and match the array's length.
    return file->ReplaceItemValue(node, tag, type, sizeof value / count, count,
                                  reinterpret_cast<BYTE*>(const_cast<T*>(&value)));
  }
  HRESULT PutText(HXTIFF_NODE_PTR node, USHORT tag, const std::u16string& text) {
    // The count includes the terminator: two characters are written as 3 elements of 2 bytes.
    return file->ReplaceItemValue(node, tag, kTypeString, 2, static_cast<ULONG>(text.size() + 1),
                                  reinterpret_cast<BYTE*>(const_cast<char16_t*>(text.c_str())));
  }
  template <typename T>
  T Get(HXTIFF_NODE_PTR node, USHORT tag, LONG* found = nullptr) {
    // Starts as zero, so a tag that is absent normally reads as zero; pass found to tell it from a
    // stored zero.
    T value{};
    LONG present = 0;
    ULONG count = 0;
    EXPECT_EQ(file->ReadTagValue(node, &present, tag, sizeof value, reinterpret_cast<BYTE*>(&value), &count), S_OK);
    if (found) *found = present;
    return value;
  }
  std::u16string GetText(HXTIFF_NODE_PTR node, USHORT tag, LONG* found = nullptr) {
    BSTR text = nullptr;
    LONG present = 0;
    // Starts at 7 so that the 0 expected below must have been written by the call.
    ULONG count = 7;
    EXPECT_EQ(file->ReadTagStringValue(node, &present, tag, 2, &text, &count), S_OK);
    EXPECT_EQ(count, 0u);
    if (found) *found = present;
    // Copied by its BSTR length, which keeps embedded nulls, and before the string is freed. A
    // null string becomes an empty one.
    std::u16string result = text ? std::u16string(text, SysStringLen(text)) : u"";
    SysFreeString(text);
    return result;
  }
  // Where the next placed byte goes: an allocation of nothing.
  ULONG End(HXTIFF_NODE_PTR node) {
    ULONG offset = 0;
    EXPECT_EQ(file->Allocate(node, 0, &offset), S_OK);
    return offset;
  }

  // The description a failed call left, and whether it is the setup model's failure text.
  static std::u16string TakeErrorDescription() {
    // GetErrorInfo takes the error off the thread, so a second call returns an empty text unless
    // another failure came between.
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || !info) return u"";
    BSTR description = nullptr;
    info->GetDescription(&description);
    std::u16string text = description ? std::u16string(description) : u"";
    SysFreeString(description);
    info->Release();
    return text;
  }
  static bool IsFailureText(const std::u16string& text) {
    const std::u16string prefix = u"File:  Application\\HXTiff\\Setupmodel\\File \nLine:  ";
    // At least one character must follow the prefix, and the loop then accepts digits alone: a
    // text ending in "Line:  42" passes, one ending right after "Line:  " does not.
    if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < text.size(); ++i)
      if (text[i] < u'0' || text[i] > u'9') return false;
    return true;
  }

  // Declared before file and so destroyed after it; the folder outlasts the object that works in
  // it.
  platform::TemporaryRoot root;
  IFilePtr file;
  LONG previewOnly = 0;
};

}  // namespace setupfile_test
