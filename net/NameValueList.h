// An ordered list of 8-bit "name=value" lines, the form the login window hands to PostForm.
// The name is the text before the first "=", the value everything after it (it may hold
// further "="). Lines may carry a password, so the list wipes them when it is destroyed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace net {

class NameValueList {
 public:
  NameValueList() = default;
  NameValueList(const NameValueList&) = default;
  NameValueList(NameValueList&&) noexcept = default;
  NameValueList& operator=(const NameValueList& other);
  NameValueList& operator=(NameValueList&& other) noexcept;
  ~NameValueList();

  void Add(std::string line);
  void Add(std::string_view name, std::string_view value);

  std::size_t Count() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }
  const std::string& operator[](std::size_t index) const { return lines_[index]; }
  std::string& operator[](std::size_t index) { return lines_[index]; }
  const std::vector<std::string>& Lines() const { return lines_; }

  // Wipes every line, then empties the list.
  void Clear();

  // Splits at the first "="; a line without one is all name and no value.
  static std::string_view NameOf(std::string_view line);
  static std::string_view ValueOf(std::string_view line);

 private:
  // Moves `line` in (and wipes what it leaves behind).
  void Append(std::string& line);
  std::vector<std::string> lines_;
};

}  // namespace net
