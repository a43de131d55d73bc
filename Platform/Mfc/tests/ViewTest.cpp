// CView: it paints what OnDraw draws, and the object goes with its window.
#include "Platform/Mfc/tests/WndTestSupport.h"

namespace {

class CFilledView : public CView {
 public:
  explicit CFilledView(bool* gone) : m_gone(gone) {}
  ~CFilledView() override { *m_gone = true; }
  int draws = 0;

 protected:
  void OnDraw(CDC* dc) override {
    ++draws;
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(0, 0, 255));
  }

 private:
  bool* m_gone;
};

using ViewTest = mfctest::WndTest;

TEST_F(ViewTest, PaintsThroughOnDrawAndIsFreedWithItsWindow) {
  bool gone = false;
  auto* view = new CFilledView(&gone);
  ASSERT_TRUE(mfctest::CreateTopLevel(*view, RECT{10, 10, 60, 40}));
  m_driver.PumpUntilIdle();
  EXPECT_GE(view->draws, 1);
  EXPECT_EQ(ScreenPixel(20, 20), RGB(0, 0, 255));
  EXPECT_EQ(ScreenPixel(70, 20), RGB(0, 0, 0)) << "nothing outside the view";
  EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CView)));
  view->DestroyWindow();
  EXPECT_TRUE(gone) << "the framework deletes a view when its window is destroyed";
}

}  // namespace
