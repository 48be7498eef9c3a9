#pragma once

#include "sample/proof/picture.h"
#include "sample/proof/printout.h"

namespace tavo::sample {

// Coarse enough for the dots to blend, as they do on paper.
inline constexpr int32_t kProofResolution = 150;

// How a page looks with ideal cyan, magenta, yellow and black ink, at kProofResolution. Other inks are invisible.
Picture Proof(const PrintedPage& page);

}  // namespace tavo::sample
