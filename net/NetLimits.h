// Every fixed limit and time-out of the form-post client, in one place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netlimits {

// A TCP connection not established within this time fails the post.
constexpr int kConnectTimeoutMs = 3000;
// Every single wait for incoming data; an expiry reads as an empty line, or fails a body.
constexpr int kReadTimeoutMs = 2000;
// The redirect answer with this count within one post is not followed any more.
constexpr int kRedirectMaximum = 15;
// A redirect answer's body is awaited this long before it is taken as absent.
constexpr int kRedirectBodyStartWaitMs = 5000;
// Answers that rarely carry a body (204, 1xx, 304) get only this start wait.
constexpr int kShortBodyStartWaitMs = 100;

// Bounds that keep a hostile or broken service from exhausting the host process.
// One answer head (status line plus header lines plus the empty line) may hold at most
// this many bytes and lines; more fails the post.
constexpr std::size_t kMaxHeaderBlockBytes = 64 * 1024;
constexpr int kMaxHeaderLines = 100;
// Interim "100 Continue" answers accepted before the real one.
constexpr int kMaxContinueAnswers = 32;
// A body (kept or discarded) longer than this fails the post; a 32-bit host cannot hold
// much more in one piece anyway.
constexpr std::uint64_t kMaxBodyBytes = 256ull * 1024 * 1024;
// Bytes asked of the socket per read.
constexpr std::size_t kReadChunkBytes = 64 * 1024;

static_assert(kMaxHeaderBlockBytes <= kReadChunkBytes, "a header line must fit the read buffer");

}  // namespace netlimits
