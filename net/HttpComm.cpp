/*
 * Runs one complete form post and turns it into a plain status code. It builds a client, posts a
 * copy of the caller's list, and keeps the answer's body only when the post succeeds. It then
 * fills in the optional outcome and destroys the client before returning.
 */
#include "net/HttpComm.h"

namespace net {

std::unique_ptr<NameValueList> BuildParamList(const NameValueList* source) {
  if (source == nullptr) return std::make_unique<NameValueList>();
  return std::make_unique<NameValueList>(*source);
}

std::unique_ptr<THttpClient> CreateHttpClient() { return std::make_unique<THttpClient>(); }

void FreeHttpClient(std::unique_ptr<THttpClient>& client) noexcept { client.reset(); }

int PostFormOver(const Connector& connector, const std::string& url, const NameValueList* list,
                 std::string& responseText, const MsClock& clock, PostOutcome* outcome) noexcept {
  responseText.clear();
  // An empty clock falls back to SteadyClockMs, so elapsed time is measured on the same clock as
  // the client's deadline.
  const auto now = [&clock] { return clock ? clock() : SteadyClockMs(); };
  const std::int64_t startMs = now();
  // Stays 404 unless Post returns None.
  int status = kPostFailedStatus;
  PostOutcome seen;
  std::unique_ptr<THttpClient> client;
  std::unique_ptr<NameValueList> copy;
  try {
    client = CreateHttpClient();
    client->SetConnector(connector);
    if (clock) client->SetClock(clock);
    copy = BuildParamList(list);
    std::string body;
    // Post percent-encodes the values of `copy` in place, which leaves the caller's list as it
    // was.
    seen.error = client->Post(url, *copy, body);
    if (seen.error == NetError::None) {
      responseText.swap(body);
      status = client->ResponseCode();
    }
  } catch (...) {
    // Out of memory on a hostile answer: the post failed like any other.
    responseText.clear();
    status = kPostFailedStatus;
    seen.error = NetError::OutOfMemory;
  }
  // The client is null only when CreateHttpClient itself threw; otherwise status and redirects are
  // recorded even for a failed post.
  if (client) {
    seen.status = client->ResponseCode();
    seen.redirects = client->RedirectsFollowed();
  }
  copy.reset();  // wipes the encoded password
  FreeHttpClient(client);
  // A successful answer whose status line held no integer has code -1, which becomes 404 here.
  if (status < 0) status = kPostFailedStatus;
  if (outcome) {
    // Every failure cleared responseText, so bytes is 0 then.
    seen.bytes = responseText.size();
    seen.elapsedMs = now() - startMs;
    *outcome = seen;
  }
  return status;
}

}  // namespace net
