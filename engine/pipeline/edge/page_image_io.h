// The ways into and out of a page image.
#pragma once

#include <tavo/tavo.h>

#include <cstdint>

#include "engine/pipeline/edge/page_image.h"

namespace tavo {

// A data-out callback for spool type 2 whose user pointer is a PageImage. It copies the planes of the inks that the
// image has into their channels, and refuses what does not fit.
int32_t TAVO_CALL CollectPlanes(void* image, const uint8_t* const* planes, int32_t inkCount, const int32_t* inks,
                                const TAVO_RECT* rect, int32_t bitsPerPixel, int32_t bytesPerLine, int32_t group);

// Writes the rows to <prefix><tag>.raw, and what they are to <prefix><tag>.txt. It fails in silence.
void DumpPageImage(const PageImage& image, const char* prefix, const char* tag);

}  // namespace tavo
