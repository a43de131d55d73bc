#include "Application/Hostserver/CRpcServerThread.h"

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <rpc/rpc_com.h>
#include <rpc/rpcb_clnt.h>

#include "Application/Foundation/Basekit/IThreadHeartbeat.h"
#include "Application/Hostserver/RpcCallouts.h"

namespace hostserver {
namespace {

// Both programs' dispatchers reach the process's one request handler.
std::atomic<CRpcRequestHandler*> g_handler{nullptr};

// The largest call record a connection may send: the largest argument with room to spare.
constexpr int kMaxCallRecord = 4 << 20;
// Connections served at once per program; a further client is closed on arrival.
constexpr size_t kMaxConnections = 32;
constexpr int kPollMilliseconds = 10;

struct Storage {
  const RecordCodec& codec;
  void* record;
  explicit Storage(const RecordCodec& c) : codec(c), record(c.IsVoid() ? nullptr : c.create()) {}
  ~Storage() {
    if (record) codec.destroy(record);
  }
  void* Pointer() {
    static char none;
    return record ? record : &none;
  }
};

void Dispatch(svc_req* request, SVCXPRT* transport) {
  const ProcedureCodec* procedure = FindProcedure(static_cast<uint32_t>(request->rq_prog),
                                                  static_cast<uint32_t>(request->rq_vers),
                                                  static_cast<uint32_t>(request->rq_proc));
  if (!procedure) {
    svcerr_noproc(transport);
    return;
  }
  if (procedure->number == 0) {
    svc_sendreply(transport, procedure->result.xdr, nullptr);
    return;
  }
  Storage argument(procedure->argument);
  Storage result(procedure->result);
  if (!svc_getargs(transport, procedure->argument.xdr, argument.Pointer())) {
    svcerr_decode(transport);
    return;  // the argument's storage goes with it, whatever the decoder had taken
  }
  CRpcRequestHandler* handler = g_handler.load();
  void* reply = handler ? handler->Serve(static_cast<uint32_t>(request->rq_prog),
                                         static_cast<uint32_t>(request->rq_vers), *procedure, argument.Pointer(),
                                         result.Pointer())
                        : nullptr;
  if (!handler) {
    svcerr_systemerr(transport);
  } else if (reply && procedure->replies && !svc_sendreply(transport, procedure->result.xdr, reply)) {
    svcerr_systemerr(transport);
  }
  if (!svc_freeargs(transport, procedure->argument.xdr, argument.Pointer())) {
    std::fputs("unable to free arguments\n", stderr);
    std::exit(1);
  }
}

uint16_t LocalPort(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return 0;
}

ino_t InodeOf(int fd) {
  struct stat status{};
  return fstat(fd, &status) == 0 ? status.st_ino : 0;
}

// A connection the runtime accepted on this program's port. The runtime closes the descriptor
// when the client goes; the pinned duplicate keeps the socket's identity, so that a number reused
// by another thread's new connection is never taken for this one.
struct Connection {
  int fd;
  int pinned;
  ino_t inode;
  bool Alive() const { return InodeOf(fd) == inode; }
};

std::vector<int> OpenDescriptors() {
  std::vector<int> descriptors;
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) return descriptors;
  while (dirent* entry = readdir(folder)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end != entry->d_name && *end == '\0') descriptors.push_back(static_cast<int>(fd));
  }
  closedir(folder);
  return descriptors;
}

// Asks the runtime to serve `fd` once more after the socket has been shut, so that it reads the
// end and drops the transport.
void Close(const Connection& connection) {
  if (connection.Alive()) {
    shutdown(connection.fd, SHUT_RDWR);
    callouts::Serve(connection.fd);
  }
  close(connection.pinned);
}

}  // namespace

CRpcServerThread::CRpcServerThread(uint32_t program, CRpcRequestHandler& handler, CServerMessages& messages)
    : m_program(program), m_messages(messages) {
  g_handler.store(&handler);
  static const bool limited = [] {
    int size = kMaxCallRecord;
    return rpc_control(RPC_SVC_CONNMAXREC_SET, &size) != 0;
  }();
  (void)limited;
}

CRpcServerThread::~CRpcServerThread() { Join(); }

CMRPCServerThread::CMRPCServerThread(CRpcRequestHandler& handler, CServerMessages& messages)
    : CRpcServerThread(kMessageProgram, handler, messages) {}

CPARPCServerThread::CPARPCServerThread(CRpcRequestHandler& handler, CServerMessages& messages)
    : CRpcServerThread(kPaProgram, handler, messages) {}

