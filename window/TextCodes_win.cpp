/*
 * Converts between an 8-bit code page and UTF-16 with the two-pass Windows calls, a first to size
 * the result and a second to fill it; the public pairs fix the code page, 936 for design text and
 * CP_ACP for typed text.
 */
#include "window/TextCodes_win.h"

#include <algorithm>

namespace forms {

namespace {

WideText WideFromCodePage(const std::string& bytes, UINT codePage) {
  const int n = bytes.empty()
                    ? 0
                    : MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  // The extra unit is the NUL: "ab" gives n=2 and three units, the last left '\0'; empty or
  // unconvertible input leaves only the NUL.
  WideText wide(static_cast<size_t>(std::max(n, 0)) + 1, L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return wide;
}

std::string CodePageFromWide(const wchar_t* wide, int length, UINT codePage) {
  // A non-positive length returns empty without calling Windows; unlike the wide result, the bytes
  // carry no terminator.
  if (length <= 0) return std::string();
  const int n = WideCharToMultiByte(codePage, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(std::max(n, 0)), '\0');
  if (n > 0) WideCharToMultiByte(codePage, 0, wide, length, &bytes[0], n, nullptr, nullptr);
  return bytes;
}

}  // namespace

WideText WideFromGbk(const std::string& text) { return WideFromCodePage(text, kDesignCodePage); }
std::string GbkFromWide(const wchar_t* wide, int length) { return CodePageFromWide(wide, length, kDesignCodePage); }

WideText WideFromSystemText(const std::string& bytes) { return WideFromCodePage(bytes, CP_ACP); }
std::string SystemTextFromWide(const wchar_t* wide, int length) { return CodePageFromWide(wide, length, CP_ACP); }

}  // namespace forms
