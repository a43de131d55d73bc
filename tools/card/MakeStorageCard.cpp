// Writes the descriptors of the storage card that the launcher judges the installed software
// by: "SYSTEM.CHK" at the card's root with every file of its "System" folder, a check file for
// every application folder, the wrapped descriptor of the ultrasound application, and the
// markers of the update program last run and of the application last installed. Run by the
// build after every program of the image:
//
//   make-storage-card <image manifest> <output folder>
//
// The card's files are laid into a scratch root beside the output, so that the descriptors are
// computed through the same file functions that read them on the instrument; the output folder
// then holds the written descriptors alone, at their places below the root.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Application/Bootpanel/Descriptors/CCheckFile.h"
#include "Application/Bootpanel/Descriptors/CFileVersionReader.h"
#include "Application/Bootpanel/Descriptors/CWrapperDescriptor.h"
#include "Application/Bootpanel/Descriptors/PackedVersion.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"

namespace fs = std::filesystem;

namespace {

constexpr char kCard[] = "Storage Card";
constexpr WCHAR kCardRoot[] = u"\\Storage Card\\";
constexpr WCHAR kSystemCheck[] = u"SYSTEM.CHK";
constexpr WCHAR kUpdateProgram[] = u"\\Storage Card\\System\\Startup\\Update.exe";
constexpr WCHAR kUpdateMarker[] = u"\\System\\System\\Update.sys";
constexpr WCHAR kInstallMarker[] = u"\\System\\System\\App.sys";

// Every platform model the system runs on, from its first version to the last one a packed
// version can hold: the system itself makes no demand on the platform's version.
constexpr int kPlatformModels[] = {CCheckFile::kPlatformZP, CCheckFile::kPlatformWQ,
                                   CCheckFile::kPlatformDravolt};
constexpr WCHAR kFirstVersion[] = u"1.0R0";
constexpr WCHAR kLastVersion[] = u"31.255R255";
constexpr int kPlatformVersionDependency = 1;
constexpr int kCheckFormat = 4;  // judged by the platform's version (format 5 carries no compatibility)

// The installed applications and what their descriptors say.
struct Application {
  const WCHAR* folder;   // below \Storage Card\App
  const WCHAR* program;  // in its \Bin folder; the descriptor is the program's name + ".WRP"
  uint32_t componentId;
  std::vector<int> moduleKinds;
};
// The ultrasound application drives the phased-array and conventional UT boards, not the
// eddy-current ones.
const Application kApplications[] = {
    {u"ZPQ", u"Ultrasound.exe", 25, {1, 2, 4, 10, 11, 12, 126, 127}},
};

bool Fail(const std::string& message) {
  std::fprintf(stderr, "make-storage-card: %s\n", message.c_str());
  return false;
}

std::string Narrow(const CString& text) {
  return platform::ToUtf8(std::u16string_view(text.GetString(), text.GetLength()));
}

// Lays the manifest's entries below the card into the scratch root.
bool LayCard(const fs::path& manifest, const fs::path& output, const fs::path& scratch) {
  std::ifstream in(manifest);
  if (!in) return Fail("cannot read " + manifest.string());
  std::string line;
  std::error_code ec;
  while (std::getline(in, line)) {
    const size_t bar = line.find('|');
    if (bar == std::string::npos) continue;
    const fs::path from = line.substr(0, bar);
    const std::string to = line.substr(bar + 1);
    if (fs::equivalent(from, output, ec)) continue;  // our own output of an earlier run
    fs::path source, target;
    if (to == ".") {
      source = from / kCard;
      target = scratch / kCard;
    } else if (to.rfind(std::string(kCard) + "/", 0) == 0) {
      source = from;
      target = scratch / to;
    } else {
      continue;
    }
    if (!fs::exists(source, ec)) continue;
    fs::create_directories(fs::is_directory(source, ec) ? target : target.parent_path(), ec);
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) return Fail("cannot copy " + source.string() + ": " + ec.message());
  }
  return true;
}

