#include "Application/Control/Pageviewer/PageBounds.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <gumbo.h>

namespace pageviewer {

namespace {

std::string Refusal(const char* why) {
  return std::string("<html><body><p>This page is not shown: ") + why + ".</p></body></html>";
}

// A start tag's opening bracket. Brackets in comments and scripts count too: an upper bound is
// all that is needed.
size_t StartTags(const std::string& html) {
  size_t count = 0;
  for (size_t i = 0; i + 1 < html.size(); ++i) {
    const char next = html[i + 1];
    if (html[i] == '<' && ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'))) ++count;
  }
  return count;
}

struct Walk {
  size_t elements = 0;
  int depth = 0, tables = 0;
};

// The tree's size, depth and table nesting, without recursion.
Walk Measure(const GumboNode* root) {
  Walk walk;
  struct Entry {
    const GumboNode* node;
    int depth, tables;
  };
  std::vector<Entry> pending{{root, 0, 0}};
  while (!pending.empty()) {
    const Entry at = pending.back();
    pending.pop_back();
    const GumboVector* children = nullptr;
    int depth = at.depth, tables = at.tables;
    if (at.node->type == GUMBO_NODE_DOCUMENT) {
      children = &at.node->v.document.children;
    } else if (at.node->type == GUMBO_NODE_ELEMENT || at.node->type == GUMBO_NODE_TEMPLATE) {
      ++walk.elements;
      ++depth;
      if (at.node->v.element.tag == GUMBO_TAG_TABLE) ++tables;
      walk.depth = std::max(walk.depth, depth);
      walk.tables = std::max(walk.tables, tables);
      children = &at.node->v.element.children;
    }
    if (!children) continue;
    for (unsigned i = 0; i < children->length; ++i) {
      pending.push_back({static_cast<const GumboNode*>(children->data[i]), depth, tables});
    }
  }
  return walk;
}

}  // namespace

std::string BoundedPage(const std::string& html) {
  // The parser's own work grows with the elements open at each tag: the count goes first.
  if (StartTags(html) > kPageElementLimit) return Refusal("it has too many elements");
  // The tree is the one the library builds: the same parser, asked to keep no errors (each
  // error keeps a copy of the elements open, quadratic in a page nested deep).
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;
  GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
  if (!output) return Refusal("it cannot be read");
  const Walk walk = Measure(output->document);
  gumbo_destroy_output(&options, output);
  if (walk.depth > kPageDepthLimit) return Refusal("its elements are nested too deeply");
  if (walk.tables > kPageTableNestingLimit) return Refusal("its tables are nested too deeply");
  if (walk.elements > kPageElementLimit) return Refusal("it has too many elements");
  return html;
}

}  // namespace pageviewer
