// PostForm: the login window's post, the form sent over TCP (what a post returns, its limits
// and waits: HttpComm.h). Kept apart from the rest of the client so a build that brings its
// own transport (the fuzzer) links no socket code.
#pragma once

#include <string>

#include "net/HttpComm.h"

namespace net {

// `outcome`, when given, says what became of the post (HttpComm.h).
int PostForm(const std::string& url, const NameValueList* list, std::string& responseText,
             PostOutcome* outcome = nullptr) noexcept;

}  // namespace net
