// A root of the benchmark's own in which the image's setup servers are staged and registered, so
// that setup documents can be made through COM.
#pragma once

#include <cstring>
#include <fstream>
#include <string>

#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/WinError.h"

// A root of the run's own with the image's setup servers staged and registered; nothing else of
// the image needs to be built. With `withImageRoot` the image's own files (templates, setups,
// probe files) are staged too.
class ServedRoot {
 public:
  explicit ServedRoot(bool withImageRoot = false) {
    const char16_t* servers[] = {u"Objident.dll", u"Objlist.dll", u"Setupmodel.dll"};
    std::ifstream image(TESSIVOR_IMAGE_MANIFEST);
    const std::string manifest = m_root.path() + "/servers.manifest";
    std::ofstream staged(manifest);
    for (std::string line; std::getline(image, line);) {
      const std::string root = "/image/root|.";
      if (withImageRoot && line.size() > root.size() && line.compare(line.size() - root.size(), root.size(), root) == 0)
        staged << line << '\n';
      for (const char* name : {"/Objident.dll", "/Objlist.dll", "/Setupmodel.dll"})
        if (line.size() > std::strlen(name) && line.compare(line.size() - std::strlen(name), std::string::npos, name) == 0)
          staged << line << '\n';
    }
    staged.close();
    std::string error;
    m_ready = platform::StageImage(manifest, &error);
    for (const char16_t* name : servers) {
      HMODULE module = m_ready ? LoadLibrary(name) : nullptr;
      auto registerServer = module ? reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer")) : nullptr;
      m_ready = registerServer && SUCCEEDED(registerServer());
    }
  }
  bool Ready() const { return m_ready; }

 private:
  platform::TemporaryRoot m_root;
  bool m_ready = false;
};
