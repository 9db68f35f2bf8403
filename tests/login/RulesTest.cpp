// The dialog's input rules over every 8-bit code, the length checks and the login URL.
#include <gtest/gtest.h>

#include <string>

#include "login/LoginRules.h"

namespace {

// Each of the 256 codes is expected to be kept exactly when it is in `kept`; code 0 is ruled out
// on its own, so a NUL is never taken as kept.
TEST(Rules, UserNameBoxKeepsExactlyItsSetOfAll256Codes) {
  const std::string kept =
      "\b.0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(kept.find(static_cast<char>(c)) != std::string::npos && c != 0,
              loginrules::UserNameKeeps(static_cast<unsigned char>(c)))
        << "code " << c;
}

// The swallowed set is the blank and nine marks; every other code, code 0 included, must be let
// through.
TEST(Rules, PasswordBoxSwallowsExactlyTheBlankAndNineMarks) {
  const std::string swallowed = " \"*/:<>?\\|";
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(swallowed.find(static_cast<char>(c)) != std::string::npos && c != 0,
              loginrules::PasswordSwallows(static_cast<unsigned char>(c)))
        << "code " << c;
}

TEST(Rules, LengthsAreCheckedInBytesUserNameFirst) {
  using loginrules::LoginCheck;
  struct Row {
    const char* user;
    const char* password;
    LoginCheck want;
  };
  // The user name is checked first, so the empty pair reports the name. The minimums are 4 bytes
  // for the name and 6 for the password: the 4-byte row passes as a name but fails as a password.
  const Row rows[] = {
      {"", "", LoginCheck::kUserNameTooShort},
      {"abc", "", LoginCheck::kUserNameTooShort},
      {"abc", "123456", LoginCheck::kUserNameTooShort},
      {"abcd", "12345", LoginCheck::kPasswordTooShort},
      {"abcd", "123456", LoginCheck::kOk},
      // A double-byte character counts 2.
      {"\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4\xD6\xD0", LoginCheck::kOk},
      {"abcd", "\xD6\xD0\xCE\xC4", LoginCheck::kPasswordTooShort},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.want, loginrules::CheckLogin(row.user, row.password))
        << "'" << row.user << "' / '" << row.password << "'";
}

TEST(Rules, LoginUrl) {
  EXPECT_EQ("http://127.0.0.1:18611/qzus/userlogin.html", loginrules::LoginUrl());
}

}  // namespace
