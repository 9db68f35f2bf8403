#include "LoginRules.h"

#include <cstdio>

namespace loginrules {

bool UserNameKeeps(unsigned char c) {
  return c == 8 || c == '.' || (c >= '0' && c <= '9') || c == '@' || (c >= 'A' && c <= 'Z') ||
         c == '_' || (c >= 'a' && c <= 'z');
}

bool PasswordSwallows(unsigned char c) {
  switch (c) {
    case ' ': case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\':
    case '|':
      return true;
    default:
      return false;
  }
}

LoginCheck CheckLogin(const std::string& userName, const std::string& password) {
  if (userName.size() < kMinUserNameBytes) return LoginCheck::kUserNameTooShort;
  if (password.size() < kMinPasswordBytes) return LoginCheck::kPasswordTooShort;
  return LoginCheck::kOk;
}

std::string LoginUrl() {
  char url[128];
  std::snprintf(url, sizeof url, "%s://%s:%d/%s/%s", "http", "127.0.0.1", 18611, "qzus",
                "userlogin.html");
  return url;
}

}  // namespace loginrules
