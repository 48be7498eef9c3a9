/* Result codes, constants and records that the engine shares with hosts and modules. */
#ifndef TAVO_TYPES_H
#define TAVO_TYPES_H

#include <stddef.h>
#include <stdint.h>

/* The calling convention of every export, host callback and module entry. */
#ifdef _WIN32
#define TAVO_CALL __stdcall
#else
#define TAVO_CALL
#endif

/* The 32-bit record layouts are a binary contract: a compiler that disagrees fails on these lines. */
#define TAVO_ASSERT_SIZE32(type, size) \
  typedef char tavo_size_of_##type[sizeof(void*) != 4 || sizeof(type) == (size) ? 1 : -1]
#define TAVO_ASSERT_OFFSET32(type, field, offset) \
  typedef char tavo_offset_in_##type##_##field[sizeof(void*) != 4 || offsetof(type, field) == (offset) ? 1 : -1]

#define ZT_NULL NULL
#define ZT_FALSE 0
#define ZT_TRUE 1

/* ---- Results ---- */

/* 0 is success. Otherwise bits 31-24 are a category, bits 23-16 an origin and bits 15-0 a detail. The exports return
 * the category alone; TAVO_GetErrDetails has the rest. */
typedef uint32_t TAVO_RESULT;

#define TAVO_OK 0x00000000u
#define TAVO_ERR_STATE 0x01000000u             /* the call is not allowed now; nothing has changed */
#define TAVO_ERR_BUFFER 0x02000000u            /* buffer too small; the needed count has been stored */
#define TAVO_ERR_PARAM_OUTRANGE 0x03000000u    /* a value or count is out of range, or an id is unknown */
#define TAVO_ERR_PARAM_NOT_SUPPORT 0x04000000u /* a required pointer is null, or a value is not supported */
#define TAVO_ERR_PMI_INFO 0x05000000u          /* the print-mode index lacks something or contradicts itself */
#define TAVO_ERR_FILE_OPEN 0x06000000u         /* a file or library cannot be opened */
#define TAVO_ERR_RESOURCE 0x07000000u          /* a resource file or a module is malformed */
#define TAVO_ERR_FILE_WRITE 0x08000000u        /* a resource document cannot be written */
#define TAVO_ERR_MEMORY 0x09000000u            /* an allocation failed */
#define TAVO_ERR_PARAM 0x0A000000u             /* an internal argument is null or wrong */
#define TAVO_ERR_NO_VALUE 0x0C000000u          /* a parameter lacks the value, or the kind of value, needed */
#define TAVO_ERR_OUTPUT 0x0D000000u            /* output could not be delivered */
#define TAVO_ERR_UNKNOWN 0x7F000000u           /* an internal error, or a failed system call */

#define TAVO_CATEGORY_MASK 0xFF000000u
#define TAVO_ORIGIN_MASK 0x00FF0000u
#define TAVO_DETAIL_MASK 0x0000FFFFu

#define ERR_FROM_HALFTONE 0x00100000u
#define ERR_FROM_OUTPUT 0x00200000u
#define ERR_FROM_PMI_KIND 0x00300000u
#define ERR_FROM_COMMAND_RESOURCE 0x00400000u
#define ERR_FROM_INI 0x00500000u
#define ERR_FROM_TDFF 0x00600000u
#define ERR_FROM_INK_AMOUNT 0x00C00000u

/* ---- Limits ---- */

enum {
  TAVO_INK_NUM_MAX = 20, /* codes in one ink or channel list */
  TAVO_IMAGE_NUM_MAX = 10,
  TAVO_CONV_NUM_MAX = 10,
  TAVO_CCC_NUM_MAX = 10,
  TAVO_OUTGROUP_NUM_MAX = 3,
  TAVO_AREA_NUM_MAX = 10,
  TAVO_BANDBMP_NUM_MAX = 10,
  TAVO_MESSAGE_SIZE = 2048 /* bytes in an error text, with its terminator */
};

/* ---- Parameters ---- */

/* Value types. The print-mode index says which parameter has which. */
enum {
  TAVO_TYPE_SINT32 = 1,
  TAVO_TYPE_BOOL = 2, /* 32 bits, stored as 0 or 1 */
  TAVO_TYPE_SINT16 = 5,
  TAVO_TYPE_SINT64 = 6,
  TAVO_TYPE_DOUBLE = 7,
  TAVO_TYPE_SINT32_ARRAY = -1,
  TAVO_TYPE_UINT08_ARRAY = -3,
  TAVO_TYPE_STR = -4, /* its count includes the terminator */
  TAVO_TYPE_SINT16_ARRAY = -5,
  TAVO_TYPE_SINT64_ARRAY = -6,
  TAVO_TYPE_DOUBLE_ARRAY = -7
};

/* How a module reads a parameter by its internal id. Returns the number of values, or 0 when there are none. The
 * values belong to the engine and last until the parameter is next written. All three out pointers are required. */
typedef int32_t(TAVO_CALL* TAVO_PARAM_GET_FUNC)(void* context, int32_t id, const void** values, int32_t* element_size,
                                                int32_t* type);

/* How a module writes one. The values are copied. Returns count, or 0 on failure. */
typedef int32_t(TAVO_CALL* TAVO_PARAM_SET_FUNC)(void* context, int32_t id, const void* values, int32_t count);

/* ---- Page description ---- */

/* IMAGE_INFO.data_type */
enum {
  TAVO_DATA_RGB = 1,
  TAVO_DATA_CMYK = 2,
  TAVO_DATA_INK_DIRECT = 3, /* one channel for each ink */
  TAVO_DATA_MONO = 4,
  TAVO_DATA_RGB_16 = -1, /* negative: the same with 16-bit samples */
  TAVO_DATA_CMYK_16 = -2,
  TAVO_DATA_INK_DIRECT_16 = -3,
  TAVO_DATA_MONO_16 = -4,
  TAVO_DATA_PRINT_RESOLUTION = 7, /* an image at the print resolution; TAVO_StartPage refuses it */
  TAVO_HALFTONE_DIRECT = 8        /* dots that are already halftoned */
};

