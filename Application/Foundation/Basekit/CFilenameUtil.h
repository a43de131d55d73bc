// Checks and splits of the instrument's paths (backslash-separated, rooted at "\"), creation of
// missing folders, and the next free file name of a template with date, time and number fields.
#pragma once

#include "Platform/Kernel/CString.h"

class CFilenameUtil {
 public:
  enum EErrorCode {
    eValid = 0,
    eTooManyNumberFields = 1,  // more than one run of '#'
    eForbiddenCharacter = 2,
    eForbiddenProbeOrWedgeCharacter = 3,
  };

  virtual ~CFilenameUtil();

  static EErrorCode IsValidFilename(const CString& name);
  static EErrorCode IsValidFilenameProbeAndWedge(const CString& name);
  static EErrorCode IsValidFilenameTemplate(const CString& templateName);
  // One part of a file name that came from outside (a template, a serial number, a name typed,
  // read from a file or sent by a remote command): at most kMaxFilenamePart characters, none of
  // them a separator, a drive colon, a character forbidden in names or a control character, no
  // "..", and not a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, whatever the extension).
  // Such a part can only ever name a file inside the folder it is put in.
  static constexpr int kMaxFilenamePart = 100;
  static bool IsSafeFilenamePart(const CString& part);

  // From the last '.' of the path to its end; empty without '.'.
  static CString GetFileExtension(const CString& path);
  static void RemoveFileExtension(CString& path);
  static CString GetFilename(const CString& path);
  static CString GetFilenameWithoutExtension(const CString& path);
  // Up to and including the last backslash; the whole path without one.
  static CString GetPath(const CString& path);
  static CString GetFolderName(const CString& path);
  static void GetParentPath(CString& path);
  // Compares whole folder names, without regard to case or a trailing backslash.
  static BOOL IsDestPathSameOrSubFolderOfSource(const CString& source, const CString& destination);
  static void RemoveBackSlashToLastCar(CString& path);
  static void RemoveBackSlashToFirstCar(CString& path);

  // One folder level: the parent must exist.
  static BOOL CreateFolder(CString path);
  // The folder part of a file path (or a folder path ending in a backslash) exists afterwards.
  static bool CreateMissingFolders(const CString& path);
  static BOOL IsFileExist(const CString& path);
  static bool IsPathExist(const CString& folder);

  // The template's name with "%d"/"%D" as the local date (dd-mm-yyyy), "%t"/"%T" as the local
  // time (hh.mm.ss) and its run of '#' as the first free number from *number on, zero-padded to
  // the run's length. *number is left at the number used. When no number is free (or *number
  // starts above the largest), *number is left one above the largest and _com_error 0x80047000
  // is raised.
  static CString GetNextPathAndFilename(const CString& templatePath, long* number, bool& exists);
  static CString GetNextPathAndFilename(const CString& templatePath, long* number);
};
