#include "login/LoginRules.h"

#include <initializer_list>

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

namespace {

// One argument of FillPattern: a text for %s or a number for %d.
struct PatternField {
  PatternField(const char* t) : text(t) {}
  PatternField(int n) : number(n) {}
  const char* text = nullptr;
  int number = 0;
};

// Fills the %s and %d fields of `pattern` in order. The library links no printf family:
// that alone would add some 40 KB of formatting code for this one URL.
std::string FillPattern(const char* pattern, std::initializer_list<PatternField> fields) {
  std::string out;
  auto next = fields.begin();
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && next != fields.end()) {
      out += p[1] == 's' ? std::string(next->text) : std::to_string(next->number);
      ++next;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

std::string LoginUrl() {
  return FillPattern("%s://%s:%d/%s/%s", {"http", "127.0.0.1", 18611, "qzus", "userlogin.html"});
}

}  // namespace loginrules
