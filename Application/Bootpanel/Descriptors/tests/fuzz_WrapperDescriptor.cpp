// Whatever a component file ends with, reading its descriptor either throws one of the two
// exceptions or gives a descriptor that fits the file; a descriptor that passes the component
// check, cut off and written again, gives back the very same file.
#include <cstdint>
#include <string>

#include "Application/Bootpanel/Descriptors/CWrapperDescriptor.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

constexpr char16_t kPath[] = u"\\Temp\\fuzz.wrp";

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::string Contents() {
  HANDLE h = CreateFile(kPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  Check(h != INVALID_HANDLE_VALUE);
  // One MiB is twice the largest accepted input, so a file that wrongly grew by a descriptor would
  // still show up as different.
  std::string bytes(1 << 20, '\0');
  DWORD read = 0;
  ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(h);
  bytes.resize(read);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  // Keeps every file well inside the buffer that Contents reads into.
  if (size > 512 * 1024) return 0;
  HANDLE h = CreateFile(kPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  Check(h != INVALID_HANDLE_VALUE);
  DWORD written = 0;
  if (size) WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(h);
  const std::string original(reinterpret_cast<const char*>(data), size);

  CWrapperDescriptor descriptor;
  bool componentValid = true;
  try {
    descriptor.ReadAndValidateComponent(kPath);
  } catch (const CWrapperDescriptor::CDescriptorValidationException& e) {
    // After any other validation failure the object must be left empty, without half-read fields.
    if (e.GetCode() != CWrapperDescriptor::CDescriptorValidationException::eComponentCrc) {
      Check(descriptor.GetDescriptorSize() == 0);
      Check(Contents() == original);
      return 0;
    }
    // A wrong component CRC still leaves the descriptor loaded, so the size checks below apply to
    // it too.
    componentValid = false;
  } catch (const CWrapperDescriptor::CFileDescriptorException&) {
    Check(Contents() == original);
    return 0;
  }
  SWrapperTrailer trailer;
  descriptor.GetTrailer(trailer);
  const size_t total = descriptor.GetDescriptorSize();
  Check(total >= sizeof trailer && total <= size);
  // Payload, 12 bytes per entry and the trailer must add up exactly: 2 + 12 + 36 = 50 for a
  // two-byte payload and one entry.
  Check(total == descriptor.GetPayload().size() + 12 * descriptor.GetDependencyCount() + sizeof trailer);
  Check(Contents() == original);
  // Neither case can return the same bytes: Write computes the component's CRC anew, and it stores
  // format 0 as 1.
  if (!componentValid || trailer.formatVersion == 0) return 0;

  // Remove has to come first, because Write appends and would otherwise leave two descriptors in
  // the file.
  descriptor.Remove(kPath);
  Check(Contents() == original.substr(0, size - total));
  descriptor.Write(kPath);
  Check(Contents() == original);
  return 0;
}
