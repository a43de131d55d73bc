/*
 * Shows one HTML file at a time, read whole and turned into a PageDocument that is laid out to the
 * window's width. Navigate, GoBack and GoForward all go through Load and touch the history only
 * after it succeeded, so a page that cannot be read changes neither the picture nor the history.
 * Load keeps recently made documents for reuse and posts a message to the window itself, whose
 * handler calls the listener. Painting draws the current document shifted by the scroll position,
 * which ScrollBy keeps within the page.
 */
#include "Application/Control/Pageviewer/CPageBrowser.h"

#include <algorithm>

#include "Application/Control/Pageviewer/PageDocument.h"

namespace {

// Pages larger than this are refused: the viewer reads them whole.
constexpr size_t kPageLimit = 8u << 20;

// The file of an address; a place in the page ("#name") names no other file.
CString FilePath(const CString& address) {
  CString path = address;
  const int place = path.Find(u'#');
  if (place >= 0) path = path.Left(place);
  if (path.Left(7).CompareNoCase(u"file://") == 0) path = path.Mid(7);
  path.Replace(u'/', u'\\');
  return path;
}

CString FolderOf(const CString& path) {
  const int last = path.ReverseFind(u'\\');
  // The trailing backslash is kept, so a file name can be appended directly.
  return last < 0 ? CString() : path.Left(last + 1);
}

}  // namespace

IMPLEMENT_DYNAMIC(CPageBrowser, CWnd)

CPageBrowser::CPageBrowser() = default;

CPageBrowser::~CPageBrowser() {
  // The window goes here, while its last messages still reach this class's WindowProc; in the base
  // destructor the override is no longer in effect.
  if (m_hWnd) DestroyWindow();
}

bool CPageBrowser::Load(const CString& address) {
  const CString path = FilePath(address);
  std::string html;
  if (path.IsEmpty() || !pageviewer::ReadWholeFile(path, html, kPageLimit)) return false;
  auto made = std::find_if(m_made.begin(), m_made.end(),
                           [&](const MadePage& page) { return page.path.CompareNoCase(path) == 0; });
  if (made != m_made.end() && made->html == html && made->page->PicturesUnchanged()) {
    // The entry is moved out before the erase, which destroys the element and invalidates the
    // iterator.
    MadePage again = std::move(*made);
    m_made.erase(made);
    m_made.push_front(std::move(again));
  } else {
    // A page or picture that changed is made again: what is shown is always the files'.
    if (made != m_made.end()) m_made.erase(made);
    auto page = std::make_shared<pageviewer::PageDocument>(html, FolderOf(path));
    // The text is moved only after the document was made from it on the line before.
    m_made.push_front(MadePage{path, std::move(html), std::move(page)});
    // A ninth page pushes out the one shown longest ago; the page about to be shown is at the
    // front and stays.
    if (m_made.size() > kMadePages) m_made.pop_back();
  }
  m_page = m_made.front().page;
  m_location = address;
  m_scrollTop = 0;
  Layout();
  if (m_hWnd) {
    Invalidate(FALSE);
    // Completion is told from the message loop, after the caller of the navigation is done.
    PostMessage(kNavigated, 0, 0);
  }
  return true;
}

bool CPageBrowser::Navigate(const CString& address) {
  if (!Load(address)) return false;
  // A new page drops what lay ahead: with A, B, C and B current, going to D cuts the list to A, B
  // and then appends D.
  if (!m_history.empty()) m_history.resize(m_current + 1);
  m_history.push_back(address);
  m_current = m_history.size() - 1;
  return true;
}

bool CPageBrowser::GoBack() {
  if (m_history.empty() || m_current == 0) return false;
  if (!Load(m_history[m_current - 1])) return false;
  --m_current;
  return true;
}

bool CPageBrowser::GoForward() {
  if (m_current + 1 >= m_history.size()) return false;
  if (!Load(m_history[m_current + 1])) return false;
  ++m_current;
  return true;
}

int CPageBrowser::GetPageHeight() const { return m_page ? m_page->Height() : 0; }

void CPageBrowser::Layout() {
  // Without a window there is no width to lay out for; WM_SIZE comes back here once there is one.
  if (!m_page || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  m_page->Layout(std::max(1, client.Width()));
}

void CPageBrowser::DrawPage(HDC dc, const RECT& area, int top) const {
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &area, white);
  DeleteObject(white);
  // The page's origin moves up by the scroll position: with top at 40 and an area starting at 0 it
  // is drawn from -40.
  if (m_page) m_page->Draw(dc, area.left, area.top - top, area);
}

void CPageBrowser::ScrollBy(int pixels) {
  CRect client;
  GetClientRect(&client);
  // A page of 1000 pixels in a window of 400 scrolls to 600 at most; a page shorter than the
  // window stays at 0.
  const int bottom = std::max(0, GetPageHeight() - client.Height());
  const int top = std::clamp(m_scrollTop + pixels, 0, bottom);
  if (top == m_scrollTop) return;
  m_scrollTop = top;
  Invalidate(FALSE);
}

bool CPageBrowser::TranslateAccelerator(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return false;
  CRect client;
  GetClientRect(&client);
  switch (msg->wParam) {
    case VK_UP: ScrollBy(-kLineStep); return true;
    case VK_DOWN: ScrollBy(kLineStep); return true;
    case VK_PRIOR: ScrollBy(-client.Height()); return true;
    case VK_NEXT: ScrollBy(client.Height()); return true;
    // The whole page height is more than enough in either direction; ScrollBy cuts it to the end
    // of the range.
    case VK_HOME: ScrollBy(-GetPageHeight()); return true;
    case VK_END: ScrollBy(GetPageHeight()); return true;
    default: return false;
  }
}

LRESULT CPageBrowser::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // DrawPage fills the background itself, so erasing first would only flicker.
      return TRUE;
    case kNavigated:
      if (m_navigateComplete) m_navigateComplete(m_location);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      CRect client;
      GetClientRect(&client);
      DrawPage(dc, client, m_scrollTop);
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    case WM_SIZE:
      Layout();
      // A new width can change the page's height, and a move by nothing pulls the old position
      // back into the new range.
      ScrollBy(0);
      break;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      MSG msg{m_hWnd, message, wParam, lParam, 0, {}};
      if (TranslateAccelerator(&msg)) return 0;
      break;
    }
    case WM_KILLFOCUS:
      // The holder shows whether the keyboard left both of them.
      if (CWnd* holder = GetParent(); holder && reinterpret_cast<HWND>(wParam) != holder->m_hWnd) {
        holder->SendMessage(WM_KILLFOCUS, wParam, 0);
      }
      break;
    case WM_KEYUP:
      // Keys the page does not use belong to the control that holds the browser.
      if (CWnd* holder = GetParent()) return holder->SendMessage(message, wParam, lParam);
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
