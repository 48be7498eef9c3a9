// The blocks of API.log. Their spacing is irregular, and stays so for the sake of those who parse them.
#include <algorithm>
#include <cinttypes>

#include "engine/core/diagnostics/api_trace_logger.h"
#include "engine/core/os/bounded_list.h"
#include "engine/core/os/byte_order.h"

namespace tavo {
namespace {

const char* TextOrNull(const char* text) { return text ? text : "(null)"; }

uintptr_t AddressOf(const uint8_t* data) { return reinterpret_cast<uintptr_t>(data); }

void PutList(LogFile& log, const char* label, const int32_t* values, int32_t count, int32_t limit) {
  log.Put(label);
  if (!values) log.Put("NULL");
  for (const int32_t value : AsSpanUpTo(values, count, limit)) log.Print("%d ", value);
  log.Put("\n");
}

// ---- Parameter values ----

struct ValueStyle {
  const char* byteFormat;
  const char* indent;    // of the lines after the first
  const char* moreData;  // stands for the values that are not shown
};

constexpr ValueStyle kParamStyle = {"%02X ", "\t\t\t ", "\t\t\t ...(more data exist)\n"};
constexpr ValueStyle kCustomParamStyle = {"%d ", "\t\t\t\t\t\t ", "\t\t\t\t\t\t ...(more data exist)\n"};

struct Values {
  const void* data;
  int32_t count;
  int32_t type;

