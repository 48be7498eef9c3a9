/*
 * Drives an output sink against a recording host and checks which blocks reach it, in what order,
 * under which tag and on which thread. Without a ring the host is called on the caller's thread;
 * after StartRing a writer thread calls it, so a refusal may come back from a later call. The
 * host's lists are filled without a lock, so the tests read them after a call that drains or stops
 * the ring. Atomic flags and injected faults bring about the moments that would otherwise depend
 * on luck.
 */
#include "engine/output/spool/output_sink.h"

#include <gmock/gmock.h>

#include <atomic>
#include <numeric>
#include <thread>

#include "engine/core/params/param_id_table.h"
#include "engine/core/params/prt_info_set.h"
#include "engine/resources/resource_pair.h"
#include "tests/output/spool/recording_host.h"
#include "tests/system/faults/fault.h"

namespace tavo::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr size_t kMegabyte = 1 << 20;

// The size goes in by reference, since the sink may lower it. A failed ASSERT leaves this helper
// but not the calling test.
void StartRing(RecordingHost& host) {
  int32_t megabytes = 1;
  ASSERT_EQ(host.sink.StartRing(megabytes), TAVO_OK);
}

void WaitFor(const std::atomic<bool>& flag) {
  while (!flag) OsSleep(1);
}

TEST(OutputSink, HoldsBlocksAndKeepsThoseThatTheHostDidNotTake) {
  RecordingHost host;
  host.sink.SetHold(true);
  for (const char* block : {"a", "b", "c"}) EXPECT_EQ(host.sink.WriteChecked(BytesOf(block)), kTaken);
  // Send passes the held blocks by, so this one comes first in the final list.
  host.Send("direct");

  // The refusal's 2 comes back from SetHold. By then "a" is delivered, while "b" and "c" stay
  // held, so the second release offers "b" again and the list has it twice.
  host.answer = [](const std::string& block) { return block == "b" ? 2 : kTaken; };
  EXPECT_EQ(host.sink.SetHold(false), 2);
  host.answer = nullptr;
  EXPECT_EQ(host.sink.SetHold(false), kTaken);

  host.sink.SetHold(true);
  host.sink.WriteChecked(BytesOf("dropped"));
  host.sink.DropHeld();
  host.sink.WriteChecked(BytesOf("d"));
  host.sink.SetHold(false);
  EXPECT_THAT(host.blocks, ElementsAre("direct", "a", "b", "b", "c", "d"));
}

TEST(OutputSink, NotesABlockThatStartsWithEscI) {
  ParamIDTable table;
  ResourcePair resources;
  CPRTInfoSet params(table, resources);
  ASSERT_EQ(table.Build(), TAVO_OK);
  table.GetItem(Param::EscISeen)->type = ParamType::Sint32;
  ASSERT_EQ(params.WriteInt(Param::EscISeen, 0), TAVO_OK);
  RecordingHost host;
  host.sink.SetParameterManager(&params);

  // None of these three counts: the sequence is split over two blocks, then stands behind another
  // byte, then goes through Send instead of WriteChecked.
  host.sink.WriteChecked(BytesOf("\x1Bi").first(1));
  host.sink.WriteChecked(BytesOf("i\x1Bi"));
  host.Send("\x1Bi");
  EXPECT_EQ(params.Int(Param::EscISeen), 0);
  // The block is still held when the value is read, so it is noted on writing and not on delivery.
  host.sink.SetHold(true);
  host.sink.WriteChecked(BytesOf("\x1Bi"));
  EXPECT_EQ(params.Int(Param::EscISeen), 1);
}

TEST(OutputSink, RefusesWhatItCannotDeliver) {
  EXPECT_EQ(OutputSink(TAVO_SPOOL_INTERLEAVE, nullptr, nullptr).Write(BytesOf("a")), kRefused);

  RecordingHost host;
  const uint8_t byte = 0;
  EXPECT_EQ(OutputSink::WriteCheckedCallback(nullptr, &byte, 1), kRefused);
  EXPECT_EQ(OutputSink::WriteCheckedCallback(&host.sink, &byte, -1), kRefused);
  EXPECT_EQ(OutputSink::WriteCheckedCallback(&host.sink, nullptr, 1), kRefused);
  EXPECT_EQ(host.sink.DataOut3({}), kRefused);
  EXPECT_THAT(host.blocks, IsEmpty());
}

