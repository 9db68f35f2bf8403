// Every fixed limit and time-out of the form-post client, in one place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netlimits {

// A TCP connection not established within this time fails the post.
constexpr int kConnectTimeoutMs = 3000;
// Every single wait for incoming data; an expiry reads as an empty line, or fails a body.
constexpr int kReadTimeoutMs = 2000;
// Requests one post sends at most: the first and the redirects it follows, so at most 14
// redirects are followed; a redirect answer to the last of them ends the exchange with its
// status.
constexpr int kMaxRequestsPerPost = 15;
// A redirect answer's body is awaited this long before it is taken as absent.
constexpr int kRedirectBodyStartWaitMs = 5000;
// Answers that rarely carry a body (204, 1xx, 304) get only this start wait.
constexpr int kShortBodyStartWaitMs = 100;

// The whole of one post, from its start to its return, whatever the service does: every
// wait (connect, each read, each write) is cut to what is left of it, and a post still
// running at this time fails. The post runs on the host's GUI thread, so this is how long a
// hostile or broken service can freeze the host's windows.
//
// Why 10 s: the longest single answer whose timing the exchange promises is a service that
// accepts and stays silent; it fails three read waits (6 s) after the connection, and the
// connection itself may take up to the 3 s connect time-out: 9 s. The extra second keeps
// that result as it is on a loaded machine. Within it, an unframed 2xx body still ends
// 2000 ms after its last byte as long as that byte comes within the first 8 s, and a
// redirect body's 5000 ms start wait still runs in full after a prompt redirect. Only
// services that trickle or chain answers past 10 s (slow heads, endless interim answers,
// long redirect chains with silent bodies) are cut here.
constexpr int kPostDeadlineMs = 10000;

// Bounds that keep a hostile or broken service from exhausting the host process.
// All lines of one answer together (status lines, header lines, interim "100" heads, chunk
// size lines, the lines after chunks, the trailer) may hold at most this many bytes,
// endings included; more fails the post. One line alone is bounded by it too.
constexpr std::size_t kAnswerLinesBudgetBytes = 64 * 1024;
// Header lines of one answer, interim heads included.
constexpr int kMaxHeaderLines = 100;
// Interim "100 Continue" answers accepted before the real one.
constexpr int kMaxContinueAnswers = 32;
// A body (kept or discarded) longer than this fails the post. The library lives inside a
// 32-bit host and the dialog throws the answer's text away, so a login answer has no use
// for more; while the body grows, old and new storage together stay under 1.5 times this.
constexpr std::uint64_t kMaxBodyBytes = 2ull * 1024 * 1024;
// Bytes asked of the socket per read.
constexpr std::size_t kReadChunkBytes = 64 * 1024;
// Bytes asked of the connection per body read, straight into the body's storage.
constexpr std::size_t kBodyReadBytes = 4 * kReadChunkBytes;
// A chunk size has at most this many hexadecimal digits (60 bits); a longer one is not a
// number and ends the chunks.
constexpr std::size_t kMaxChunkSizeDigits = 15;
// A body's storage starts at this many bytes and grows only when full: by this factor
// while the length is unknown, by up to the second factor while a Content-Length
// announces more (see HttpAnswer.cpp).
constexpr std::size_t kBodyFirstBytes = 4096;
constexpr std::uint64_t kBodyGrowthUnknown = 2;
constexpr std::uint64_t kBodyGrowthAnnounced = 5;

static_assert(kAnswerLinesBudgetBytes <= kReadChunkBytes, "a line must fit the read buffer");

}  // namespace netlimits
