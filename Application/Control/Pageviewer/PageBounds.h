// What a page may ask of the layout before the HTML library is given it. Pages come from outside
// (a report's or preview's templates are files of the storage card that a user can replace): a
// page nested thousands deep overflows the library's stack, tables inside tables multiply its
// work by each level, and every element costs its memory.
#pragma once

#include <cstddef>
#include <string>

namespace pageviewer {

// Elements of the page, those the parser adds and clones included.
constexpr size_t kPageElementLimit = 10000;
// Elements inside one another, from the page's root.
constexpr int kPageDepthLimit = 128;
// Tables inside the cells of other tables.
constexpr int kPageTableNestingLimit = 8;

// `html` itself when its tree keeps within the limits; otherwise a short page that says which
// limit it passed, in place of the page.
std::string BoundedPage(const std::string& html);

}  // namespace pageviewer
