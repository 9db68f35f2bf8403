#include "net/NameValueList.h"

#include "base/SecureWipe.h"

namespace net {

using base::ScopedWipe;
using base::SecureWipe;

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

void NameValueList::Add(std::string line) { Append(line); }

void NameValueList::Add(std::string_view name, std::string_view value) {
  std::string line;
  ScopedWipe wipe(line);
  line.reserve(name.size() + 1 + value.size());
  line.append(name).append(1, '=').append(value);
  Append(line);
}

void NameValueList::Append(std::string& line) {
  // A short line lives inside the string object itself, so moving it copies its bytes:
  // the storage it leaves (the old array when the list grows, the moved-from string) is
  // wiped before it is freed.
  if (lines_.size() == lines_.capacity()) {
    std::vector<std::string> grown;
    grown.reserve(lines_.empty() ? 4 : lines_.size() * 2);
    for (std::string& old : lines_) grown.push_back(std::move(old));
    SecureWipe(lines_);
    lines_.swap(grown);
  }
  lines_.push_back(std::move(line));
  SecureWipe(line);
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

}  // namespace net
