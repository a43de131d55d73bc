// Lays a working system root: stage-root <manifest> <root folder>. Used by the start-up script;
// the folder is created when missing, with the board's mount points.
#include <cstdio>
#include <filesystem>

#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/StageRoot.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: stage-root <manifest> <root folder>\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::path root = std::filesystem::absolute(argv[2], ec);
  platform::CreateMountPoints(root.string());
  platform::SetSystemRoot(root.string());
  std::string error;
  if (!platform::StageSystemRoot(argv[1], &error)) {
    std::fprintf(stderr, "stage-root: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
