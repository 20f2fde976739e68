#include "SerialPortScan.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "Environment.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Names under which the adapters' own drivers present their ports, by USB vendor and product.
// The udev rule desktop/60-kestav-gps-loggers.rules lists the same adapters as these two tables.
struct DeviceName {
  std::string_view vendor;
  std::string_view product;
  std::string_view description;
};
constexpr DeviceName kDeviceNames[] = {
    {"0483", "5740", "STM Virtual COM Port"},
    {"0e8d", "3329", "GPS USB Serial Interface Driver"},
};

// Names of the bridge chips' drivers; these win over the product name, which for these chips is
// often a generic text of the cable maker.
struct DriverName {
  std::string_view driver;
  std::string_view description;
};
constexpr DriverName kDriverNames[] = {
    {"pl2303", "Prolific USB-to-Serial Comm Port"},
    {"cp210x", "Silicon Labs CP210x USB to UART Bridge"},
    {"ftdi_sio", "USB Serial Port"},
    {"ch341", "USB-SERIAL CH340"},
};
constexpr std::string_view kClassDriverName = "USB Serial Device";
constexpr std::string_view kVirtualPortName = "Pseudo-terminal";

// First line of a small attribute file; sysfs attributes are short, longer content is cut.
std::string readAttribute(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in) return line;
  char buffer[256] = {};
  in.read(buffer, sizeof buffer - 1);
  line.assign(buffer, static_cast<size_t>(in.gcount()));
  line.erase(std::min(line.find('\n'), line.size()));
  return line;
}

bool isWithin(const fs::path& path, const fs::path& root) {
  auto [rootEnd, pathPos] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end();
}

std::string describe(const fs::path& usbDevice, const std::string& driver) {
  std::string vendor = readAttribute(usbDevice / "idVendor");
  std::string product = readAttribute(usbDevice / "idProduct");
  for (const DeviceName& row : kDeviceNames) {
    if (row.vendor == vendor && row.product == product) return std::string(row.description);
  }
  for (const DriverName& row : kDriverNames) {
    if (row.driver == driver) return std::string(row.description);
  }
  std::string name = readAttribute(usbDevice / "product");
  return name.empty() ? std::string(kClassDriverName) : name;
}

// The port behind one entry of the tty class, when it sits on a USB device.
std::optional<SerialPortInfo> usbPort(const fs::path& root, const fs::directory_entry& entry) {
  std::error_code ec;
  fs::path device = fs::canonical(entry.path() / "device", ec);
  if (ec || !isWithin(device, root)) return std::nullopt;
  // Walk up to the USB device; the folder just below it is the interface the port belongs to.
  fs::path interface = device;
  fs::path usbDevice;
  for (fs::path at = device; isWithin(at, root) && at != root; at = at.parent_path()) {
    if (fs::exists(at / "idVendor", ec)) {
      usbDevice = at;
      break;
    }
    interface = at;
  }
  if (usbDevice.empty() || interface == usbDevice) return std::nullopt;
  std::string driver = fs::canonical(device / "driver", ec).filename().string();
  if (ec) driver.clear();

  SerialPortInfo port;
  port.devicePath = "/dev/" + entry.path().filename().string();
  port.location = interface.lexically_relative(root).string();
  // Drivers that serve several ports on one interface number them.
  if (interface != device) port.location += "#" + readAttribute(device / "port_number");
  port.description = describe(usbDevice, driver);
  return port;
}

void addVirtualPorts(std::vector<SerialPortInfo>& ports) {
  const char* list = std::getenv(env::kVirtualPorts);
  std::string_view rest = list ? list : "";
  while (!rest.empty()) {
    std::string_view item = rest.substr(0, rest.find(':'));
    rest.remove_prefix(std::min(item.size() + 1, rest.size()));
    size_t equals = item.find('=');
    std::string path(item.substr(0, equals));
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) continue;
    std::string description(equals == std::string_view::npos ? kVirtualPortName : item.substr(equals + 1));
    ports.push_back(SerialPortInfo{path, path, description});
  }
}

}  // namespace

bool scanSerialPorts(std::vector<SerialPortInfo>& ports) {
  ports.clear();
  const char* sysRoot = std::getenv(env::kSysRoot);
  std::error_code ec;
  fs::path root = fs::canonical(sysRoot && *sysRoot ? sysRoot : "/sys", ec);
  bool classRead = false;
  if (!ec) {
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(root / "class" / "tty", ec), end; !ec && it != end; it.increment(ec)) {
      entries.push_back(*it);
    }
    classRead = !ec;
    std::sort(entries.begin(), entries.end());
    for (const fs::directory_entry& entry : entries) {
      if (auto port = usbPort(root, entry)) ports.push_back(std::move(*port));
    }
  }
  addVirtualPorts(ports);
  return classRead || !ports.empty();
}

}  // namespace platform
