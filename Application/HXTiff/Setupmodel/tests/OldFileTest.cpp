// The writer of older files the conversion tests rely on: what it writes is what opens.
#include "Application/HXTiff/Setupmodel/tests/OldFileFixture.h"

namespace {

using oldfile_test::OldFile;

// Writes a file of an older version, changes one old member in it, closes it, opens it again and
// expects the same value. One test goes through the group's own setter, the other replaces the raw
// item through the file object. Both pass the written version as the limit, so no conversion step
// touches the value under test.
TEST_F(OldFile, AnOldFileKeepsItsVersionAndItsOldMembers) {
  constexpr ULONG kOld = 0x0D;
  IHXTIFF50Ptr saved = Write(kOld, E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(saved);
  IGroupUTPtr group = saved->GetSetupGroupValue()->GetGroupUTValue(0);
  ASSERT_EQ(group->SetThicknessIndex_UseOnlyToConvert(eThicknessMode_B_Edge_Minus_A_Peak_UseOnlyToConvert), S_OK);
  group = nullptr;
  Close(saved);
  // A limit at the file's own version runs no step: the file's content comes through as written.
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_UT, kOld);
  ASSERT_TRUE(converted);
  EXPECT_EQ(opened->GetFileVersionValue(), kOld);
  EXPECT_EQ(converted->GetSetupGroupValue()->GetGroupUTValue(0)->GetThicknessIndex_UseOnlyToConvertValue(),
            eThicknessMode_B_Edge_Minus_A_Peak_UseOnlyToConvert);
}

TEST_F(OldFile, RawItemsWrittenThroughTheFileOpen) {
  IHXTIFF50Ptr saved = Write(0x40, E_HXTIFF_FILE_TYPE_UT);
  ASSERT_TRUE(saved);
  IGroupUTPtr group = saved->GetSetupGroupValue()->GetGroupUTValue(0);
  IHXTGroupPtr node(group);
  HXTIFF_NODE_PTR handle = nullptr;
  ASSERT_EQ(node->GethGroup(&handle), S_OK);
  // A borrowed pointer: FileOf has already released its reference, so it is valid only while
  // `saved` keeps the file alive.
  IFile* file = FileOf(saved);
  ASSERT_TRUE(file);
  ULONG index = eThicknessMode_I_Peak_UseOnlyToConvert;
  ASSERT_EQ(file->ReplaceItemValue(handle, GroupUT_THICKNESS_INDEX, hxt_TYPE_ULONG, sizeof index, 1,
                                   reinterpret_cast<BYTE*>(&index)),
            S_OK);
  // Both references into the tree are dropped before the file is closed, as in the test above.
  node = nullptr;
  group = nullptr;
  Close(saved);
  IHXTIFF50Ptr converted = OpenConverted(E_HXTIFF_FILE_TYPE_UT, 0x40);
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->GetSetupGroupValue()->GetGroupUTValue(0)->GetThicknessIndex_UseOnlyToConvertValue(),
            eThicknessMode_I_Peak_UseOnlyToConvert);
}

}  // namespace
