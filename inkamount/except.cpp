/*
 * Keeps a failure's code and text, then logs from the members, since the text parameter has been
 * moved from.
 */
#include "inkamount/except.h"

#include "inkamount/log.h"

namespace zukora {

Except::Except(ZuResult code, std::string text) : text_(std::move(text)), code_(code) {
  Log(LogLevel::Error, "Error Code:{}, What:{}", static_cast<uint32_t>(code_), text_);
}

}  // namespace zukora