  template <typename T>
  T At(int32_t index) const {
    return Load<T>(static_cast<const uint8_t*>(data) + index * sizeof(T), std::endian::native);
  }
};

void PutValue(LogFile& log, const Values& values, int32_t index, const ValueStyle& style) {
  switch (values.type) {
    case TAVO_TYPE_UINT08_ARRAY:
    case TAVO_TYPE_STR:
      return log.Print(style.byteFormat, values.At<uint8_t>(index));
    case TAVO_TYPE_SINT16:
    case TAVO_TYPE_SINT16_ARRAY:
      return log.Print("%d ", values.At<int16_t>(index));
    case TAVO_TYPE_SINT64:
    case TAVO_TYPE_SINT64_ARRAY:
      return log.Print("%lld ", values.At<long long>(index));
    case TAVO_TYPE_DOUBLE:
    case TAVO_TYPE_DOUBLE_ARRAY:
      return log.Print("%f ", values.At<double>(index));
    default:
      return log.Print("%d ", values.At<int32_t>(index));
  }
}

// Goes on from a label, and ends the line.
void PutValueLines(LogFile& log, const Values& values, const ValueStyle& style) {
  constexpr int32_t kValuesPerLine = 16;
  constexpr int32_t kValuesShown = 10 * kValuesPerLine;
  for (int32_t i = 0; i < std::min(values.count, kValuesShown); ++i) {
    if (i > 0 && i % kValuesPerLine == 0) log.Print("\n%s", style.indent);
    PutValue(log, values, i, style);
  }
  log.Put("\n");
  if (values.count > kValuesShown) log.Put(style.moreData);
}

void PutText(LogFile& log, std::span<const char> text) {
  for (const char c : text.first(std::ranges::find(text, '\0') - text.begin())) log.Print("%c", c);
  log.Put("\n");
}

void PutParamId(LogFile& log, int32_t publicId, const std::optional<TracedParam>& param) {
  if (param && *param->name != '\0') return log.Print("\t param_id = ZT%s (%d)\n", param->name, publicId);
  log.Print("\t param_id = %d\n", publicId);
}

void PutParamValues(LogFile& log, const Values& values) {
  if (!values.data) return log.Put("\t p_value = NULL\n");
  log.Put("\t p_value = ");
  if (values.type == TAVO_TYPE_STR) return PutText(log, AsSpan(static_cast<const char*>(values.data), values.count));
  PutValueLines(log, values, kParamStyle);
}

// After a failure the count may be what the buffer would have needed.
int32_t ReadableCount(const FilledBuffer& buffer) { return std::min(*buffer.count, buffer.capacity); }

// A text is counted in bytes, and all else in 32-bit numbers.
void PutQueryResult(LogFile& log, const FilledBuffer& buffer, const char* ifNull, const char* entryFormat,
                    bool isText = false) {
  if (!buffer.values) log.Put(ifNull);
  if (!buffer.count) log.Put("\t p_data_num = NULL\n");
  if (!buffer.values || !buffer.count) return;

  log.Print("\t p_data_num = %d\n", *buffer.count);
  const Values values{buffer.values, ReadableCount(buffer), TAVO_TYPE_SINT32_ARRAY};
  for (int32_t i = 0; i < values.count; ++i) {
    log.Print(entryFormat, i, isText ? values.At<uint8_t>(i) : values.At<int32_t>(i));
  }
}

// ---- The page's records ----

void PutGroup(LogFile& log, int32_t index, const OUTGROUP& group) {
  log.Print("\t\t\t [%d]\n", index);
  log.Print("\t\t\t\t out_ink_num = %d\n", group.out_ink_num);
  PutList(log, "\t\t\t\t p_out_ink_code = ", group.p_out_ink_code, group.out_ink_num, TAVO_INK_NUM_MAX);
  log.Print("\t\t\t\t use_conv_num = %d\n", group.use_conv_num);
  PutList(log, "\t\t\t\t p_use_conv_index = ", group.p_use_conv_index, group.use_conv_num, TAVO_CONV_NUM_MAX);
}

// Each entry of a missing list reads "(NULL)", and so does one that equals `blank`.
void PutCccList(LogFile& log, const char* label, const int32_t* values, int32_t count, std::optional<int32_t> blank) {
  log.Put(label);
  for (int32_t i = 0; i < count && count <= TAVO_CONV_NUM_MAX; ++i) {
    if (!values || values[i] == blank) {
      log.Put("(NULL) ");
    } else {
      log.Print("%d ", values[i]);
    }
  }
  log.Put("\n");
}

void PutCcc(LogFile& log, int32_t index, const CCC& ccc) {
  const int32_t count = ccc.color_conv_index_value_num;
  log.Print("\t\t p_color_conv_ch_info[%d]\n", index);
  log.Print("\t\t\t image_index = %d\n", ccc.image_index);
  log.Print("\t\t\t color_conv_index_value_num = %d\n", count);
  PutCccList(log, "\t\t\t p_conv_info_index = ", ccc.p_conv_info_index, count, std::nullopt);
  PutCccList(log, "\t\t\t p_color_conv_ch_value = ", ccc.p_color_conv_ch_value, count, 0);
}

void PutBase(LogFile& log, const BASE_INFO* base) {
  if (!base) return log.Put("\t p_base_info == NULL\n");
  log.Put("\t p_base_info\n");
  log.Print("\t\t paper_size_id = %d\n", base->paper_size_id);
  log.Print("\t\t paper_size_x = %d\n", base->paper_size_x);
  log.Print("\t\t paper_size_y = %d\n", base->paper_size_y);

  log.Print("\t\t out_group_info_num = %d\n", base->out_group_info_num);
  log.Put(base->p_out_group_info ? "\t\t p_out_group_info\n" : "\t\t p_out_group_info = NULL\n");
  const auto groups = AsSpanUpTo(base->p_out_group_info, base->out_group_info_num, TAVO_OUTGROUP_NUM_MAX);
  for (int32_t i = 0; i < CountOf(groups); ++i) PutGroup(log, i, groups[i]);

  log.Print("\t\t color_conv_ch_info_num = %d\n", base->color_conv_ch_info_num);
  if (!base->p_color_conv_ch_info) log.Put("\t\t p_color_conv_ch_info = NULL\n");
  const auto cccs = AsSpanUpTo(base->p_color_conv_ch_info, base->color_conv_ch_info_num, TAVO_CCC_NUM_MAX);
  for (int32_t i = 0; i < CountOf(cccs); ++i) PutCcc(log, i, cccs[i]);
}

void PutImages(LogFile& log, int32_t count, const IMAGE_INFO* images) {
  if (!images) return log.Put("\t p_image_info = NULL\n");
  log.Print("\t image_info_num = %d\n", count);
  log.Put("\t p_image_info\n");
  for (int32_t i = 0; const IMAGE_INFO& image : AsSpanUpTo(images, count, TAVO_IMAGE_NUM_MAX)) {
    log.Print("\t\t [%d]\n", i++);
    log.Print("\t\t\t image_res_x = %d\n", image.image_res_x);
    log.Print("\t\t\t image_res_y = %d\n", image.image_res_y);
    log.Print("\t\t\t image_size_x = %d\n", image.image_size_x);
    log.Print("\t\t\t image_size_y = %d\n", image.image_size_y);
    log.Print("\t\t\t data_type = %d\n", image.data_type);
    log.Print("\t\t\t data_ch_num = %d\n", image.data_ch_num);
    PutList(log, "\t\t\t data_ch_code = ", image.p_data_ch_code, image.data_ch_num, TAVO_INK_NUM_MAX);
    log.Print("\t\t\t bytes_for_next_pixel = %d\n", image.bytes_for_next_pixel);
  }
}

// Custom values are shown as 32-bit numbers: of an 8-byte type, the first `num` of the 2 * num words that the host
// gave. Narrower types are read at their own width, so as to stay inside the host's data.
int32_t CustomValueType(int32_t type) {
  switch (type) {
    case TAVO_TYPE_SINT64:
    case TAVO_TYPE_SINT64_ARRAY:
    case TAVO_TYPE_DOUBLE:
    case TAVO_TYPE_DOUBLE_ARRAY:
      return TAVO_TYPE_SINT32_ARRAY;
    default:
      return type;
  }
}

void PutCustomParam(LogFile& log, int32_t index, const TAVO_CUSTOM_PARAM& custom, const ParamLookup& lookup) {
  log.Print("\t\t\t p_custom_param[%d]\n", index);
  log.Print("\t\t\t\t id =  %d\n", custom.id);
  log.Print("\t\t\t\t num = %d\n", custom.num);
  if (!custom.the_value) return log.Put("\t\t\t\t the_value = NULL\n");

  log.Put("\t\t\t\t the_value = ");
  const std::optional<TracedParam> param = lookup(custom.id);
  // Without a type there is no telling how many bytes the host gave, so none are read.
  if (!param) return log.Put("\n");
  PutValueLines(log, {custom.the_value, custom.num, CustomValueType(param->type)}, kCustomParamStyle);
}

void PutConvs(LogFile& log, int32_t count, const CONV_INFO* convs, const ParamLookup& lookup) {
  if (!convs) return log.Put("\t p_conv_info == NULL\n");
  log.Print("\t conv_info_num = %d\n", count);
  log.Put("\t p_conv_info\n");
  for (int32_t i = 0; const CONV_INFO& conv : AsSpanUpTo(convs, count, TAVO_CONV_NUM_MAX)) {
    log.Print("\t\t [%d]\n", i++);
    log.Print("\t\t\t image_index = %d\n", conv.image_index);
    log.Print("\t\t\t out_ink_num = %d\n", conv.out_ink_num);
    PutList(log, "\t\t\t p_out_ink_code = ", conv.p_out_ink_code, conv.out_ink_num, TAVO_INK_NUM_MAX);
    log.Print("\t\t\t color_reproduction = %d\n", conv.color_reproduction);
    if (conv.custom_param_num == 0) {
      log.Put("\t\t\t custom_param_num = 0\n");
    } else {
      log.Print("\t\t\t custom_param_num =  %d\n", conv.custom_param_num);
    }
    const auto customs = AsSpan(conv.p_custom_param, conv.custom_param_num);
    for (int32_t j = 0; j < CountOf(customs); ++j) PutCustomParam(log, j, customs[j], lookup);
  }
}

// ---- A band's records ----

void PutRect(LogFile& log, const char* format, int32_t index, const TAVO_RECT& rect) {
  log.Print(format, index, rect.left, rect.top, rect.right, rect.bottom);
}

void PutAreas(LogFile& log, int32_t count, const AREA_INFO* areas) {
  if (!areas) return log.Put("\t p_area_info == NULL\n");
  for (int32_t i = 0; i < CountOf(AsSpanUpTo(areas, count, TAVO_AREA_NUM_MAX)); ++i) {
    log.Print("\t p_area_info[%d]\n", i);
    PutRect(log, "\t\t band_rect%d = {(%d,%d),(%d,%d)}\n", i, areas[i].band_rect);
    PutRect(log, "\t\t clip_rect%d = {(%d,%d),(%d,%d)}\n", i, areas[i].clip_rect);
  }
}

void PutBits(LogFile& log, const BANDBMP_INFO& bitmap, const IMAGE_INFO* /*image*/) {
  if (!bitmap.p_bits) return log.Put("\t\t\t p_bits = NULL\n");
  log.Print("\t\t\t p_bits = %" PRIXPTR "\n", AddressOf(bitmap.p_bits));
}

void PutBits(LogFile& log, const BANDBMP_INFO2& bitmap, const IMAGE_INFO* image) {
  if (!bitmap.pp_bits) return log.Put("\t\t\t pp_bits = NULL\n");
  if (!image) return log.Print("\t\t\t pp_bits[%d] = %" PRIXPTR "\n", 0, AddressOf(bitmap.pp_bits[0]));
  log.Put("\t\t\t pp_bits\n");
  for (int32_t channel = 0; channel < image->data_ch_num; ++channel) {
    log.Print("\t\t\t\t [%d] = %" PRIXPTR "\n", channel, AddressOf(bitmap.pp_bits[channel]));
  }
}

template <typename Bitmap>
void PutBitmaps(LogFile& log, int32_t count, const Bitmap* bitmaps, std::span<const IMAGE_INFO> images) {
  if (!bitmaps) return log.Put("\t p_bandbmp_info == NULL\n");
  log.Put("\t p_bandbmp_info\n");
  for (int32_t i = 0; i < CountOf(AsSpanUpTo(bitmaps, count, TAVO_BANDBMP_NUM_MAX)); ++i) {
    log.Print("\t\t [%d]\n", i);
    PutBits(log, bitmaps[i], i < CountOf(images) ? &images[i] : nullptr);
    log.Print("\t\t\t bytes_for_next_line%d = %d\n", i, bitmaps[i].bytes_for_next_line);
    log.Print("\t\t\t area_info_index%d = %d\n", i, bitmaps[i].area_info_index);
  }
}

}  // namespace

template <typename Write>
void ApiTraceLogger::Trace(Write write) const {
  if (!IsLogEnabled(kLogApi)) return;
  LogFile log(paths_.apiLog.data());
  if (log.IsOpen()) write(log);
}

void ApiTraceLogger::TraceLine(const char* text) const {
  Trace([&](LogFile& log) { log.Put(text); });
}

void ApiTraceLogger::TraceReturn(Result code) const {
  Trace([&](LogFile& log) { log.Print("\t return_code = %Xh(%d)\n\n", code, static_cast<int32_t>(code)); });
}

// The host's path is put as it stands: formatted, a long one would be cut, and the line end with it.
void ApiTraceLogger::TraceCreateInstance(const char* iniPath) const {
  Trace([&](LogFile& log) {
    log.Put("[TAVO_CreateInstance]\n\t p_ini_filepath = ");
    log.Put(TextOrNull(iniPath));
    log.Put("\n");
  });
}

void ApiTraceLogger::TraceCreateInstance2(const char* iniPath, int32_t spoolType) const {
  Trace([&](LogFile& log) {
    log.Put("[CreateInstance2]\n\t p_ini_filepath = ");
    log.Put(TextOrNull(iniPath));
    log.Print("\n\t spool_func_type = %d\n", spoolType);
  });
}

void ApiTraceLogger::TraceDeleteInstance() const { TraceLine("[TAVO_DeleteInstance]\n"); }

void ApiTraceLogger::TraceStartJob() {
  pageNumber_ = 0;
  TraceLine("[TAVO_StartJob]\n");
}

void ApiTraceLogger::TraceEndJob() const { TraceLine("[TAVO_EndJob]\n"); }

void ApiTraceLogger::TraceStartPage(const BASE_INFO* base, int32_t imageCount, const IMAGE_INFO* images,
                                    int32_t convCount, const CONV_INFO* convs, const ParamLookup& lookup) {
  if (!inRepeat_) ++pageNumber_;
  Trace([&](LogFile& log) {
    log.Put("[TAVO_StartPage]\n");
    PutBase(log, base);
    PutImages(log, imageCount, images);
    PutConvs(log, convCount, convs, lookup);
  });
}

void ApiTraceLogger::TraceEndPage(int32_t pageFlag) const {
  Trace([&](LogFile& log) { log.Print("[TAVO_EndPage]\n\t terminate = %d\n", pageFlag); });
}

void ApiTraceLogger::TraceStartRepeatMode() {
  ++pageNumber_;
  inRepeat_ = true;
  repeatNumber_ = 1;
  TraceLine("[TAVO_StartRepeatMode]\n");
}

void ApiTraceLogger::TraceDoRepeat() {
  ++repeatNumber_;
  TraceLine("[TAVO_DoRepeat]\n");
}

void ApiTraceLogger::TraceEndRepeatMode() {
  inRepeat_ = false;
  repeatNumber_ = 0;
  TraceLine("[TAVO_EndRepeatMode]\n");
}

void ApiTraceLogger::TraceBandOut(int32_t areaCount, const AREA_INFO* areas, int32_t bitmapCount,
                                  const BANDBMP_INFO* bitmaps) const {
  Trace([&](LogFile& log) {
    log.Put("[TAVO_BandOut]\n");
    PutAreas(log, areaCount, areas);
    PutBitmaps(log, bitmapCount, bitmaps, {});
  });
}

void ApiTraceLogger::TraceBandOut2(int32_t areaCount, const AREA_INFO* areas, int32_t bitmapCount,
                                   const BANDBMP_INFO2* bitmaps, std::span<const IMAGE_INFO> pageImages) const {
  Trace([&](LogFile& log) {
    log.Put("[TAVO_BandOut2]\n");
    PutAreas(log, areaCount, areas);
    PutBitmaps(log, bitmapCount, bitmaps, pageImages);
  });
}

void ApiTraceLogger::TraceHtBandOutIA() const { TraceLine("[TAVO_HtBandOutIA]\n"); }

void ApiTraceLogger::TraceSetValue(int32_t publicId, const void* values, int32_t count,
                                   const ParamLookup& lookup) const {
  Trace([&](LogFile& log) {
    const std::optional<TracedParam> param = lookup(publicId);
    log.Put("[TAVO_SetValue]\n");
    PutParamId(log, publicId, param);
    log.Print("\t value_num = %d\n", count);
    if (param) PutParamValues(log, {values, count, param->type});
  });
}

void ApiTraceLogger::TraceGetValue(int32_t publicId, const FilledBuffer& buffer, const ParamLookup& lookup) const {
  Trace([&](LogFile& log) {
    const std::optional<TracedParam> param = lookup(publicId);
    log.Put("[TAVO_GetValue]\n");
    PutParamId(log, publicId, param);
    if (!buffer.count) return log.Put("\t p_value_num = NULL\n");
    log.Print("\t p_value_num = %d\n", *buffer.count);
    if (param) PutParamValues(log, {buffer.values, ReadableCount(buffer), param->type});
  });
}

void ApiTraceLogger::TraceEnumPmIndex(const FilledBuffer& buffer) const {
  Trace([&](LogFile& log) {
    log.Put("[TAVO_EnumPmIndex]\n");
    PutQueryResult(log, buffer, "\t p_pm_index = NULL\n", "\t p_pm_index[%d] = %d\n");
  });
}

void ApiTraceLogger::TraceEnumPmInfoID(const FilledBuffer& buffer) const {
  Trace([&](LogFile& log) {
    log.Put("[TAVO_EnumPmInfoID]\n");
    PutQueryResult(log, buffer, "\t p_param_id = NULL\n", "\t p_param_id[%d] = %d\n");
  });
}

void ApiTraceLogger::TraceGetPmInfoValue(int32_t printMode, int32_t publicId, const FilledBuffer& buffer,
                                         const ParamLookup& lookup) const {
  Trace([&](LogFile& log) {
    log.Put("[TAVO_GetPmInfoValue]\n");
    log.Print("\t pmindex = %d\n", printMode);
    log.Print("\t param_id = %d\n", publicId);
    const std::optional<TracedParam> param = lookup(publicId);
    PutQueryResult(log, buffer, "\t p_value = NULL\n", "\t p_value[%d] = %d\n", param && param->type == TAVO_TYPE_STR);
  });
}

}  // namespace tavo
