/*
 * Brings the installed software in line with an update drive. InstallFromSource drives the whole
 * run: it judges the system first, then installs or repairs applications one by one, removes those
 * the drive lacks, and handles the system last because its replacement needs this process to end.
 * Packages pass through one staging folder and are verified there before anything installed is
 * touched. Copying and erasing are inherited from CDiskOperation, which calls back into the
 * overrides here for progress and for the choice of files; those overrides work from member state
 * that has to be set before each operation and cleared after it.
 */
#include "Application/Bootpanel/Installation/CUpdateInstaller.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Application/Bootpanel/Descriptors/Crc32.h"
#include "Application/Bootpanel/Installation/ProgramStart.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/WinError.h"

namespace {

constexpr const char16_t* kApplicationFolder = u"APP\\";
constexpr const char16_t* kCheckExtension = u".CHK";

// An empty folder becomes a single backslash.
CString WithSeparator(const CString& folder) {
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\') return folder;
  return folder + u'\\';
}

// Removes every trailing backslash, so a path made of nothing else ends up empty.
CString WithoutSeparator(CString folder) {
  while (!folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\') folder = folder.Left(folder.GetLength() - 1);
  return folder;
}

// NAME.CHK -> NAME, upper case.
CString PackageName(const CString& checkFileName) {
  // "Foo.chk" gives "FOO". A name without the extension is only put in upper case.
  CString name = checkFileName;
  name.MakeUpper();
  const int extension = static_cast<int>(std::char_traits<char16_t>::length(kCheckExtension));
  if (name.GetLength() >= extension && name.Right(extension) == kCheckExtension) {
    name = name.Left(name.GetLength() - extension);
  }
  return name;
}

bool Exists(const CString& path) { return GetFileAttributes(WithoutSeparator(path)) != INVALID_FILE_ATTRIBUTES; }

// The directories directly under a folder, by name.
std::vector<CString> Subfolders(const CString& folder) {
  // The names are collected completely before the caller acts on them, so folders can be created
  // or erased while looping over the result. A folder that cannot be listed gives an empty list.
  std::vector<CString> names;
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(WithSeparator(folder) + u"*", &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const CString name = data.cFileName;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != u"." && name != u"..") names.push_back(name);
  } while (FindNextFile(find, &data));
  FindClose(find);
  return names;
}

// Closes the handle on every way out of a scope, exceptions included. Copying is disabled because
// two guards would close the same handle twice.
class CHandleGuard {
 public:
  explicit CHandleGuard(HANDLE handle) : m_handle(handle) {}
  ~CHandleGuard() {
    if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
  }
  CHandleGuard(const CHandleGuard&) = delete;
  CHandleGuard& operator=(const CHandleGuard&) = delete;
  HANDLE get() const { return m_handle; }

 private:
  HANDLE m_handle;
};

}  // namespace

CUpdateInstaller::CUpdateInstaller() : CUpdateInstaller(SIdentificationSource::Board()) {}

CUpdateInstaller::CUpdateInstaller(SIdentificationSource source) : m_identification(std::move(source)) {}

CUpdateInstaller::~CUpdateInstaller() {
  // Still set only if an exception left CopyPackageToTemp in the middle of its copy.
  if (m_limit) m_limit->Close();
}

// Picks up the last system error at the moment of the call, so nothing that may change it should
// run between the failure and Fail. Callers that clean up first save the error and throw for
// themselves.
void CUpdateInstaller::Fail(int code, int value) { throw CUpdateStorageCardException(code, GetLastError(), value); }

CString CUpdateInstaller::GetSourceRoot(int type) {
  switch (type) {
    case eFirstDrive: return u"\\HARD DISK\\";
    case eSecondDrive: return u"\\HARD DISK2\\";
    default: return CString();
  }
}

bool CUpdateInstaller::FindFirstUpdateSource(int& type) {
  // eNoSource is 0, so the search that follows starts with the first drive.
  type = eNoSource;
  return FindNextUpdateSource(type);
}

