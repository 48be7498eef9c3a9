// How an instance comes to be, and how it ends.
#include <algorithm>

#include "engine/core/api/engine_instance.h"
#include "engine/core/api/engine_settings.h"
#include "engine/core/os/file.h"

namespace tavo {
namespace {

constexpr int32_t kInterfaceLevel = 300;
constexpr char kEngineVersion[] = "2.0.1.15031";

// What an index that lists no spool types supports.
constexpr int32_t kBasicSpoolTypes[] = {TAVO_SPOOL_INTERLEAVE, TAVO_SPOOL_INTERLEAVE_TAGGED, TAVO_SPOOL_INK_PLANES,
                                        TAVO_SPOOL_DOT_PLANES};
constexpr int32_t kPreferredSpoolTypes[] = {TAVO_SPOOL_DIRECT_RASTER, TAVO_SPOOL_LINE_RECORDS, TAVO_SPOOL_FIXED_LINES};

// The search walks the supported types, so their order decides and not that of
// kPreferredSpoolTypes. A list of interleave, fixed lines, direct raster gives fixed lines.
// Without a match the answer is interleave, which the caller still has to look up in the list.
int32_t DefaultSpoolType(std::span<const int32_t> supported) {
  const auto preferred = std::ranges::find_first_of(supported, kPreferredSpoolTypes);
  return preferred == supported.end() ? TAVO_SPOOL_INTERLEAVE : *preferred;
}

}  // namespace

// The order matters: the settings fill the parameters, these settle the spool type, and the stage
// is made for that type. Any failure returns before the commit at the end, so the call order does
// not count the instance as created.
Result EngineInstance::Create(const char* iniPath, int32_t spoolType, TAVO_SPOOL_FUNC spoolFunction, void* user) {
  // Stored before the settings are read, because LoadSettings picks the path keys by it. It may
  // still be TAVO_SPOOL_DEFAULT at that point.
  spoolType_ = spoolType;
  TAVO_TRY(LoadSettings(iniPath));
  TAVO_TRY(ResolveSpoolType(spoolFunction));
  // This has to wait for the final spool type. A path found here replaces the command resource
  // that LoadSettings took from the general keys, and it is marked so that a re-initialisation
  // does not bring the old one back.
  if (const auto path = ReadOwnCommandResourcePath(iniPath, spoolType_)) {
    TAVO_TRY(parameters_.WriteText(Param::CommandResourcePath, *path));
    TAVO_TRY(parameters_.KeepOnReinitialize(Param::CommandResourcePath));
  }
  TAVO_TRY(MakeStage());
  TAVO_TRY(PublishIdentity());
  if (const int32_t level = parameters_.IntOr(Param::LogLevel, 0); level != 0) logger_.AddLogLevel(level);

  // MakeStage has already given the stage its parameters, logger and job description, and the
  // spool type is final.
  TAVO_TRY(stage_->Open(spoolType_, spoolFunction, user));
  return callOrder_.Commit(ApiCall::Create);
}

// Switches the diagnostics on, and fills the parameter table from the print-mode index and the INI file.
Result EngineInstance::LoadSettings(const char* iniPath) {
  // The default directories are tried before anything can fail. The INI file's directories serve
  // only where a default was not accepted.
  const bool hasLogDir = logger_.SetLogDir(kDefaultLogDir);
  const bool hasImageDir = logger_.SetImageDir(kDefaultImageDir);

  size_t length = 0;
  TAVO_REQUIRE(iniPath, TAVO_ERR_PARAM_NOT_SUPPORT, "ini file path is ZT_NULL");
  // This only tests that the file can be opened for reading. The handle is a temporary and ends
  // with the statement, before the INI reader needs the file.
  TAVO_REQUIRE(FileHandle(iniPath, FileMode::Read).Open(), TAVO_ERR_FILE_OPEN | ERR_FROM_INI, "inifile not open ->%s\n",
               iniPath);
  TAVO_REQUIRE(OsStrLen(iniPath, &length, kPathSize) == 0, TAVO_ERR_BUFFER, "inifile path GetLength fail\n");

  const EngineSettings settings = ReadEngineSettings(iniPath, spoolType_);
  // The path points into settings, which lives until the end of this function.
  if (!hasLogDir) logger_.SetLogDir(settings.Path(Param::LogDirectory));
  if (!hasImageDir) logger_.SetImageDir(settings.Path(Param::ImageDumpDirectory));

  const char* pmiPath = settings.Path(Param::PmiPath);
  TAVO_REQUIRE(pmiPath, TAVO_ERR_FILE_OPEN, "PMI path is not in the INI file\n");
  // The index goes first, because parameters_ was built on resources_ and is initialised from it
  // below.
  const Result loaded = resources_.LoadFiles(pmiPath, nullptr);
  TAVO_REQUIRE(loaded == TAVO_OK, loaded, "PMI path or PMI file analysis error\n");

  const Result initialized = parameters_.Initialize(&settings.paths, &settings.numbers);
  // The message is passed as an argument, not as the format, so that a percent sign in it is
  // printed as it is.
  TAVO_REQUIRE(initialized == TAVO_OK, initialized, "%s", parameters_.Message());
  return TAVO_OK;
}

Result EngineInstance::ResolveSpoolType(TAVO_SPOOL_FUNC spoolFunction) {
  // Only an index without the list leaves the basic types; an empty list supports none.
  const std::vector<int32_t> listed = parameters_.Ints(Param::SpoolTypeList);
  // The span looks into the local vector or the constant array, so it must not outlive this
  // function.
  const std::span<const int32_t> supported =
      parameters_.Defines(Param::SpoolTypeList) ? listed : std::span<const int32_t>(kBasicSpoolTypes);

  // The host's choice goes first, then the SpoolType parameter, then a default from the supported
  // types. Each step runs only if the type is still open, and whichever gave the type, it must be
  // in the supported list.
  if (spoolType_ == TAVO_SPOOL_DEFAULT) spoolType_ = parameters_.IntOr(Param::SpoolType, TAVO_SPOOL_DEFAULT);
  if (spoolType_ == TAVO_SPOOL_DEFAULT) spoolType_ = DefaultSpoolType(supported);
  TAVO_REQUIRE(Contains(supported, spoolType_), TAVO_ERR_PARAM_OUTRANGE, "spool_func_type(%d) is not support\n",
               spoolType_);
  TAVO_REQUIRE(spoolFunction, TAVO_ERR_PARAM_NOT_SUPPORT, "spool func is ZT_NULL");

  // For line records the ring size is forced to 0, whatever the INI file gave for
  // LS_SpoolBufferSize, and kept so on a re-initialisation. An existing value is overwritten;
  // otherwise one is written, and a refusal of that write does not stop the creation.
  if (spoolType_ != TAVO_SPOOL_LINE_RECORDS) return TAVO_OK;
  if (parameters_.Has(Param::SpoolRingMegabytes)) {
    parameters_.Overwrite(Param::SpoolRingMegabytes, 0);
  } else {
    TAVO_TRY(IgnoreRefusal(parameters_.WriteInt(Param::SpoolRingMegabytes, 0)));
  }
  return parameters_.KeepOnReinitialize(Param::SpoolRingMegabytes);
}

Result EngineInstance::MakeStage() {
  stage_ = JobController::Create(spoolType_, parameters_.Int(Param::StackedLayers));
  TAVO_REQUIRE(stage_, TAVO_ERR_MEMORY, "new fail (Job Controler)\n");

  stage_->Prepare();  // what it cannot make, Open tries again
  // The stage and the job description receive the addresses of members of this instance. That is
  // why EngineInstance cannot be copied.
  stage_->SetParameterManager(&parameters_);
  stage_->SetLogger(&logger_);
  stage_->SetJobDescription(&jobDescription_);
  jobDescription_.SetParameterManager(&parameters_);
  return IgnoreRefusal(jobDescription_.SetSpoolType(spoolType_));
}

// An index need not define these. They are facts about the instance, which no re-initialisation changes: the list of
// print modes and the printer's commands go by the spool type.
Result EngineInstance::PublishIdentity() {
  TAVO_TRY(IgnoreRefusal(parameters_.WriteInt(Param::InterfaceLevel, kInterfaceLevel)));
  TAVO_TRY(IgnoreRefusal(parameters_.WriteText(Param::EngineVersion, kEngineVersion)));
  // SpoolType is only marked here, not written. The other two were written just above.
  for (const Param id : {Param::SpoolType, Param::InterfaceLevel, Param::EngineVersion}) {
    TAVO_TRY(parameters_.KeepOnReinitialize(id));
  }
  return TAVO_OK;
}

Result EngineInstance::Delete() {
  logger_.ClearErrorText();
  // The edge stage goes first, since it stands in front of the job controller.
  edgeStage_.reset();
  // Moving the stage out empties stage_ before Terminate can fail or throw. The local pointer then
  // destroys the stage on every way out, and a second call finds nothing to end.
  const std::unique_ptr<ProcessingStage> stage = std::move(stage_);
  return stage ? stage->Terminate() : TAVO_OK;
}

}  // namespace tavo
