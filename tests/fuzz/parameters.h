// The parameter manager, with what it stands on.
#pragma once

#include "engine/core/params/prt_info_set.h"
#include "engine/resources/resource_pair.h"
#include "sample/resources/printer.h"
#include "tests/fuzz/target.h"

namespace tavo::test {

struct Parameters {
  Parameters() = default;
  // The index has to be attached before the manager is initialized. With the default constructor,
  // both steps are left to the caller.
  explicit Parameters(const sample::pmi::Index& index) {
    FUZZ_CHECK(resources.AttachBuffers(sample::pmi::Build(index), std::nullopt) == TAVO_OK);
    FUZZ_CHECK(manager.Initialize(nullptr, nullptr) == TAVO_OK);
  }

  ResourcePair resources;
  ParamIDTable table;
  // Built from the other two members, so it must stay declared after them.
  CPRTInfoSet manager{table, resources};
};

}  // namespace tavo::test
