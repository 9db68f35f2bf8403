// The login dialog's texts: as the GBK bytes (code page 936) the library holds them in,
// and as the characters a user reads (UTF-16), which its windows show on a system of any
// code page.
#pragma once

namespace qztest::gbk {

inline constexpr char kLoginCaption[] = "\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBD";  // 用户登陆
inline constexpr char kBoxCaption[] = "\xCC\xE1\xCA\xBE";                    // 提示
// 请输入正确的用户名！
inline constexpr char kBadUserName[] =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xD5\xFD\xC8\xB7\xB5\xC4\xD3\xC3\xBB\xA7\xC3\xFB\xA3\xA1";
// 密码不能小于六位！
inline constexpr char kShortPassword[] =
    "\xC3\xDC\xC2\xEB\xB2\xBB\xC4\xDC\xD0\xA1\xD3\xDA\xC1\xF9\xCE\xBB\xA3\xA1";
// 缺少系统指定的dll文件，请确认后登录！
inline constexpr char kCompanionMissing[] =
    "\xC8\xB1\xC9\xD9\xCF\xB5\xCD\xB3\xD6\xB8\xB6\xA8\xB5\xC4"
    "dll"
    "\xCE\xC4\xBC\xFE\xA3\xAC\xC7\xEB\xC8\xB7\xC8\xCF\xBA\xF3\xB5\xC7\xC2\xBC\xA3\xA1";
// 请检查dll文件是否存在！
inline constexpr char kCompanionEntryMissing[] =
    "\xC7\xEB\xBC\xEC\xB2\xE9"
    "dll"
    "\xCE\xC4\xBC\xFE\xCA\xC7\xB7\xF1\xB4\xE6\xD4\xDA\xA3\xA1";

}  // namespace qztest::gbk

namespace qztest::zh {

inline constexpr wchar_t kLoginCaption[] = L"\x7528\x6237\x767B\x9646";  // 用户登陆
inline constexpr wchar_t kBoxCaption[] = L"\x63D0\x793A";                // 提示
// 请输入正确的用户名！
inline constexpr wchar_t kBadUserName[] = L"\x8BF7\x8F93\x5165\x6B63\x786E\x7684\x7528\x6237\x540D\xFF01";
// 密码不能小于六位！
inline constexpr wchar_t kShortPassword[] = L"\x5BC6\x7801\x4E0D\x80FD\x5C0F\x4E8E\x516D\x4F4D\xFF01";
// 缺少系统指定的dll文件，请确认后登录！ (split like the GBK form, so "dll" is no hex digit)
inline constexpr wchar_t kCompanionMissing[] =
    L"\x7F3A\x5C11\x7CFB\x7EDF\x6307\x5B9A\x7684"
    L"dll"
    L"\x6587\x4EF6\xFF0C\x8BF7\x786E\x8BA4\x540E\x767B\x5F55\xFF01";
// 请检查dll文件是否存在！
inline constexpr wchar_t kCompanionEntryMissing[] =
    L"\x8BF7\x68C0\x67E5"
    L"dll"
    L"\x6587\x4EF6\x662F\x5426\x5B58\x5728\xFF01";

}  // namespace qztest::zh
