// The form-post client the login window uses: PostForm and its three steps.
//
// PostForm(url, list, responseText) posts the name=value list as an HTML form over HTTP/1.0
// and returns the final answer's status with its body. Every failure (refused or lost
// connection, time-outs, a status outside 200..299, a redirect to https or off the URL's
// scheme, host and port, an answer whose lines pass 64 KiB or whose head passes 100 header
// lines, a body over 2 MiB) returns 404 with an empty text. It never throws, leaves the
// caller's list unchanged, and closes its connection before it returns.
//
// Waits: 3000 ms to connect, 2000 ms per wait for incoming data, so a service that accepts
// and stays silent holds the call about 6 s; whatever the service does, the call returns
// within 10 s. Limits live in NetLimits.h.
#pragma once

#include <memory>
#include <string>

#include "HttpClient.h"
#include "NameValueList.h"

// A separate copy of the source's lines in the same order; empty for an absent source.
std::unique_ptr<NameValueList> BuildParamList(const NameValueList* source);

// A client with redirects on and the 3000/2000 ms time-outs.
std::unique_ptr<THttpClient> CreateHttpClient();

// Closes the client's connection, destroys the client and empties the variable.
void FreeHttpClient(std::unique_ptr<THttpClient>& client);

int PostForm(const std::string& url, const NameValueList* list, std::string& responseText);  // never throws

// PostForm over another transport and clock (tests, fuzzing); PostForm itself uses TCP and
// the steady clock. An empty clock is the steady clock; an empty connector fails the post.
int PostFormOver(const Connector& connector, const std::string& url, const NameValueList* list,
                 std::string& responseText, const MsClock& clock = MsClock());  // never throws
