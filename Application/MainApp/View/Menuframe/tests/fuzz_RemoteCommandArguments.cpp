// Whatever a remote command's text holds, each form of argument reads within its bounds: a text
// argument is no longer than the command and holds no separator or quote, a long stays
// within 32 bits and the byte form writes exactly the bytes asked for.
#include <cstdint>
#include <memory>
#include <string>

#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Platform/Kernel/Text.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const unsigned short position = data[0] % 8;
  const unsigned long count = data[1] % 16;
  // The rest is the command, one character per byte (the wire carries 8-bit text).
  std::u16string command(data + 2, data + size);
  const CString text(command.c_str());

  CString argument;
  CVQDViewClass::GetParam(position, &argument, text);
  const std::u16string value(argument.GetString());
  Check(value.find_first_of(u",\r\n\"") == std::u16string::npos);
  Check(value.size() <= command.size());

  long asLong = 0;
  CVQDViewClass::GetParam(position, &asLong, text);
  Check(asLong >= INT32_MIN && asLong <= INT32_MAX);

  double asDouble = 0;
  CVQDViewClass::GetParam(position, &asDouble, text);

  // Exactly `count` bytes: the sanitizer sees a write past them.
  std::unique_ptr<unsigned char[]> bytes(new unsigned char[count ? count : 1]);
  CVQDViewClass::GetParam(position, bytes.get(), count, text);

  CString copy(text);
  CVQDViewClass::IsHex(copy);
  return 0;
}
