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
  OutOfMemory,        // an allocation failed while the answer was read
};

// The enumerator's own name ("ConnectRefused"), as the field trace shows it.
constexpr const char* NetErrorName(NetError error) {
  switch (error) {
    case NetError::None: return "None";
    case NetError::BadUrl: return "BadUrl";
    case NetError::UnsupportedScheme: return "UnsupportedScheme";
    case NetError::ForeignRedirect: return "ForeignRedirect";
    case NetError::SocketInit: return "SocketInit";
    case NetError::ResolveFailed: return "ResolveFailed";
    case NetError::ConnectRefused: return "ConnectRefused";
    case NetError::ConnectTimeout: return "ConnectTimeout";
    case NetError::ConnectFailed: return "ConnectFailed";
    case NetError::WriteFailed: return "WriteFailed";
    case NetError::ConnectionLost: return "ConnectionLost";
    case NetError::ReadTimeout: return "ReadTimeout";
    case NetError::DeadlineExpired: return "DeadlineExpired";
    case NetError::HeaderTooLarge: return "HeaderTooLarge";
    case NetError::BodyTooLarge: return "BodyTooLarge";
    case NetError::FailureStatus: return "FailureStatus";
    case NetError::OutOfMemory: return "OutOfMemory";
  }
  return "Unknown";
}

}  // namespace net