// Every file below a folder of the root, as names relative to `base` (each beginning with "\").
void ListFiles(const CString& folder, const CString& relative, std::vector<CString>& names) {
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(folder + u"*", &data);
  if (find == INVALID_HANDLE_VALUE) return;
  std::vector<CString> found;
  do {
    const CString name = data.cFileName;
    if (name == u"." || name == u"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ListFiles(folder + name + u"\\", relative + name + u"\\", names);
    } else {
      found.push_back(relative + name);
    }
  } while (FindNextFile(find, &data));
  FindClose(find);
  names.insert(names.end(), found.begin(), found.end());
}

void AddPlatformDependencies(CCheckFile& check) {
  const CSupportList& platforms = check.GetSupportedPlatforms();
  for (int model : kPlatformModels) {
    check.AddVersionDependency(SVersionDependency{platforms.GetName(model), model, kPlatformVersionDependency,
                                                  ParseVersionText(kFirstVersion), ParseVersionText(kLastVersion)});
    check.AddSupportedPlatform(SSupportEntry{model, true, u'A', u'Z'});
  }
}

bool WriteCheckFile(const CString& folder, const CString& name, const std::vector<CString>& files, bool anyModule,
                    const std::vector<int>& moduleKinds) {
  CCheckFile check;
  if (check.Open(folder, name, CCheckFile::eWrite) != CCheckFile::kOk) {
    return Fail("cannot create " + Narrow(folder + name));
  }
  check.SetFileFormatVersion(kCheckFormat);
  check.SetPackageVersion(kFirstVersion);
  AddPlatformDependencies(check);
  check.SetAnyModule(anyModule);
  for (int kind : moduleKinds) check.AddCompatibleModule(SSupportEntry{kind, true, u'A', u'Z'});
  for (const CString& file : files) {
    if (check.AddFile(file) != CCheckFile::kOk) return Fail("cannot check " + Narrow(folder + file));
  }
  if (check.Close() != CCheckFile::kOk) return Fail("cannot write " + Narrow(folder + name));
  return true;
}

// The application's descriptor: a component of its own with no content, carrying the
// application's kind and version and the hardware it accepts.
bool WriteApplicationDescriptor(const Application& app, const CString& folder) {
  const CString path = folder + app.program + u".WRP";
  HANDLE file = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail("cannot create " + Narrow(path));
  CloseHandle(file);
  const TPackedVersion first = ParseVersionText(kFirstVersion), last = ParseVersionText(kLastVersion);
  CWrapperDescriptor descriptor;
  SWrapperTrailer trailer{};
  trailer.componentId = app.componentId;
  trailer.componentVersion = first;
  std::vector<SDependencyEntry> entries;
  for (int kind : app.moduleKinds) {
    entries.push_back({kDependencyModuleBase + static_cast<uint32_t>(kind), first, last});
  }
  entries.push_back({kDependencyPlatform, first, last});
  entries.push_back({kDependencyPlatformWQ, first, last});
  descriptor.SetDependencyCount(static_cast<DWORD>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) descriptor.SetDependency(static_cast<DWORD>(i), entries[i]);
  descriptor.SetTrailer(trailer);
  try {
    descriptor.Write(path);
  } catch (const CWrapperDescriptor::CFileDescriptorException& e) {
    return Fail(Narrow(e.GetMessageText()));
  }
  return true;
}

// A 52-byte marker of the internal disk's system folder: the fixed version block of a program.
bool WriteMarker(const WCHAR* path, const VS_FIXEDFILEINFO& info) {
  CreateDirectory(u"\\System\\System", nullptr);
  HANDLE file = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, &info, sizeof info, &written, nullptr) && written == sizeof info;
  CloseHandle(file);
  return ok;
}

// The launcher runs the update program at every start until its marker says that this version
// has run; a freshly made card has run it.
bool WriteUpdateMarker() {
  if (GetFileAttributes(kUpdateProgram) == INVALID_FILE_ATTRIBUTES) return true;
  CFileVersionReader reader(kUpdateProgram);
  VS_FIXEDFILEINFO info;
  if (!reader.GetFixedFileInfo(info)) return Fail("the update program has no version record");
  return WriteMarker(kUpdateMarker, info) || Fail("cannot write the update marker");
}

