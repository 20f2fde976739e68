#include "dokka/DokkaPortWatch.h"

#include <map>

#include "dokka/tests/DokkaFixture.h"

namespace {

using Event = DokkaPortWatch::Event;

// Answers probes from a table of ports with a logger, and counts them.
class FakeProbes {
 public:
  DokkaPortWatch::Probe probe() {
    return [this](uint32_t port) {
      ++probes[port];
      return loggers.count(port) != 0;
    };
  }
  std::set<uint32_t> loggers;
  std::map<uint32_t, int> probes;
};

class DokkaPortWatchTest : public DokkaFixture {
 protected:
  FakeProbes fake_;
  DokkaPortWatch watch_{fake_.probe()};
};

TEST_F(DokkaPortWatchTest, LoggerThatStaysPluggedInIsFoundOnce) {
  EXPECT_EQ(watch_.WatchPorts(), Event::kNone) << "no adapter";
  const uint32_t port = plugAdapter("ttyUSB0", "1-1");
  fake_.loggers = {port};
  EXPECT_EQ(watch_.WatchPorts(), Event::kLoggerFound);
  EXPECT_EQ(watch_.GetLoggerPort(), port);
  for (int pass = 0; pass < 5; ++pass) EXPECT_EQ(watch_.WatchPorts(), Event::kNone) << pass;
  EXPECT_EQ(fake_.probes[port], 1) << "a recognised logger is not probed again";

  unplug("ttyUSB0");
  EXPECT_EQ(watch_.WatchPorts(), Event::kLoggerGone);
  EXPECT_EQ(watch_.GetLoggerPort(), -1);
  EXPECT_EQ(watch_.WatchPorts(), Event::kNone);

  replug("ttyUSB0");
  EXPECT_EQ(comNumberOf("/dev/ttyUSB0"), port) << "the socket keeps its COM number";
  EXPECT_EQ(watch_.WatchPorts(), Event::kLoggerFound) << "plugged in again";
  EXPECT_EQ(fake_.probes[port], 2);
}

TEST_F(DokkaPortWatchTest, PortWithoutLoggerIsProbedOnceUntilTheMarksAreCleared) {
  const uint32_t other = plugAdapter("ttyUSB0", "1-1");
  EXPECT_EQ(watch_.WatchPorts(), Event::kNone);
  EXPECT_TRUE(watch_.IsProbed(other));
  unplug("ttyUSB0");
  EXPECT_EQ(watch_.WatchPorts(), Event::kNone);
  replug("ttyUSB0");
  EXPECT_EQ(watch_.WatchPorts(), Event::kNone);
  EXPECT_EQ(fake_.probes[other], 1) << "the mark stays while the port is away and back";

  const uint32_t logger = plugAdapter("ttyUSB1", "1-2");
  fake_.loggers = {logger};
  EXPECT_EQ(watch_.WatchPorts(), Event::kLoggerFound);
  EXPECT_EQ(fake_.probes[other], 1);
  unplug("ttyUSB1");
  EXPECT_EQ(watch_.WatchPorts(), Event::kLoggerGone);
  EXPECT_FALSE(watch_.IsProbed(other)) << "the logger leaving clears every mark";
  EXPECT_EQ(watch_.WatchPorts(), Event::kNone);
  EXPECT_EQ(fake_.probes[other], 2);
}

TEST_F(DokkaPortWatchTest, EveryUnprobedPortOfAPassIsProbedAndTheLastLoggerWins) {
  const uint32_t first = plugAdapter("ttyUSB0", "1-1");
  const uint32_t none = plugAdapter("ttyUSB1", "1-2");
  const uint32_t last = plugAdapter("ttyUSB2", "1-3");
  fake_.loggers = {first, last};
  EXPECT_EQ(watch_.WatchPorts(), Event::kLoggerFound);
  EXPECT_EQ(watch_.GetLoggerPort(), last);
  EXPECT_EQ(fake_.probes, (std::map<uint32_t, int>{{first, 1}, {none, 1}, {last, 1}}));
  EXPECT_TRUE(watch_.IsProbed(none));
  EXPECT_FALSE(watch_.IsProbed(first));

  unplug("ttyUSB0");
  EXPECT_EQ(watch_.WatchPorts(), Event::kNone) << "only the recognised port counts";
  unplug("ttyUSB2");
  EXPECT_EQ(watch_.WatchPorts(), Event::kLoggerGone);
}

TEST_F(DokkaPortWatchTest, OnlyAdapterPortsAreProbed) {
  const uint32_t bridge = plugAdapter("ttyUSB0", "1-1", "cp210x");
  const uint32_t adapter = plugAdapter("ttyUSB1", "1-2");
  sys_.addBuiltIn("ttyS0");
  fake_.loggers = {bridge, adapter};
  EXPECT_EQ(watch_.WatchPorts(), Event::kLoggerFound);
  EXPECT_EQ(watch_.GetLoggerPort(), adapter);
  EXPECT_EQ(fake_.probes, (std::map<uint32_t, int>{{adapter, 1}}));
}

TEST_F(DokkaPortWatchTest, PortListThatCannotBeReadCountsAsEmpty) {
  const uint32_t port = plugAdapter("ttyUSB0", "1-1");
  fake_.loggers = {port};
  EXPECT_EQ(watch_.WatchPorts(), Event::kLoggerFound);
  {
    testsupport::ScopedEnv missing(platform::env::kSysRoot, (tempPath() / "nothing").string());
    EXPECT_EQ(watch_.WatchPorts(), Event::kLoggerGone);
  }
  EXPECT_EQ(watch_.WatchPorts(), Event::kLoggerFound);
}

}  // namespace
