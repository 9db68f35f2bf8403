// Turns a name=value list into the body of an application/x-www-form-urlencoded post.
#pragma once

#include <string>
#include <string_view>

#include "net/NameValueList.h"

namespace net {

// True when a value byte goes out unchanged: 0x21..0x80 except * # % < > [ ] & +.
// "&" and "+" are escaped although older clients sent them raw: raw, they split or change a
// password for every standard form parser on the service side.
bool IsPlainValueByte(unsigned char byte);

// Every byte `keep` refuses as "%" and two upper-case hex digits, the others as they are.
std::string PercentEncode(std::string_view bytes, bool (*keep)(unsigned char));

// "%" and two upper-case hex digits for every byte that is not plain.
inline std::string PercentEncodeValue(std::string_view value) { return PercentEncode(value, IsPlainValueByte); }

// Replaces the value of every line that holds a "=" by its encoding; names never change.
void EncodeListValues(NameValueList& list);

// Joins the lines with CR LF after each, trims bytes <= 0x20 from both ends, and turns every
// CR LF left inside into "&".
std::string BuildFormBody(const NameValueList& list);

}  // namespace net
