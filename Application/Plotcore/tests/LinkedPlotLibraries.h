// The graphic libraries the scan container and the components load by name for their resources
// are the very files the test runs with, hard-linked into the root's Windows folder: a copy would
// be a second instance of each. The test target defines SONOPLOT_MODULE, PAPLOT_MODULE and
// ASCANPLOT_MODULE as the libraries' files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace plotcoretest {

inline void UseLinkedPlotLibraries(const std::string& root) {
  const std::filesystem::path folder = std::filesystem::path(root) / "Windows";
  const std::pair<const char*, const char*> libraries[] = {
      {SONOPLOT_MODULE, "Sonoplot.dll"}, {PAPLOT_MODULE, "Paplot.dll"}, {ASCANPLOT_MODULE, "Ascanplot.dll"}};
  for (const auto& [linked, name] : libraries) {
    std::error_code error;
    std::filesystem::remove(folder / name, error);
    std::filesystem::create_hard_link(linked, folder / name, error);
    ASSERT_FALSE(error) << name << ": " << error.message();
  }
}

}  // namespace plotcoretest
