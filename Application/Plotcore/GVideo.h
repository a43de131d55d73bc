// A video window: a framed area, with its own title, through which the video overlay is seen
// (its window colour is the overlay's colour key); its layout lies over the inner rectangle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Application/Plotcore/GWndObject.h"

class CDIBSectionLite;
class CGTitle;
class CGxLayout;

class CGVideo : public CGWndObject {
 public:
  static constexpr UINT kTitleId = 20000;
  static constexpr long kTitleHeight = 20;

  CGVideo();
  ~CGVideo() override;

  using CGWndObject::Create;
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  PLOTCORE_STATUS SizeChanged() override;
  virtual PLOTCORE_STATUS SetName(const std::u16string& name);
  virtual PLOTCORE_STATUS ShowTitle(bool show);
  // Fills the pixels of `image` that show the colour key under the inner rectangle with the
  // video; `place` is where the window lies in the image.
  virtual PLOTCORE_STATUS GetScreenShot(CDIBSectionLite* image, const RECT& place);
  virtual PLOTCORE_STATUS SetColorScheme(int32_t set, uint8_t index);
  virtual PLOTCORE_STATUS FormatTitle();

  const std::u16string& GetName() const { return m_name; }
  CGTitle* GetTitlePtr();
  CGxLayout* GetLayout() const { return m_layout.get(); }
  PLOTCORE_STATUS SetDataZoneBackgroundColor(COLORREF color);
  COLORREF GetDataZoneBackgroundColor();
  PLOTCORE_STATUS SetBorderColor(COLORREF color);
  COLORREF GetBorderColor();
  RECT GetInnerRect() const { return m_inner; }
  RECT GetDataRect() const { return m_data; }
  RECT GetOverlayRect() const { return m_overlay; }
  void SetOverlayRect(const RECT& rect) { m_overlay = rect; }

 protected:
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;
  PLOTCORE_STATUS DrawBkgnd(CDrawingInterface& drawing) override;
  virtual PLOTCORE_STATUS RecalcObjPos();

 private:
  bool m_notCreated = true;
  std::unique_ptr<CGTitle> m_title;
  bool m_showTitle = true;
  std::u16string m_name;
  RECT m_inner{0, 0, 0, 0};
  int16_t m_innerWidth = 0;
  int16_t m_innerHeight = 0;
  RECT m_data{0, 0, 0, 0};
  std::unique_ptr<CGxLayout> m_layout;
  RECT m_overlay{0, 0, 0, 0};
  unsigned long m_borderPen = 0xFFFFFFFF;
  unsigned long m_dataBrush = 0xFFFFFFFF;
  int32_t m_schemeSet = 1;
  uint8_t m_schemeIndex = 0;
};