// The internal disk of a new instrument holds no interrupted installation: its marker names the
// card's application, so that the launcher's first start installs it without asking whether an
// installation was cut short.
bool WriteInstallMarker() {
  const CString program = CString(kCardRoot) + u"App\\" + kApplications[0].folder + u"\\Bin\\" + kApplications[0].program;
  if (GetFileAttributes(program) == INVALID_FILE_ATTRIBUTES) return true;
  CFileVersionReader reader(program);
  VS_FIXEDFILEINFO info;
  if (!reader.GetFixedFileInfo(info)) return Fail("the application program has no version record");
  return WriteMarker(kInstallMarker, info) || Fail("cannot write the installation marker");
}

bool WriteCard() {
  const CString card = kCardRoot;
  std::vector<CString> systemFiles;
  ListFiles(card + u"System\\", u"\\System\\", systemFiles);
  if (!WriteCheckFile(card, kSystemCheck, systemFiles, true, {})) return false;

  const CString apps = card + u"App\\";
  for (const Application& app : kApplications) {
    CreateDirectory(apps + app.folder, nullptr);
    if (!WriteApplicationDescriptor(app, apps + app.folder + u"\\")) return false;
  }
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(apps + u"*", &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const CString name = data.cFileName;
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == u"." || name == u"..") continue;
      // A folder without a program of its own (firmware images and drivers the applications
      // share) serves every module.
      bool anyModule = true;
      std::vector<int> kinds;
      for (const Application& app : kApplications) {
        if (name.CompareNoCase(app.folder) != 0) continue;
        anyModule = false;
        kinds = app.moduleKinds;
      }
      std::vector<CString> files;
      ListFiles(apps + name + u"\\", u"\\", files);
      if (!WriteCheckFile(apps + name + u"\\", name + u".CHK", files, anyModule, kinds)) {
        FindClose(find);
        return false;
      }
    } while (FindNextFile(find, &data));
    FindClose(find);
  }
  return WriteUpdateMarker() && WriteInstallMarker();
}

// The descriptors written into the scratch root move to the output, below the same places.
bool CollectOutput(const fs::path& scratch, const fs::path& output) {
  std::error_code ec;
  std::vector<fs::path> written = {fs::path(kCard) / "SYSTEM.CHK", fs::path("System") / "System" / "Update.sys",
                                   fs::path("System") / "System" / "App.sys"};
  for (const auto& entry : fs::directory_iterator(scratch / kCard / "App", ec)) {
    if (!entry.is_directory()) continue;
    const fs::path folder = fs::path(kCard) / "App" / entry.path().filename();
    written.push_back(folder / (entry.path().filename().string() + ".CHK"));
    for (const Application& app : kApplications) {
      if (entry.path().filename() == platform::ToUtf8(app.folder)) {
        written.push_back(folder / (platform::ToUtf8(app.program) + ".WRP"));
      }
    }
  }
  for (const fs::path& relative : written) {
    if (!fs::exists(scratch / relative, ec)) continue;
    fs::create_directories((output / relative).parent_path(), ec);
    fs::copy_file(scratch / relative, output / relative, fs::copy_options::overwrite_existing, ec);
    if (ec) return Fail("cannot copy " + relative.string() + ": " + ec.message());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-storage-card <image manifest> <output folder>\n");
    return 2;
  }
  std::error_code ec;
  const fs::path output = fs::absolute(argv[2], ec);
  const fs::path scratch = output.string() + ".work";
  fs::remove_all(output, ec);
  fs::remove_all(scratch, ec);
  fs::create_directories(output, ec);
  platform::CreateMountPoints(scratch.string());
  platform::SetSystemRoot(scratch.string());
  const bool ok = LayCard(argv[1], output, scratch) && WriteCard() && CollectOutput(scratch, output);
  fs::remove_all(scratch, ec);
  return ok ? 0 : 1;
}
