// Text between the 8-bit code pages the toolkit's strings are in and the system's UTF-16.
// Windows-only.
//
// Two kinds of 8-bit text pass through the toolkit:
//  - design texts (captions, label lines, the window caption, the dialog's messages) are
//    GBK by definition: they are shown as the characters they are on a system of any code
//    page, converted here with code page 936 and drawn, set and shown with the wide calls;
//  - what the user types into an edit box is text of the system code page (CP_ACP), as the
//    programs of that machine exchange it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace forms {

// UTF-16 text in a plain buffer, NUL-terminated: std::wstring would link a second string
// implementation (some 35 KB) for these few conversions.
using WideText = std::vector<wchar_t>;

// The code page of every design text, whatever the system's is.
constexpr UINT kDesignCodePage = 936;

// `bytes` of `codePage` as UTF-16; just the NUL for empty text or text without that form.
WideText ToWide(const std::string& bytes, UINT codePage = CP_ACP);
// `length` UTF-16 units in `codePage`; empty when there are none or they have no such form.
std::string ToAnsi(const wchar_t* wide, int length, UINT codePage = CP_ACP);

// A design text (GBK) as the characters it stands for. Everything that shows, measures or
// names a design text takes it from here, so what is measured is what is drawn.
WideText WideFromGbk(const std::string& text);

// True when `text` holds a character before its terminating NUL.
inline bool HasText(const WideText& text) { return !text.empty() && text[0] != L'\0'; }

// Units of `text` before its terminating NUL.
inline int WideLength(const WideText& text) {
  int n = 0;
  while (static_cast<size_t>(n) < text.size() && text[static_cast<size_t>(n)] != L'\0') ++n;
  return n;
}

}  // namespace forms
