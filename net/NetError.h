// Every way a post can go wrong. PostForm reduces all of them to kPostFailedStatus (404).
#pragma once

namespace net {

enum class NetError {
  None,
  BadUrl,             // the URL or a redirect target cannot be parsed
  UnsupportedScheme,  // anything but plain http, "https" included
  ForeignRedirect,    // a redirect leaves the login URL's scheme, host or port
  SocketInit,         // the socket library did not start
  ResolveFailed,      // the host name gave no IPv4 address
  ConnectRefused,     // nothing listens on the port
  ConnectTimeout,     // not connected within the connect time-out
  ConnectFailed,      // any other connect failure
  WriteFailed,        // the request could not be sent
  ConnectionLost,     // the service closed or reset before the answer was complete
  ReadTimeout,        // a body wait expired
  DeadlineExpired,    // the post as a whole ran out of time
  HeaderTooLarge,     // the answer's lines broke their bound (bytes of all lines, header lines)
  BodyTooLarge,       // the body broke the body bound
  FailureStatus,      // the final status is one that makes the post fail
};

}  // namespace net
