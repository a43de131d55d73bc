// A setup object as its parent would hold it: made in one of the three modes under a parent that
// records the modified notices, saved as the one group of a new file, and opened again.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/tests/SetupTestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/SetupFileFixture.h"
#include "Hxtiff.h"
#include "Platform/Com.h"

namespace setupobject_test {

using setup_test::RecordingParent;

inline constexpr char16_t kPath[] = u"\\User\\Setup.hxt";
inline constexpr char kHostPath[] = "User/Setup.hxt";

// The failure text's source path of a class.
inline std::string FailurePath(const char* className) {
  return std::string("Application\\HXTiff\\Setupmodel\\") + className;
}

class SetupObject : public setupfile_test::SetupFile {
 protected:
  // A group of `clsid` in `mode`, initialised as its parent would: defaults in memory mode.
  template <class Ptr>
  Ptr Make(const CLSID& clsid, const char16_t* name, E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY,
           HXTIFF_NODE_PTR node = nullptr) {
    Ptr object;
    EXPECT_EQ(object.CreateInstance(clsid), S_OK);
    IHXTGroupPtr group(object);
    EXPECT_EQ(group->InitGroup(mode == E_HXTIFF_MODE_MEMORY ? nullptr : file.GetInterfacePtr(), node, 0, &parent, mode,
                               E_HXTIFF_FILE_TYPE_UT, _bstr_t(name)),
              S_OK);
    EXPECT_EQ(object->CreateDefaultTree(), S_OK);
    if (mode == E_HXTIFF_MODE_MEMORY) {
      EXPECT_EQ(object->InitWithFileOrDefault(), S_OK);
    }
    return object;
  }

  // A save-mode group of `clsid` as the one group of a new file (left open).
  template <class Ptr>
  Ptr MakeSaving(const CLSID& clsid, USHORT tag, const char16_t* name) {
    return Make<Ptr>(clsid, name, E_HXTIFF_MODE_FILE_SAVE, Group(CreateWithSection(kPath), tag, name));
  }

  // Saves `source` as the one group of a new file, through a save-mode group that starts with its
  // default tree, as the document root does. Returns the sizes the source announced.
  template <class Ptr>
  ULONG Save(Ptr source, const CLSID& clsid, USHORT tag, const char16_t* name) {
    ULONG names = 0, values = 0, tables = 0;
    EXPECT_EQ(source->GetSize(&names, &values, &tables), S_OK);
    {
      Ptr destination = MakeSaving<Ptr>(clsid, tag, name);
      EXPECT_EQ(source->Transfert(destination), S_OK) << platform::ToUtf8(TakeErrorDescription());
    }
    EXPECT_EQ(file->Close(1), S_OK);
    return names + values + tables;
  }

  // The one group of the file at kPath, opened through a new file object.
  template <class Ptr>
  Ptr OpenGroup(const CLSID& clsid, const char16_t* name) {
    file = nullptr;
    EXPECT_EQ(file.CreateInstance(CLSID_File), S_OK);
    const HXTIFF_NODE_PTR group = ChildAt(SectionOf(Open(kPath)), 1);
    Ptr object;
    EXPECT_EQ(object.CreateInstance(clsid), S_OK);
    EXPECT_EQ(IHXTGroupPtr(object)->InitGroup(file, group, 0, &parent, E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT,
                                              _bstr_t(name)),
              S_OK);
    return object;
  }

  // The bytes every file of one group has around it: header, section name, section table.
  static constexpr ULONG kFileFrame = 40 + 36 + 32;

  RecordingParent parent;
};

}  // namespace setupobject_test
