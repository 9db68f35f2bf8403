// The form-post client the login window uses: PostForm's three steps and PostFormOver, the
// post over any transport. PostForm itself, the post over TCP, is declared in PostForm.h.
//
// A post returns the final answer's status with its body. Every failure (refused or lost
// connection, time-outs, a status outside 200..299, a redirect to https or off the URL's
// scheme, host and port, an answer whose lines pass 64 KiB or whose head passes 100 header
// lines, a body over 2 MiB) returns kPostFailedStatus (404) with an empty text. A chain of
// redirects that reaches the redirect limit is no failure: the post returns the status of the
// answer at the limit (a 3xx) with an empty text. It never throws, leaves the caller's list
// unchanged, and closes its connection before it returns.
//
// Waits: 3000 ms to connect, 2000 ms per wait for incoming data, so a service that accepts
// and stays silent holds the call about 6 s; whatever the service does, the call returns
// within 10 s. Limits live in NetLimits.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "net/HttpClient.h"
#include "net/NameValueList.h"

namespace net {

// The status every failed post returns, whatever went wrong.
constexpr int kPostFailedStatus = 404;

// What became of a post, for the field trace: never a byte of what was sent or received.
struct PostOutcome {
  int status = -1;                 // the last answer's status line; -1 when none came
  NetError error = NetError::None;  // what ended the post; None when it succeeded
  std::size_t bytes = 0;           // the answer's text handed back
  int redirects = 0;               // redirects followed
  std::int64_t elapsedMs = 0;      // on the post's clock
};

// A separate copy of the source's lines in the same order; empty for an absent source.
// The client percent-encodes the values of the list it posts in place, so the post works on
// this copy and the caller's list stays as it was.
std::unique_ptr<NameValueList> BuildParamList(const NameValueList* source);

// A client: redirects followed, the 3000/2000 ms time-outs (NetLimits.h).
std::unique_ptr<THttpClient> CreateHttpClient();

// Destroys the client, which closes its connection, and empties the variable.
void FreeHttpClient(std::unique_ptr<THttpClient>& client) noexcept;

// The post over another transport and clock (tests, fuzzing); PostForm uses TCP and the
// steady clock. An empty clock is the steady clock; an empty connector fails the post.
// `outcome`, when given, is filled in on every way out.
int PostFormOver(const Connector& connector, const std::string& url, const NameValueList* list,
                 std::string& responseText, const MsClock& clock = MsClock(),
                 PostOutcome* outcome = nullptr) noexcept;

}  // namespace net
