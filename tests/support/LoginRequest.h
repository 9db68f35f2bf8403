// The login post as a service receives it from PostForm, written out by hand: what the net
// tests, the dialog tests and the benchmark's plain-socket side expect on the wire. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qztest {

// The head of a post of `length` body bytes to `target` on `host` ("127.0.0.1:18611").
inline std::string LoginRequestHead(const std::string& target, const std::string& host, std::size_t length) {
  return "POST " + target + " HTTP/1.0\r\n"
         "Connection: keep-alive\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: " + std::to_string(length) + "\r\n"
         "Host: " + host + "\r\n"
         "Accept: text/html, */*\r\n"
         "Accept-Encoding: identity\r\n"
         "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
         "\r\n";
}

// The whole post of `body` to the login page on 127.0.0.1:port.
inline std::string ExpectedLoginRequest(std::uint16_t port, const std::string& body) {
  return LoginRequestHead("/qzus/userlogin.html", "127.0.0.1:" + std::to_string(port), body.size()) + body;
}

}  // namespace qztest
