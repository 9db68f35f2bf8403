#include "net/HttpClient.h"

#include "net/FormEncoding.h"
#include "net/HttpAnswer.h"
#include "net/HttpRequest.h"
#include "base/SecureWipe.h"

namespace net {

struct THttpClient::Connection {
  Connection(std::unique_ptr<ByteStream> s, const Deadline& deadline)
      : stream(std::move(s)), reader(*stream, &deadline) {}
  std::unique_ptr<ByteStream> stream;
  AnswerStream reader;
};

namespace {

using netlimits::kConnectTimeoutMs;
using netlimits::kMaxRequestsPerPost;
using netlimits::kPostDeadlineMs;
using netlimits::kReadTimeoutMs;
using base::ScopedWipe;
using base::SecureWipe;

bool IsRedirect(const AnswerHead& head) {
  const std::string* location = head.headers.Find("Location");
  if (location != nullptr && !location->empty()) return true;
  return head.status >= 300 && head.status <= 399 && head.status != 304;
}

}  // namespace

THttpClient::THttpClient() = default;

THttpClient::~THttpClient() { FreeConnection(); }

void THttpClient::FreeConnection() { connection_.reset(); }

NetError THttpClient::EnsureConnection(const Url& url) {
  if (connection_ != nullptr) return NetError::None;
  if (!connector_) return NetError::ConnectFailed;
  if (deadline_.Expired()) return NetError::DeadlineExpired;
  NetError error = NetError::ConnectFailed;
  std::unique_ptr<ByteStream> stream = connector_(url, deadline_.Clamp(kConnectTimeoutMs), error);
  if (stream == nullptr) {
    if (deadline_.Expired()) return NetError::DeadlineExpired;
    return error == NetError::None ? NetError::ConnectFailed : error;
  }
  connection_ = std::make_unique<Connection>(std::move(stream), deadline_);
  return NetError::None;
}

NetError THttpClient::Post(const std::string& url, NameValueList& list, std::string& body) {
  body.clear();
  response_code_ = -1;
  redirects_followed_ = 0;
  Url start;
  const NetError parsed = ParseUrl(url, start);
  if (parsed != NetError::None) return parsed;
  deadline_.Start(clock_, kPostDeadlineMs);
  EncodeListValues(list);
  std::string form = BuildFormBody(list);
  ScopedWipe wipeForm(form);
  const NetError e = Exchange(start, form, body);
  if (e != NetError::None) {
    body.clear();
    FreeConnection();
  }
  deadline_.Stop();
  return e;
}

NetError THttpClient::Exchange(const Url& start, const std::string& form, std::string& answerBody) {
  Url url = start;
  int redirects = 0;
  for (;;) {
    NetError e = EnsureConnection(url);
    if (e != NetError::None) return e;
    Connection& conn = *connection_;

    // Head and body go out as two writes; the service must cope with either arriving alone.
    // Writes have no time-out of their own: they wait for what is left of the deadline.
    std::string head = BuildRequestHead(url, form.size());
    const bool sent = conn.stream->Write(head.data(), head.size(), deadline_.Clamp(kPostDeadlineMs)) &&
                      (form.empty() || conn.stream->Write(form.data(), form.size(), deadline_.Clamp(kPostDeadlineMs)));
    SecureWipe(head);
    if (!sent) return deadline_.Expired() ? NetError::DeadlineExpired : NetError::WriteFailed;

    AnswerHead answer;
    e = ReadAnswerHead(conn.reader, kReadTimeoutMs, answer);
    if (e != NetError::None) return e;
    response_code_ = answer.status;
    const bool keepAlive = AnswerKeepsAlive(answer);

    if (IsRedirect(answer)) {
      ++redirects;
      // Every request so far was answered by a redirect, this one included.
      if (redirects >= kMaxRequestsPerPost) {
        // The last request allowed: the exchange ends with this answer, its status, no text.
        e = ReadAnswerBody(conn.reader, answer, kReadTimeoutMs, netlimits::kRedirectBodyStartWaitMs, nullptr);
        if (e != NetError::None) return e;
        if (!keepAlive) FreeConnection();
        return NetError::None;
      }
      const std::string* location = answer.headers.Find("Location");
      if (location == nullptr || location->empty()) return NetError::BadUrl;  // 3xx going nowhere
      Url next;
      e = ResolveLocation(url, *location, next);
      if (e != NetError::None) return e;
      // The request carries the credentials: they go to the login service only.
      if (!SameOrigin(next, start)) return NetError::ForeignRedirect;
      e = ReadAnswerBody(conn.reader, answer, kReadTimeoutMs, netlimits::kRedirectBodyStartWaitMs, nullptr);
      if (e != NetError::None) return e;
      // Every target shares the login URL's origin, so a connection that stays open serves
      // the next request.
      if (!keepAlive || conn.reader.PeerClosed()) FreeConnection();
      url = std::move(next);
      ++redirects_followed_;
      continue;
    }

    if (answer.status >= 200 && answer.status <= 299) {
      if (answer.status == 204) {
        e = ReadAnswerBody(conn.reader, answer, kReadTimeoutMs, netlimits::kShortBodyStartWaitMs, nullptr);
      } else {
        e = ReadAnswerBody(conn.reader, answer, kReadTimeoutMs, kNoStartWait, &answerBody);
      }
      if (e != NetError::None) return e;
      if (!keepAlive) FreeConnection();
      return NetError::None;
    }

    // Every other status fails the post, after its body has been read off the connection.
    const bool shortWait = (answer.status >= 100 && answer.status <= 199) || answer.status == 304;
    ReadAnswerBody(conn.reader, answer, kReadTimeoutMs, shortWait ? netlimits::kShortBodyStartWaitMs : kNoStartWait,
                   nullptr);
    return NetError::FailureStatus;
  }
}

}  // namespace net
