// TableInfo.log: one line for each parameter.
#include "engine/core/diagnostics/api_trace_logger.h"
#include "engine/core/params/param_id_table.h"

namespace tavo {
namespace {

void PutName(LogFile& log, const std::string& name) {
  constexpr int32_t kColumnWidth = 41;
  const int32_t length = name.empty() ? 0 : CountOf(name) + 1;
  // The width passed for the empty string produces the padding: a name of 3 letters gets 37 blanks
  // and fills 40 columns. A name of more than 40 letters is not cut and gets one blank.
  log.Print("%s%*s", name.c_str(), length > kColumnWidth ? 1 : kColumnWidth - length, "");
}

// T must be the element type that the values really have, since the pointer is cast unchecked; the
// switch in PutTypeAndValue pairs them. The constant result lets each case return the call
// directly.
template <typename T>
Result PutNumbers(LogFile& log, const char* tag, const ParamValues& values) {
  log.Put(tag);
  log.PutValues(AsSpan(static_cast<const T*>(values.data), values.count));
  return TAVO_OK;
}

void PutText(LogFile& log, std::string_view text) {
  constexpr size_t kPieceSize = TAVO_MESSAGE_SIZE - 1;
  // Long text goes out in pieces of at most TAVO_MESSAGE_SIZE - 1 characters. The explicit
  // precision is needed because a piece of a view has no terminating null.
  for (size_t at = 0; at < text.size(); at += kPieceSize) {
    const std::string_view piece = text.substr(at, kPieceSize);
    log.Print("%.*s", CountOf(piece), piece.data());
  }
}

Result PutTypeAndValue(LogFile& log, const ParamItem& item) {
  const ParamValues values = item.value.Values();
  switch (item.type) {
    case ParamType::Sint32:
      return PutNumbers<int32_t>(log, "[SINT32  ] ", values);
    case ParamType::Sint16:
      return PutNumbers<int16_t>(log, "[SINT16  ] ", values);
    case ParamType::Sint64:
      return PutNumbers<int64_t>(log, "[SINT64  ] ", values);
    case ParamType::Double:
      return PutNumbers<double>(log, "[DOUBLE  ] ", values);
    case ParamType::Sint32Array:
      return PutNumbers<int32_t>(log, "[SINT32* ] ", values);
    case ParamType::Uint08Array:
      return PutNumbers<uint8_t>(log, "[UINT08* ] ", values);
    case ParamType::Sint16Array:
      return PutNumbers<int16_t>(log, "[SINT16* ] ", values);
    case ParamType::Sint64Array:
      return PutNumbers<int64_t>(log, "[SINT64* ] ", values);
    case ParamType::DoubleArray:
      return PutNumbers<double>(log, "[DOUBLE* ] ", values);
    case ParamType::Bool:
      log.Put("[BOOL    ] ");
      log.Put(values.Holds(ZT_TRUE) ? "ZT_TRUE" : "ZT_FALSE");
      return TAVO_OK;
    case ParamType::Str:
      log.Put("[STR*    ] ");
      PutText(log, values.Text());
      return TAVO_OK;
    default:
      // Ends the whole dump through TAVO_TRY, after the parameter's id has already been written.
      return TAVO_ERR_UNKNOWN;
  }
}

}  // namespace

Result ParamIDTable::Dump(const ApiTraceLogger& logger, bool withNames) const {
  const PathText path = logger.GetTableInfoPath();
  LogFile log(path.data());
  if (!log.OpenWithRetry()) return TAVO_ERR_FILE_OPEN;

  log.Put("[ParamID]\n");
  for (const std::vector<ParamItem>& group : groups_) {
    for (const ParamItem& item : group) {
      // Id 0 marks an item that was built but never defined. Groups and their items are walked in
      // ascending order, so the lines are sorted by id.
      if (item.id == 0) continue;
      // Ids are printed in hexadecimal: 512 appears as 200.
      log.Print("%4x ", static_cast<unsigned>(item.id));
      if (withNames) PutName(log, item.name);
      TAVO_TRY(PutTypeAndValue(log, item));
      log.Put("\n");
    }
  }
  return TAVO_OK;
}

}  // namespace tavo
