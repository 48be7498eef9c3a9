// What an instance works with: its resource file, its parameters and its calculator.
#pragma once

#include <memory>
#include <string>

#include "inkamount/calculator.h"
#include "inkamount/param_dict.h"

namespace zukora {

class InstanceContext {
 public:
  // Starts a new log file and reads the resource file. Throws when that is unusable.
  explicit InstanceContext(std::string resourcePath);

  // The calculator refers to the dictionary.
  InstanceContext(const InstanceContext&) = delete;
  InstanceContext& operator=(const InstanceContext&) = delete;

  // As ZuSetValue and ZuGetValue, except that they throw.
  void SetValue(ZuParamId id, const void* values, int32_t count);
  void GetValue(ZuParamId id, void* buffer, int32_t* count) const;

  Calculator& GetCalculator() { return *calculator_; }

 private:
  void ResetDict();

  std::string resourcePath_;
  ParamDict dict_;
  std::unique_ptr<Calculator> calculator_;
};

}  // namespace zukora
