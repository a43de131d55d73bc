// The browser window of the viewer: reads an HTML page of the instrument's file system, lays it
// out and draws it on the GDI, scrolls it with the keys, and keeps the pages it went through for
// going back and forward.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Mfc.h"

namespace pageviewer {
class PageDocument;
}

class CPageBrowser : public CWnd {
  DECLARE_DYNAMIC(CPageBrowser)

 public:
  // Pixels one arrow key scrolls.
  static constexpr int kLineStep = 20;

  CPageBrowser();
  ~CPageBrowser() override;

  // Loads and shows the page at the address (a file of the instrument, with or without a
  // "file://" prefix). False, with the page shown before left as it is, when it cannot be read.
  bool Navigate(const CString& address);
  bool GoBack();
  bool GoForward();
  CString GetLocationURL() const { return m_location; }
  // Called from the message loop after each completed navigation.
  void SetNavigateComplete(std::function<void(const CString&)> listener) { m_navigateComplete = std::move(listener); }
  // Offers a key message to the page: true when the page used it.
  bool TranslateAccelerator(const MSG* msg);
  int GetScrollTop() const { return m_scrollTop; }
  // Height of the laid-out page in pixels (0 without a page).
  int GetPageHeight() const;
  // Draws the page at the given width, its top at `top`, into any DC.
  void DrawPage(HDC dc, const RECT& area, int top) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static constexpr UINT kNavigated = WM_APP + 1;

  // A page made before is shown again without being made again while its file holds the same
  // text: making a report page is most of the time a navigation takes.
  struct MadePage {
    CString path;
    std::string html;
    std::shared_ptr<pageviewer::PageDocument> page;
  };
  static constexpr size_t kMadePages = 8;

  bool Load(const CString& address);
  void ScrollBy(int pixels);
  void Layout();

  std::shared_ptr<pageviewer::PageDocument> m_page;
  std::deque<MadePage> m_made;  // the most recently shown first
  CString m_location;
  std::vector<CString> m_history;
  size_t m_current = 0;
  int m_scrollTop = 0;
  std::function<void(const CString&)> m_navigateComplete;
};
