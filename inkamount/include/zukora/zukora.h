/* The ink-amount module: estimates, from the dots of each page, how much of each ink a job consumes.
 *
 * A host calls it in this order:
 *
 *   ZuCreateInstance
 *     ZuSetValue ...                            ZUIDS32_ZU_INK_ORDER and the print conditions
 *     ZuStartJob
 *       ZuStartPage, ZuAddDotCount ..., ZuEndPage       for each page
 *     ZuEndJob
 *     ZuGetValue(ZUIDS32_ZU_INK_AMOUNT)         then further jobs, or
 *   ZuDeleteInstance
 *
 * ZuSetValue, ZuGetValue and ZuDeleteInstance are allowed at any time. Any other call out of order returns ZU_ERR_STATE
 * and changes nothing.
 *
 * Memory: the module copies what it is given, keeps no pointer of the host's and never calls back.
 * Threads: an instance serves one caller at a time; different instances may be used on different threads at once.
 * Log: when the directory C:/tmp/zukora_log (/tmp/zukora_log on POSIX) exists, ZuCreateInstance starts a log file
 * there, which receives the warnings of all instances and the reasons for their failures. From then until the library
 * is unloaded, std::clog writes into that file too, if the host and the module share one C++ library. */
#ifndef ZUKORA_ZUKORA_H
#define ZUKORA_ZUKORA_H

#include <stdint.h>

#ifdef _WIN32
#define ZU_CALL __stdcall
#else
#define ZU_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An instance. The host owns it from ZuCreateInstance to ZuDeleteInstance. */
typedef void* ZuHandle;

/* ---- Results ---- */

typedef int32_t ZuResult;

enum {
  ZU_OK = 0,
  ZU_ERR_RESOURCE = 1, /* the resource file is damaged, or its tables do not fit each other or the ink order */
  ZU_ERR_ARGUMENT = 2, /* an argument or a print condition is unusable, or the handle is null */
  ZU_ERR_STATE = 4,    /* the call is not allowed now; nothing has changed */
  ZU_ERR_UNKNOWN = -1  /* anything else: no memory, a file-system error, an index past the end of a table */
};

/* ---- Parameters ---- */

/* Bits 31-24 are a group (1 the host's parameters, 2 the resource's tables), bits 23-16 the type of the values and
 * bits 15-0 an index. Every parameter is an array. The host may store values under any id of a known type, also over
 * the resource's tables. */
typedef uint32_t ZuParamId;

#define ZU_VALUE_TYPE(id) (((id) >> 16) & 0xFFu)

enum {
  ZU_TYPE_INT32 = 1,
  ZU_TYPE_INT32_2 = 2, /* also int32_t */
  ZU_TYPE_INT32_3 = 3, /* also int32_t */
  ZU_TYPE_CHAR = 4,
  ZU_TYPE_FLOAT = 5,
  ZU_TYPE_DOUBLE = 6,
  ZU_TYPE_INT64 = 7
};

/* This interface's version, 1.1.6, as major * 10000 + minor * 100 + patch. */
#define ZU_MODULE_VERSION 10106

/* Read only: the module's ZU_MODULE_VERSION. */
#define ZUIDS32_ZU_VERSION 0x01010001u
/* Set only, with any values: drops every parameter and reads the resource file again. Counted dots and pages stay. If
 * the file no longer reads, the instance is left without parameters. */
#define ZUIDS32_ZU_PARAM_RESET 0x01010002u
/* Required: the ids of all the resource's inks, in the order of the host's dot counts and of the amounts. */
#define ZUIDS32_ZU_INK_ORDER 0x01010003u
/* The result of the last job that ended well: for each ink its amount times 100, rounded. */
#define ZUIDS32_ZU_INK_AMOUNT 0x01010004u

/* Print conditions, one int32_t each. ZuAddDotCount and ZuEndPage use the values that are set when they are called. */
#define ZUIDS32_ZU_PRINT_UNIT 0x01010005u          /* one of the resource's print units; else its first */
#define ZUIDS32_ZU_PRINT_RESOLUTION_X 0x01010006u  /* stored only */
#define ZUIDS32_ZU_PRINT_RESOLUTION_Y 0x01010007u  /* stored only */
#define ZUIDS32_ZU_PRINT_PASS 0x01010008u          /* stored only */
#define ZUIDS32_ZU_PRINT_VSD 0x01010009u           /* dot-size mode, unless the resource fixes one for the unit */
#define ZUIDS32_ZU_SOURCE_RESOLUTION_X 0x0101000Au /* dots per inch; required with the image size of its direction */
#define ZUIDS32_ZU_SOURCE_RESOLUTION_Y 0x0101000Bu
#define ZUIDS32_ZU_IMAGE_SIZE_X 0x0101000Cu /* pixels; 0 when not set */
#define ZUIDS32_ZU_IMAGE_SIZE_Y 0x0101000Du
#define ZUIDS32_ZU_SPECIAL_PRINT_MODE 0x0101000Eu /* 0 when not set */
#define ZUIDS32_ZU_CRS_RATE 0x0101000Fu           /* 100 when not set */
#define ZUIDS32_ZU_PRINT_BI_DIRECTION 0x01010010u /* 1 for printing in both directions */
#define ZUIDS32_ZU_PRINT_EDGE_QUALITY 0x01010011u /* stored only */

/* ZuAddDotCount takes this many counts for each ink. */
#define ZU_COUNTS_PER_INK 3

/* ---- Functions ---- */

/* Reads the resource file and stores a new instance in *handle, which a failure leaves untouched. On Windows the path
 * is in the active code page. A path that names no regular file gives ZU_ERR_ARGUMENT. */
ZuResult ZU_CALL ZuCreateInstance(ZuHandle* handle, const char* resource_path);

/* Always succeeds, also for a null handle. */
ZuResult ZU_CALL ZuDeleteInstance(ZuHandle handle);

ZuResult ZU_CALL ZuStartJob(ZuHandle handle);

/* Stores ZUIDS32_ZU_INK_AMOUNT. After a failure the job is over all the same, and its pages are forgotten. */
ZuResult ZU_CALL ZuEndJob(ZuHandle handle);

ZuResult ZU_CALL ZuStartPage(ZuHandle handle);

/* After a failure the page is over all the same, and its dots count towards the next page. */
ZuResult ZU_CALL ZuEndPage(ZuHandle handle);

/* Stores `count` values of the id's type. Null values or a count of 0 erase the parameter. */
ZuResult ZU_CALL ZuSetValue(ZuHandle handle, ZuParamId id, const void* values, int32_t count);

/* *count holds the buffer's capacity in values, and receives the number of values that the parameter has (0 when it is
 * not set). As many as fit are copied: a buffer that is too small is no failure, and a null one asks for the number
 * alone. Only for ZUIDS32_ZU_VERSION is nothing at all written unless there is room for the value. */
ZuResult ZU_CALL ZuGetValue(ZuHandle handle, ZuParamId id, void* buffer, int32_t* count);

/* Adds dots to the open page; may be called any number of times. `counts` holds, for each of the first `ink_count`
 * inks of ZUIDS32_ZU_INK_ORDER, the numbers of its dots of size 3, size 2 and size 1. Surplus inks are ignored. */
ZuResult ZU_CALL ZuAddDotCount(ZuHandle handle, int32_t ink_count, const uint64_t* counts);

#ifdef __cplusplus
}
#endif

#endif
