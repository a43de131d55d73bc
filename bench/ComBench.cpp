// Making one object after another through CoCreateInstance, as the setup document does for every
// group it copies: a class of this program found through the process's class table, and a class
// of the image's list server found through the registry; then adding objects to the two kinds of
// list that hold the document's child groups.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "OBJLISTLib.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Com/Guid.h"
#include "Platform/Com/TypeLibrary.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

constexpr CLSID CLSID_BenchItem = platform::GuidFromText("5D0B3C8E-2F61-4E0A-9B7C-3A8E1D6F4C21");
constexpr GUID LIBID_BenchLib = platform::GuidFromText("0C6E9A15-8B47-4D2F-A3E1-95F7B2C4D608");

const platform::TypeLibraryClass kClasses[] = {
    {&CLSID_BenchItem, u"Item", {u"Bench.Item.1", u"Bench.Item", u"Item", u"Free", &LIBID_BenchLib}},
};
const platform::TypeLibrary kLibrary{&LIBID_BenchLib, u"BenchLib", u"Bench", 1, 0, kClasses, 1, nullptr, 0};

class Item : public platform::ComObjectRoot, public platform::ComCoClass<Item, &CLSID_BenchItem>, public IUnknown {
 public:
  DECLARE_TYPELIB_REGISTRATION(kLibrary)
  BEGIN_COM_MAP(Item)
    COM_INTERFACE_ENTRY(IUnknown)
  END_COM_MAP()
};

OBJECT_ENTRY_AUTO(CLSID_BenchItem, Item);

// A root with the image staged and its list server registered, as the instrument has it.
class ServedRoot {
 public:
  ServedRoot() {
    m_ready = platform::StageImage(TESSIVOR_IMAGE_MANIFEST);
    HMODULE module = m_ready ? LoadLibrary(u"Objlist.dll") : nullptr;
    auto registerServer = module ? reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer")) : nullptr;
    m_ready = registerServer && SUCCEEDED(registerServer());
    if (module) FreeLibrary(module);
  }
  bool Ready() const { return m_ready; }

 private:
  platform::TemporaryRoot m_root;
  bool m_ready = false;
};

void CreateMany(benchmark::State& state, REFCLSID clsid) {
  for (auto _ : state) {
    for (int64_t i = 0; i < state.range(0); ++i) {
      IUnknown* object = nullptr;
      if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object))))
        return state.SkipWithError("the creation failed");
      object->Release();
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CreateFromClassTable(benchmark::State& state) {
  if (FAILED(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE)))
    return state.SkipWithError("cannot register the class");
  CreateMany(state, CLSID_BenchItem);
  platform::ThisModule().RevokeClassObjects();
}
BENCHMARK(BM_CreateFromClassTable)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_CreateThroughRegistry(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready()) return state.SkipWithError("the image's list server is not there");
  CreateMany(state, CLSID_ObjectsList);
}
BENCHMARK(BM_CreateThroughRegistry)->Arg(50000)->Unit(benchmark::kMillisecond);

// Lists of 16 elements (a curve's points) filled one add at a time.
void AddMany(benchmark::State& state, REFCLSID listClass) {
  ServedRoot served;
  if (!served.Ready()) return state.SkipWithError("the image's list server is not there");
  if (FAILED(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE)))
    return state.SkipWithError("cannot register the class");
  constexpr int kElements = 16;
  std::vector<IUnknown*> items(kElements, nullptr);
  for (IUnknown*& item : items)
    if (FAILED(CoCreateInstance(CLSID_BenchItem, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&item))))
      return state.SkipWithError("the creation failed");
  for (auto _ : state) {
    for (int64_t list = 0; list < state.range(0); ++list) {
      IObjectsContainer* container = nullptr;
      if (FAILED(CoCreateInstance(listClass, nullptr, CLSCTX_INPROC_SERVER, IID_IObjectsContainer,
                                  reinterpret_cast<void**>(&container))))
        return state.SkipWithError("the list cannot be made");
      for (IUnknown* item : items) {
        CONTEXT_HANDLE handle = 0;
        if (FAILED(container->Add(item, &handle))) return state.SkipWithError("the add failed");
      }
      container->Release();
    }
  }
  for (IUnknown* item : items) item->Release();
  platform::ThisModule().RevokeClassObjects();
  state.SetItemsProcessed(state.iterations() * state.range(0) * kElements);
}

void BM_AddToObjectsList(benchmark::State& state) { AddMany(state, CLSID_ObjectsList); }
BENCHMARK(BM_AddToObjectsList)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_AddToIndexableList(benchmark::State& state) { AddMany(state, CLSID_IndexableObjectsList); }
BENCHMARK(BM_AddToIndexableList)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