TEST(OutputSink, OffersEveryBlockWhileAnswersAreIgnored) {
  for (const bool ring : {false, true}) {
    SCOPED_TRACE(ring);
    RecordingHost host;
    host.answer = [](const std::string&) { return kRefused; };
    if (ring) StartRing(host);
    {
      const AnswersIgnored outer(&host.sink);
      {
        // The scopes nest: the end of the inner one must not bring the answers back, or "b" would
        // fail.
        const AnswersIgnored inner(&host.sink);
        EXPECT_EQ(host.Send("a"), TAVO_OK);
      }
      EXPECT_EQ(host.Send("b"), TAVO_OK);
      EXPECT_EQ(host.Send("c"), TAVO_OK);
    }
    EXPECT_EQ(host.sink.WaitDrained(), TAVO_OK);
    EXPECT_THAT(host.blocks, ElementsAre("a", "b", "c"));

    // Answers count again. Without a ring Send itself reports the refusal; with one it may return
    // before the host has answered, and WaitDrained reports it.
    const Result sent = host.Send("d");
    EXPECT_EQ(FirstFailure(sent, host.sink.WaitDrained()), TAVO_ERR_OUTPUT);
  }
}

TEST(SpoolRing, DeliversEveryByteInOrderFromItsOwnThread) {
  RecordingHost host;
  std::vector<std::thread::id> threads;
  host.answer = [&](const std::string&) {
    threads.push_back(std::this_thread::get_id());
    return 7;  // anything but 0 is taken
  };
  StartRing(host);

  // The first block leaves two bytes, so the next length word wraps. Later come blocks that wrap, one that just fits,
  // and two that do not.
  std::string sent;
  // With the four bytes of its length word, a block of 1 MB - 4 fills the ring exactly, and one of
  // 1 MB - 3 is a byte too long.
  for (const size_t size : {kMegabyte - 6, size_t{5}, size_t{0}, size_t{700'001}, size_t{700'002}, kMegabyte - 4,
                            kMegabyte - 3, size_t{1}, 2 * kMegabyte, size_t{3}}) {
    std::string block(size, '\0');
    // Every 97th byte depends on its place in the whole stream, so that lost or swapped blocks
    // show up.
    for (size_t i = 0; i < size; i += 97) block[i] = static_cast<char>(sent.size() + i + 1);
    ASSERT_EQ(host.Send(block), TAVO_OK);
    sent += block;
  }
  ASSERT_EQ(host.sink.StopRing(), TAVO_OK);

  EXPECT_TRUE(std::accumulate(host.blocks.begin(), host.blocks.end(), std::string()) == sent);
  // The last block but one has twice the ring's size and must still arrive in one piece.
  EXPECT_EQ(host.blocks.end()[-2].size(), 2 * kMegabyte);
  EXPECT_THAT(threads, Each(testing::Ne(std::this_thread::get_id())));
}

TEST(SpoolRing, BlocksCarryTheTagUnderWhichTheyWereWritten) {
  RecordingHost host;
  host.sink.SetTag(OutputTag::Job);
  StartRing(host);
  host.Send("a");
  host.sink.SetTag(OutputTag::PageSetup);
  host.Send("b");
  host.Send("c");
  host.sink.SetTag(OutputTag::Page);
  host.Send("d");
  host.sink.StopRing();
  host.sink.SetTag(OutputTag::Job);
  host.Send("e");
  EXPECT_THAT(host.tags, ElementsAre(100, 210, 210, 220, 100));
}

TEST(SpoolRing, ARefusalDropsTheQueueAndIsReportedOnce) {
  // Each of these calls has to hand out the refusal. The two long blocks need the whole ring or
  // more, so Send must wait for the writer, and their own bytes do not reach the host.
  const std::function<Result(OutputSink&)> waits[] = {
      [](OutputSink& sink) { return sink.WaitDrained(); },
      [](OutputSink& sink) { return sink.SetTag(OutputTag::Page); },
      [](OutputSink& sink) { return sink.Abort(); },
      [](OutputSink& sink) { return sink.StopRing(); },
      [](OutputSink& sink) { return sink.Send(BytesOf(std::string(kMegabyte - 4, 'x'))); },
      [](OutputSink& sink) { return sink.Send(BytesOf(std::string(kMegabyte, 'x'))); },
  };
  for (const auto& wait : waits) {
    SCOPED_TRACE(&wait - waits);
    // Declared before the host and so destroyed after it, because the writer thread may read the
    // flag until the sink has ended.
    std::atomic<bool> queued = false;
    RecordingHost host;
    host.answer = [&](const std::string& block) {
      // Keeps the writer at "a" until all four blocks are queued, so that "b" and "c" stand behind
      // the refused one.
      WaitFor(queued);
      return block == "refused" ? kRefused : kTaken;
    };
    StartRing(host);
    for (const char* block : {"a", "refused", "b", "c"}) ASSERT_EQ(host.Send(block), TAVO_OK);
    queued = true;

    EXPECT_EQ(wait(host.sink), TAVO_ERR_OUTPUT);
    EXPECT_EQ(host.Send("d"), TAVO_OK);
    EXPECT_EQ(host.sink.WaitDrained(), TAVO_OK);
    EXPECT_THAT(host.blocks, ElementsAre("a", "refused", "d"));
  }
}

