#include "tests/system/faults/fault.h"

namespace tavo::test::fault {

// Each DLL has a run time of its own, which the program cannot reach into.
bool CanInject(Kind kind) { return kind == Kind::ModuleCall || kind == Kind::Write; }

Resources ResourcesInUse() { return {}; }

LogDirectoryKept::LogDirectoryKept() = default;
LogDirectoryKept::~LogDirectoryKept() = default;

}  // namespace tavo::test::fault
