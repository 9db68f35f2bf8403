// A connected TCP client socket: the product's ByteStream. Winsock on Windows
// (TcpSocket_win.cpp), POSIX sockets elsewhere (TcpSocket_posix.cpp). On Windows each
// socket keeps Winsock started while it lives, so nothing else needs to start it and
// nothing starts in DllMain.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/ByteStream.h"
#include "net/NetError.h"

namespace net {

class TcpSocket final : public ByteStream {
 public:
  // Connects to host:port (IPv4; a dotted address is used as is, a name is looked up),
  // waiting at most connectTimeoutMs. A refused connection fails at once; a socket library
  // that does not start fails with SocketInit.
  static std::unique_ptr<TcpSocket> Connect(const std::string& host, std::uint16_t port,
                                            int connectTimeoutMs, NetError& error);

  // Only Connect can name the key, so only a connected socket is ever made.
  class ConnectedKey {
    friend class TcpSocket;
    ConnectedKey() {}  // user-provided: no aggregate initialisation from outside
  };
  // The platform's owned socket.
  struct Native;
  TcpSocket(ConnectedKey, std::unique_ptr<Native> native);
  ~TcpSocket() override;  // closes the socket
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  ReadResult Read(char* buffer, std::size_t capacity, int timeoutMs) override;
  bool Write(const char* data, std::size_t size, int timeoutMs) override;

 private:
  std::unique_ptr<Native> native_;
};

}  // namespace net
