// The module's own failures. An export returns the code of the one that reaches it.
//
// Some of the messages are misspelt. They stay so, for those who search the logs.
#pragma once

#include <fmt/core.h>
#include <zukora/zukora.h>

#include <exception>
#include <string>
#include <utility>

namespace zukora {

// Writes its error line to the log when it is made.
class Except : public std::exception {
 public:
  Except(ZuResult code, std::string text);

  const char* what() const noexcept override { return text_.c_str(); }
  ZuResult Code() const { return code_; }

 private:
  std::string text_;
  ZuResult code_;
};

// The resource file, or the data that it supplies, is unusable.
class InvalidResource : public Except {
 public:
  template <typename... Values>
  explicit InvalidResource(fmt::format_string<Values...> pattern, Values&&... values)
      : Except(ZU_ERR_RESOURCE, fmt::format(pattern, std::forward<Values>(values)...)) {}

  // A ready text, taken as it stands. A bare literal comes here too: it has nothing to format.
  explicit InvalidResource(std::string text) : Except(ZU_ERR_RESOURCE, std::move(text)) {}
};

// An argument, or a parameter that the host has set, is unusable.
class InvalidArgument : public Except {
 public:
  template <typename... Values>
  explicit InvalidArgument(fmt::format_string<Values...> pattern, Values&&... values)
      : Except(ZU_ERR_ARGUMENT, fmt::format(pattern, std::forward<Values>(values)...)) {}
};

}  // namespace zukora
