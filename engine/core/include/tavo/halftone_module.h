/* What a halftone module must export. The engine loads the library that the INI key HT names and requires all 26
 * entries, undecorated. Each returns 0 for success; any other value reaches the host as a TAVO_RESULT.
 *
 * Threads: there is one handle for each conversion, worker and layer, and workers run side by side, each on its own
 * handles. The one exception is HTIF_GetMsshtInfo, which every worker calls on the first handle.
 * Memory: the engine owns every buffer and record that it passes; the module owns what it hands out by pointer, and
 * keeps it until the handle is initialised again or terminated.
 */
#ifndef TAVO_HALFTONE_MODULE_H
#define TAVO_HALFTONE_MODULE_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void* HTIF_HANDLE;

/* HtInitRecord.mode */
enum { HTIF_MODE_HALFTONE = 3, HTIF_MODE_CONVERT_ONLY = 0x10000001 };

/* Three fields of HtInitRecord mean one thing to a single-layer handle and another to a stacked one. */
typedef union HtInitField {
  int32_t image_num;
  const IMAGE_INFO* images;
  const CONV_INFO* convs;
} HtInitField;

/* The record itself lasts only for the call; what it points to lasts until the page ends. */
typedef struct HtInitRecord {
  void* get_context;
  TAVO_PARAM_GET_FUNC get_param;
  int32_t zero_8;
  int32_t minus_one[4];
  int32_t zero_28;
  HtInitField convs_or_image_num; /* single-layer: convs; stacked: image_num */
  int32_t conv_num;
  const BASE_INFO* base;
  HtInitField image_num_or_images; /* single-layer: image_num; stacked: images */
  HtInitField images_or_convs;     /* single-layer: images; stacked: convs */
  int32_t conv_index;
  int32_t ccc_num;
  const CCC* ccc;
  int32_t uses_tinted_white; /* 1 when the conversion's image lists TAVO_CODE_INKSET_TINTED_WHITE */
  int32_t sequence_word;
  char* message;   /* TAVO_MESSAGE_SIZE bytes for the module's error text, which the engine does not read */
  void* debug_log; /* opaque */
  int32_t mode;
  int32_t stacked_order; /* 1 when the three HtInitFields have their stacked meaning */
  int32_t zero_88[2];
  void* set_context;
  TAVO_PARAM_SET_FUNC set_param;
  int32_t second_screen;  /* 1 for the handle that gives the second screen table */
  int32_t slot;           /* stacked: the layer, or the layer count for the handle that converts colours */
  uint8_t gather_screens; /* 1 when the handle is made for HTIF_GetSlut */
  uint8_t stacked_page;   /* 1 when the page is halftoned in layers */
  uint8_t zero_114[2];
} HtInitRecord;

/* One worker's share of a band. The engine calls with the same job until it has the share's lines or the module reports
 * no more. The record is the handle's own, and is filled again for each band, so a module may keep its place in it. */
typedef struct HtLineJob {
  const uint8_t* planes[TAVO_INK_NUM_MAX]; /* each channel's sample at (left, first_line) */
  int32_t channel_num;
  int32_t bytes_for_next_line;
  int32_t width; /* of the band, in pixels */
  int32_t width_again;
  int32_t line_num;
  int32_t left;       /* of the band, in the image */
  int32_t first_line; /* in the page */
  int32_t scale;      /* vertical; single-layer: in percent; stacked: a whole factor */
  TAVO_RECT clip;     /* the columns to print and this worker's lines, in the page */
  int32_t ccc_num;
  int32_t band_top;
  const BANDBMP_INFO2* ccc_bands; /* the band's colour-conversion channel images */

  /* Stacked halftoning only: work space for the converting handle... */
  uint8_t* input_buffer;
  int32_t input_buffer_size;
  uint8_t* ccc_buffer;
  int32_t ccc_buffer_size;
  uint8_t* intent_buffer;
  int32_t intent_buffer_size;
  /* ...and, for a layer, two lines of converted ink data for each channel. */
  const uint8_t* ink_lines[TAVO_INK_NUM_MAX][2];
  int32_t module_324[27];
  int32_t convert_flag; /* cleared before each conversion; what the module leaves here is passed to the layers */
  int32_t module_436;
  int32_t remainder_flag; /* 1 in HTIF_RemaindStacked */
  int32_t module_444;
} HtLineJob;

/* Where a module puts its lines. The buffer holds rows_per_line blocks; a block holds one plane for each ink. All
 * handles of a page give planes of one shape, and a stacked conversion gives at most two lines a call. What does not
 * fit the buffers or the worker's share fails the band with TAVO_ERR_RESOURCE. */
typedef struct HtPlaneDesc {
  /* Set by the engine. */
  uint8_t* buffer;
  int32_t buffer_lines;
  /* Set by the module, in every call; line_num is 0 when it gives no lines. */
  int32_t line_num;
  int32_t rows_per_line;
  int32_t row_bytes; /* of one row of all inks together */
  int32_t first_line;
  int32_t ink_num;
  int32_t ink_codes[TAVO_INK_NUM_MAX];
  int32_t plane_bytes;                      /* from one ink's plane to the next */
  uint8_t* ink_lines[2 * TAVO_INK_NUM_MAX]; /* after a stacked conversion: [line * ink_num + ink] */
} HtPlaneDesc;

