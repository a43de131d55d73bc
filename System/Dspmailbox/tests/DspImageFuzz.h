// Program images come from files on the instrument's storage: no text may make the parser read
// past the image, and a valid parse hands over exactly the words it counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "System/Dspmailbox/DspImage.h"

namespace dspimagefuzz {

inline void Collect(const uint16_t* words, size_t count, void* context) {
  if (count == 0 || count > kDspImageMaxRecordBytes / 2) __builtin_trap();
  auto* all = static_cast<std::vector<uint16_t>*>(context);
  all->insert(all->end(), words, words + count);
}

template <class Parser>
void FuzzImage(Parser parse, const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that a read past the end is caught.
  std::vector<char> text(data, data + size);
  std::vector<uint16_t> words;
  DspImageResult result = parse(text.data(), text.size(), Collect, &words);
  if (result.offset > size || result.words != words.size()) __builtin_trap();
}

}  // namespace dspimagefuzz
