// From the stored entries of a print-mode index to numbers and records, and back. These may throw std::bad_alloc.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/resources/pmi_records.h"
#include "engine/resources/tdff/file.h"

namespace tavo {

// One element of at most 32 bits, widened.
int32_t DecodeInt(TdffType type, const uint8_t* element);
// TDFF_ERR_PARAM for wider elements, and for a directory.
TdffResult DecodeInts(const TdffValue& value, std::vector<int32_t>& numbers);
// Appends the rule term that an entry stands for.
TdffResult DecodeRuleTerm(const TdffValue& value, std::vector<PmiRuleTerm>& terms);

const TdffValue* FindField(const TdffValues& fields, PmiId id);

// A record from the entries of a parameter's directory; what they lack is 0. A list where one number belongs ends the
// record there, with TDFF_ERR_INSUFFICENT_BUFFER. A custom record's flags say what is other than 0.
TdffResult DecodeRecord(int32_t paramId, const TdffValues& fields, PmiParamInfoRecord& record);
TdffResult DecodeRecord(int32_t paramId, const TdffValues& fields, PmiCustomParamRecord& record);

// Writes a record into the parameter directory at `directory`.
TdffResult WriteRecord(TdffFile& file, const TdffIdPath& directory, const PmiParamInfoRecord& record,
                       TdffType defaultType);
TdffResult WriteRecord(TdffFile& file, const TdffIdPath& directory, const PmiCustomParamRecord& record,
                       TdffType defaultType);

}  // namespace tavo
