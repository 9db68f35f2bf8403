/*
 * Gives lowercase, readable text for each error, unlike NetErrorName, which gives the enumerator's
 * own name.
 */
#include "NetError.h"

const char* ToString(NetError error) {
  switch (error) {
    case NetError::None: return "none";
    case NetError::BadUrl: return "bad url";
    case NetError::UnsupportedScheme: return "unsupported scheme";
    case NetError::SocketInit: return "socket library did not start";
    case NetError::ResolveFailed: return "host not resolved";
    case NetError::ConnectRefused: return "connection refused";
    case NetError::ConnectTimeout: return "connect timed out";
    case NetError::ConnectFailed: return "connect failed";
    case NetError::WriteFailed: return "write failed";
    case NetError::ConnectionLost: return "connection lost";
    case NetError::ReadTimeout: return "read timed out";
    case NetError::HeaderTooLarge: return "answer head too large";
    case NetError::BodyTooLarge: return "answer body too large";
    case NetError::FailureStatus: return "failure status";
  }
  // Reached by any value that has no case above.
  return "unknown";
}
