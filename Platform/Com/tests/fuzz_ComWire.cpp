// Whatever another program sends, reading the values of a call never crashes, never leaks, and
// what was read is written back in the same form.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Com/WireFormat.h"

namespace {

// Feeds one input from the fuzzer to two readers, first as a single VARIANT and then as the
// arguments of a made-up method that mixes value types and directions. A VARIANT that reads
// successfully must write, read back and write again to the same bytes. Interface references all
// resolve to one counted object, whose count is compared at the end of the run, so a reference
// left behind by a failed read traps as well.
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The one object that references stand for; its count must come back to where it was.
class Token final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    AddRef();
    *object = this;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  ULONG refs = 1;
};

Token g_token;

class TokenReferences final : public platform::com::ReferenceWire {
 public:
  // A null object is the tag 0 alone; otherwise tag 1, a constant id and the interface GUID
  // follow, in the order ReadReference takes them.
  HRESULT WriteReference(platform::com::WireWriter& out, IUnknown* object, REFIID iid) override {
    out.U8(object ? 1 : 0);
    if (object) {
      out.U64(1);
      out.Guid(iid);
    }
    return S_OK;
  }
  HRESULT ReadReference(platform::com::WireReader& in, REFIID, void** object) override {
    *object = nullptr;
    uint8_t tag = 0;
    if (!in.U8(tag) || tag > 1) return RPC_E_INVALID_DATA;
    if (tag == 0) return S_OK;
    uint64_t id = 0;
    GUID iid{};
    if (!in.U64(id) || !in.Guid(iid)) return RPC_E_INVALID_DATA;
    // Each reference read adds one count, which must be given back when the value holding it is
    // cleared or destroyed.
    g_token.AddRef();
    *object = &g_token;
    return S_OK;
  }
};

using platform::WireType;
constexpr uint8_t kIn = platform::kParamIn;
constexpr uint8_t kOut = platform::kParamOut | platform::kParamPointer;
constexpr uint8_t kInOut = platform::kParamIn | platform::kParamOut | platform::kParamPointer;

constexpr platform::ParamMarshal kParams[] = {
    {WireType::Bytes1, kIn, nullptr},      {WireType::Bytes8, kInOut, nullptr},
    {WireType::Bstr, kIn, nullptr},        {WireType::Bstr, kInOut, nullptr},
    {WireType::Variant, kIn, nullptr},     {WireType::Variant, kInOut, nullptr},
    {WireType::SafeArray, kIn, nullptr},   {WireType::SafeArray, kInOut, nullptr},
    {WireType::Interface, kIn, &IID_IUnknown}, {WireType::Interface, kInOut, &IID_IUnknown},
    {WireType::Guid, kIn, nullptr},        {WireType::Bytes4, kOut, nullptr},
};
HRESULT Nothing(void*, void**) { return S_OK; }
constexpr platform::MethodMarshal kMethod = {"All", kParams, std::size(kParams), Nothing};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TokenReferences references;
  {
    platform::com::WireReader in(data, size);
    VARIANT value;
    if (SUCCEEDED(platform::com::ReadVariant(in, value, references))) {
      platform::com::WireWriter once, twice;
      Check(SUCCEEDED(platform::com::WriteVariant(once, value, references)));
      VARIANT again;
      platform::com::WireReader back(once.bytes().data(), once.bytes().size());
      Check(SUCCEEDED(platform::com::ReadVariant(back, again, references)) && back.left() == 0);
      Check(SUCCEEDED(platform::com::WriteVariant(twice, again, references)));
      // Compares two writings, not the writing with the input: ReadReference drops the id and GUID
      // it reads, so an input with id 7 is written with id 1.
      Check(once.bytes() == twice.bytes());
      VariantClear(&again);
      VariantClear(&value);
    }
  }
  {
    platform::com::WireReader in(data, size);
    platform::com::StubArguments arguments(kMethod);
    if (SUCCEEDED(arguments.Read(in, references))) {
      platform::com::WireWriter out;
      Check(SUCCEEDED(arguments.WriteOut(out, references)));
    }
  }
  // Runs after both blocks, so `arguments` is already destroyed and its references should be gone.
  Check(g_token.refs == 1);
  return 0;
}
