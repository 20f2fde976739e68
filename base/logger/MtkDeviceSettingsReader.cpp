#include "MtkDeviceSettingsReader.h"

#include "LoggerResult.h"
#include "MtkModelTable.h"

namespace {

constexpr uint8_t kNotRead = 255;
// Log bytes in each 64 KB sector of the flash.
constexpr double kSectorLogBytes = 65024.0;

// Device record fields by their numbers.
uint8_t& Option(LoggerDeviceInfo& info, int field) { return info.options[field - 26]; }
uint8_t& MoreOption(LoggerDeviceInfo& info, int field) { return info.moreOptions[field - 35]; }
int32_t& Setting(LoggerDeviceInfo& info, int field) { return info.settings[field - 14]; }

bool Has(const MtkModelRow* row, MtkCapability capability) { return row && row->caps[capability] == 1; }

// A flag of the record from a command: its value, or "not read" when the command failed.
template <typename Read>
void ReadOption(uint8_t& field, Read read) {
  uint8_t on = 0;
  field = read(on) == LoggerResult::kOk ? on : kNotRead;
}

void ReadDeviceName(CMtkCommandLink& link, LoggerDeviceInfo& info) {
  utAString_C name;
  if (link.ReadDeviceName(name) == LoggerResult::kOk) {
    info.deviceName = name;
    Option(info, 31) = 1;
  } else {
    Option(info, 31) = kNotRead;
  }
}

void ReadN610(CMtkCommandLink& link, LoggerDeviceInfo& info, const MtkModelRow* row) {
  uint8_t flags[3] = {};
  LoggerValuePair pairs[4];
  if (link.ReadN610Settings(flags, pairs) == LoggerResult::kOk) {
    MoreOption(info, 42) = flags[0];
    MoreOption(info, 37) = flags[1];
    MoreOption(info, 45) = flags[2];
    for (int i = 0; i < 4; ++i) {
      info.valuePairs[i] = pairs[i];
      MoreOption(info, 46 + i) = pairs[i].value > 0 ? 1 : 0;
    }
  } else {
    for (int field : {42, 37, 45, 46, 47, 48}) MoreOption(info, field) = kNotRead;
    info.valuePairs[3].value = -1.0;
  }
  if (Has(row, kMtkCapVibration)) {
    uint8_t first = 0, second = 0;
    if (link.ReadN610Vibration(first, second) == LoggerResult::kOk) {
      MoreOption(info, 38) = first;
      MoreOption(info, 39) = second;
    }
  }
}

// The buzzer, vibration detector, speed alarm and 5 Hz switch of the models without criteria list.
void ReadOptions(CMtkCommandLink& link, LoggerDeviceInfo& info, const MtkModelRow* row) {
  if (!Has(row, kMtkCapCriteria)) {
    if (Has(row, kMtkCapBuzzer))
      ReadOption(MoreOption(info, 37), [&](uint8_t& on) { return link.ReadBuzzer(on); });
    if (Has(row, kMtkCapVibration))
      ReadOption(MoreOption(info, 38), [&](uint8_t& on) { return link.ReadVibration(on); });
  }
  if (Has(row, kMtkCapSpeedAlarm)) {
    int32_t speed = 0, duration = 0;
    if (link.ReadSpeedAlarm(speed, duration) == LoggerResult::kOk) {
      info.alarmSpeed = speed;
      info.alarmDuration = duration;
      MoreOption(info, 44) = speed != 0 && duration != 0 ? 1 : 0;
    } else {
      MoreOption(info, 44) = kNotRead;
    }
  }
  if (Has(row, kMtkCapFiveHzSwitch)) {
    int32_t mode = 0;
    MoreOption(info, 43) =
        link.ReadSwitchMode(mode) == LoggerResult::kOk ? static_cast<uint8_t>(mode) : kNotRead;
  }
}

void ReadPtsi005AndSchedules(CMtkCommandLink& link, LoggerDeviceInfo& info, const MtkModelRow* row,
                             bool schedules) {
  if (Has(row, kMtkCapPtsi005))
    ReadOption(MoreOption(info, 40), [&](uint8_t& on) { return link.ReadPtsi005(on); });
  if (schedules && Has(row, kMtkCapSchedules)) {
    info.schedules.present = 1;
    utAString_C text;
    if (link.ReadDateSchedules(text) == LoggerResult::kOk) ParseDateSchedules(info.schedules, text.GetStr());
    if (link.ReadWeekSchedules(text) == LoggerResult::kOk) ParseWeekSchedules(info.schedules, text.GetStr());
  }
}

int32_t ReadCriteria(CMtkCommandLink& link, LoggerDeviceInfo& info) {
  int32_t result = link.ReadCriteria(info.criteria);
  if (result == LoggerResult::kOk) info.criteria.valid = 1;
  return result;
}

// Time, distance and speed criteria, with the 5 Hz logging they imply.
int32_t ReadLogCriteria(CMtkCommandLink& link, LoggerDeviceInfo& info, const MtkModelRow* row) {
  const int32_t family = link.GetFamilyCode();
  const int32_t model = link.GetModelId();
  uint32_t time = 0, distance = 0, speed = 0;
  int32_t result = LoggerResult::kOk;
  if (family == 5 && model >= 4 && model <= 6) {
    int32_t t = 0, d = 0, s = 0;
    result = link.ReadN700Settings(t, d, s);
    time = static_cast<uint32_t>(t);
    distance = static_cast<uint32_t>(d);
    speed = static_cast<uint32_t>(s);
  } else {
    result = link.ReadLogTime(time);
    if (result == LoggerResult::kOk) result = link.ReadLogDistance(distance);
    if (result == LoggerResult::kOk) result = link.ReadLogSpeed(speed);
  }
  if (result != LoggerResult::kOk) return result;
  if ((time >= 1 && time <= 9) || MoreOption(info, 43) == 1) {
    MoreOption(info, 41) = 1;
    Setting(info, 19) = 0;
  } else {
    MoreOption(info, 41) = Has(row, kMtkCapFiveHzOffKnown) ? 0 : kNotRead;
    Setting(info, 19) = static_cast<int32_t>(time / 10);
  }
  Setting(info, 21) = static_cast<int32_t>(distance / 10);
  Setting(info, 23) = static_cast<int32_t>(speed / 10);
  return result;
}

int32_t ReadMemoryUse(CMtkCommandLink& link, LoggerDeviceInfo& info) {
  uint32_t address = 0;
  int32_t result = link.ReadWriteAddress(address);
  if (result != LoggerResult::kOk) return result;
  info.recordsUsed = static_cast<int32_t>(address);
  const double percent = address * 100.0 / ((link.GetFlashSize() / 65536) * kSectorLogBytes);
  info.memoryUsedPercent = percent > 99 ? 100 : static_cast<int32_t>(percent);
  uint32_t count = 0;
  result = link.ReadRecordCount(count);
  if (result == LoggerResult::kOk) info.lateSettings[3] = static_cast<int32_t>(count);
  return result;
}

int32_t ReadPmtk(CMtkCommandLink& link, LoggerDeviceInfo& info, const MtkModelRow* row) {
  const int32_t family = link.GetFamilyCode();
  const int32_t model = link.GetModelId();
  int32_t result = link.ReadFlashSize();
  if (result == LoggerResult::kOk) {
    uint32_t format = 0;
    result = link.ReadLogFormat(format);
    if (result == LoggerResult::kOk) {
      info.lateSettings[0] = static_cast<int32_t>(format);
      Option(info, 28) = (format >> 4) & 1;
      Option(info, 29) = (format >> 5) & 1;
      Option(info, 30) = (format >> 17) & 1;
    }
  }
  if (result == LoggerResult::kOk) result = link.ReadFirmware(info.firmware);
  if (result == LoggerResult::kOk) {
    if (Has(row, kMtkCapCriteria)) {
      result = ReadCriteria(link, info);
      if (result == LoggerResult::kOk && family == 3 && model == 18) {
        int32_t value = 0;
        MoreOption(info, 41) =
            link.ReadFiveHzLog(value) == LoggerResult::kOk ? (value == 1 ? 1 : 0) : kNotRead;
      }
    } else {
      if (Has(row, kMtkCapSpeedLogging)) {
        int32_t flag = 0, low = 0, high = 0;
        result = link.ReadSpeedLogging(flag, low, high);
        if (result == LoggerResult::kOk) {
          Option(info, 32) = flag == 1 ? 1 : 0;
          Setting(info, 24) = low;
          Setting(info, 25) = high;
        }
      }
      if (result == LoggerResult::kOk) result = ReadLogCriteria(link, info, row);
    }
  }
  if (result == LoggerResult::kOk) result = ReadMemoryUse(link, info);
  if (result == LoggerResult::kOk) {
    int32_t method = 0;
    result = link.ReadRecordingMethod(method);
    if (result == LoggerResult::kOk) Option(info, 27) = method == 1 ? 1 : 0;
  }
  return result;
}

int32_t ReadPtsi(CMtkCommandLink& link, LoggerDeviceInfo& info, const MtkModelRow* row) {
  int32_t result = link.ReadFlashSize();
  if (result == LoggerResult::kOk && Has(row, kMtkCapCriteria)) result = ReadCriteria(link, info);
  if (result == LoggerResult::kOk) result = ReadMemoryUse(link, info);
  return result;
}

}  // namespace

