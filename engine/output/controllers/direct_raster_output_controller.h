#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/os/memory.h"
#include "engine/output/controllers/output_controller.h"

namespace tavo {

class CP3Page;

// Spool type 5: the printer takes whole-tone pixels, compressed, and halftones them itself. BandOut only counts dots.
class DirectRasterOutputController final : public OutputController {
 public:
  DirectRasterOutputController();
  ~DirectRasterOutputController() override;

  Result Open(int32_t spoolType, TAVO_SPOOL_FUNC callback, void* user) override;
  void Release() override;
  Result StartPage(const HSCtrl& job, const InkOrder& inks, int32_t bannerMode) override;

  // Sends the band rectangle of a validated band with 8-bit samples; clips play no part. An ink-direct image goes out
  // with one byte for each of its data_ch_num channels. The band is only read, through its plane pointers and inside
  // its areas, and it is not copied when its pixels are already those that the printer gets.
  Result DirectBandOut(const Band& band);
  // What DirectBandOut refuses for the band's shape and the kinds of its images alone. A job controller asks first, so
  // that a band that cannot be sent is refused before anything is done with it.
  Result CheckBand(const Band& band) const;

  Result SetValueNoFlag(Param id, const void* values, int32_t count) {
    return SetValue(id, values, count, Access::Internal);
  }
  Result GetValue2(Param id, const void** values) const { return GetValue(id, values, Access::Internal); }
  Result ReadEngineValue(Param id, int32_t* count) const { return GetValueNum(id, count, Access::Internal); }
  void SetParamChanged2(bool changed) { SetParamChanged(changed); }

 private:
  Result FinishPage(bool aborted, int32_t bannerMode) override;
  void FlushBeforeTerminate() override;

  Result PublishPrintableSize();
  Result PublishDirection();
  Result PublishRasterHeader();
  Result SendPageCommands();
  bool Composes(const Band& band) const;
  Result CheckComposition(const Band& band) const;
  Result CheckLoneImage(const Band& band) const;
  Result FlushPage();

  std::unique_ptr<CP3Page> page_;  // null when Open could not make it
  ByteBuffer pixels_;              // for a band that has to be composed or packed
};

}  // namespace tavo
