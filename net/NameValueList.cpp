#include "NameValueList.h"

#include "base/SecureWipe.h"

NameValueList& NameValueList::operator=(const NameValueList& other) {
  if (this != &other) {
    Clear();
    lines_ = other.lines_;
  }
  return *this;
}

NameValueList& NameValueList::operator=(NameValueList&& other) noexcept {
  if (this != &other) {
    Clear();
    lines_ = std::move(other.lines_);
    other.lines_.clear();
  }
  return *this;
}

NameValueList::~NameValueList() { Clear(); }

void NameValueList::Add(std::string_view name, std::string_view value) {
  std::string line;
  line.reserve(name.size() + 1 + value.size());
  line.append(name).append(1, '=').append(value);
  lines_.push_back(std::move(line));
}

void NameValueList::Clear() { SecureWipe(lines_); }

std::string_view NameValueList::NameOf(std::string_view line) {
  const std::size_t eq = line.find('=');
  return eq == std::string_view::npos ? line : line.substr(0, eq);
}

std::string_view NameValueList::ValueOf(std::string_view line) {
  const std::size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}
