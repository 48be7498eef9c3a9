#pragma once

#include <memory>

#include "bench/comparison.h"
#include "bench/pages.h"
#include "tests/system/harness.h"

namespace tavo::bench {

// A host that only counts bytes, and writes no log.
inline std::shared_ptr<test::TestHost> CountingHost(test::HostOptions options) {
  options.logs = test::Logs::Off;
  options.record = false;
  return std::make_shared<test::TestHost>(std::move(options));
}

// Starts a job. Each round then prints the page, which must outlive the work, in bands of kBandLines.
inline Work PrintingOf(const test::Page& page, std::shared_ptr<test::TestHost> host) {
  host->Check(host->StartJob());
  return [&page, host, bands = test::BandsOf(page, kBandLines)] {
    host->ClearOutput();
    host->PrintPage(page, bands);
    return host->ByteCount();
  };
}

}  // namespace tavo::bench
