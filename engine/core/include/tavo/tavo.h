/* The rendering engine's interface for hosts.
 *
 *   CreateInstance, { StartJob, { StartPage, BandOut..., EndPage }..., EndJob }..., DeleteInstance
 *
 * A call out of that order returns TAVO_ERR_STATE and changes nothing. A call that fails leaves the instance where it
 * was in the order, so a page whose TAVO_EndPage failed is still open.
 *
 * Threads: one instance serves one caller at a time. Different instances share nothing.
 * Memory: unless a field says otherwise, the engine is done with the caller's memory when a call returns, and it never
 * writes to band data.
 */
#ifndef TAVO_TAVO_H
#define TAVO_TAVO_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void* TAVO_HANDLE;

/* ---- Where the output goes ---- */

/* Spool function types. The type fixes what the engine produces and which form the spool function has. */
enum {
  TAVO_SPOOL_DEFAULT = -1,          /* the INI file or the print-mode index chooses */
  TAVO_SPOOL_INTERLEAVE = 0,        /* head passes from the interleave module; TAVO_WRITE_FUNC */
  TAVO_SPOOL_INTERLEAVE_TAGGED = 1, /* the same; TAVO_TAGGED_WRITE_FUNC */
  TAVO_SPOOL_INK_PLANES = 2,        /* 8-bit ink planes and no commands; TAVO_DATA_OUT_FUNC */
  TAVO_SPOOL_DOT_PLANES = 3,        /* halftoned planes and no commands; TAVO_DATA_OUT_FUNC */
  TAVO_SPOOL_DIRECT_RASTER = 5,     /* compressed continuous-tone strips; TAVO_WRITE_FUNC */
  TAVO_SPOOL_LINE_RECORDS = 6,      /* a header and bit-plane records for each line and ink; TAVO_WRITE_FUNC */
  TAVO_SPOOL_FIXED_LINES = 7        /* one line of fixed width for each line and ink; TAVO_WRITE_FUNC */
};

/* What a block given to a TAVO_TAGGED_WRITE_FUNC belongs to. */
enum {
  TAVO_TAG_JOB = 100,
  TAVO_TAG_REPEAT = 200,
  TAVO_TAG_PAGE_SETUP = 210,
  TAVO_TAG_PAGE = 220,
  TAVO_TAG_RASTER = 221
};

/* A spool function returns 1 when it has taken the data, and 0 to fail the call in progress with TAVO_ERR_OUTPUT. The
 * data last only until it returns. It runs on the caller's thread or, when the INI file sets LS_SpoolBufferSize, on
 * the engine's writer thread, and it must not call the engine. */
typedef int32_t(TAVO_CALL* TAVO_WRITE_FUNC)(void* user, const uint8_t* data, int32_t length);
typedef int32_t(TAVO_CALL* TAVO_TAGGED_WRITE_FUNC)(void* user, const uint8_t* data, int32_t length, int32_t tag);

/* pp_data has one plane for each code of p_ink_order; layer_number is the output group. */
typedef int32_t(TAVO_CALL* TAVO_DATA_OUT_FUNC)(void* user, const uint8_t* const* pp_data, int32_t ink_num,
                                               const int32_t* p_ink_order, const TAVO_RECT* p_data_rect,
                                               int32_t bit_per_pixel, int32_t bytes_for_next_line,
                                               int32_t layer_number);

/* Any of the three, cast to this type. */
typedef void (*TAVO_SPOOL_FUNC)(void);

/* ---- Instances ---- */

/* Creates an instance from an INI file; *p_handle is written only on success. The spool function may be called before
 * creation returns, and it and user must stay valid until the instance is deleted. */
TAVO_RESULT TAVO_CALL TAVO_CreateInstance(TAVO_HANDLE* p_handle, const char* p_ini_filepath, TAVO_SPOOL_FUNC spool_func,
                                          void* user);
TAVO_RESULT TAVO_CALL TAVO_CreateInstance2(TAVO_HANDLE* p_handle, const char* p_ini_filepath, int32_t spool_func_type,
                                           TAVO_SPOOL_FUNC spool_func, void* user);

/* Allowed at any time. After a failure the handle is still good for TAVO_GetErrDetails, and a second call frees it. */
TAVO_RESULT TAVO_CALL TAVO_DeleteInstance(TAVO_HANDLE handle);

/* The origin and detail of the last call's result and, while the error log is on, its first failure message. The text
 * belongs to the instance and lasts until the next call. Each out pointer may be null. */
TAVO_RESULT TAVO_CALL TAVO_GetErrDetails(TAVO_HANDLE handle, int32_t* p_origin, int32_t* p_detail,
                                         const char** pp_text);

/* ---- Jobs, pages and bands ---- */

TAVO_RESULT TAVO_CALL TAVO_StartJob(TAVO_HANDLE handle);
TAVO_RESULT TAVO_CALL TAVO_EndJob(TAVO_HANDLE handle);

TAVO_RESULT TAVO_CALL TAVO_StartPage(TAVO_HANDLE handle, BASE_INFO* p_base_info, int32_t image_info_num,
                                     const IMAGE_INFO* p_image_info, int32_t conv_info_num,
                                     const CONV_INFO* p_conv_info);

/* terminate is the page flag. Aborting ignores what the spool function answers, so a host can always cancel. */
enum { TAVO_PAGE_ABORT = 0, TAVO_PAGE_COMPLETE = 1 };
TAVO_RESULT TAVO_CALL TAVO_EndPage(TAVO_HANDLE handle, int32_t terminate);

