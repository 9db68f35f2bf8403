// Text between the 8-bit code pages the toolkit's strings are in and the system's UTF-16.
// Windows-only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace forms {

// UTF-16 text in a plain buffer, NUL-terminated: std::wstring would link a second string
// implementation (some 35 KB) for these few conversions.
using WideText = std::vector<wchar_t>;

// `bytes` of `codePage` as UTF-16; just the NUL for empty text or text without that form.
WideText ToWide(const std::string& bytes, UINT codePage = CP_ACP);
// `length` UTF-16 units in the system code page; empty when there are none or they have no
// such form.
std::string ToAnsi(const wchar_t* wide, int length);

}  // namespace forms
