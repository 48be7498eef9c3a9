// The loaders of the engine's modules, on the real sample library and on a tap of the ink-amount module.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/core/os/platform.h"
#include "engine/pipeline/modules/halftone_module.h"
#include "engine/pipeline/modules/ink_amount_module.h"
#include "tests/support/files.h"
#include "tests/system/tap/module_tap.h"

namespace {

// These are shared by the whole test program, so a test resets what it counts before it starts.
int opened = 0;
std::vector<std::string> lookedUp;
std::string hidden;  // an entry that the library seems to lack

}  // namespace

// The test stands in for tavo::platform::OpenLibrary and FindFunction, so as to count what the loaders ask for.
extern "C" void* __real__ZN4tavo8platform11OpenLibraryEPKc(const char* path);
// The linker's --wrap option sends calls of the mangled symbol here and gives the original the
// __real_ name. extern "C" keeps these names from being mangled again. The parameter types are
// part of the symbol, so a change to the signature of OpenLibrary needs new names here.
extern "C" void* __wrap__ZN4tavo8platform11OpenLibraryEPKc(const char* path) {
  ++opened;
  return __real__ZN4tavo8platform11OpenLibraryEPKc(path);
}
extern "C" tavo::platform::Function __real__ZN4tavo8platform12FindFunctionEPvPKc(void* library, const char* name);
extern "C" tavo::platform::Function __wrap__ZN4tavo8platform12FindFunctionEPvPKc(void* library, const char* name) {
  // The name is noted before the test for `hidden`, so an entry that seems to be missing counts as
  // looked up too.
  lookedUp.emplace_back(name);
  return name == hidden ? nullptr : __real__ZN4tavo8platform12FindFunctionEPvPKc(library, name);
}

namespace tavo::test {
namespace {

using testing::ElementsAre;

TEST(ModuleLoaders, LoadALibraryOnceAndRequireEveryEntry) {
  opened = 0;
  HalftoneModule module(BuiltLibrary("sample_halftone"));
  void* const handle = module.LoadLibrary();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(module.LoadLibrary(), handle);
  EXPECT_EQ(opened, 1);

  hidden = "HTIF_GetInkOrder";
  lookedUp.clear();
  EXPECT_EQ(module.Load(), LoadResult::MissingEntry);
  hidden.clear();
  // Load used the library that LoadLibrary had already opened.
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(lookedUp.size(), 26u);
  EXPECT_EQ(module.GetInkOrder, nullptr);
  EXPECT_NE(module.GetSlut, nullptr) << "the entries found stay set";

  lookedUp.clear();
  HalftoneModule missing(BuiltLibrary("no_such_module"));
  // Without a library there is nothing to search, so no entry may be looked up.
  EXPECT_EQ(missing.Load(), LoadResult::NoLibrary);
  EXPECT_TRUE(lookedUp.empty());
}

TEST(ModuleLoaders, AnInkAmountInstanceIsReplacedAndAnyFailureIsUnknown) {
  ModuleTap tap("zukora", BuiltFile(TAVO_INK_MODULE_FILE));
  InkAmountModule module(tap.Path());
  ASSERT_EQ(module.Load(), LoadResult::Loaded);

  int created = 0;
  std::vector<std::string> calls;
  ZuResult createResult = 0;
  // The script refers to locals that are declared after `module` and so are destroyed before it.
  // It must be replaced before the test ends, because the destructor of `module` still calls into
  // the tap.
  tap.SetScript([&](const ModuleCall& call) -> TAVO_RESULT {
    std::string text(call.Entry());
    // The handles are plain numbers counting up from 1, which lets the recorded calls show which
    // instance each one was given. The handle is written even when createResult reports a failure.
    if (call.Entry() == "ZuCreateInstance") {
      *call.Argument<ZuHandle*>(0) = reinterpret_cast<ZuHandle>(static_cast<intptr_t>(++created));
      calls.push_back(text + " " + call.Argument<const char*>(1));
      return createResult;
    }
    calls.push_back(text + " " + std::to_string(reinterpret_cast<intptr_t>(call.Argument<ZuHandle>(0))));
    return 0;
  });

  EXPECT_EQ(module.CreateInstance("first"), TAVO_OK);
  EXPECT_EQ(module.CreateInstance("second"), TAVO_OK);
  EXPECT_EQ(module.StartJob(), TAVO_OK);
  createResult = 1;
  // Instance 2 is already deleted when the third creation fails. The module's code 1 comes back as
  // TAVO_ERR_UNKNOWN, yet handle 3 is kept and the next job starts on it.
  EXPECT_EQ(module.CreateInstance("third"), TAVO_ERR_UNKNOWN);
  EXPECT_EQ(module.StartJob(), TAVO_OK) << "the instance is the one that the module wrote";
  EXPECT_THAT(calls, ElementsAre("ZuCreateInstance first", "ZuDeleteInstance 1", "ZuCreateInstance second",
                                 "ZuStartJob 2", "ZuDeleteInstance 2", "ZuCreateInstance third", "ZuStartJob 3"));
  // The module deletes its instance, which the real library has never seen.
  tap.SetScript([](const ModuleCall&) -> TAVO_RESULT { return 0; });
}

}  // namespace
}  // namespace tavo::test
