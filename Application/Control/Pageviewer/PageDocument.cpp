/*
 * Turns HTML text into a page that can be laid out at a width and painted on a device context,
 * with litehtml doing the parsing and layout. The constructor passes the text through BoundedPage
 * and builds the document; while parsing, rendering and drawing, the library calls back into
 * GdiContainer for fonts, text widths, pictures and its own table and cell elements. Layout has to
 * run before Height and Draw, which work from its result. The document uses its container until it
 * is destroyed, so the container must outlive it. Pictures are kept by address with a file stamp,
 * so a caller can ask whether a kept page still matches its files.
 */
#include "Application/Control/Pageviewer/PageDocument.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include <litehtml/litehtml.h>
// The element classes need the library's types first.
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>

#include "Application/Control/Pageviewer/PageBounds.h"
#include "Platform/Controls/Resources.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Text.h"

// The board's INT32 is already declared: the library must not declare its own.
#ifndef XMD_H
#define XMD_H
#endif
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace pageviewer {

namespace {

// Larger images are refused rather than decoded: a page is outside input.
constexpr size_t kImageFileLimit = 16u << 20;
// This comes to 16,777,216 pixels. At the limit a JPEG takes 48 MB as RGB rows and 64 MB as 32-bit
// pixels, both held at once while BitmapFromRows runs.
constexpr long kImagePixelLimit = 4096L * 4096L;

// The layout every element starts from before the page's own styles.
const char kMasterCss[] = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre { display: block; }
head, style, script, title, link, meta { display: none; }
html { background-color: #FFFFFF; color: #000000; }
body { margin: 8px; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold; }
h4, p, blockquote, ul, fieldset, form, ol, dl, dir, menu { margin: 1.12em 0; }
h5 { font-size: .83em; margin: 1.5em 0; font-weight: bold; }
h6 { font-size: .75em; margin: 1.67em 0; font-weight: bold; }
h4 { font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
pre, tt, code, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
big { font-size: 1.17em; }
small, sub, sup { font-size: .83em; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
center { text-align: center; }
br { display: block; }
hr { border: 1px inset; margin: 0.5em auto; }
ol, ul, dir, menu, dd { margin-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
a { color: #0000CC; text-decoration: underline; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
)";

// The alpha part is dropped, so a caller that must leave transparent colours unpainted has to test
// alpha itself, as draw_background does.
COLORREF ToColorref(const litehtml::web_color& color) { return RGB(color.red, color.green, color.blue); }

// The old table attributes, as browsers turn them into styles: below the page's own style sheets
// and a style attribute, above the master sheet. The number a value starts with counts; a value
// without one gives no style, except that a border attribute without one draws 1 pixel.
constexpr int kNoNumber = -1;
// The cap also keeps the digit loop within int: the largest step is 10000 * 10 + 9 = 100009 before
// it is cut back.
constexpr int kMaxAttributePixels = 10000;

// Reads " +12px" as 12 and "50%" as 50, while "-3", "auto" and a missing attribute give kNoNumber.
// Zero is a real answer, so callers compare with kNoNumber and not with 0.
int AttributePixels(const char* value) {
  if (!value) return kNoNumber;
  while (*value == ' ' || *value == '\t' || *value == '\n' || *value == '\r' || *value == '\f') ++value;
  if (*value == '+') ++value;
  if (*value < '0' || *value > '9') return kNoNumber;
  int pixels = 0;
  // The cut is made after each digit: "99999" passes 9999, then becomes 10000, and further digits
  // leave it there.
  for (; *value >= '0' && *value <= '9'; ++value) pixels = std::min(pixels * 10 + (*value - '0'), kMaxAttributePixels);
  return pixels;
}

// The library takes properties as style text, where a length other than zero needs its unit.
std::string Px(int pixels) { return std::to_string(pixels) + "px"; }

// The far edge of a box: the library's boxes of a huge page may reach past the int range.
int Edge(int start, long long length) {
  // The sum is made in long long, so it cannot overflow before it is cut to the int range. A
  // negative length is allowed: draw_borders uses one to step back from the right and bottom
  // edges.
  const long long edge = start + length;
  return static_cast<int>(std::clamp<long long>(edge, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The border a table's BORDER attribute asks for; kNoNumber without the attribute.
int TableBorder(const litehtml::element& table) {
  const char* border = table.get_attr("border");
  if (!border) return kNoNumber;
  const int pixels = AttributePixels(border);
  // So border="" and border="yes" give 1, while border="0" stays 0 and is told apart from a
  // missing attribute.
  return pixels == kNoNumber ? 1 : pixels;
}

// The library reads CELLSPACING and BORDER as style text, so that a value it cannot read turns the
// spacing off: the table's attributes are read here, all of them, and the style attribute after.
class TableElement : public litehtml::el_table {
 public:
  using litehtml::el_table::el_table;
  // Properties added later replace earlier ones of the same name, so the order sets the priority.
  // The last call goes to html_tag and passes over el_table, whose own reading of spacing and
  // border would undo the values set here; html_tag then adds the style attribute on top.
  void parse_attributes() override {
    if (const char* width = get_attr("width")) m_style.add_property("width", width, nullptr, false, this);
    if (const char* align = get_attr("align")) {
      const std::string side = Lower(align);
      // An automatic left margin alone pushes the table to the right; automatic margins on both
      // sides centre it. Other values, "left" included, add nothing.
      if (side == "center" || side == "right") m_style.add_property("margin-left", "auto", nullptr, false, this);
      if (side == "center") m_style.add_property("margin-right", "auto", nullptr, false, this);
    }
    if (const char* colour = get_attr("bgcolor")) m_style.add_property("background-color", colour, nullptr, false, this);
    const int border = TableBorder(*this);
    if (border != kNoNumber) {
      m_style.add_property("border-width", Px(border).c_str(), nullptr, false, this);
      m_style.add_property("border-style", "outset", nullptr, false, this);
      m_style.add_property("border-color", "gray", nullptr, false, this);
    }
    const int spacing = AttributePixels(get_attr("cellspacing"));
    if (spacing != kNoNumber) m_style.add_property("border-spacing", Px(spacing).c_str(), nullptr, false, this);
    litehtml::html_tag::parse_attributes();
  }

 private:
  static std::string Lower(std::string text) {
    // tolower is defined only for unsigned char values and EOF, so a byte of a UTF-8 sequence must
    // not reach it as a negative char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
};

// A cell takes its padding and its border from the table it belongs to: the nearest one.
class CellElement : public litehtml::el_td {
 public:
  using litehtml::el_td::el_td;
  // The search climbs from the parent and stops at the first table, so a cell of an inner table
  // does not pick up the outer table's attributes. A cell outside any table gets only its own
  // attributes.
  void parse_attributes() override {
    litehtml::element::ptr table = parent();
    while (table && std::strcmp(table->get_tagName(), "table") != 0) table = table->parent();
    if (table) {
      const int padding = AttributePixels(table->get_attr("cellpadding"));
      if (padding != kNoNumber) m_style.add_property("padding", Px(padding).c_str(), nullptr, false, this);
      const int border = TableBorder(*table);
      // The table's number decides only whether cells have a border, not how wide it is:
      // border="5" draws 5 pixels around the table and 1 around each cell, and border="0" draws
      // none.
      if (border != kNoNumber && border != 0) {
        m_style.add_property("border-width", "1px", nullptr, false, this);
        m_style.add_property("border-style", "inset", nullptr, false, this);
        m_style.add_property("border-color", "gray", nullptr, false, this);
      }
    }
    // The cell's own attributes come last, so a style attribute on the cell overrides the padding
    // and border taken from the table.
    litehtml::el_td::parse_attributes();
  }
};

// The library hands over UTF-8 and the platform's text calls take UTF-16. Null is treated as empty
// text.
CString Widen(const char* text) {
  const std::u16string wide = platform::FromUtf8(text ? text : "");
  return CString(wide.c_str());
}

// An entry may hold no bitmap: a file that is missing or cannot be decoded is remembered too, with
// size 0 by 0. The container owns the bitmap and deletes it in its destructor.
struct Image {
  HBITMAP bitmap = nullptr;
  int width = 0;
  int height = 0;
  std::string stamp;  // the file's size and time of writing when it was read
};

// Size and time of the last write of a file, empty when there is none: a picture rewritten under
// the same name has another.
std::string FileStamp(const CString& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesEx(path, GetFileExInfoStandard, &data)) return {};
  const DWORD words[4] = {data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime.dwHighDateTime,
                          data.ftLastWriteTime.dwLowDateTime};
  // The stamp is 16 raw bytes that may include zeros, so the string is built with an explicit
  // length and has to be compared as a whole, never as C text.
  return std::string(reinterpret_cast<const char*>(words), sizeof(words));
}

// The library knows only the address of pub. It must stay the first member, because JpegFailed
// casts that address back to the whole structure to find the jump buffer.
struct JpegErrors {
  jpeg_error_mgr pub;
  jmp_buf back;
};

// libjpeg requires that error_exit does not return, and its default handler ends the program. The
// jump goes back to the setjmp in DecodeJpegRows instead.
void JpegFailed(j_common_ptr info) { longjmp(reinterpret_cast<JpegErrors*>(info->err)->back, 1); }

// Turns three bytes per pixel into one 32-bit value with blue lowest: red 0x11, green 0x22, blue
// 0x33 become 0x00112233. The rows must hold width * height * 3 bytes, and the caller owns the
// bitmap returned.
HBITMAP BitmapFromRows(int width, int height, const std::vector<BYTE>& rgb) {
  std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = DWORD{rgb[i * 3 + 2]} | DWORD{rgb[i * 3 + 1]} << 8 | DWORD{rgb[i * 3]} << 16;
  }
  return CreateBitmap(width, height, 1, 32, pixels.data());
}

// The rows of a JPEG as RGB; false for a damaged or oversized file. The rows belong to the
// caller: what the recovery point skips over must not own memory.
bool DecodeJpegRows(const std::string& data, std::vector<BYTE>& rgb, int& width, int& height) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = JpegFailed;
  // This point is set before jpeg_create_decompress so that a failure in any later library call
  // lands here. The structure was zeroed above, so destroying it is valid even when creation did
  // not finish.
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  // The size is known from the header alone, so an oversized picture is refused before memory for
  // its rows is taken.
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      static_cast<long>(info.image_width) * static_cast<long>(info.image_height) > kImagePixelLimit) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Reading the header sets a default output colour space, so this must come after it and before
  // decompression starts. Grey pictures are widened to three channels; a colour space the library
  // cannot convert to RGB goes through the error handler and gives false.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  // The library advances output_scanline with each row it delivers, which both moves the target
  // row and ends the loop.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb.data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(width) * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// The row vector lives in this frame, outside the one that longjmp returns to, so it is destroyed
// normally after a failed decode as well.
HBITMAP DecodeJpeg(const std::string& data) {
  std::vector<BYTE> rgb;
  int width = 0;
  int height = 0;
  return DecodeJpegRows(data, rgb, width, height) ? BitmapFromRows(width, height, rgb) : nullptr;
}

}  // namespace

// The size is checked against the limit before memory is taken. An empty file succeeds with empty
// data, and a short read counts as failure. After false the contents of data must not be used:
// they may be untouched, zeros or a partial read.
bool ReadWholeFile(const CString& path, std::string& data, size_t limit) {
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  bool ok = size != INVALID_FILE_SIZE && size <= limit;
  if (ok) {
    data.assign(size, '\0');
    DWORD read = 0;
    ok = size == 0 || (ReadFile(file, data.data(), size, &read, nullptr) && read == size);
  }
  CloseHandle(file);
  return ok;
}

// This is the library's only way to the platform. It owns the measuring device context and the
// pictures, hence the deleted copy operations; fonts are created here on request and live until
// the library hands them back through delete_font.
class GdiContainer : public litehtml::document_container {
 public:
  // Text has to be measured during parsing and layout, when no target device context is at hand,
  // so a memory context compatible with the screen is kept for it.
  explicit GdiContainer(const CString& folder) : m_folder(folder), m_measure(CreateCompatibleDC(nullptr)) {}
  ~GdiContainer() {
    for (auto& [name, image] : m_images) {
      if (image.bitmap) DeleteObject(image.bitmap);
    }
    DeleteDC(m_measure);
  }
  GdiContainer(const GdiContainer&) = delete;
  GdiContainer& operator=(const GdiContainer&) = delete;

  // Must be called before the document is rendered: get_client_rect and get_media_features report
  // this width to the library.
  void SetWidth(int width) { m_width = width; }

  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override {
    LOGFONT font{};
    // A negative height asks for the character height without internal leading, which is what a
    // CSS font size means; a positive one would be the cell height and give smaller letters.
    font.lfHeight = -size;
    font.lfWeight = weight;
    font.lfItalic = italic == litehtml::fontStyleItalic;
    font.lfUnderline = (decoration & litehtml::font_decoration_underline) != 0;
    font.lfStrikeOut = (decoration & litehtml::font_decoration_linethrough) != 0;
    const CString face = FirstFace(faceName);
    // At most LF_FACESIZE - 1 characters are copied. The structure was zeroed, so even a name cut
    // at that length stays terminated.
    std::char_traits<char16_t>::copy(font.lfFaceName, static_cast<LPCWSTR>(face),
                                     std::min<size_t>(face.GetLength(), LF_FACESIZE - 1));
    HFONT handle = CreateFontIndirect(&font);
    if (fm && handle) {
      HGDIOBJ old = SelectObject(m_measure, handle);
      TEXTMETRIC metrics{};
      GetTextMetrics(m_measure, &metrics);
      SIZE x{};
      GetTextExtentPoint32(m_measure, u"x", 1, &x);
      // The font is taken out of the measuring context at once: GDI does not delete a font that is
      // still selected, and delete_font may come at any time later.
      SelectObject(m_measure, old);
      fm->ascent = metrics.tmAscent;
      fm->descent = metrics.tmDescent;
      fm->height = metrics.tmHeight;
      // The x-height is taken as half the ascent: an ascent of 13 gives 6.
      fm->x_height = metrics.tmAscent / 2;
      // Spaces are drawn only for underlined or struck-out text, where leaving them out would
      // break the line between words.
      fm->draw_spaces = font.lfUnderline || font.lfStrikeOut;
    }
    return reinterpret_cast<litehtml::uint_ptr>(handle);
  }
  void delete_font(litehtml::uint_ptr hFont) override { DeleteObject(reinterpret_cast<HFONT>(hFont)); }
  // The width comes from the same font handle and the same UTF-8 conversion that draw_text uses,
  // so the room reserved in layout fits the text painted later.
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override {
    const CString wide = Widen(text);
    HGDIOBJ old = SelectObject(m_measure, reinterpret_cast<HFONT>(hFont));
    SIZE size{};
    GetTextExtentPoint32(m_measure, wide, wide.GetLength(), &size);
    SelectObject(m_measure, old);
    return size.cx;
  }
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                 litehtml::web_color color, const litehtml::position& pos) override {
    HDC dc = reinterpret_cast<HDC>(hdc);
    const CString wide = Widen(text);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(hFont));
    // Transparent mode keeps the backgrounds painted earlier visible behind the letters. Mode,
    // colour and font are put back because the device context belongs to the caller.
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF before = SetTextColor(dc, ToColorref(color));
    TextOut(dc, pos.x, pos.y, wide, wide.GetLength());
    SetTextColor(dc, before);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
  }
  // At 96 pixels per inch 12 points are 16 pixels. The division drops the fraction, so 10 points
  // give 13.
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return 14; }
  const litehtml::tchar_t* get_default_font_name() const override { return "Tahoma"; }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    HDC dc = reinterpret_cast<HDC>(hdc);
    const litehtml::position& p = marker.pos;
    HBRUSH brush = CreateSolidBrush(ToColorref(marker.color));
    if (marker.marker_type == litehtml::list_style_type_disc || marker.marker_type == litehtml::list_style_type_circle) {
      HGDIOBJ oldBrush = SelectObject(dc, brush);
      HPEN pen = CreatePen(PS_SOLID, 1, ToColorref(marker.color));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      // A circle keeps the coloured pen but has its brush replaced by the empty one, which leaves
      // the inside open. Marker types other than disc and circle are painted as a filled box.
      if (marker.marker_type == litehtml::list_style_type_circle) SelectObject(dc, GetStockObject(NULL_BRUSH));
      Ellipse(dc, p.x, p.y, p.x + p.width, p.y + p.height);
      // Pen and brush are taken out of the context before they are deleted, since GDI objects must
      // not be deleted while selected.
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(pen);
    } else {
      const RECT box{p.x, p.y, p.x + p.width, p.y + p.height};
      FillRect(dc, &box, brush);
    }
    DeleteObject(brush);
  }
  // Each address is tried once. The entry is made before the file is read, so later requests for a
  // missing or unreadable picture return early, and PicturesUnchanged can notice when that file
  // appears or changes.
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* /*baseurl*/, bool /*redraw*/) override {
    const std::string key = src ? src : "";
    if (key.empty() || m_images.count(key)) return;
    Image& image = m_images[key];
    // The stamp is taken before the contents are read: if the file is rewritten in between, the
    // older stamp no longer matches and the change is noticed.
    image.stamp = FileStamp(Resolve(key));
    std::string data;
    if (!ReadWholeFile(Resolve(key), data, kImageFileLimit) || data.size() < 2) return;
    // The first two bytes decide the format, not the file name: FF D8 starts a JPEG and "BM" a
    // bitmap file, which LoadImage reads again from the path. Other formats keep an empty entry.
    if (static_cast<BYTE>(data[0]) == 0xFF && static_cast<BYTE>(data[1]) == 0xD8) {
      image.bitmap = DecodeJpeg(data);
    } else if (data[0] == 'B' && data[1] == 'M') {
      image.bitmap = static_cast<HBITMAP>(LoadImage(nullptr, Resolve(key), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    }
    BITMAP info{};
    if (image.bitmap && GetObject(image.bitmap, sizeof(info), &info)) {
      image.width = info.bmWidth;
      image.height = std::abs(info.bmHeight);
    }
  }
  // Looks up one file per remembered address, those that failed to load included. A missing file
  // has an empty stamp, so it counts as unchanged while it stays missing. A page without pictures
  // answers true.
  bool PicturesUnchanged() const {
    for (const auto& [name, image] : m_images) {
      if (FileStamp(Resolve(name)) != image.stamp) return false;
    }
    return true;
  }
  // An address that was not loaded, or whose file failed, has size 0 by 0, so by itself it takes
  // no room in the layout.
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* /*baseurl*/, litehtml::size& sz) override {
    auto found = m_images.find(src ? src : "");
    sz.width = found == m_images.end() ? 0 : found->second.width;
    sz.height = found == m_images.end() ? 0 : found->second.height;
  }
  // The colour is painted first and the picture over it. The picture is looked up by the address
  // as written in the page, the same key that load_image stored.
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    HDC dc = reinterpret_cast<HDC>(hdc);
    const litehtml::position& clip = bg.clip_box;
    if (bg.color.alpha != 0) {
      const RECT box{clip.x, clip.y, Edge(clip.x, clip.width), Edge(clip.y, clip.height)};
      HBRUSH brush = CreateSolidBrush(ToColorref(bg.color));
      FillRect(dc, &box, brush);
      DeleteObject(brush);
    }
    auto found = m_images.find(bg.image);
    if (bg.image.empty() || found == m_images.end() || !found->second.bitmap) return;
    const Image& image = found->second;
    // The picture may be larger than its box, so drawing is clipped to it. Saving and restoring
    // the context brings back the caller's clip region, which IntersectClipRect can only narrow.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, clip.x, clip.y, Edge(clip.x, clip.width), Edge(clip.y, clip.height));
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, image.bitmap);
    // A size of 0 in either direction means none was asked for, and the picture's own size is used
    // for that direction.
    const int width = bg.image_size.width > 0 ? bg.image_size.width : image.width;
    const int height = bg.image_size.height > 0 ? bg.image_size.height : image.height;
    if (width == image.width && height == image.height) {
      BitBlt(dc, bg.position_x, bg.position_y, width, height, source, 0, 0, SRCCOPY);
    } else {
      StretchBlt(dc, bg.position_x, bg.position_y, width, height, source, 0, 0, image.width, image.height, SRCCOPY);
    }
    // The bitmap must leave this context before the context is deleted; it stays in m_images for
    // the next draw.
    SelectObject(source, old);
    DeleteDC(source);
    RestoreDC(dc, saved);
  }
  // The sides are filled strips inside the box. A box at 10, 20 of 100 by 50 with 2 pixel borders
  // has its bottom strip from y 68 to 70 and its right strip from x 108 to 110. Left and right are
  // painted last and over the full height, so they own the corners.
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& pos,
                    bool /*root*/) override {
    HDC dc = reinterpret_cast<HDC>(hdc);
    const int l = pos.x;
    const int t = pos.y;
    const int r = Edge(pos.x, pos.width);
    const int b = Edge(pos.y, pos.height);
    Side(dc, borders.top, RECT{l, t, r, Edge(t, borders.top.width)});
    Side(dc, borders.bottom, RECT{l, Edge(b, -static_cast<long long>(borders.bottom.width)), r, b});
    Side(dc, borders.left, RECT{l, t, Edge(l, borders.left.width), b});
    Side(dc, borders.right, RECT{Edge(r, -static_cast<long long>(borders.right.width)), t, r, b});
  }
  void set_caption(const litehtml::tchar_t* /*caption*/) override {}
  void set_base_url(const litehtml::tchar_t* /*base_url*/) override {}
  void link(const std::shared_ptr<litehtml::document>& /*doc*/, const litehtml::element::ptr& /*el*/) override {}
  void on_anchor_click(const litehtml::tchar_t* /*url*/, const litehtml::element::ptr& /*el*/) override {}
  void set_cursor(const litehtml::tchar_t* /*cursor*/) override {}
  // Works byte by byte on UTF-8 text, so it is meant for the plain letters; the casts keep bytes
  // above 0x7F from reaching toupper and tolower as negative values. Other transforms leave the
  // text as it is.
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    if (tt == litehtml::text_transform_uppercase) {
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (tt == litehtml::text_transform_lowercase) {
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  // Style sheets of other files are not fetched: the pages carry their styles.
  void import_css(litehtml::tstring& /*text*/, const litehtml::tstring& /*url*/, litehtml::tstring& /*baseurl*/) override {}
  void set_clip(const litehtml::position& /*pos*/, const litehtml::border_radiuses& /*radius*/, bool /*valid_x*/,
                bool /*valid_y*/) override {}
  void del_clip() override {}
  // The width follows the layout, while the height is a fixed 600: the page is laid out to its
  // full length whatever height the window has.
  void get_client_rect(litehtml::position& client) const override {
    client.x = 0;
    client.y = 0;
    client.width = m_width;
    client.height = 600;
  }
  // Returning null tells the library to create its own element for the tag. Only tables and cells
  // are replaced, because only their old attributes are read differently here.
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tagName,
                                                    const litehtml::string_map& /*attributes*/,
                                                    const std::shared_ptr<litehtml::document>& doc) override {
    const std::string tag = tagName ? tagName : "";
    if (tag == "table") return std::make_shared<TableElement>(doc);
    if (tag == "td" || tag == "th") return std::make_shared<CellElement>(doc);
    return nullptr;
  }
  // These values decide which media rules of a style sheet apply. Only the width follows the
  // layout; the device is described as an 800 by 600 colour screen at 96 dots per inch.
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = m_width;
    media.height = 600;
    media.device_width = 800;
    media.device_height = 600;
    media.color = 8;
    media.color_index = 0;
    media.monochrome = 0;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "en";
    culture.clear();
  }

 private:
  // Only the first name of a font list is used: "'Courier New', monospace" gives Courier New
  // without its quotes. An empty list gives Tahoma, and the generic names handled here are turned
  // into installed-style face names, as the platform does not know them as faces.
  static CString FirstFace(const char* faces) {
    std::string face = faces ? faces : "";
    face = face.substr(0, face.find(','));
    face.erase(std::remove_if(face.begin(), face.end(), [](char c) { return c == '"' || c == '\''; }), face.end());
    const size_t first = face.find_first_not_of(' ');
    const size_t last = face.find_last_not_of(' ');
    face = first == std::string::npos ? std::string("Tahoma") : face.substr(first, last - first + 1);
    if (face == "monospace") face = "Courier New";
    if (face == "sans-serif" || face == "serif") face = "Tahoma";
    return Widen(face.c_str());
  }
  // Every visible style is painted as a solid strip in the side's colour, so inset and outset look
  // the same as solid. A width of 0 or less draws nothing.
  static void Side(HDC dc, const litehtml::border& side, const RECT& box) {
    if (side.width <= 0 || side.style == litehtml::border_style_none || side.style == litehtml::border_style_hidden) {
      return;
    }
    HBRUSH brush = CreateSolidBrush(ToColorref(side.color));
    FillRect(dc, &box, brush);
    DeleteObject(brush);
  }
  // Relative addresses are taken from the page's folder; both slashes separate folders.
  CString Resolve(const std::string& src) const {
    std::string path = src;
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    std::replace(path.begin(), path.end(), '/', '\\');
    CString wide = Widen(path.c_str());
    if (!path.empty() && path[0] == '\\') return wide;
    // Nothing is put between the two parts, so the folder has to end with a separator already.
    return m_folder + wide;
  }

  CString m_folder;
  HDC m_measure;
  // The library can ask for the media width while the document is being built, before the first
  // Layout sets a width; 800 is the answer until then.
  int m_width = 800;
  // The key is the address as written in the page, so two spellings of one file are loaded as two
  // pictures.
  std::map<std::string, Image> m_images;
};

