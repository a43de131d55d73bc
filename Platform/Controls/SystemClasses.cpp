// The window classes every program finds without registering them: the standard controls and
// the dialog class. Registered once per process, when the library is loaded and again on demand
// (a test or program may ask before creating a dialog).
#include "Platform/Controls/SystemClasses.h"

#include "Platform/Window/WindowManager.h"

#include <mutex>

namespace platform {
namespace {

std::mutex g_lock;
std::vector<void (*)()>& Registrars() {
  static std::vector<void (*)()> registrars;
  return registrars;
}
bool g_registered = false;

}  // namespace

SystemClassRegistrar::SystemClassRegistrar(void (*registrar)()) {
  std::lock_guard guard(g_lock);
  Registrars().push_back(registrar);
  if (g_registered) registrar();
}

void RegisterSystemClasses() {
  std::lock_guard guard(g_lock);
  if (g_registered) return;
  g_registered = true;
  for (auto registrar : Registrars()) registrar();
}

}  // namespace platform

namespace {

// Loading the library is enough for CreateWindow to find the system classes.
const bool g_sourceInstalled = (platform::SetSystemClassSource(&platform::RegisterSystemClasses), true);

}  // namespace
