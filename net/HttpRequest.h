// The request head of a form post: request line, the fixed header lines and the empty line.
#pragma once

#include <cstddef>
#include <string>

#include "net/Url.h"

namespace net {

std::string BuildRequestHead(const Url& url, std::size_t bodyLength);

}  // namespace net