namespace {

// The master stylesheet, parsed once: a document only reads it when it applies it.
litehtml::context& MasterContext() {
  // Built on first use and then shared by all documents. It has to outlive the constructor calls
  // that receive its address, which the static lifetime ensures.
  static litehtml::context context = [] {
    litehtml::context parsed;
    parsed.load_master_stylesheet(kMasterCss);
    return parsed;
  }();
  return context;
}

}  // namespace

// The document keeps the address of the container, so the two stay together in one heap object
// that does not move. The container is declared first and is therefore destroyed last.
struct PageDocument::Impl {
  explicit Impl(const CString& folder) : container(folder) {}
  GdiContainer container;
  litehtml::document::ptr document;
  // No real width equals -1, so the first Layout always renders.
  int laidOutWidth = -1;
};

// The limits are applied before the library sees the text; a page that passes one is replaced by
// the short notice, which is then laid out like any other page. The folder is where relative
// picture addresses start.
PageDocument::PageDocument(const std::string& html, const CString& folder) : m_impl(std::make_unique<Impl>(folder)) {
  const std::string bounded = BoundedPage(html);
  m_impl->document = litehtml::document::createFromString(bounded.c_str(), &m_impl->container, &MasterContext());
}

PageDocument::~PageDocument() {
  // The elements hold fonts of the container: they go first.
  m_impl->document.reset();
}

