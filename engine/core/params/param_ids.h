// The internal ids of the parameters that the engine uses: group times 256 plus index. Which of them exist, and with
// what type and checks, is up to the print-mode index. Modules and command templates may use any other id as well.
#pragma once

#include <cstdint>

namespace tavo {

enum class Param : int32_t {
  // Group 1: the engine and its settings
  Reinitialize = 257,
  PrintMode = 258,
  PrintModeCount = 259,
  IdLimit = 260,
  IniDirectory = 261,
  PmiPath = 262,
  HalftoneModulePath = 263,  // ID_HT_MODULE_PATH
  HalftoneResourcePath = 264,
  LacestepModulePath = 265,  // ID_LS_MODULE_PATH
  LacestepResourcePath = 266,
  PathUC = 267,  // this and the other Path ids are named for their INI keys, and only kept for the host
  CommandResourcePath = 268,
  LogDirectory = 269,
  LogLevel = 270,
  OnePassLayersOn = 277,
  ImageMax = 278,
  ConvMax = 279,
  OutGroupMax = 280,
  CccMax = 281,
  AreaMax = 282,
  BandRecordMax = 283,
  SupportedInkCodes = 284,
  SupportedDataTypes = 285,
  SupportedChannelCounts = 286,
  SupportedChannelCodes = 287,
  RepeatModeSupported = 288,
  ThreadCount = 289,  // ID_HT_THREAD_NUM
  PathYS = 290,
  PathYR = 291,
  PathSL = 292,
  PathSR = 293,
  PathTM = 294,
  PathTR = 295,
  SupportedResolutions = 297,
  ExtraDataTypes = 298,
  ImageDumpDirectory = 299,  // ID_IMAGE_DUMP_DIR
  SpoolRingMegabytes = 300,
  InterfaceLevel = 301,
  EngineVersion = 302,
  SpoolTypeList = 303,  // ID_SPOOL_TYPE_LIST
  SpoolType = 308,
  InkModulePath = 312,  // ID_ZU_MODULE_PATH
  InkResourcePath = 313,

  // Group 2: the source data, and the units and margins of the paper
  PaperResX = 512,
  PaperResY = 513,
  MarginBottom = 515,
  CmykPlanes = 516,
  RgbPlanes = 517,
  SourceInkSetAll = 518,
  SourceInkSetColor = 519,
  SourceInkSetTintedWhite = 520,
  CmykPlusPlanes = 523,
  SourceResX = 526,
  SourceResY = 527,
  MarginTop = 528,
  MarginRight = 529,
  MarginLeft = 530,

  // Group 3: the print mode
  PrintResX = 770,  // ZTIDS32_PRT_RES_X
  PrintResY = 771,  // ZTIDS32_PRT_RES_y
  Bidirectional = 774,
  BannerMode = 777,  // ID_BANNER_PRINT_MODE
  PaperSizeId = 783,
  PaperSizeX = 784,  // ID_PAPER_SIZE
  PaperSizeY = 785,
  InkSetAll = 786,  // ZTIDS32_PRT_INKSET_ALL
  InkSetColor = 787,
  InkSetTintedWhite = 789,
  HeadSplitCount = 791,
  RepeatModeOn = 795,
  PathJM = 811,
  DropletSizes = 815,  // IDS32_PRT_INK_DROPLET_SIZE
  PrintUnit = 816,
  PrintableWidth = 817,
  PrintableHeight = 818,
  DerivedInkPercent = 820,
  DerivedInkLayers = 828,
  MergedResX = 829,
  MergedResY = 830,
  ModeSpoolTypes = 833,
  GeometricEdgeSupported = 835,
  ComposePixels = 836,
  SecondScreenOn = 837,

  // Group 4: extensions
  SecondPmiDirectory = 1042,
  ExtraPassCount = 1043,
  ReverseGroupOrder = 1044,
  SpecialInkClassSwitch = 1046,
  TargetSizeX = 1065,
  TargetSizeY = 1066,
  JobOptionImage = 1072,
  JobOptionData = 1076,
  JobOptionHead = 1077,
  JobOptionTail = 1078,
  GeometricEdgeOn = 1079,  // ID_GEOMETRIC_EDGE_ENABLE
  GeometricResX = 1080,    // ID_GEOMETRIC_RESOLUTION
  GeometricResY = 1081,
  GeometricBlurSize = 1083,   // IDS32_E_GEOMETRIC_BLUR_SIZE
  GeometricBlurSigma = 1084,  // IDS32_E_GEOMETRIC_BLUR_SIGMA

  // Group 5: the job
  FirstJobText = 1280,
  MakerText = 1282,
  LastJobText = 1285,
  OutputSelection = 1295,
  DotCountTotals = 1296,  // IDU08_J_DOT_COUNT_VALUE
  JobOptionBlob = 1297,
  InkAmountMode = 1299,        // ZTIDS32_J_INKAMOUNT_CALC_MODE
  InkAmountSkipPixels = 1300,  // ZTIDS32_J_INKAMOUNT_SKIP_PIXEL
  InkAmounts = 1301,           // ZTIDS32_J_INKAMOUNT_DATA
  JobName = 1302,
  InkMultipliers = 1303,
  InkDivisor = 1304,
  DotCountRaw = 1305,
  InkAmountAccumulation = 1307,
  JobInkList = 1311,

  // Group 6: halftoning
  PrefixedCommand = 1549,
  FirstTablePath = 1550,
  FirstTableGiven = 1551,
  SecondTablePath = 1552,
  SecondTableGiven = 1553,
  DensityUnits = 1555,
  SequenceBits = 1560,
  HalftoneResX = 1566,
  HalftoneResY = 1567,
  BitsPerColor = 1568,  // IDS32_H_PRT_BIT_P_COLOR
  ColorReproduction = 1570,
  SequenceModulus = 1571,
  SequenceShift = 1583,
  SequenceCount = 1584,
  FirstTable = 1585,
  SecondTable = 1586,
  DensityPercent = 1591,
  ColorDensityPercent = 1592,
  WhiteDensityPercent = 1593,
  ExtraDensityPercent = 1594,
  OutInkSetAll = 1596,   // IDS32_H_OUT_INKSET_ALL
  StackedLayers = 1610,  // ID_HT_STACK_NUM
  CalibrationResource = 1612,
  MediaProfile = 1622,
  CalibrationMatches = 1623,
  InkLimitPercent = 1628,
  GeneratedInks = 1632,
  InkScalePercent = 1635,
  SecondScreenSequenceWord = 1642,
  SplitLayers = 1645,
  RecordList = 1655,
  FullDensityInks = 1661,

  // Group 9: what the engine works out for the command templates
  OnePassLayerTable = 2314,
  EscISeen = 2323,
  Unidirectional = 2324,
  ScreenTables = 2340,
  OutputWidth = 2341,
  OutputHeight = 2342,
  JobNameUtf16 = 2343,
  JobNameLength = 2344,
  OutputInks = 2345,
  OutputInkCount = 2346,
  OutputLineBytes = 2347,
  OutputInkIds = 2348,
  RasterHeaderTemplate = 2349,
  RasterTrailerTemplate = 2350,
  RasterHeader = 2351,
  RasterTrailer = 2352,
  SpecialInkClass = 2357,
  UsesColorInks = 2358,
  UsesWhiteInk = 2359,
  UsesSpecialInk = 2360,
  DotSizeMode = 2361,
  PageDataExtraBytes = 2362,
  PageDataSize = 2364,
};

}  // namespace tavo