/* At every page start. *handle is null, or still holds the handle of the job's previous page. */
TAVO_RESULT TAVO_CALL HTIF_Initialize(HTIF_HANDLE* handle, HtInitRecord* record);
TAVO_RESULT TAVO_CALL HTIF_StartPage(HTIF_HANDLE handle, int32_t zero);
TAVO_RESULT TAVO_CALL HTIF_EndPage(HTIF_HANDLE handle); /* not after stacked pages, nor with spool type 5 */
TAVO_RESULT TAVO_CALL HTIF_Terminate(HTIF_HANDLE handle, int32_t* unused);

/* Bytes for that many lines of converted ink data, and of halftoned data. */
TAVO_RESULT TAVO_CALL HTIF_GetInkBufferSize(HTIF_HANDLE handle, int32_t* size, int32_t lines, int32_t inks);
TAVO_RESULT TAVO_CALL HTIF_GetOutputBufferSize(HTIF_HANDLE handle, int32_t* size, int32_t lines, int32_t inks);
/* Must succeed; its two values are not used. */
TAVO_RESULT TAVO_CALL HTIF_GetOutBufSizeInHtBuf(HTIF_HANDLE handle, int32_t* a, int32_t* b);

/* The work space of a stacked job: input and intent buffers get size times factor bytes, each CCC size bytes. */
TAVO_RESULT TAVO_CALL HTIF_GetInputBufferSize(HTIF_HANDLE handle, int32_t* size, int32_t lines);
TAVO_RESULT TAVO_CALL HTIF_GetInputBufferExpansion(HTIF_HANDLE handle, int32_t* factor);
TAVO_RESULT TAVO_CALL HTIF_GetIntentBufferSize(HTIF_HANDLE handle, int32_t* size, int32_t lines);
TAVO_RESULT TAVO_CALL HTIF_GetCCCBufferSize(HTIF_HANDLE handle, int32_t* size, int32_t lines);

/* Output comes in multiples of this many lines; the lines left over are held back for the next call. */
TAVO_RESULT TAVO_CALL HTIF_GetProcessLine(HTIF_HANDLE handle, int32_t* lines);
TAVO_RESULT TAVO_CALL HTIF_GetUnprocessedLineNum(HTIF_HANDLE handle, int32_t* lines);
TAVO_RESULT TAVO_CALL HTIF_SetVPosition(HTIF_HANDLE handle, int32_t line);

TAVO_RESULT TAVO_CALL HTIF_DoConvertColor(HTIF_HANDLE handle, HtLineJob* job, HtPlaneDesc* out);
TAVO_RESULT TAVO_CALL HTIF_DoHalftone(HTIF_HANDLE handle, HtLineJob* job, HtPlaneDesc* out);
/* Emit the lines held back. */
TAVO_RESULT TAVO_CALL HTIF_RemaindNormal(HTIF_HANDLE handle, HtPlaneDesc* out);
TAVO_RESULT TAVO_CALL HTIF_RemaindStacked(HTIF_HANDLE handle, HtLineJob* job, HtPlaneDesc* out);

/* One code byte for each ink of the print mode's ink set. The count is not read. */
TAVO_RESULT TAVO_CALL HTIF_GetInkOrder(HTIF_HANDLE handle, int32_t* count, const uint8_t** order);
/* With the flag set, an ink line is split into that many rows. */
TAVO_RESULT TAVO_CALL HTIF_GetMsshtInfo(HTIF_HANDLE handle, int32_t* flag, int32_t* rows);
/* The two numbers of each ink's tone curve. They start as 0, the identity, and the status is not read. */
TAVO_RESULT TAVO_CALL HTIF_GetDoubleGamma(HTIF_HANDLE handle, int32_t inks, int32_t* a, int32_t* b);
/* The screen tables: records of a 32-bit tag, a 32-bit length and that many bytes, little-endian, ended by tag 0. */
TAVO_RESULT TAVO_CALL HTIF_GetSlut(HTIF_HANDLE handle, int32_t* size, const uint8_t** data);

/* Serve TAVO_PrvGetIDFData1, one pixel a call, and TAVO_PrvGetIDFData2. */
TAVO_RESULT TAVO_CALL HTIF_GetColorConvertData(HTIF_HANDLE handle, uint8_t* inks, const uint8_t* pixel);
TAVO_RESULT TAVO_CALL HTIF_GetDoubleGammaOrg(HTIF_HANDLE handle, void* a, void* b, void* c, void* d, int32_t inks);

/* Required, but never called. */
TAVO_RESULT TAVO_CALL HTIF_GetVPosition(HTIF_HANDLE handle, int32_t* line);
TAVO_RESULT TAVO_CALL HTIF_ReInitCheck(HTIF_HANDLE handle);

