// The steps the tests of the setup objects share: a group made as its parent makes it, saved as
// the one group of a file, opened again and rebuilt; and a parent that records what its children
// send up.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/SetupTestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/SetupFileFixture.h"
#include "Hxtiff.h"

namespace objecttree_test {

using setup_test::LastDescription;

constexpr char16_t kPath[] = u"\\User\\Setup.hxt";
constexpr char kHostPath[] = "User/Setup.hxt";

// A group above the tested ones: records the modified notices and answers its own parent.
class Parent : public setup_test::RecordingParent {
 public:
  STDMETHODIMP GetParent(IHXTGroup** parent) override {
    *parent = above;
    if (!above) return E_POINTER;
    above->AddRef();
    return S_OK;
  }

  IHXTGroup* above = nullptr;
};

class ObjectTree : public setupfile_test::SetupFile {
 protected:
  // A group of `clsid` in `mode`, initialised as its parent would: defaults in memory mode.
  template <class Ptr>
  Ptr Make(const CLSID& clsid, const char16_t* name, E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY,
           HXTIFF_NODE_PTR node = nullptr, E_HXTIFF_FILE_TYPE fileType = E_HXTIFF_FILE_TYPE_UT) {
    Ptr object = Bare<Ptr>(clsid, name, mode, node, fileType);
    EXPECT_EQ(object->CreateDefaultTree(), S_OK);
    if (mode == E_HXTIFF_MODE_MEMORY) {
      EXPECT_EQ(object->InitWithFileOrDefault(), S_OK);
    }
    return object;
  }
  // The same group without its default tree and values.
  template <class Ptr>
  Ptr Bare(const CLSID& clsid, const char16_t* name, E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY,
           HXTIFF_NODE_PTR node = nullptr, E_HXTIFF_FILE_TYPE fileType = E_HXTIFF_FILE_TYPE_UT) {
    Ptr object;
    EXPECT_EQ(object.CreateInstance(clsid), S_OK);
    IHXTGroupPtr group(object);
    EXPECT_EQ(group->InitGroup(mode == E_HXTIFF_MODE_MEMORY ? nullptr : file.GetInterfacePtr(), node, 0, &parent, mode,
                               fileType, _bstr_t(name)),
              S_OK);
    return object;
  }

  // Saves `source` as the one group of a new file, through a save-mode group that starts with its
  // default tree, as the document root does. Returns the sizes the source announced.
  template <class Ptr>
  ULONG Save(Ptr source, const CLSID& clsid, USHORT tag, const char16_t* name) {
    ULONG names = 0, values = 0, tables = 0;
    EXPECT_EQ(source->GetSize(&names, &values, &tables), S_OK);
    HXTIFF_NODE_PTR group = Group(CreateWithSection(kPath), tag, name);
    {
      Ptr destination = Make<Ptr>(clsid, name, E_HXTIFF_MODE_FILE_SAVE, group);
      EXPECT_EQ(source->Transfert(destination), S_OK) << platform::ToUtf8(LastDescription());
    }
    EXPECT_EQ(file->Close(1), S_OK);
    return names + values + tables;
  }

  // The one group of the file at kPath, opened through a new file object and rebuilt as the
  // document root rebuilds its tree.
  template <class Ptr>
  Ptr Reopen(const CLSID& clsid, const char16_t* name) {
    file = nullptr;
    EXPECT_EQ(file.CreateInstance(CLSID_File), S_OK);
    const HXTIFF_NODE_PTR group = ChildAt(SectionOf(Open(kPath)), 1);
    Ptr object;
    EXPECT_EQ(object.CreateInstance(clsid), S_OK);
    EXPECT_EQ(IHXTGroupPtr(object)->InitGroup(file, group, 0, &parent, E_HXTIFF_MODE_FILE_OPEN,
                                              E_HXTIFF_FILE_TYPE_UT, _bstr_t(name)),
              S_OK);
    IHXTIFFProcessPtr refresh;
    EXPECT_EQ(refresh.CreateInstance(CLSID_HXTIFFProcess), S_OK);
    EXPECT_EQ(refresh->put_eProcessToDo(eProcessRefresh), S_OK);
    EXPECT_EQ(IProcessObjectPtr(object)->Process(refresh), S_OK);
    return object;
  }

  // The bytes every file of one group has around it: header, section name, section table.
  static constexpr ULONG kFileFrame = 40 + 36 + 32;

  Parent parent;
};

}  // namespace objecttree_test
