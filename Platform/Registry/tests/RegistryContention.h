// Several processes writing and reading one registry at once, from the moment its root is fresh:
// the registry's tests and its benchmark share it. Every process writes a record of its own each
// round (a new value, which must never be lost), its running counter and a value that all of them
// overwrite, and reads another process's counter and the shared value back. A record carries its
// writer and round in every word, so that a torn value shows; counters must never go back.
#pragma once

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Registry/tests/RegistryTestSupport.h"

namespace registry_test {

struct ContentionResult {
  long calls = 0;     // registry calls made by all processes
  long failures = 0;  // calls that answered an error
  long lost = 0;      // records written and not found afterwards
  long torn = 0;      // values read back that no single write produced, or counters gone back
  double seconds = 0;
  bool ran = false;   // every process started and reported
  long long largestLogBytes = 0;  // the largest the write-ahead log was (sampled every 2 ms)
};

namespace contention {

constexpr DWORD kWords = 32;
using Record = std::array<DWORD, kWords>;

inline Record MakeRecord(DWORD writer, DWORD round) {
  Record r;
  for (DWORD i = 0; i < kWords; ++i) r[i] = (writer << 24) ^ (round * 2654435761u) ^ (i * 40503u);
  r[0] = writer;
  r[1] = round;
  return r;
}

inline bool Whole(const Record& r) { return r == MakeRecord(r[0], r[1]); }

inline std::u16string Name(const char* prefix, long number) {
  return platform::FromUtf8(prefix + std::to_string(number));
}

inline LONG Write(HKEY key, const std::u16string& name, const Record& r) {
  return RegSetValueEx(key, name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(r.data()),
                       sizeof(Record));
}

// ERROR_SUCCESS with the record, or the error of the call (ERROR_FILE_NOT_FOUND before a write).
inline LONG Read(HKEY key, const std::u16string& name, Record& r, bool& whole) {
  DWORD size = sizeof(Record), type = 0;
  LONG error = RegQueryValueEx(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(r.data()), &size);
  whole = error != ERROR_SUCCESS || (type == REG_BINARY && size == sizeof(Record) && Whole(r));
  return error;
}

// One process's rounds; its counts go back through the pipe.
inline void Work(int writer, int processes, int rounds, int startPipe, int resultPipe) {
  char go = 0;
  if (::read(startPipe, &go, 1) < 0) ::_exit(2);  // the end of the pipe starts everybody at once
  ContentionResult counts;
  auto call = [&](LONG error) {
    ++counts.calls;
    if (error != ERROR_SUCCESS) ++counts.failures;
    return error == ERROR_SUCCESS;
  };
  Key shared, own;
  call(Create(HKEY_LOCAL_MACHINE, u"Contention", shared));
  call(Create(HKEY_LOCAL_MACHINE, Name("Contention\\Writer", writer).c_str(), own));
  std::vector<long> seen(static_cast<size_t>(processes), -1);
  auto self = static_cast<DWORD>(writer);
  for (int round = 0; round < rounds; ++round) {
    Record mine = MakeRecord(self, static_cast<DWORD>(round));
    call(Write(own, Name("Round", round), mine));
    call(Write(shared, Name("Counter", writer), mine));
    call(Write(shared, u"Everybody", mine));

    int other = (writer + 1 + round % (processes > 1 ? processes - 1 : 1)) % processes;
    Record r;
    bool whole = true;
    LONG error = Read(shared, Name("Counter", other), r, whole);
    if (error != ERROR_FILE_NOT_FOUND) call(error);
    else ++counts.calls;
    auto& last = seen[static_cast<size_t>(other)];
    if (error == ERROR_SUCCESS && whole) {
      if (r[0] != static_cast<DWORD>(other) || static_cast<long>(r[1]) < last) whole = false;
      last = r[1];
    }
    if (!whole) ++counts.torn;
    call(Read(shared, u"Everybody", r, whole));
    if (!whole) ++counts.torn;
  }
  std::array<long, 4> report = {counts.calls, counts.failures, 0, counts.torn};
  ssize_t written = ::write(resultPipe, report.data(), sizeof report);
  ::_exit(written == sizeof report ? 0 : 3);
}

// After the run: every record of every process, and each counter at its last round.
inline void Check(int processes, int rounds, ContentionResult& result) {
  Key shared;
  if (Open(HKEY_LOCAL_MACHINE, u"Contention", shared) != ERROR_SUCCESS) {
    result.lost += static_cast<long>(processes) * rounds;
    return;
  }
  for (int writer = 0; writer < processes; ++writer) {
    Key own;
    LONG error = Open(HKEY_LOCAL_MACHINE, Name("Contention\\Writer", writer).c_str(), own);
    for (int round = 0; round < rounds; ++round) {
      Record r;
      bool whole = false;
      if (error != ERROR_SUCCESS || Read(own, Name("Round", round), r, whole) != ERROR_SUCCESS) {
        ++result.lost;
      } else if (!whole || r != MakeRecord(static_cast<DWORD>(writer), static_cast<DWORD>(round))) {
        ++result.torn;
      }
    }
    Record counter;
    bool whole = false;
    if (Read(shared, Name("Counter", writer), counter, whole) != ERROR_SUCCESS ||
        counter[1] != static_cast<DWORD>(rounds - 1)) {
      ++result.lost;
    } else if (!whole) {
      ++result.torn;
    }
  }
}

}  // namespace contention

namespace contention {

// A process of its own that samples the log's size until its stop pipe closes, then writes the
// largest size into its result pipe. A process, not a thread: the writers are forked after it,
// and a thread of the forking process may hold a lock (the allocator's) that a child would
// inherit held.
inline pid_t StartLogSampler(const std::string& log, int& stop, int& largest) {
  int stopPipe[2], resultPipe[2];
  if (::pipe(stopPipe) != 0) return -1;
  if (::pipe(resultPipe) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(stopPipe[1]);
    ::close(resultPipe[0]);
    long long most = 0;
    pollfd wait{stopPipe[0], POLLIN, 0};
    do {
      struct stat info {};
      if (::stat(log.c_str(), &info) == 0 && info.st_size > most) most = info.st_size;
    } while (::poll(&wait, 1, 2) == 0);
    ssize_t written = ::write(resultPipe[1], &most, sizeof most);
    ::_exit(written == sizeof most ? 0 : 1);
  }
  ::close(stopPipe[0]);
  ::close(resultPipe[1]);
  stop = stopPipe[1];
  largest = resultPipe[0];
  return pid;
}

}  // namespace contention

// Runs the processes on the current root, which should not have been opened yet by anyone.
inline ContentionResult RunContention(int processes, int rounds) {
  ContentionResult result;
  int sampledStop = -1, sampledLargest = -1;
  pid_t sampler = contention::StartLogSampler(platform::PlatformStateDir() + "/registry.db-wal", sampledStop,
                                              sampledLargest);
  int start[2], results[2];
  if (::pipe(start) != 0) return result;
  if (::pipe(results) != 0) return result;
  std::vector<pid_t> children;
  for (int writer = 0; writer < processes; ++writer) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(start[1]);
      ::close(results[0]);
      contention::Work(writer, processes, rounds, start[0], results[1]);
    }
    if (pid > 0) children.push_back(pid);
  }
  ::close(start[0]);
  ::close(results[1]);
  auto begin = std::chrono::steady_clock::now();
  ::close(start[1]);
  int reported = 0;
  std::array<long, 4> report;
  while (::read(results[0], report.data(), sizeof report) == sizeof report) {
    result.calls += report[0];
    result.failures += report[1];
    result.torn += report[3];
    ++reported;
  }
  bool clean = true;
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    clean = clean && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  ::close(results[0]);
  if (sampler > 0) {
    ::close(sampledStop);
    if (::read(sampledLargest, &result.largestLogBytes, sizeof result.largestLogBytes) != sizeof result.largestLogBytes)
      result.largestLogBytes = -1;
    ::close(sampledLargest);
    ::waitpid(sampler, nullptr, 0);
  }
  result.ran = clean && reported == processes;
  contention::Check(processes, rounds, result);
  return result;
}

}  // namespace registry_test