/* One band, with one record for each image of the page. Bands go from the top down; lines left out stay blank. */
TAVO_RESULT TAVO_CALL TAVO_BandOut(TAVO_HANDLE handle, int32_t area_info_num, const AREA_INFO* p_area_info,
                                   int32_t bandbmp_info_num, const BANDBMP_INFO* p_bandbmp_info);

/* The same in plane form. The flag has no effect. */
TAVO_RESULT TAVO_CALL TAVO_BandOut2(TAVO_HANDLE handle, int32_t area_info_num, const AREA_INFO* p_area_info,
                                    int32_t bandbmp_info_num, const BANDBMP_INFO2* p_bandbmp_info, int32_t flag);

/* The same for one TAVO_HALFTONE_DIRECT image. */
TAVO_RESULT TAVO_CALL TAVO_HtBandOutIA(TAVO_HANDLE handle, int32_t area_info_num, const AREA_INFO* p_area_info,
                                       int32_t bandbmp_info_num, const BANDBMP_INFO2* p_bandbmp_info, int32_t flag);

/* Repeat mode, inside a job: StartRepeatMode, { StartPage, BandOut..., EndPage, DoRepeat }..., EndRepeatMode. The last
 * DoRepeat may be left out. */
TAVO_RESULT TAVO_CALL TAVO_StartRepeatMode(TAVO_HANDLE handle);
TAVO_RESULT TAVO_CALL TAVO_DoRepeat(TAVO_HANDLE handle);
TAVO_RESULT TAVO_CALL TAVO_EndRepeatMode(TAVO_HANDLE handle);

/* ---- Parameters and print modes ---- */

/* Parameters go by public id, and counts are in elements of the parameter's type. Wherever a count is passed by
 * pointer, it holds the buffer's capacity on entry and the number of values on return; a buffer that is null or too
 * small gives TAVO_ERR_BUFFER and the number needed. Nothing can be set while a page is open. */
TAVO_RESULT TAVO_CALL TAVO_GetValue(TAVO_HANDLE handle, int32_t param_id, void* p_value, int32_t* p_value_num);
TAVO_RESULT TAVO_CALL TAVO_SetValue(TAVO_HANDLE handle, int32_t param_id, const void* p_value, int32_t value_num);

/* The print modes that suit the spool type; the ids that can be asked of a mode; a mode's value for one of them. */
TAVO_RESULT TAVO_CALL TAVO_EnumPmIndex(TAVO_HANDLE handle, int32_t* p_pm_index, int32_t* p_data_num);
TAVO_RESULT TAVO_CALL TAVO_EnumPmInfoID(TAVO_HANDLE handle, int32_t* p_param_id, int32_t* p_data_num);
TAVO_RESULT TAVO_CALL TAVO_GetPmInfoValue(TAVO_HANDLE handle, int32_t pmindex, int32_t param_id, int32_t* p_value,
                                          int32_t* p_data_num);

/* ---- Private calls, for the printer maker's own tools ---- */

/* As TAVO_GetValue and TAVO_SetValue, but by internal id and without the access rules. */
TAVO_RESULT TAVO_CALL TAVO_PrvGetValue(TAVO_HANDLE handle, int32_t id, void* p_value, int32_t* p_value_num);
TAVO_RESULT TAVO_CALL TAVO_PrvSetValue(TAVO_HANDLE handle, int32_t id, const void* p_value, int32_t value_num);

/* These two only check: that a print mode is selected, and their own arguments. Hosts rely on the spelling. */
TAVO_RESULT TAVO_CALL TAVO_PrvPrepareReqResource(TAVO_HANDLE handle);
TAVO_RESULT TAVO_CALL TAVO_PrvReqResourece(TAVO_HANDLE handle, int32_t a, int32_t flag, int32_t c);

typedef struct TAVO_IDF_INPUT {
  const uint8_t* p_data; /* pixels as in the page's first image */
  int32_t byte_num;
} TAVO_IDF_INPUT;

typedef struct TAVO_IDF_OUTPUT {
  uint8_t* p_data; /* for each pixel, one byte for each ink of the page's first conversion */
} TAVO_IDF_OUTPUT;

/* These two need an open page outside repeat mode. The first converts pixels to ink amounts; unlike the other calls it
 * returns the whole result code. */
TAVO_RESULT TAVO_CALL TAVO_PrvGetIDFData1(TAVO_HANDLE handle, const TAVO_IDF_OUTPUT* p_out, const TAVO_IDF_INPUT* p_in);

/* Hands the four pointers to the halftone module's HTIF_GetDoubleGammaOrg. */
TAVO_RESULT TAVO_CALL TAVO_PrvGetIDFData2(TAVO_HANDLE handle, void* a, void* b, void* c, void* d);

/* ---- Not supported: these ignore their arguments and return TAVO_ERR_PARAM_NOT_SUPPORT ---- */

TAVO_RESULT TAVO_CALL TAVO_SetOutputBufferIA(TAVO_HANDLE handle, int32_t a, int32_t b);
TAVO_RESULT TAVO_CALL TAVO_GetNozzleNoIA(TAVO_HANDLE handle, int32_t a, int32_t b, int32_t c, int32_t d);
TAVO_RESULT TAVO_CALL TAVO_NozzleDataOutIA(TAVO_HANDLE handle, int32_t a, int32_t b, int32_t c);

#ifdef __cplusplus
}
#endif

#endif /* TAVO_TAVO_H */
