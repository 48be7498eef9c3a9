// On Windows the module carries its own run-time libraries, and a file can be closed to other readers.
#include <windows.h>

#include <thread>

#include "tests/inkamount/module.h"

namespace zukora::test {
namespace {

DWORD FirstFreeTlsSlot() {
  const DWORD slot = TlsAlloc();
  TlsFree(slot);
  return slot;
}

TEST(InkUnloading, GivesBackItsThreadLocalStorage) {
  const auto loadFailAndUnload = [] { EXPECT_EQ(Module().TryCreate(""), ZU_ERR_ARGUMENT); };
  std::thread(loadFailAndUnload).join();  // this thread ends after the library has gone
  const DWORD before = FirstFreeTlsSlot();
  loadFailAndUnload();
  EXPECT_EQ(FirstFreeTlsSlot(), before);
}

using InkSharing = LoggingModuleTest;

TEST_F(InkSharing, AFileThatAnotherProgramKeepsToItselfCannotBeRead) {
  const std::string path = Write(PlainPrinter().Build());
  const HANDLE exclusive = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(zu.TryCreate(path), ZU_ERR_RESOURCE);
  CloseHandle(exclusive);
  EXPECT_THAT(log.NewMessages(), HasError(ZU_ERR_RESOURCE, "Cannot read resource file(" + path + ")."));
}

}  // namespace
}  // namespace zukora::test
