// A connected TCP client socket: the product's ByteStream. Winsock on Windows
// (TcpSocket_win.cpp), POSIX sockets elsewhere (TcpSocket_posix.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ByteStream.h"
#include "NetError.h"

// Keeps the platform's socket library started while it lives (WSAStartup/WSACleanup on
// Windows, nothing elsewhere). One per HTTP client, so nothing starts in DllMain.
class SocketLibrary {
 public:
  SocketLibrary();
  ~SocketLibrary();
  SocketLibrary(const SocketLibrary&) = delete;
  SocketLibrary& operator=(const SocketLibrary&) = delete;
  bool Started() const { return started_; }

 private:
  bool started_ = false;
};

class TcpSocket final : public ByteStream {
 public:
  using Handle = std::uintptr_t;

  // Connects to host:port (IPv4; a dotted address is used as is, a name is looked up),
  // waiting at most connectTimeoutMs. A refused connection fails at once.
  static std::unique_ptr<TcpSocket> Connect(const std::string& host, std::uint16_t port,
                                            int connectTimeoutMs, NetError& error);

  // Only Connect can name the key, so only a connected socket is ever made.
  class ConnectedKey {
    friend class TcpSocket;
    ConnectedKey() {}  // user-provided: no aggregate initialisation from outside
  };
  TcpSocket(ConnectedKey, Handle handle) : handle_(handle) {}
  ~TcpSocket() override;  // closes the socket
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  ReadResult Read(char* buffer, std::size_t capacity, int timeoutMs) override;
  bool Write(const char* data, std::size_t size, int timeoutMs) override;

 private:
  Handle handle_;
};
