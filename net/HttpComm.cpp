#include "HttpComm.h"

namespace net {

std::unique_ptr<NameValueList> BuildParamList(const NameValueList* source) {
  if (source == nullptr) return std::make_unique<NameValueList>();
  return std::make_unique<NameValueList>(*source);
}

std::unique_ptr<THttpClient> CreateHttpClient() { return std::make_unique<THttpClient>(); }

void FreeHttpClient(std::unique_ptr<THttpClient>& client) noexcept { client.reset(); }

int PostFormOver(const Connector& connector, const std::string& url, const NameValueList* list,
                 std::string& responseText, const MsClock& clock) noexcept {
  responseText.clear();
  int status = kPostFailedStatus;
  std::unique_ptr<THttpClient> client;
  std::unique_ptr<NameValueList> copy;
  try {
    client = CreateHttpClient();
    client->SetConnector(connector);
    if (clock) client->SetClock(clock);
    copy = BuildParamList(list);
    std::string body;
    if (client->Post(url, *copy, body) == NetError::None) {
      responseText.swap(body);
      status = client->ResponseCode();
    }
  } catch (...) {
    // Out of memory on a hostile answer: the post failed like any other.
    responseText.clear();
    status = kPostFailedStatus;
  }
  copy.reset();  // wipes the encoded password
  FreeHttpClient(client);
  if (status < 0) status = kPostFailedStatus;
  return status;
}

}  // namespace net
