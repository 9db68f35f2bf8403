/*
 * Sends the form over a real TCP connection: PostFormOver gets a connector that opens a TcpSocket
 * to the URL's host and port, and the clock MsClock returns.
 */
#include "net/PostForm.h"

#include "net/TcpSocket.h"

namespace net {

int PostForm(const std::string& url, const NameValueList* list, std::string& responseText,
             PostOutcome* outcome) noexcept {
  const Connector tcp = [](const Url& target, int connectTimeoutMs, NetError& error) -> std::unique_ptr<ByteStream> {
    return TcpSocket::Connect(target.host, target.port, connectTimeoutMs, error);
  };
  return PostFormOver(tcp, url, list, responseText, MsClock(), outcome);
}

}  // namespace net
