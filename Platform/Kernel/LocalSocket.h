// Addresses of Unix sockets that live in a system root's private state, whose host paths may be
// longer than a socket address holds.
#pragma once

#include <sys/un.h>

#include <string>

namespace platform {

// A socket address for `path`. A path too long for sun_path is reached through a descriptor of
// its folder, which `folder` keeps open until the bind or connect is done (the caller closes it;
// -1 when none was needed). False, with errno set, when no address can be made.
bool LocalSocketAddress(const std::string& path, sockaddr_un& address, int& folder);

}  // namespace platform