TEST(SpoolRing, AnAbortDropsFromTheNextEndMarkerAndNothingLater) {
  // Nothing tells when Abort has begun, so the host keeps the writer waiting a little, and longer if that was too
  // short.
  for (int32_t pauseMs = 20;; pauseMs *= 4) {
    std::atomic<bool> aborting = false;
    RecordingHost host;
    host.answer = [&](const std::string& block) {
      WaitFor(aborting);
      if (block == "a") OsSleep(pauseMs);
      return kTaken;
    };
    StartRing(host);
    host.Send("a");
    host.Send("b");
    host.sink.PutEndMarker();
    host.Send("dropped");
    aborting = true;
    EXPECT_EQ(host.sink.Abort(), TAVO_OK);
    // A third block means that the writer passed the marker before Abort began. The pause grows
    // from 20 through 80, 320 and 1280 to 5120 ms, and that last try counts whatever it gives.
    if (host.blocks.size() > 2 && pauseMs < 2000) continue;

    EXPECT_EQ(host.sink.Abort(), TAVO_OK);  // of an empty ring
    // The abort of the empty ring must not linger until this marker, or the next page would be
    // lost.
    host.sink.PutEndMarker();
    host.Send("next page");
    host.sink.WaitDrained();
    EXPECT_THAT(host.blocks, ElementsAre("a", "b", "next page"));
    break;
  }
}

TEST(SpoolRing, ANewRingOrTheSinksEndDeliversWhatTheOldOneHeld) {
  // Outlives the host, whose sink may deliver "b" only while it is being destroyed.
  std::vector<std::string> blocks;
  {
    RecordingHost host;
    host.answer = [&](const std::string& block) {
      blocks.push_back(block);
      return kTaken;
    };
    StartRing(host);
    host.Send("a");
    StartRing(host);
    host.Send("b");
  }
  EXPECT_THAT(blocks, ElementsAre("a", "b"));
}

TEST(SpoolRing, TriesFiftyMegabytesLessWhileItsSizeCannotBeHad) {
  if (!fault::CanInject(fault::Kind::Allocation)) GTEST_SKIP() << "No allocation can be made to fail here";
  RecordingHost host;
  int32_t megabytes = 51;
  // The request for 51 MB fails, and the one for 51 - 50 = 1 MB succeeds.
  fault::Arm(fault::Kind::Allocation, 1, false);
  const Result started = host.sink.StartRing(megabytes);
  fault::Disarm();
  EXPECT_EQ(started, TAVO_OK);
  EXPECT_EQ(megabytes, 1);
  EXPECT_EQ(host.Send("a"), TAVO_OK);
  EXPECT_EQ(host.sink.StopRing(), TAVO_OK);
  EXPECT_THAT(host.blocks, ElementsAre("a"));
}

TEST(SpoolRing, ARingThatCannotBeHadLeavesTheWritesToTheCaller) {
  for (const fault::Kind kind : {fault::Kind::Allocation, fault::Kind::ThreadStart}) {
    if (!fault::CanInject(kind)) GTEST_SKIP() << "No allocation or thread start can be made to fail here";
    const bool noMemory = kind == fault::Kind::Allocation;
    SCOPED_TRACE(noMemory ? "no memory" : "no thread");
    RecordingHost host;
    std::vector<std::thread::id> threads;
    host.answer = [&](const std::string&) {
      threads.push_back(std::this_thread::get_id());
      return kTaken;
    };
    int32_t megabytes = 30;
    fault::Arm(kind, 1, true);
    const Result started = host.sink.StartRing(megabytes);
    fault::Disarm();
    // A failed thread start gives a different error and leaves the requested size as it was.
    EXPECT_EQ(started == TAVO_ERR_MEMORY, noMemory);
    EXPECT_NE(started, TAVO_OK);
    EXPECT_EQ(megabytes, noMemory ? 0 : 30);  // after 30 MB would come -20

    EXPECT_EQ(host.Send("a"), TAVO_OK);
    EXPECT_EQ(host.sink.WaitDrained(), TAVO_OK);
    EXPECT_THAT(host.blocks, ElementsAre("a"));
    EXPECT_THAT(threads, ElementsAre(std::this_thread::get_id()));
  }
}

TEST(SpoolRing, LowersASizeThatCannotBeHad) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "The sanitizer takes seconds over a block of this size";
#endif
  RecordingHost host;
  int32_t megabytes = 2101;  // this and 2051 are 2 GB or more
  ASSERT_EQ(host.sink.StartRing(megabytes), TAVO_OK);
  // 2051 MB is 2,150,629,376 bytes, more than an int32_t holds, while 2001 MB fits. Steps of 50
  // keep the remainder of 1.
  EXPECT_LE(megabytes, 2001);
  EXPECT_EQ(megabytes % 50, 1);
}

}  // namespace
}  // namespace tavo::test
