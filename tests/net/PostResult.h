// What one post returned, as the net tests compare it: the status and the answer's text.
#pragma once

#include <string>

struct PostResult {
  int status = 0;
  std::string text = "stale";  // a post must overwrite it, even with nothing
};