bool CUpdateInstaller::FindNextUpdateSource(int& type) {
  // Continues after the given type: from 1 only the second drive is tried. A drive counts as a
  // source when its SYSTEM.CHK opens. When none is left, type returns to eNoSource, and another
  // call would start over.
  for (int next = type + 1; next <= eSecondDrive; ++next) {
    CCheckFile check;
    if (check.Open(GetSourceRoot(next), kSystemCheck, CCheckFile::eRead) == CCheckFile::kOk) {
      check.Close();
      type = next;
      return true;
    }
  }
  type = eNoSource;
  return false;
}

// A file that cannot be opened, for whatever reason, counts as missing, and the first is tested
// before the second: with both absent the answer is eFirstMissing. InstallFromSource relies on
// that when it asks whether the source has a check file.
int CUpdateInstaller::CompareFiles(const CString& first, const CString& second) {
  CHandleGuard a(CreateFile(first, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (a.get() == INVALID_HANDLE_VALUE) return eFirstMissing;
  CHandleGuard b(CreateFile(second, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (b.get() == INVALID_HANDLE_VALUE) return eSecondMissing;
  DWORD highA = 0, highB = 0;
  const DWORD lowA = GetFileSize(a.get(), &highA), lowB = GetFileSize(b.get(), &highB);
  // Differing sizes settle the matter without reading any content.
  if (lowA != lowB || highA != highB) return eDifferent;
  std::vector<BYTE> blockA, blockB;
  try {
    blockA.resize(kCompareBlock);
    blockB.resize(kCompareBlock);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    throw CCompatibilityGeneralFailure();
  }
  for (;;) {
    DWORD readA = 0, readB = 0;
    if (!ReadFile(a.get(), blockA.data(), kCompareBlock, &readA, nullptr) ||
        !ReadFile(b.get(), blockB.data(), kCompareBlock, &readB, nullptr)) {
      Fail(CUpdateStorageCardException::eCompareRead);
    }
    // Files of 5000 bytes take rounds of 4096, 904 and 0 bytes. The empty round compares nothing
    // and so reaches eSame below.
    if (readA != readB || std::memcmp(blockA.data(), blockB.data(), readA) != 0) return eDifferent;
    if (readA == 0) return eSame;
  }
}

int CUpdateInstaller::CompareFileInFolders(const CString& firstFolder, const CString& secondFolder,
                                           const CString& name) {
  // Plain concatenation, so both folders must end with a backslash.
  return CompareFiles(firstFolder + name, secondFolder + name);
}

bool CUpdateInstaller::IsDescriptorCompatible(const CString& folder, const CString& name) {
  CSystemCompatibilityCheck check(m_identification);
  return check.CheckFile(folder + name, nullptr, nullptr);
}

bool CUpdateInstaller::VerifyFiles(const CString& folder, const CString& checkFileName,
                                   const ProgressCallback& progress) {
  CCheckFile check;
  if (check.Open(folder, checkFileName, CCheckFile::eRead) != CCheckFile::kOk) return false;
  int count = 0;
  if (check.GetFileCount(count) != CCheckFile::kOk) {
    check.Close();
    return false;
  }
  const CString name = PackageName(checkFileName);
  // Names in a check file start with a backslash, so the folder must not end with one. Callers may
  // pass either form.
  const CString base = WithoutSeparator(folder);
  bool passed = true;
  // A check file that opens but lists nothing passes, without a progress report.
  if (count > 0) {
    if (progress) progress(0, eVerifying, name);
    for (int i = 0; i < count; ++i) {
      CString relative;
      DWORD expected = 0;
      // The order of the tests matters: crc is compared only after the file has been read
      // successfully, so an unreadable file fails here just like a changed one.
      DWORD crc = 0;
      if (check.GetFile(i, relative, expected) != CCheckFile::kOk || ComputeFileCrc32(base + relative, crc) != 0 ||
          crc != expected) {
        passed = false;
        if (progress) progress(100, eVerifying, name);
        break;
      }
      // Three files report 33, 66 and 100. A failure jumps straight to 100, so the display does
      // not stay half-way.
      if (progress) progress(static_cast<long>((i + 1) * 100 / count), eVerifying, name);
    }
  }
  check.Close();
  return passed;
}

void CUpdateInstaller::ClearUpdateFolder() {
  if (!EraseFolder(kUpdateFolder, true)) Fail(CUpdateStorageCardException::eErase);
}

bool CUpdateInstaller::InstallFromSource(int type, const ProgressCallback& progress, const NameCallback& notCompatible,
                                         const CheckErrorCallback& checkError, const NameCallback& invalid) {
  // Leftovers of an interrupted run must not mix with the first package staged.
  ClearUpdateFolder();
  const CString root = GetSourceRoot(type);
  const int systemState = CompareFileInFolders(root, kInstalledRoot, kSystemCheck);
  if (systemState == eFirstMissing) Fail(CUpdateStorageCardException::eSourceSystemMissing);
  // Both system checks come before any application is touched, so an unsuitable drive changes
  // nothing but the staging folder. An exception from the judgement itself is not caught here and
  // reaches the caller.
  if (!IsDescriptorCompatible(root, kSystemCheck)) Fail(CUpdateStorageCardException::eSystemIncompatible);

  const CString sourceApplications = root + kApplicationFolder;
  for (const CString& name : Subfolders(sourceApplications)) {
    const CString source = sourceApplications + name + u"\\";
    const CString installed = CString(kInstalledApplications) + name + u"\\";
    const CString check = name + kCheckExtension;
    // The first .WRP file found in the folder is judged for compatibility; without one, the check
    // file is.
    CString descriptor = check;
    WIN32_FIND_DATA data;
    HANDLE wrapped = FindFirstFile(source + u"*.WRP", &data);
    if (wrapped != INVALID_HANDLE_VALUE) {
      descriptor = data.cFileName;
      FindClose(wrapped);
    }
    try {
      // A negative answer and a failed judgement are reported through different callbacks, but
      // both skip the application and leave its installed version alone.
      if (!IsDescriptorCompatible(source, descriptor)) {
        if (notCompatible) notCompatible(name);
        continue;
      }
    } catch (const CUpdateStorageCardException& e) {
      if (checkError) checkError(name, e);
      continue;
    }
    bool install = false;
    switch (CompareFileInFolders(source, installed, check)) {
      // Equal check files mean the same version, so it is installed again only when an installed
      // file is missing or damaged. The default branch covers a different version and one not yet
      // installed.
      case eSame: install = !VerifyFiles(installed, check, progress); break;
      case eFirstMissing:
        if (checkError) checkError(name, CUpdateStorageCardException(CUpdateStorageCardException::eCheckFile, GetLastError(), -1));
        break;
      default: install = true; break;
    }
    if (!install) continue;
    try {
      InstallApplication(source, check, progress);
    } catch (const CUpdateStorageCardException& e) {
      // A copy that does not match its check file costs only this application, and the loop goes
      // on. Any other failure ends the whole update.
      if (e.GetCode() != CUpdateStorageCardException::eStagedMismatch) throw;
      if (invalid) invalid(name);
    }
  }

  // Judged by the check file on the source alone: an installed FOO stays if APP\FOO\FOO.CHK opens
  // there, even when it was just skipped as incompatible.
  for (const CString& name : Subfolders(kInstalledApplications)) {
    if (CompareFileInFolders(sourceApplications + name + u"\\", CString(kInstalledApplications) + name + u"\\",
                             name + kCheckExtension) == eFirstMissing) {
      RemoveApplication(CString(kInstalledApplications) + name + u"\\", progress);
    }
  }

  // The installed system's files are verified only when both SYSTEM.CHK files are equal; a
  // different one leads to installation at once.
  if (systemState != eSame || !VerifyFiles(kInstalledRoot, kSystemCheck, progress)) {
    InstallSystem(root, progress);
    return true;
  }
  return false;
}

void CUpdateInstaller::CopyPackageToTemp(const CString& sourceFolder, const CString& checkFolder,
                                         const CString& checkFileName, const ProgressCallback& progress) {
  const CString name = PackageName(checkFileName);
  const CString target = CString(kUpdateFolder) + name + u"\\";
  m_progress = progress;
  m_operationName = name;
  m_operation = eCopyingToTemp;
  // While this is set, AllowFileCopy lets only listed files through. It is reset after the copy,
  // because a later CopyFolder out of the staging folder has to take everything.
  m_limit = std::make_unique<CCheckFile>();
  if (const int opened = m_limit->Open(checkFolder, checkFileName, CCheckFile::eRead); opened != CCheckFile::kOk) {
    m_limit.reset();
    EndOperation();
    Fail(CUpdateStorageCardException::eCheckFile, opened);
  }
  // The folder the listed names are relative to. For the system it is the drive's root, one level
  // above the folder being copied.
  m_sourceRoot = checkFolder;
  const bool copied = CopyFolder(sourceFolder, target, eOverwriteAlways, true);
  m_limit->Close();
  m_limit.reset();
  m_sourceRoot.Empty();
  EndOperation();
  if (!copied) Fail(CUpdateStorageCardException::eCopy);

  // The check file goes where its names are relative to: for the system, the update folder itself.
  CString checkTarget = target;
  const CString root = WithSeparator(checkFolder);
  const CString folder = WithSeparator(sourceFolder);
  if (folder.GetLength() > root.GetLength() && folder.Left(root.GetLength()).CompareNoCase(root) == 0) {
    // For the system "\HARD DISK\SYSTEM\" is 7 characters longer than "\HARD DISK\", so
    // "\TEMP\UPDATE\SYSTEM\" loses its last 7 and leaves "\TEMP\UPDATE\". For an application both
    // folders are equal and the target stays as it is.
    const int below = folder.GetLength() - root.GetLength();
    checkTarget = target.Left(target.GetLength() - below);
  }
  if (!CopyFile(root + checkFileName, checkTarget + checkFileName, FALSE)) Fail(CUpdateStorageCardException::eCopy);
}

void CUpdateInstaller::InstallApplication(const CString& sourceFolder, const CString& checkFileName,
                                          const ProgressCallback& progress) {
  const CString name = PackageName(checkFileName);
  CopyPackageToTemp(sourceFolder, sourceFolder, checkFileName, progress);
  if (!VerifyFiles(CString(kUpdateFolder) + name, checkFileName, progress)) {
    // Saved first, since erasing can overwrite the last system error.
    const DWORD error = GetLastError();
    // What did not match must not ride along with the next application's copy.
    EraseFolder(kUpdateFolder, true);
    throw CUpdateStorageCardException(CUpdateStorageCardException::eStagedMismatch, error, -1);
  }

  // The installed version is set aside, not erased, until the new one is completely in place.
  const CString installed = CString(kInstalledApplications) + name;
  const CString aside = CString(kSetAside) + name;
  // Verification runs against the installed folder's own check file. If it passes, the copy set
  // aside is outdated and goes; otherwise the installed remains go and the copy set aside becomes
  // the version to fall back on.
  if (Exists(aside)) {
    // Left by an installation that stopped half-way: whichever of the two is complete stays.
    const bool installedComplete = Exists(installed) && VerifyFiles(installed, checkFileName, nullptr);
    if (!EraseFolder(installedComplete ? aside : installed, true)) Fail(CUpdateStorageCardException::eErase);
  }
  // By now at most one of the two folders is left. If it is the installed one, it is moved aside;
  // if it is already aside, nothing needs moving.
  const bool setAside = Exists(aside) || Exists(installed);
  if (setAside && !Exists(aside)) {
    if (!CreateFolder(kSetAside) || !MoveFile(installed, aside)) Fail(CUpdateStorageCardException::eErase);
  }

  m_progress = progress;
  m_operationName = name;
  m_operation = eUpdatingInstalled;
  // Only this package: whatever else the update folder holds is no part of it.
  const bool copied = CopyFolder(CString(kUpdateFolder) + name, installed, eOverwriteAlways, true);
  EndOperation();
  if (!copied) {
    // Undoes the change: the partial copy is erased so that the old version can move back under
    // its name, and the copy's error, saved beforehand, is the one thrown.
    const DWORD error = GetLastError();
    EraseFolder(installed, true);
    if (setAside) MoveFile(aside, installed);
    RemoveDirectory(WithoutSeparator(kSetAside));
    throw CUpdateStorageCardException(CUpdateStorageCardException::eCopy, error, -1);
  }
  if (setAside) {
    m_progress = progress;
    m_operationName = name;
    m_operation = eRemoving;
    const bool erased = EraseFolder(aside, true);
    EndOperation();
    if (!erased) Fail(CUpdateStorageCardException::eErase);
    // RemoveDirectory succeeds only on an empty folder, so another application still waiting there
    // is not lost.
    RemoveDirectory(WithoutSeparator(kSetAside));
  }
  // InstallFromSource clears the staging folder only once, so each installation has to leave it
  // empty for the next.
  ClearUpdateFolder();
}

void CUpdateInstaller::RemoveApplication(const CString& installedFolder, const ProgressCallback& progress) {
  // The name serves only the progress display: "\STORAGE CARD\APP\Foo\" gives "FOO". It is put in
  // upper case first because the prefix it is compared with is upper case.
  CString name = WithoutSeparator(installedFolder);
  name.MakeUpper();
  const CString prefix = WithoutSeparator(kInstalledApplications) + u"\\";
  if (name.Left(prefix.GetLength()) == prefix) name = name.Mid(prefix.GetLength());
  m_progress = progress;
  m_operationName = name;
  m_operation = eRemoving;
  const bool erased = EraseFolder(installedFolder, true);
  EndOperation();
  if (!erased) Fail(CUpdateStorageCardException::eErase);
}

void CUpdateInstaller::InstallSystem(const CString& sourceRoot, const ProgressCallback& progress) {
  const CString root = WithSeparator(sourceRoot);
  // The names in SYSTEM.CHK start at the drive's root, so the check folder is the root although
  // only SYSTEM is copied. The boot image lies outside that folder and is copied separately.
  CopyPackageToTemp(root + u"SYSTEM", root, kSystemCheck, progress);
  if (progress) progress(0, eCopyingToTemp, kBootImage);
  // Without its boot image the staged system cannot replace the installed one.
  if (!CopyFile(root + kBootImage, CString(kUpdateFolder) + kBootImage, FALSE)) Fail(CUpdateStorageCardException::eCopy);
  if (progress) progress(100, eCopyingToTemp, kBootImage);
  // The last point at which a bad copy can be stopped. Unlike an application's mismatch, this one
  // is not caught in InstallFromSource and reaches the caller.
  if (!VerifyFiles(kUpdateFolder, kSystemCheck, progress)) Fail(CUpdateStorageCardException::eStagedMismatch);
  CString line;
  // The command line carries this process's id in decimal, which lets the copy program tell when
  // its launcher has ended.
  line.Format(u"%u", static_cast<unsigned>(GetCurrentProcessId()));
  if (!StartSystemCopy(CString(kUpdateFolder) + kSystemCopyProgram, line)) {
    Fail(CUpdateStorageCardException::eSystemCopyStart);
  }
}

bool CUpdateInstaller::StartSystemCopy(const CString& program, const CString& commandLine) {
  return StartProgram(program, commandLine);
}

void CUpdateInstaller::UpdateRemoveFolderProgress(long count) { Report(count); }

void CUpdateInstaller::UpdateCopyFolderProgress(long count) { Report(count); }

void CUpdateInstaller::Report(long count) {
  // Without a callback the work runs silently, as when the staging folder is cleared. The test on
  // the total also prevents a division by zero.
  if (!m_progress || m_lTotalFiles <= 0) return;
  // Multiplying by 100.0 calculates in floating point, so a large count cannot overflow a long; 1
  // of 3 gives 33.
  m_progress(static_cast<long>(count * 100.0 / m_lTotalFiles), m_operation, m_operationName);
}

// Turns the folder being copied into the form used in the check file. With the root "\HARD
// DISK\APP\FOO\", a file A.DLL in "\HARD DISK\APP\FOO\SUB" is looked up as "\SUB\A.DLL", and one
// directly in the root as "\A.DLL".
bool CUpdateInstaller::AllowFileCopy(const CString& folder, const CString& fileName) {
  if (!m_limit) return true;
  CString relative = folder;
  const CString root = WithoutSeparator(m_sourceRoot);
  if (relative.GetLength() >= root.GetLength() && relative.Left(root.GetLength()).CompareNoCase(root) == 0) {
    relative = relative.Mid(root.GetLength());
  }
  if (relative.IsEmpty() || relative[0] != u'\\') relative = u"\\" + relative;
  relative = WithSeparator(relative);
  return m_limit->FindFile(relative + fileName) >= 0;
}

void CUpdateInstaller::EndOperation() {
  // Dropping the callback keeps later clean-up from reporting under the finished operation's name.
  // m_operation can keep its value, as Report does not use it without a callback.
  m_progress = nullptr;
  m_operationName.Empty();
}
