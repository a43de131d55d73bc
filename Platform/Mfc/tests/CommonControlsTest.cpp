// The wrappers of the common controls on the real controls: list view columns, items, sub-items,
// selection walked by position, owner drawing reaching DrawItem; progress bar range and
// position; image lists.
#include "Platform/Mfc/tests/WndTestSupport.h"

namespace {

using mfctest::CreateTopLevel;

class CommonControlsTest : public mfctest::WndTest {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateTopLevel(parent, RECT{0, 0, 400, 300})); }
  CWnd parent;
};

TEST_F(CommonControlsTest, AListHoldsItemsSubItemsAndSelection) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 5));
  EXPECT_EQ(list.InsertColumn(0, u"Name", LVCFMT_LEFT, 100), 0);
  EXPECT_EQ(list.InsertColumn(1, u"Value", LVCFMT_LEFT, 80), 1);
  EXPECT_EQ(list.GetColumnWidth(1), 80);
  for (int i = 0; i < 3; ++i) {
    CString name;
    name.Format(u"item %d", i);
    EXPECT_EQ(list.InsertItem(i, name.GetString()), i);
    EXPECT_TRUE(list.SetItemText(i, 1, u"v"));
    EXPECT_TRUE(list.SetItemData(i, 100 + i));
  }
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetItemText(1, 0), CString(u"item 1"));
  EXPECT_EQ(list.GetItemText(2, 1), CString(u"v"));
  EXPECT_EQ(list.GetItemData(2), 102u);

  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(list.GetSelectedCount(), 2u);
  std::vector<int> selected;
  for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;) selected.push_back(list.GetNextSelectedItem(pos));
  EXPECT_EQ(selected, (std::vector<int>{0, 2}));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
  EXPECT_EQ(list.GetItemState(2, LVIS_FOCUSED), static_cast<UINT>(LVIS_FOCUSED));

  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ(list.GetItemText(0, 0), CString(u"item 1"));
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
}

class CDrawnList : public CListCtrl {
 public:
  std::vector<UINT> drawn;
  void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(dis->itemID); }
};

TEST_F(CommonControlsTest, AnOwnerDrawnListDrawsItsRowsInDrawItem) {
  CDrawnList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 300, 200), &parent, 6));
  list.InsertColumn(0, u"Name", LVCFMT_LEFT, 100);
  list.InsertItem(0, u"a");
  list.InsertItem(1, u"b");
  parent.UpdateWindow();
  list.UpdateWindow();
  EXPECT_EQ(list.drawn, (std::vector<UINT>{0, 1}));
}

TEST_F(CommonControlsTest, AProgressBarKeepsItsRangeAndPosition) {
  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(0, 0, 200, 20), &parent, 7));
  progress.SetRange32(10, 50);
  int lower = 0, upper = 0;
  progress.GetRange(lower, upper);
  EXPECT_EQ(lower, 10);
  EXPECT_EQ(upper, 50);
  progress.SetPos(20);
  EXPECT_EQ(progress.GetPos(), 20);
  progress.SetStep(5);
  EXPECT_EQ(progress.StepIt(), 20) << "StepIt answers the previous position";
  EXPECT_EQ(progress.OffsetPos(100), 25);
  EXPECT_EQ(progress.GetPos(), 50) << "kept in the range";
}

TEST_F(CommonControlsTest, AnImageListOwnsItsHandle) {
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2));
  CClientDC screen(nullptr);
  CBitmap strip;
  ASSERT_TRUE(strip.CreateCompatibleBitmap(&screen, 32, 16));
  EXPECT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(images.GetImageCount(), 2);
  EXPECT_EQ(CImageList::FromHandle(images.m_hImageList), &images);

  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_SHAREIMAGELISTS, CRect(0, 0, 300, 200), &parent, 8));
  EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
  EXPECT_EQ(list.GetImageList(LVSIL_SMALL), &images);
}

TEST_F(CommonControlsTest, ScrollBarsOfControlsAndOfWindows) {
  CScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_HORZ, CRect(0, 0, 200, 16), &parent, 9));
  bar.SetScrollRange(0, 100);
  bar.SetScrollPos(40);
  EXPECT_EQ(bar.GetScrollPos(), 40);
  int low = -1, high = -1;
  bar.GetScrollRange(&low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 100);
  SCROLLINFO info{};
  info.fMask = SIF_PAGE | SIF_RANGE;
  info.nMin = 0;
  info.nMax = 100;
  info.nPage = 11;
  bar.SetScrollInfo(&info);
  EXPECT_EQ(bar.GetScrollLimit(), 90);

  CWnd scrolled;
  ASSERT_TRUE(scrolled.Create(nullptr, u"", WS_VISIBLE | WS_VSCROLL, CRect(0, 20, 100, 120), &parent, 10));
  scrolled.SetScrollRange(SB_VERT, 0, 50);
  scrolled.SetScrollPos(SB_VERT, 25);
  EXPECT_EQ(scrolled.GetScrollPos(SB_VERT), 25);
}

}  // namespace
