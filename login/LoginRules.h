// The login dialog's input rules and fixed values: which typed characters each box takes,
// the shortest accepted lengths, the login URL and the texts of its messages. Portable.
#pragma once

#include <cstdint>
#include <string>

namespace loginrules {

constexpr uint16_t kKeyEsc = 27;
constexpr uint16_t kKeyEnter = 13;
// Lengths are byte counts of the system code page text: a double-byte character counts 2.
constexpr std::size_t kMinUserNameBytes = 4;
constexpr std::size_t kMinPasswordBytes = 6;
constexpr int kModalResultDone = 7;
constexpr unsigned kMessageBoxStyle = 0x20;  // MB_OK | MB_ICONQUESTION
// Most UTF-16 units of a foreground window's title read for the comparison with our caption.
constexpr int kForegroundTitleUnits = 254;

// Typed characters the user-name box lets in: Backspace, ".", digits, "@", letters, "_".
bool UserNameKeeps(unsigned char typed);
// Typed characters the password box swallows: the blank and " * / : < > ? \ |.
bool PasswordSwallows(unsigned char typed);

enum class LoginCheck { kOk, kUserNameTooShort, kPasswordTooShort };
// The user name is tested first; the password only when the name passed.
LoginCheck CheckLogin(const std::string& userName, const std::string& password);

// "http://127.0.0.1:18611/qzus/userlogin.html", formed from its five parts.
std::string LoginUrl();

// GBK texts (code page 936), shown as UTF-16 on a system of any code page.
inline constexpr char kPromptCaption[] = "\xCC\xE1\xCA\xBE";  // 提示
// What screen readers call the close cross, which shows no text.
inline constexpr char kCloseButtonName[] = "\xB9\xD8\xB1\xD5";  // 关闭
// The password box's balloon while Caps Lock is on: 大写锁定已打开 /
// 大写锁定打开时，输入的密码可能不正确。
inline constexpr char kCapsLockTitle[] = "\xB4\xF3\xD0\xB4\xCB\xF8\xB6\xA8\xD2\xD1\xB4\xF2\xBF\xAA";
inline constexpr char kCapsLockText[] =
    "\xB4\xF3\xD0\xB4\xCB\xF8\xB6\xA8\xB4\xF2\xBF\xAA\xCA\xB1\xA3\xAC"
    "\xCA\xE4\xC8\xEB\xB5\xC4\xC3\xDC\xC2\xEB\xBF\xC9\xC4\xDC\xB2\xBB\xD5\xFD\xC8\xB7\xA1\xA3";
// 请输入正确的用户名！
inline constexpr char kBadUserNameText[] =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xD5\xFD\xC8\xB7\xB5\xC4\xD3\xC3\xBB\xA7\xC3\xFB\xA3\xA1";
// 密码不能小于六位！
inline constexpr char kShortPasswordText[] =
    "\xC3\xDC\xC2\xEB\xB2\xBB\xC4\xDC\xD0\xA1\xD3\xDA\xC1\xF9\xCE\xBB\xA3\xA1";
// 缺少系统指定的dll文件，请确认后登录！ (the ASCII part is split off so "dll" is not read
// as hex digits of the escape before it)
inline constexpr char kCompanionMissingText[] =
    "\xC8\xB1\xC9\xD9\xCF\xB5\xCD\xB3\xD6\xB8\xB6\xA8\xB5\xC4"
    "dll"
    "\xCE\xC4\xBC\xFE\xA3\xAC\xC7\xEB\xC8\xB7\xC8\xCF\xBA\xF3\xB5\xC7\xC2\xBC\xA3\xA1";
// 请检查dll文件是否存在！
inline constexpr char kCompanionEntryMissingText[] =
    "\xC7\xEB\xBC\xEC\xB2\xE9"
    "dll"
    "\xCE\xC4\xBC\xFE\xCA\xC7\xB7\xF1\xB4\xE6\xD4\xDA\xA3\xA1";

}  // namespace loginrules