/* IMAGE_INFO.bytes_for_next_pixel of a TAVO_HALFTONE_DIRECT image */
enum { TAVO_HALFTONE_1BIT_PER_PIXEL = -1, TAVO_HALFTONE_2BIT_PER_PIXEL = -2 };

/* Channel and ink codes */
enum {
  TAVO_CODE_CCC = 17, /* a colour-conversion channel */
  TAVO_CODE_RGB = 50,
  TAVO_CODE_CMYK = 51,
  TAVO_CODE_CMYK_PLUS = 52, /* CMYK with a fifth plane */
  TAVO_CODE_INKSET_ALL = 100,
  TAVO_CODE_INKSET_COLOR = 101,
  TAVO_CODE_INKSET_TINTED_WHITE = 102,
  TAVO_CODE_INK_FIRST = 200, /* from here to TAVO_CODE_INK_LAST, each code is one ink */
  TAVO_CODE_INK_LAST = 3000,

  /* Inks that the engine treats apart from the colour inks. */
  TAVO_INK_SPECIAL = 217,
  TAVO_INK_WHITE = 218,
  TAVO_INK_EXTRA = 219,
  TAVO_INK_DERIVED = 224,      /* its amount is computed from those of the other inks */
  TAVO_INK_COMPOSED_5TH = 227, /* the fifth and sixth byte of a composed pixel */
  TAVO_INK_COMPOSED_6TH = 228
};

/* One group of output inks, for example one head. */
typedef struct OUTGROUP {
  int32_t out_ink_num;
  const int32_t* p_out_ink_code;
  int32_t use_conv_num;
  const int32_t* p_use_conv_index; /* indexes into the page's CONV_INFO array */
} OUTGROUP;

/* A colour-conversion channel: an image whose values choose the conversion of each pixel. */
typedef struct CCC {
  int32_t image_index;
  int32_t color_conv_index_value_num; /* entries in each of the two lists */
  const int32_t* p_conv_info_index;
  const int32_t* p_color_conv_ch_value; /* 0 to 255 */
} CCC;

/* The paper and the output groups of a page. */
typedef struct BASE_INFO {
  int32_t paper_size_id;
  int32_t paper_size_x; /* TAVO_StartPage writes the resulting paper size back */
  int32_t paper_size_y;
  int32_t out_group_info_num; /* 0: one group with every ink and every conversion */
  const OUTGROUP* p_out_group_info;
  int32_t color_conv_ch_info_num;
  const CCC* p_color_conv_ch_info; /* not copied: must stay valid until the page ends */
} BASE_INFO;

/* One source image. */
typedef struct IMAGE_INFO {
  int32_t image_res_x; /* dots per inch */
  int32_t image_res_y;
  int32_t image_size_x; /* pixels */
  int32_t image_size_y;
  int32_t data_type;
  int32_t data_ch_num;
  const int32_t* p_data_ch_code;
  int32_t bytes_for_next_pixel;
} IMAGE_INFO;

/* A parameter that holds for one conversion only. */
typedef struct TAVO_CUSTOM_PARAM {
  int32_t id; /* a public parameter id */
  int32_t num;
  const void* the_value; /* of the parameter's type; not copied: must stay valid until the page ends */
} TAVO_CUSTOM_PARAM;

/* One colour conversion, from an image to a list of inks. */
typedef struct CONV_INFO {
  int32_t image_index;
  int32_t out_ink_num;
  const int32_t* p_out_ink_code;
  int32_t color_reproduction; /* one of the modes that the print mode lists */
  int32_t custom_param_num;
  const TAVO_CUSTOM_PARAM* p_custom_param;
} CONV_INFO;

/* ---- Bands ---- */

/* Right and bottom are exclusive. */
typedef struct TAVO_RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} TAVO_RECT;

typedef struct AREA_INFO {
  TAVO_RECT band_rect; /* where the band's data lie in the image */
  TAVO_RECT clip_rect; /* what to print of it, from the band's corner; -1 in any field: all of it */
} AREA_INFO;

/* One image's pixels for a band, interleaved as its IMAGE_INFO says. The channels are taken to be spread evenly over a
   pixel, and RGB has four: pixels of only three samples must go in plane form. */
typedef struct BANDBMP_INFO {
  const uint8_t* p_bits;
  int32_t bytes_for_next_line;
  int32_t area_info_index;
} BANDBMP_INFO;

/* The same in plane form. */
typedef struct BANDBMP_INFO2 {
  const uint8_t* const* pp_bits; /* the first sample of each channel; the RGB group counts as four channels */
  int32_t bytes_for_next_line;
  int32_t area_info_index;
} BANDBMP_INFO2;

TAVO_ASSERT_SIZE32(OUTGROUP, 16);
TAVO_ASSERT_SIZE32(CCC, 16);
TAVO_ASSERT_SIZE32(BASE_INFO, 28);
TAVO_ASSERT_SIZE32(IMAGE_INFO, 32);
TAVO_ASSERT_SIZE32(TAVO_CUSTOM_PARAM, 12);
TAVO_ASSERT_SIZE32(CONV_INFO, 24);
TAVO_ASSERT_SIZE32(AREA_INFO, 32);
TAVO_ASSERT_SIZE32(BANDBMP_INFO, 12);
TAVO_ASSERT_SIZE32(BANDBMP_INFO2, 12);

#endif /* TAVO_TYPES_H */
