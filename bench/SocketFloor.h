// The floor of every call that crosses into another process on this machine: a plain Unix-socket
// ping-pong with a second process, of the sizes the call carries, and the median of a step.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench_floor {

using Clock = std::chrono::steady_clock;

// Times each iteration of `step` and reports the median.
template <typename Step>
void MeasureP50(benchmark::State& state, Step step) {
  std::vector<double> samples;
  samples.reserve(1 << 16);
  for (auto _ : state) {
    auto start = Clock::now();
    step();
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  if (samples.empty()) return;
  std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
  state.counters["p50_us"] = samples[samples.size() / 2];
}

// A second process that answers every message of `request` bytes with `answer` bytes, over a
// socket pair: the plain ping-pong.
class Echo {
 public:
  Echo(size_t request, size_t answer) : m_request(request), m_answer(answer) {
    int pair[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(pair[0]);
      std::vector<char> in(request), out(answer);
      if (answer == 0) {
        // A one-way stream: taken in as large reads as the host's lanes take it.
        std::vector<char> chunk(65536);
        while (::read(pair[1], chunk.data(), chunk.size()) > 0) {
        }
        ::_exit(0);
      }
      for (;;) {
        if (!ReadAll(pair[1], in.data(), in.size())) ::_exit(0);
        if (answer && ::write(pair[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) ::_exit(0);
      }
    }
    ::close(pair[1]);
    m_fd = pair[0];
  }
  ~Echo() {
    ::close(m_fd);
    int status;
    ::waitpid(m_pid, &status, 0);
  }
  void RoundTrip() {
    static thread_local std::vector<char> buffer;
    buffer.resize(std::max(m_request, m_answer));
    [[maybe_unused]] ssize_t n = ::write(m_fd, buffer.data(), m_request);
    ReadAll(m_fd, buffer.data(), m_answer);
  }
  // Streams `count` one-way messages, `batch` of them per send, and waits until they arrived.
  void Stream(size_t count, size_t batch) {
    std::vector<char> data(m_request * batch);
    for (size_t sent = 0; sent < count; sent += batch) {
      [[maybe_unused]] ssize_t n = ::write(m_fd, data.data(), data.size());
    }
  }
  static bool ReadAll(int fd, char* data, size_t size) {
    while (size) {
      ssize_t got = ::read(fd, data, size);
      if (got <= 0) return false;
      data += got;
      size -= static_cast<size_t>(got);
    }
    return true;
  }

 private:
  size_t m_request, m_answer;
  pid_t m_pid = -1;
  int m_fd = -1;
};

}  // namespace bench_floor