int32_t ReadDeviceSettings(CMtkCommandLink& link, LoggerDeviceInfo& info, LoggerProgress& progress) {
  const int32_t start = progress.GetCurrent();
  const int32_t target = progress.GetTarget();
  progress.Report(start, LoggerStage::kReadStatus);
  int32_t result = LoggerResult::kNoConnection;
  if (link.HasPort()) {
    const bool pmtk = link.GetDialect() == CMtkCommandLink::Dialect::kPmtk;
    info.comPort = link.GetComPort();
    const MtkModelRow* row = FindModelRow(link.GetFamilyCode(), link.GetModelId());
    if (Has(row, kMtkCapDeviceName)) ReadDeviceName(link, info);
    const int32_t model = link.GetModelId();
    if (pmtk && link.GetFamilyCode() == 5 && model >= 9 && model <= 11) {
      ReadN610(link, info, row);
    } else {
      ReadOptions(link, info, row);
    }
    ReadPtsi005AndSchedules(link, info, row, pmtk);
    progress.Report(start + (target - start) / 2, LoggerStage::kReadStatus);
    result = pmtk ? ReadPmtk(link, info, row) : ReadPtsi(link, info, row);
  }
  progress.Set(target, target);
  progress.Report(target, LoggerStage::kReadStatus);
  return result;
}
