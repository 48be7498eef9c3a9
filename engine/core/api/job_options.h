// Job options: data that a host hands over as parameters, for the command templates to send.
#pragma once

#include "engine/core/os/result.h"

namespace tavo {

class CPRTInfoSet;

// Unpacks Param::JobOptionBlob, which is a JPEG picture or up to two records, into JobOptionImage and JobOptionData.
Result ApplyJobOptionBlob(CPRTInfoSet& parameters);

// When JobOptionHead or JobOptionTail is set, JobOptionData becomes the head's length, the head and the tail.
Result JoinJobOptions(CPRTInfoSet& parameters);

}  // namespace tavo
