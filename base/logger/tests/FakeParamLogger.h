#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FakeSerialDevice.h"

// A parameter logger on the far end of a pseudo-terminal, answering on its own thread: the device
// name, the settings parameters, the record count, single records and batches of records, the
// output switch, the clear command, and the four placemark slots (parameter 14) and 99 route point
// slots (parameter 15) of a plan. Switches make it misbehave: a lost record sentence, lost replies,
// bad checksums, a late reply, a reply for another parameter, garbage in place of a reply, or the
// cable pulled after some records or plan replies.
class FakeParamLogger : public FakeSerialDevice {
 public:
  struct Options {
    std::string deviceName = "KESTAV GL-770";
    uint32_t records = 120;
    // Bytes in both directions are paced as on a serial line at this rate; 0 sends at once.
    uint32_t pacingBaud = 0;
    // Sends its own sentences, as a logger with output on does, until output is switched off.
    bool streamsOutput = false;
  };

  // A record the fake holds at an index: what its sentence carries.
  struct Record {
    std::string date;  // MMDDYY
    std::string time;  // HH:MM:SS
    double latitude;
    double longitude;
    double altitude;
    int fix;
    double knots;
    int newTrack;
  };

  // A placemark or route point slot as the logger holds it.
  struct Position {
    double latitude;
    double longitude;
  };

  static constexpr uint32_t kMemoryRecords = 42496;
  static constexpr size_t kPlacemarkSlots = 4;
  static constexpr size_t kRoutePointSlots = 99;
  // What an unused slot holds.
  static constexpr Position kEmptySlot{99.0, 199.0};

  explicit FakeParamLogger(Options options);
  ~FakeParamLogger() override;

  static Record RecordAt(uint32_t index);
  // Replaces the record at an index (it stays put when the memory is cleared).
  void SetRecord(uint32_t index, const Record& record);

  // Faults, each applying to the next matching reply only.
  void LoseRecordOnce(uint32_t index);
  void CorruptChecksumOnce(int parameter);
  // Spoils the checksum of the next `times` replies for the parameter.
  void CorruptChecksums(int parameter, int times);
  // Sends none of the next `times` replies for the parameter (the request is still carried out).
  void LoseReplies(int parameter, int times);
  void DelayReplyOnce(int parameter, std::chrono::milliseconds delay);
  // Holds each of the next `times` replies for the parameter back by the delay.
  void DelayReplies(int parameter, std::chrono::milliseconds delay, int times);
  void AnswerWithOtherParameterOnce(int asked, int answered);
  // Garbage in place of the next `times` replies for the parameter.
  void SendGarbage(int parameter, int times = 1);
  // Never answers this parameter.
  void IgnoreParameter(int parameter);
  // Pulls the cable once this many record sentences went out.
  void UnplugAfterRecords(uint32_t count);
  // Pulls the cable once this many replies for parameters 14 and 15 went out.
  void UnplugAfterPlanReplies(uint32_t count);

  // The logger's state as the link left it, and the line's counts.
  struct State : Line {
    std::string timeZone = "1";
    int unitFlag = 0;
    std::string weight = "70.0";
    int unitFlag2 = 0;
    int logMode = 5;
    uint32_t records = 0;
    bool outputOn = true;
    int clears = 0;
    std::vector<Position> placemarks = std::vector<Position>(kPlacemarkSlots, kEmptySlot);
    std::vector<Position> routePoints = std::vector<Position>(kRoutePointSlots, kEmptySlot);
  };
  State state() const;
  void setState(const State& state);

 private:
  void HandleSentence(const std::string& body) override;
  bool SendsPosition() const override { return m_options.streamsOutput && m_state.outputOn; }
  // Frames and sends (or holds back, or spoils) a reply for a parameter.
  void Reply(int parameter, const std::string& body);
  void SendRecord(int parameter, uint32_t index);
  // Parameters 14 and 15: the request's fields after the parameter number.
  void HandlePlacemarks(bool write, const std::vector<std::string>& values);
  void HandleRoutePoint(bool write, const std::vector<std::string>& values);
  void ReplyPlan(int parameter, const std::string& body);

  Options m_options;
  State m_state;
  std::map<uint32_t, Record> m_changedRecords;
  std::vector<uint32_t> m_lostRecords;
  std::map<int, int> m_corrupt;      // parameter -> replies left to spoil
  std::map<int, int> m_lostReplies;  // parameter -> replies left to drop
  int64_t m_planRepliesBeforeUnplug = -1;
  struct Delay {
    std::chrono::milliseconds wait;
    int times;
  };
  std::map<int, Delay> m_delays;
  std::map<int, int> m_otherParameter;
  std::map<int, int> m_garbage;  // parameter -> replies left to spoil
  std::map<int, int> m_ignored;
};