void CRpcServerThread::Run() {
  using namespace std::chrono_literals;
  while (!StopRequested()) {
    if (!ServeProgram()) return;  // reported; nothing to serve until the program starts again
    std::this_thread::sleep_for(10ms);
  }
}

bool CRpcServerThread::ServeProgram() {
  std::vector<const ProgramVersion*> versions;
  for (const ProgramVersion& version : ProgramVersions())
    if (version.program == m_program) versions.push_back(&version);
  for (const ProgramVersion* version : versions) pmap_unset(m_program, version->version);

  SVCXPRT* listener = svctcp_create(RPC_ANYSOCK, 0, 0);
  if (!listener) {
    std::fputs("cannot create tcp service.\n", stderr);
    m_messages.QueueText(u"cannot create tcp service.", static_cast<int>(MessageKind::Error));
    return false;
  }
  // The port mapper learns of each version by its TCP address (the runtime's own registration
  // by protocol loses the address it builds, once for every version).
  netconfig* tcp = getnetconfigent("tcp");
  for (const ProgramVersion* version : versions) {
    if (!tcp || !callouts::Register(listener, m_program, version->version, &Dispatch) ||
        !rpcb_set(m_program, version->version, tcp, &listener->xp_ltaddr)) {
      char text[160];
      std::snprintf(text, sizeof text, "unable to register (%s, %s, tcp).", version->programName,
                    version->versionName);
      std::fprintf(stderr, "%s\n", text);
      m_messages.QueueText(std::u16string(text, text + std::char_traits<char>::length(text)),
                           static_cast<int>(MessageKind::Error));
      for (const ProgramVersion* registered : versions) callouts::Unregister(m_program, registered->version);
      svc_destroy(listener);
      if (tcp) freenetconfigent(tcp);
      return false;
    }
  }
  freenetconfigent(tcp);
  const int listenerFd = listener->xp_fd;
  const uint16_t port = LocalPort(listenerFd);
  m_port = port;

  // The thread reports under its own name for as long as it serves, alive on its turns.
  CRpcRequestHandler* handler = g_handler.load();
  const std::string& name = GetName();
  CThreadHeartbeatReport heartbeat(handler ? handler->GetHeartbeat() : nullptr,
                                   CString(std::u16string(name.begin(), name.end()).c_str()));
  std::vector<Connection> connections;
  auto isTracked = [&](int fd, ino_t inode) {
    for (const Connection& c : connections)
      if ((c.fd == fd && c.inode == inode) || c.pinned == fd) return true;
    return false;
  };
  while (!StopRequested()) {
    heartbeat.Turn();
    std::vector<pollfd> polled{{listenerFd, POLLIN, 0}};
    for (const Connection& c : connections) polled.push_back({c.fd, POLLIN, 0});
    if (poll(polled.data(), polled.size(), kPollMilliseconds) <= 0) continue;
    for (size_t i = 1; i < polled.size(); ++i) {
      if (!polled[i].revents) continue;
      Connection& connection = connections[i - 1];
      if (polled[i].revents & POLLNVAL) {
        connection.inode = 0;  // gone without our notice: drop it
      } else {
        callouts::Serve(connection.fd);
        if ((polled[i].revents & (POLLHUP | POLLERR)) && connection.Alive()) {
          shutdown(connection.fd, SHUT_RDWR);
          callouts::Serve(connection.fd);
        }
      }
    }
    for (auto it = connections.begin(); it != connections.end();) {
      if (it->inode != 0 && it->Alive()) {
        ++it;
        continue;
      }
      close(it->pinned);
      it = connections.erase(it);
    }
    if (polled[0].revents & POLLIN) {
      callouts::Serve(listenerFd);
      // The runtime registered the accepted connection: find it by this program's port.
      for (int fd : OpenDescriptors()) {
        if (fd == listenerFd || LocalPort(fd) != port) continue;
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
        const ino_t inode = InodeOf(fd);
        if (inode == 0 || isTracked(fd, inode)) continue;
        const int pinned = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (pinned < 0) continue;
        Connection connection{fd, pinned, inode};
        if (connections.size() >= kMaxConnections) {
          Close(connection);
          continue;
        }
        connections.push_back(connection);
      }
    }
    m_connections = static_cast<int>(connections.size());
  }

  for (const Connection& connection : connections) Close(connection);
  m_connections = 0;
  for (const ProgramVersion* version : versions) callouts::Unregister(m_program, version->version);
  svc_destroy(listener);
  m_port = 0;
  return true;
}

}  // namespace hostserver
