// An elevation tile file of the tile cache's folder, read for positions across its cell. The
// server is one that takes no connection, so a tile the cache refuses is not fetched.
#include <filesystem>

#include "DtedTileCache.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path workspace = fuzz::RunFolder() / "ws";
  DtedCell_S cell;
  if (!FindDtedCell(25.05, 121.05, cell)) return 0;
  const std::filesystem::path tile = workspace / "DTED" / cell.TilePath();
  std::filesystem::create_directories(tile.parent_path());
  std::filesystem::rename(fuzz::InputFile(data, size, "tile.dt"), tile);
  DtedTileCache cache(workspace.u16string(), u"http://127.0.0.1:9");
  int32_t metres = 0;
  for (double step = 0.0; step < 0.1; step += 0.013) cache.FindElevation(25.0 + step, 121.0 + step, metres);
  return 0;
}
