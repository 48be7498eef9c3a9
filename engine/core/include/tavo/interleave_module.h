/* What an interleave (Lacestep) module must export. It arranges halftoned lines into passes of the print head. The
 * engine loads the library that the INI key LS names and requires all five entries, undecorated. Each returns 0 for
 * success; any other value reaches the host as a TAVO_RESULT.
 *
 * Threads: a page with layers has one instance for each, and their steps run side by side.
 * Memory: the lines of a step last only for the call. Output is written during a call, never after it.
 *
 * With several instances, a step has at most pass_height lines and may write at most 65535 blocks. The engine joins
 * what the instances write and adds a paper feed of one pass, but only when the step's lines reach the end of a pass,
 * counted from line 0 of the page. What is written in any other step with lines is dropped.
 */
#ifndef TAVO_INTERLEAVE_MODULE_H
#define TAVO_INTERLEAVE_MODULE_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void* LSIF_HANDLE;

/* Returns 1 when the block was taken, 0 on failure. */
typedef int32_t(TAVO_CALL* LSIF_OUTPUT_FUNC)(void* context, const uint8_t* data, int32_t length);

/* The record itself lasts only for the call; what it points to lasts until the page ends. */
typedef struct LsInitRecord {
  void* get_context;
  TAVO_PARAM_GET_FUNC get_param;
  int32_t zero_8;
  int32_t ink_num;
  const int32_t* ink_codes;
  const uint8_t* ink_flags; /* the halftone module's code byte for each ink */
  LSIF_OUTPUT_FUNC output;
  void* output_context;
  int32_t repeat_mode;
  int32_t image_num;
  int32_t conv_num;
  const BASE_INFO* base;
  const IMAGE_INFO* images;
  const CONV_INFO* convs;
  uint8_t instance; /* from 1; 0 when it is the only one */
  uint8_t zero_57[3];
  int32_t pass_height; /* set by the module, in lines */
  char* message;       /* for the module's error text */
  int32_t message_size;
  void* debug_log; /* opaque */
} LsInitRecord;

typedef struct LsStepRecord {
  int32_t plane_num;
  int32_t plane_bytes; /* from one plane to the next */
  const uint8_t* data; /* the first line of the first plane; null in a closing step */
  int32_t row_bytes;   /* of one line of all planes together */
  int32_t line_num;
  int32_t first_line; /* in the page */
  int32_t closing;    /* 1: there are no more lines */
} LsStepRecord;

/* At every page start. *handle is null, or still holds the handle of the job's previous page. */
TAVO_RESULT TAVO_CALL LSIF_Initialize(LSIF_HANDLE* handle, LsInitRecord* record);
TAVO_RESULT TAVO_CALL LSIF_DoLaceStep(LSIF_HANDLE handle, LsStepRecord* step);
/* Writes what the instance still holds, before the engine feeds the paper over a gap. */
TAVO_RESULT TAVO_CALL LSIF_Flush(LSIF_HANDLE handle);
/* job_ended is 1 at the end of a job, 0 when the engine instance is deleted. After a failure at the end of a job the
 * handle stays in use, and is terminated again. */
TAVO_RESULT TAVO_CALL LSIF_Terminate(LSIF_HANDLE handle, int32_t job_ended);
/* Required, but never called. */
TAVO_RESULT TAVO_CALL LSIF_MoveDown(LSIF_HANDLE handle, int32_t lines);

TAVO_ASSERT_SIZE32(LsInitRecord, 76);
TAVO_ASSERT_OFFSET32(LsInitRecord, get_param, 4);
TAVO_ASSERT_OFFSET32(LsInitRecord, zero_8, 8);
TAVO_ASSERT_OFFSET32(LsInitRecord, ink_num, 12);
TAVO_ASSERT_OFFSET32(LsInitRecord, ink_codes, 16);
TAVO_ASSERT_OFFSET32(LsInitRecord, ink_flags, 20);
TAVO_ASSERT_OFFSET32(LsInitRecord, output, 24);
TAVO_ASSERT_OFFSET32(LsInitRecord, output_context, 28);
TAVO_ASSERT_OFFSET32(LsInitRecord, repeat_mode, 32);
TAVO_ASSERT_OFFSET32(LsInitRecord, image_num, 36);
TAVO_ASSERT_OFFSET32(LsInitRecord, conv_num, 40);
TAVO_ASSERT_OFFSET32(LsInitRecord, base, 44);
TAVO_ASSERT_OFFSET32(LsInitRecord, images, 48);
TAVO_ASSERT_OFFSET32(LsInitRecord, convs, 52);
TAVO_ASSERT_OFFSET32(LsInitRecord, instance, 56);
TAVO_ASSERT_OFFSET32(LsInitRecord, pass_height, 60);
TAVO_ASSERT_OFFSET32(LsInitRecord, message, 64);
TAVO_ASSERT_OFFSET32(LsInitRecord, message_size, 68);
TAVO_ASSERT_OFFSET32(LsInitRecord, debug_log, 72);

TAVO_ASSERT_SIZE32(LsStepRecord, 28);

#ifdef __cplusplus
}
#endif

#endif /* TAVO_INTERLEAVE_MODULE_H */