// Gives the height of the page at this width, or 0 without a document. The width goes to the
// container before rendering, because the library asks the container for it while it lays out.
int PageDocument::Layout(int width) {
  if (!m_impl->document) return 0;
  // A page shown again at the width it was laid out for keeps that layout.
  if (width == m_impl->laidOutWidth) return m_impl->document->height();
  m_impl->container.SetWidth(width);
  m_impl->document->render(width);
  m_impl->laidOutWidth = width;
  return m_impl->document->height();
}

// An answer of false does not reload anything: load_image keeps the first entry for an address, so
// new pictures need a new PageDocument.
bool PageDocument::PicturesUnchanged() const { return m_impl->container.PicturesUnchanged(); }

// This is the height found by the last Layout.
int PageDocument::Height() const { return m_impl->document ? m_impl->document->height() : 0; }

// The point x, y is where the page's top left corner falls, and clip is in the same device
// coordinates; a page scrolled down by 100 is drawn with a y 100 smaller. The library takes a
// position and a size, so the edges are turned into lengths: top 100 and bottom 400 give a height
// of 300.
void PageDocument::Draw(HDC dc, int x, int y, const RECT& clip) const {
  if (!m_impl->document) return;
  const litehtml::position area(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
  m_impl->document->draw(reinterpret_cast<litehtml::uint_ptr>(dc), x, y, &area);
}

}  // namespace pageviewer
