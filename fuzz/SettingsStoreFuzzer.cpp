// The settings store on any file: opened, and every key and value walked and read.
#include <filesystem>

#include "FuzzInput.h"
#include "RegistryStore.h"

namespace {

void Walk(const platform::RegKey& key, int depth) {
  std::u16string name;
  platform::RegValue value;
  for (uint32_t i = 0; i < 256 && key.enumValue(i, name, value) == platform::kRegSuccess; ++i) {
    platform::regTextOf(value.data);
  }
  for (uint32_t i = 0; depth < 16 && i < 256 && key.enumSubKey(i, name) == platform::kRegSuccess; ++i) {
    platform::RegKey child;
    if (key.openSubKey(name, platform::kKeyRead, child) == platform::kRegSuccess) Walk(child, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzz::InputFile(data, size, "store.db");
  for (const char* end : {"-wal", "-shm", "-session"}) std::filesystem::remove(file.string() + end);
  for (const auto mode : {platform::RegistryStore::Mode::kReadOnly, platform::RegistryStore::Mode::kReadWrite}) {
    std::shared_ptr<platform::RegistryStore> store;
    if (platform::RegistryStore::open(file, mode, store) == platform::kRegSuccess) Walk(store->rootKey(), 0);
  }
  return 0;
}
