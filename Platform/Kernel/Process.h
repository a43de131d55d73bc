// Processes: programs of the system image started by their platform path and command line.
#pragma once

#include <string>

#include "Platform/Kernel/WinTypes.h"

typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// The board takes no start-up information; the type exists for the signature.
typedef struct _STARTUPINFO {
  DWORD cb;
} STARTUPINFO, *LPSTARTUPINFO;

#define CREATE_NEW_CONSOLE 0x00000010
#define DEBUG_PROCESS 0x00000001
#define DEBUG_ONLY_THIS_PROCESS 0x00000002

// ShowWindow commands, also handed to WinMain.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// Starts a program of the image. With no application name, the first token of the command line
// names the program. A name without extension gets ".exe"; a bare name is looked for in
// \Windows. The program sees the same system root and gets the command line unchanged.
BOOL CreateProcess(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                   LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                   LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFO startupInfo,
                   LPPROCESS_INFORMATION processInformation);
#define PROCESS_TERMINATE 0x0001
#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_ALL_ACCESS 0x001F0FFF

// Opens a running program of this system root by its process id; any other process id (a host
// process, one that has ended) fails with ERROR_INVALID_PARAMETER. The handle is waitable
// (signalled when the program ends) and, with PROCESS_TERMINATE, can end the program.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
// Ends the program at once; a wait on it then completes and its exit code is `exitCode`.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
DWORD GetProcessId(HANDLE process);
[[noreturn]] void ExitProcess(UINT exitCode);

namespace platform {

// Set up by the program's entry point: takes the command line its parent handed over (or the
// host arguments of a program started from a shell).
void InitialiseProgram(int argc, char** argv);

// The command line of this program, without the program's own name.
const std::u16string& CommandLine();

// Hands the program's 32-bit exit code to the program that started it (the host keeps only
// 8 bits). Called by the entry point when WinMain returns, and by ExitProcess.
void ReportExitCode(DWORD code);

}  // namespace platform
