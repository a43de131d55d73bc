// A whole-setup push of 1, 16 and 256 hardware contexts through the ultrasound link, beside the
// bare dispatch of the same I/O controls (the same codes and records, replayed straight to the
// driver): once with a driver in this process that answers at once, so that the difference is
// the link's own cost (reading the setup, building records, writing back), and once with the
// phased-array module's driver in the device host, as the instrument runs. The host starts with
// the pace stopped, so no pace-settle wait sleeps.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "System/Interface/Setuplinks/CModuleLimitsSource.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Interface/Setuplinks/LinkFeedback.h"
#include "System/Interface/Setuplinks/tests/RecordingDriver.h"
#include "bench/HostedArraycard.h"

namespace {

class QuietFeedback : public setuplinks::LinkFeedback {
 public:
  void FatalError(const char16_t*, unsigned long) override { ++failures; }
  void OpenProgress(long) override {}
  void SetProgress(long) override {}
  long failures = 0;
};

// The image's setup servers registered in the current root, where the image is staged.
bool RegisterServers() {
  for (const char16_t* name : {u"Objident.dll", u"Objlist.dll", u"Setupmodel.dll"}) {
    HMODULE module = LoadLibrary(name);
    auto registerServer = module ? reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer")) : nullptr;
    if (!registerServer || FAILED(registerServer())) return false;
  }
  return true;
}

// A root of the run's own with the image and its servers.
class ServedRoot {
 public:
  ServedRoot() {
    std::string error;
    m_ready = platform::StageImage(TESSIVOR_IMAGE_MANIFEST, &error) && RegisterServers();
  }
  bool Ready() const { return m_ready; }

 private:
  platform::TemporaryRoot m_root;
  bool m_ready = false;
};

// The image staged for the device host, which runs the phased-array module's driver.
class HostedRoot {
 public:
  HostedRoot() : m_module(SETUPLINKS_BENCH_HOST, nullptr, TESSIVOR_IMAGE_MANIFEST) {
    m_ready = m_module.Ready() && RegisterServers();
  }
  bool Ready() const { return m_ready; }
  HANDLE device() const { return m_module.device; }

 private:
  bench_hosted::HostedArraycard m_module;
  bool m_ready = false;
};

// One phased-array group of `contexts` contexts.
IHXTIFF50Ptr Document(ULONG contexts) {
  IHXTIFF50Ptr root;
  if (FAILED(root.CreateInstance(CLSID_HXTIFF50))) return nullptr;
  root->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
  root->CreateStandardTree();
  ISetupPtr setup = root->GetSetupGroupValue();
  while (setup->GetGroupUTQtyValue() > 1) setup->RemoveGroupUT(setup->GetGroupUTQtyValue() - 1);
  IGroupUTPtr group = setup->GetGroupUTValue(0);
  while (group->GetContextQtyValue() < contexts) group->AddContextValue();
  for (ULONG c = 0; c < contexts; ++c) group->GetContextValue(c)->SetType(VqdUTContext_TYPE_PA);
  group->SetVoltage(80.0);
  root->UpdateFirstAndLastContextIndexOfAllGroups(root);
  return root;
}

// The link on a recording driver, which answers itself or passes every call on to `device`.
struct Rig {
  Rig(ULONG contexts, HANDLE device) : installed(device), document(Document(contexts)) {
    limits = std::make_unique<CModuleLimitsSource>(installed.handle);
    IHXTIFF50* raw = document.GetInterfacePtr();
    const DWORD code = 0x800A08AF;
    link = std::make_unique<CUTDrvLink>(installed.handle, limits.get(), raw, code);
    link->SetFeedback(&feedback);
  }
  setuplinks_test::InstalledDriver installed;
  IHXTIFF50Ptr document;
  std::unique_ptr<CModuleLimitsSource> limits;
  std::unique_ptr<CUTDrvLink> link;
  QuietFeedback feedback;
};

void Push(benchmark::State& state, HANDLE device) {
  Rig rig(static_cast<ULONG>(state.range(0)), device);
  size_t calls = 0;
  for (auto _ : state) {
    rig.installed.driver().Clear();
    if (FAILED(rig.link->ResetDriverWithAllHXTIFF())) return state.SkipWithError("the push failed");
    calls = rig.installed.driver().calls.size();
  }
  state.counters["ioctls"] = static_cast<double>(calls);
  state.counters["per_ioctl"] = benchmark::Counter(static_cast<double>(calls) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same calls, recorded once, replayed to the driver with nothing of the link around them.
void Replay(benchmark::State& state, HANDLE device) {
  Rig rig(static_cast<ULONG>(state.range(0)), device);
  rig.installed.driver().Clear();
  if (FAILED(rig.link->ResetDriverWithAllHXTIFF())) return state.SkipWithError("the push failed");
  const std::vector<setuplinks_test::IoCall> recorded = rig.installed.driver().calls;
  std::vector<BYTE> answer(kUtLongAnswerSize);
  for (auto _ : state) {
    rig.installed.driver().Clear();
    for (const auto& call : recorded) {
      DWORD returned = 0;
      std::vector<BYTE> in = call.in;
      DeviceIoControl(rig.installed.handle, call.code, in.empty() ? nullptr : in.data(), static_cast<DWORD>(in.size()),
                      answer.data(), call.outSize, &returned, nullptr);
    }
  }
  state.counters["ioctls"] = static_cast<double>(recorded.size());
  state.counters["per_ioctl"] = benchmark::Counter(static_cast<double>(recorded.size()) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WholeSetupPush(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready()) return state.SkipWithError("the image's servers are not there");
  Push(state, nullptr);
}
BENCHMARK(BM_WholeSetupPush)->Arg(1)->Arg(16)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_BareDispatch(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready()) return state.SkipWithError("the image's servers are not there");
  Replay(state, nullptr);
}
BENCHMARK(BM_BareDispatch)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_WholeSetupPushThroughHost(benchmark::State& state) {
  HostedRoot hosted;
  if (!hosted.Ready()) return state.SkipWithError("the device host or the servers are not there");
  Push(state, hosted.device());
}
BENCHMARK(BM_WholeSetupPushThroughHost)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareDispatchThroughHost(benchmark::State& state) {
  HostedRoot hosted;
  if (!hosted.Ready()) return state.SkipWithError("the device host or the servers are not there");
  Replay(state, hosted.device());
}
BENCHMARK(BM_BareDispatchThroughHost)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
