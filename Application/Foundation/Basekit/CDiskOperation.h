// Counts, creates, erases and copies folder trees, reporting progress through hooks that
// derived classes override (progress bars, a question before a file is replaced, a filter, a
// new name on the way). Everything runs on the calling thread.
#pragma once

#include "Platform/Kernel/CString.h"

class CDiskOperation {
 public:
  // What happens to a destination file that exists.
  // Any other value never replaces.
  enum eOverwriteMode : int {
    eOverwriteNever = 0,
    eOverwriteAlways = 1,          // read-only cleared first
    eOverwriteReadOnlyOnly = 2,    // a writable file is kept
    eOverwriteNotReadOnly = 3,     // a read-only file is kept
    eOverwriteAsk = 4,             // OverwriteRequest decides
  };

  // What a whole-file copy's destination name is followed by until the copy is complete.
  static constexpr const char16_t* kTemporarySuffix = u".new";

  CDiskOperation();
  virtual ~CDiskOperation();

  // Adds the files (and, when given, their bytes) of the folder to the counts.
  bool CountFilesInFolder(const CString& folder, bool recursive, long* fileCount, long* byteTotal);
  // Creates every missing level of the path; only names followed by a backslash are folders.
  bool CreateFolder(const CString& path);
  // Erasing a folder that does not exist succeeds.
  bool EraseFolder(const CString& folder, bool recursive);
  // Fails when the source does not exist, and when the destination is the source or (for a
  // recursive copy) lies inside it.
  bool CopyFolder(const CString& source, const CString& destination, eOverwriteMode mode, bool recursive);

 protected:
  virtual void UpdateRemoveFolderProgress(long removed);
  virtual void UpdateCopyFolderProgress(long handled);
  virtual bool AllowFileCopy(const CString& sourceFolder, const CString& fileName);
  virtual bool OverwriteRequest(const CString& destinationPath);
  virtual void CopyErrorEncountered(const CString& sourcePath, const CString& destinationPath, DWORD error);
  virtual CString DetermineDestinationFilename(const CString& fileName);

  bool EraseFolder(const CString& folder, bool recursive, long* removed);
  bool CopyFolder(const CString& source, const CString& destination, eOverwriteMode mode, bool recursive,
                  long* handled);
  // From then on each file is copied under a temporary name beside its destination (the name
  // followed by kTemporarySuffix) and takes the destination's name only once complete: a copy
  // that fails half-way leaves the file that was there, never a cut-off one.
  void SetReplaceWholeFiles(bool whole) { m_bReplaceWhole = whole; }

  // Files counted by the last public EraseFolder or CopyFolder: the total of its progress.
  long m_lTotalFiles;

 private:
  bool m_bReplaceWhole = false;
};