TAVO_ASSERT_SIZE32(HtInitRecord, 116);
TAVO_ASSERT_OFFSET32(HtInitRecord, get_param, 4);
TAVO_ASSERT_OFFSET32(HtInitRecord, zero_8, 8);
TAVO_ASSERT_OFFSET32(HtInitRecord, minus_one, 12);
TAVO_ASSERT_OFFSET32(HtInitRecord, zero_28, 28);
TAVO_ASSERT_OFFSET32(HtInitRecord, convs_or_image_num, 32);
TAVO_ASSERT_OFFSET32(HtInitRecord, conv_num, 36);
TAVO_ASSERT_OFFSET32(HtInitRecord, base, 40);
TAVO_ASSERT_OFFSET32(HtInitRecord, image_num_or_images, 44);
TAVO_ASSERT_OFFSET32(HtInitRecord, images_or_convs, 48);
TAVO_ASSERT_OFFSET32(HtInitRecord, conv_index, 52);
TAVO_ASSERT_OFFSET32(HtInitRecord, ccc_num, 56);
TAVO_ASSERT_OFFSET32(HtInitRecord, ccc, 60);
TAVO_ASSERT_OFFSET32(HtInitRecord, uses_tinted_white, 64);
TAVO_ASSERT_OFFSET32(HtInitRecord, sequence_word, 68);
TAVO_ASSERT_OFFSET32(HtInitRecord, message, 72);
TAVO_ASSERT_OFFSET32(HtInitRecord, debug_log, 76);
TAVO_ASSERT_OFFSET32(HtInitRecord, mode, 80);
TAVO_ASSERT_OFFSET32(HtInitRecord, stacked_order, 84);
TAVO_ASSERT_OFFSET32(HtInitRecord, zero_88, 88);
TAVO_ASSERT_OFFSET32(HtInitRecord, set_context, 96);
TAVO_ASSERT_OFFSET32(HtInitRecord, set_param, 100);
TAVO_ASSERT_OFFSET32(HtInitRecord, second_screen, 104);
TAVO_ASSERT_OFFSET32(HtInitRecord, slot, 108);
TAVO_ASSERT_OFFSET32(HtInitRecord, gather_screens, 112);
TAVO_ASSERT_OFFSET32(HtInitRecord, stacked_page, 113);

TAVO_ASSERT_SIZE32(HtLineJob, 448);
TAVO_ASSERT_OFFSET32(HtLineJob, channel_num, 80);
TAVO_ASSERT_OFFSET32(HtLineJob, bytes_for_next_line, 84);
TAVO_ASSERT_OFFSET32(HtLineJob, width, 88);
TAVO_ASSERT_OFFSET32(HtLineJob, width_again, 92);
TAVO_ASSERT_OFFSET32(HtLineJob, line_num, 96);
TAVO_ASSERT_OFFSET32(HtLineJob, left, 100);
TAVO_ASSERT_OFFSET32(HtLineJob, first_line, 104);
TAVO_ASSERT_OFFSET32(HtLineJob, scale, 108);
TAVO_ASSERT_OFFSET32(HtLineJob, clip, 112);
TAVO_ASSERT_OFFSET32(HtLineJob, ccc_num, 128);
TAVO_ASSERT_OFFSET32(HtLineJob, band_top, 132);
TAVO_ASSERT_OFFSET32(HtLineJob, ccc_bands, 136);
TAVO_ASSERT_OFFSET32(HtLineJob, input_buffer, 140);
TAVO_ASSERT_OFFSET32(HtLineJob, input_buffer_size, 144);
TAVO_ASSERT_OFFSET32(HtLineJob, ccc_buffer, 148);
TAVO_ASSERT_OFFSET32(HtLineJob, ccc_buffer_size, 152);
TAVO_ASSERT_OFFSET32(HtLineJob, intent_buffer, 156);
TAVO_ASSERT_OFFSET32(HtLineJob, intent_buffer_size, 160);
TAVO_ASSERT_OFFSET32(HtLineJob, ink_lines, 164);
TAVO_ASSERT_OFFSET32(HtLineJob, convert_flag, 432);
TAVO_ASSERT_OFFSET32(HtLineJob, remainder_flag, 440);

TAVO_ASSERT_SIZE32(HtPlaneDesc, 272);
TAVO_ASSERT_OFFSET32(HtPlaneDesc, buffer_lines, 4);
TAVO_ASSERT_OFFSET32(HtPlaneDesc, line_num, 8);
TAVO_ASSERT_OFFSET32(HtPlaneDesc, rows_per_line, 12);
TAVO_ASSERT_OFFSET32(HtPlaneDesc, row_bytes, 16);
TAVO_ASSERT_OFFSET32(HtPlaneDesc, first_line, 20);
TAVO_ASSERT_OFFSET32(HtPlaneDesc, ink_num, 24);
TAVO_ASSERT_OFFSET32(HtPlaneDesc, ink_codes, 28);
TAVO_ASSERT_OFFSET32(HtPlaneDesc, plane_bytes, 108);
TAVO_ASSERT_OFFSET32(HtPlaneDesc, ink_lines, 112);

#ifdef __cplusplus
}
#endif

#endif /* TAVO_HALFTONE_MODULE_H */
