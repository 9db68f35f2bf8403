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

#include "base/WideText.h"

namespace forms {

using base::HasText;
using base::WideLength;
using base::WideText;

// The code page of every design text, whatever the system's is.
constexpr UINT kDesignCodePage = 936;

// Every conversion is named for the code page it takes; none is written inline elsewhere.
// A UTF-16 result ends in its NUL (just the NUL for empty text or text without that form);
// an 8-bit result is empty when there are no units or they have no such form.

// A design text (GBK) as the characters it stands for. Everything that shows, measures or
// names a design text takes it from here, so what is measured is what is drawn.
WideText WideFromGbk(const std::string& text);
// `length` UTF-16 units as GBK, the design's code page.
std::string GbkFromWide(const wchar_t* wide, int length);

// Text of the system code page (what the user types) as UTF-16, and back.
WideText WideFromSystemText(const std::string& bytes);
std::string SystemTextFromWide(const wchar_t* wide, int length);

}  // namespace forms
