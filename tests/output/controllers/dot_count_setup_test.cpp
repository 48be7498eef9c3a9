// What an output controller's page start says when it cannot set up the counting of dots.
#include <gmock/gmock.h>

#include "engine/core/diagnostics/api_trace_logger.h"
#include "engine/core/job/hs_ctrl.h"
#include "engine/output/controllers/output_controller.h"
#include "engine/resources/resource_pair.h"
#include "sample/resources/printer.h"
#include "tests/support/files.h"

namespace tavo::test {
namespace {

int32_t TAVO_CALL TakeAll(void* /*user*/, const uint8_t* /*data*/, int32_t /*length*/) { return 1; }

// A type 6 controller of the sample printer, opened and counting, in a job with a page of one CMYK image.
class CountingController {
 public:
  explicit CountingController(const sample::Printer& printer = sample::Printer()) { EXPECT_EQ(Open(printer), TAVO_OK); }

  // The result, and the text that was logged.
  std::pair<Result, std::string> StartPage(const InkOrder& inks) {
    // Without this the text would still hold messages from Open or from an earlier page, as one
    // controller may start several pages.
    logger_.ClearErrorText();
    const Result result = controller_->StartPage(job_, inks, 0);
    return {result, logger_.GetErrorText()};
  }

 private:
  // Brings controller and job to the point where StartPage can be called. The parameters are
  // filled in before the controller gets them, and the controller is opened before its job starts.
  // The result of the job's validation is the last one returned.
  Result Open(const sample::Printer& printer) {
    const std::string commands = directory_.Write("commands", sample::commands::Build(printer.commands));
    TAVO_TRY(resources_.AttachBuffers(sample::pmi::Build(printer.index), std::nullopt));
    TAVO_TRY(params_.Initialize(nullptr, nullptr));
    TAVO_TRY(params_.WriteText(Param::CommandResourcePath, commands));
    TAVO_TRY(params_.WriteInt(Param::OutputSelection, 1));

    EXPECT_TRUE(logger_.SetLogDir(directory_.Path().c_str()));
    controller_ = OutputController::Create(TAVO_SPOOL_LINE_RECORDS);
    controller_->SetEngine(&params_);
    controller_->SetLog(&logger_);
    TAVO_TRY(controller_->Open(TAVO_SPOOL_LINE_RECORDS, reinterpret_cast<TAVO_SPOOL_FUNC>(&TakeAll), nullptr));
    TAVO_TRY(controller_->StartJob());

    job_.SetParameterManager(&params_);
    TAVO_TRY(job_.SetSpoolType(TAVO_SPOOL_LINE_RECORDS));
    return job_.Validate({&base_, 1, &image_, 1, &conv_});
  }

  // The order of the members matters: params_ is built from table_ and resources_, so both must
  // come before it. Destruction runs backwards, so job_ and controller_ go before logger_ and
  // params_, whose addresses they were given.
  TempDir directory_;
  ParamIDTable table_;
  ResourcePair resources_;
  CPRTInfoSet params_{table_, resources_};
  ApiTraceLogger logger_;
  std::unique_ptr<OutputController> controller_;
  HSCtrl job_;

  // image_ and conv_ point into these arrays, and the job is validated with pointers to the three
  // structures below, so they are members and not locals of Open.
  const int32_t channels_[1] = {TAVO_CODE_CMYK};
  const int32_t convInks_[1] = {TAVO_CODE_INKSET_ALL};
  BASE_INFO base_{0, 1, 1};
  IMAGE_INFO image_{600, 600, 10, 9, TAVO_DATA_CMYK, 1, channels_, 4};
  CONV_INFO conv_{0, 1, convInks_, sample::reproduction::kPhoto};
};

InkOrder Cmyk() {
  InkOrder inks;
  for (const int32_t ink : sample::kCmyk) inks.codes.Add(ink);
  inks.bytes = {1, 2, 3, 4};
  return inks;
}

TEST(DotCountSetup, RefusesADepthThatItCannotCount) {
  // A missing depth and a depth of 3 must end in the same error and the same text.
  for (const bool given : {false, true}) {
    sample::Printer printer;
    if (given) {
      printer.Set(sample::param::BitsPerColor, 3);
    } else {
      printer.Unset(sample::param::BitsPerColor);
    }
    CountingController controller(printer);
    EXPECT_EQ(controller.StartPage(Cmyk()),
              std::pair(TAVO_ERR_UNKNOWN, std::string("dotcount initialize error(not support bit_per_color)\n")));
  }
}

TEST(DotCountSetup, RefusesAPageWithoutInks) {
  CountingController controller;
  // The page with inks has to succeed first, with nothing logged. That pins the refusal below on
  // the empty ink order and not on the setup.
  EXPECT_EQ(controller.StartPage(Cmyk()), std::pair(TAVO_OK, std::string()));
  EXPECT_EQ(controller.StartPage({}), std::pair(TAVO_ERR_PARAM, std::string("dotcount ajust param error\n")));
}

}  // namespace
}  // namespace tavo::test
