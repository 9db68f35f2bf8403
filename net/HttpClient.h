// THttpClient: one form post over HTTP/1.0 with redirects, as the login service expects it.
// The connection it opens stays with it until the exchange ends it or the client is
// destroyed, so a kept-alive connection can carry a redirect's follow-up request.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "net/AnswerStream.h"
#include "net/ByteStream.h"
#include "net/Deadline.h"
#include "net/NameValueList.h"
#include "net/NetError.h"
#include "net/NetLimits.h"
#include "net/Url.h"

namespace net {

// Opens the transport for a URL's host and port. PostForm hands in the TCP connector;
// tests and the fuzzer hand in scripted streams, and need no socket code.
using Connector = std::function<std::unique_ptr<ByteStream>(const Url& url, int connectTimeoutMs, NetError& error)>;

class THttpClient {
 public:
  THttpClient();
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // Without a connector every post fails to connect.
  void SetConnector(Connector connector) { connector_ = std::move(connector); }
  // The clock the deadline runs on (the steady clock unless set).
  void SetClock(MsClock clock) { clock_ = std::move(clock); }

  // Posts the list as a form to the URL and follows redirects (at most
  // netlimits::kMaxRequestsPerPost - 1, one request each) that stay on the URL's scheme,
  // host and port; any other redirect target fails the post before anything is
  // sent there. Percent-encodes the values
  // of `list` in place, so callers hand in a copy. On success `body` holds the final
  // answer's body (empty when the redirect limit ended the exchange, or for 204).
  // Its waits are NetLimits.h's; the whole post, every wait included, ends within
  // netlimits::kPostDeadlineMs. Throws only std::bad_alloc.
  NetError Post(const std::string& url, NameValueList& list, std::string& body);

  // The code of the last answer's status line; -1 before any answer or when it had none.
  int ResponseCode() const { return response_code_; }
  // Redirects the last post followed (a refused one is not counted: it ends the post).
  int RedirectsFollowed() const { return redirects_followed_; }

 private:
  struct Connection;

  // Closes the connection, if there is one.
  void FreeConnection();

  NetError Exchange(const Url& start, const std::string& body, std::string& answerBody);
  NetError EnsureConnection(const Url& url);

  Connector connector_;
  MsClock clock_;
  Deadline deadline_;  // outlives the connection, whose reader waits by it
  std::unique_ptr<Connection> connection_;
  int response_code_ = -1;
  int redirects_followed_ = 0;
};

}  // namespace net
