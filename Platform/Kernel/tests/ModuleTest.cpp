#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/VersionInfo.h"
#include "Platform/Win32.h"

namespace {

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  }
  platform::TemporaryRoot root;
};

using AnswerFunction = int (*)(int);
using SelfFunction = HMODULE (*)();

}  // namespace

extern "C" HMODULE TestLinkedLibrarySelf();

TEST_F(ModuleTest, LoadsByPlatformNameAndResolvesExports) {
  const WCHAR* names[] = {u"TestModule.dll", u"testmodule", u"\\Windows\\TESTMODULE.DLL"};
  HMODULE first = nullptr;
  for (const WCHAR* name : names) {
    HMODULE module = LoadLibrary(name);
    ASSERT_NE(module, nullptr) << platform::ToUtf8(name) << " error " << GetLastError();
    if (!first) first = module;
    EXPECT_EQ(module, first) << "one module, counted";
  }
  auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(first, u"TestModuleAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(20), 41);
  auto self = reinterpret_cast<SelfFunction>(GetProcAddress(first, "TestModuleSelf"));
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self(), first);

  WCHAR path[MAX_PATH];
  EXPECT_EQ(GetModuleFileName(first, path, MAX_PATH), 23u);
  EXPECT_EQ(std::u16string(path), u"\\Windows\\TestModule.dll");
  EXPECT_EQ(GetModuleHandle(u"TESTMODULE.DLL"), first);

  SetLastError(0);
  EXPECT_EQ(GetProcAddress(first, u"NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  for (size_t i = 0; i < std::size(names); ++i) EXPECT_TRUE(FreeLibrary(first));
  EXPECT_FALSE(FreeLibrary(first)) << "the last reference was released";
  EXPECT_EQ(GetModuleHandle(u"TestModule.dll"), nullptr);
}

// A module asked for again by a name it was loaded by is the loaded one, found without a search
// of the file system; once its file went, or in another root, the name is looked for again.
TEST_F(ModuleTest, LoadedModulesAnswerTheNamesTheyWereLoadedBy) {
  HMODULE module = LoadLibrary(u"TestModule.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(LoadLibrary(u"TestModule.dll"), module);
  EXPECT_EQ(LoadLibrary(u"TESTMODULE.DLL"), module) << "names compare as the file system compares them";
  {
    platform::TemporaryRoot other;
    EXPECT_EQ(LoadLibrary(u"TestModule.dll"), nullptr) << "another root has no such file";
  }
  ASSERT_TRUE(MoveFile(u"\\Windows\\TestModule.dll", u"\\Windows\\Moved.dll"));
  EXPECT_EQ(LoadLibrary(u"TestModule.dll"), nullptr) << "its file went";
  ASSERT_TRUE(MoveFile(u"\\Windows\\Moved.dll", u"\\Windows\\TestModule.dll"));
  EXPECT_EQ(LoadLibrary(u"TestModule.dll"), module);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(FreeLibrary(module));
}

TEST_F(ModuleTest, LibrariesLinkedByNameHaveHandlesToo) {
  HMODULE linked = TestLinkedLibrarySelf();
  ASSERT_NE(linked, nullptr);
  EXPECT_NE(linked, GetModuleHandle(nullptr));
  EXPECT_EQ(TestLinkedLibrarySelf(), linked) << "one handle, every time";
  static const int inProgram = 0;
  EXPECT_EQ(platform::ModuleFromAddress(&inProgram), GetModuleHandle(nullptr));

  WCHAR path[MAX_PATH];
  ASSERT_GT(GetModuleFileName(linked, path, MAX_PATH), 0u);
  std::u16string name(path);
  EXPECT_NE(name.find(u"TestLinkedLibrary"), std::u16string::npos) << platform::ToUtf8(name);

  WCHAR text[128];
  DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(u"seen")};
  ASSERT_GT(FormatMessage(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, linked, 0xA0040401u, 0, text,
                          128, reinterpret_cast<va_list*>(args)),
            0u)
      << "its message table answers through its handle";
  EXPECT_EQ(std::u16string(text), u"Linked library message seen.");
}

// The staged copy of a library the program was linked with is that library: one instance (its
// globals once), one handle, whatever name it is loaded by; and it stays when the name is freed.
TEST_F(ModuleTest, ACopyOfALinkedLibraryIsThatLibrary) {
  // The loader's own view of where the function's code lies.
  const SelfFunction linkedCode = &TestLinkedLibrarySelf;
  void* address = nullptr;
  static_assert(sizeof address == sizeof linkedCode);
  std::memcpy(&address, &linkedCode, sizeof address);
  Dl_info info{};
  ASSERT_NE(dladdr(address, &info), 0);
  std::error_code error;
  std::filesystem::copy_file(info.dli_fname, root.path() + "/Windows/LinkedCopy.dll", error);
  ASSERT_FALSE(error) << error.message();
  HMODULE copy = LoadLibrary(u"LinkedCopy.dll");
  ASSERT_NE(copy, nullptr) << GetLastError();
  EXPECT_EQ(copy, TestLinkedLibrarySelf());
  auto self = reinterpret_cast<SelfFunction>(GetProcAddress(copy, "TestLinkedLibrarySelf"));
  EXPECT_TRUE(self == linkedCode) << "the same code";
  EXPECT_TRUE(FreeLibrary(copy));
  EXPECT_EQ(TestLinkedLibrarySelf(), copy) << "the linked library stays";
}

TEST_F(ModuleTest, LoadErrors) {
  struct Case {
    const WCHAR* name;
    DWORD error;
  } cases[] = {
      {u"Missing.dll", ERROR_MOD_NOT_FOUND},
      {u"\\Windows\\..\\..\\Missing.dll", ERROR_ACCESS_DENIED},
      {u"", ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(LoadLibrary(c.name), nullptr) << platform::ToUtf8(c.name);
    EXPECT_EQ(GetLastError(), c.error) << platform::ToUtf8(c.name);
  }
}

TEST_F(ModuleTest, ModuleFileNameTruncates) {
  HMODULE module = LoadLibrary(u"TestModule.dll");
  ASSERT_NE(module, nullptr);
  WCHAR small[8];
  SetLastError(0);
  EXPECT_EQ(GetModuleFileName(module, small, 8), 8u);
  EXPECT_EQ(std::u16string(small), u"\\Window");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  FreeLibrary(module);
}

TEST_F(ModuleTest, VersionRecordsReadBack) {
  const WCHAR* file = u"\\Windows\\TestModule.dll";
  DWORD handle = 1;
  DWORD size = GetFileVersionInfoSize(file, &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfo(file, 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &length));
  EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00020005u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00010007u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValue(block.data(), u"\\VarFileInfo\\Translation",
                            reinterpret_cast<LPVOID*>(&translation), &length));
  ASSERT_EQ(length, 4u);
  WCHAR query[64];
  swprintf(query, 64, u"\\StringFileInfo\\%04x%04x\\ProductVersion", translation[0], translation[1]);
  WCHAR* text = nullptr;
  ASSERT_TRUE(VerQueryValue(block.data(), query, reinterpret_cast<LPVOID*>(&text), &length));
  EXPECT_EQ(std::u16string(text), u"2.5.1.7");
  EXPECT_EQ(length, 8u);

  struct {
    const WCHAR* name;
    const char16_t* value;
  } strings[] = {{u"FileDescription", u"Module for tests"},
                 {u"OriginalFilename", u"TestModule.dll"},
                 {u"ProductName", u"Tessivor"}};
  for (const auto& s : strings) {
    std::u16string path = std::u16string(u"\\StringFileInfo\\040904B0\\") + s.name;
    ASSERT_TRUE(VerQueryValue(block.data(), path.c_str(), reinterpret_cast<LPVOID*>(&text), &length));
    EXPECT_EQ(std::u16string(text), s.value);
  }
  EXPECT_FALSE(VerQueryValue(block.data(), u"\\StringFileInfo\\040904b0\\Nothing",
                             reinterpret_cast<LPVOID*>(&text), &length));
  EXPECT_FALSE(VerQueryValue(block.data(), u"\\StringFileInfo\\04070000\\ProductVersion",
                             reinterpret_cast<LPVOID*>(&text), &length));

  EXPECT_FALSE(GetFileVersionInfo(file, 0, size - 1, block.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(ModuleTest, VersionInfoOfFilesWithoutARecord) {
  HANDLE h = CreateFile(u"\\Temp\\plain.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written;
  WriteFile(h, "\x7F" "ELF but not really", 19, &written, nullptr);
  CloseHandle(h);
  struct Case {
    const WCHAR* file;
    DWORD error;
  } cases[] = {{u"\\Temp\\plain.txt", ERROR_BAD_EXE_FORMAT},
               {u"\\Temp\\absent.dll", ERROR_FILE_NOT_FOUND},
               {u"\\Nowhere\\x.dll", ERROR_PATH_NOT_FOUND}};
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSize(c.file, nullptr), 0u) << platform::ToUtf8(c.file);
    EXPECT_EQ(GetLastError(), c.error) << platform::ToUtf8(c.file);
  }
}

TEST(ImageTest, RefusesManifestsThatLeaveTheRoot) {
  platform::TemporaryRoot root;
  std::string manifest = root.path() + "/.platform-manifest.txt";
  FILE* f = std::fopen(manifest.c_str(), "w");
  std::fprintf(f, "%s|../outside.txt\n", manifest.c_str());
  std::fclose(f);
  std::string error;
  EXPECT_FALSE(platform::StageImage(manifest, &error));
  EXPECT_NE(error.find("leaves the root"), std::string::npos) << error;
}

// A staged file is its root's own: what a test does to it reaches neither the image's file, nor a
// root staged at the same time, nor one staged after it.
TEST(ImageTest, WhatARootDoesToAStagedFileStaysInIt) {
  std::string folder = (std::filesystem::temp_directory_path() / "tessivor-image-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  std::string source = folder + "/module.bin";
  std::string manifest = folder + "/manifest.txt";
  std::ofstream(source) << "original";
  std::ofstream(manifest) << source << "|Windows/Module.dll\n";
  auto read = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  auto writable = [](const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && (status.st_mode & S_IWUSR) != 0;
  };
  std::string error;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    platform::TemporaryRoot root;
    ASSERT_TRUE(platform::StageImage(manifest, &error)) << error;
    std::string staged = root.path() + "/Windows/Module.dll";
    EXPECT_EQ(read(staged), "original");
    EXPECT_TRUE(writable(staged));
    {
      platform::TemporaryRoot other;
      ASSERT_TRUE(platform::StageImage(manifest, &error)) << error;
      std::string theirs = other.path() + "/Windows/Module.dll";
      EXPECT_EQ(read(theirs), "original");
      // Round 0 changes the contents, round 1 only the mode (read-only).
      if (round == 0) std::ofstream(theirs, std::ios::app) << " changed";
      if (round == 1) ::chmod(theirs.c_str(), 0444);
      EXPECT_EQ(read(staged), "original");
      EXPECT_TRUE(writable(staged));
    }
    std::ofstream(staged, std::ios::app) << " too";
  }
  EXPECT_EQ(read(source), "original");
  EXPECT_TRUE(writable(source));
  std::filesystem::remove_all(folder);
}
