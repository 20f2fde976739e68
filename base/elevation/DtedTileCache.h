#pragma once

#include <QPointer>
#include <QTimer>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "HandOverQueue.h"
#include "WorkerThread.h"

class QObject;
struct vrkLine_C;

// Where a position lies in the elevation tiles: its 0.1-degree cell of the globe (longitude cell
// 0..3599, latitude cell 0..1799), the folder names and corner minutes of the cell's tile, and
// the index of its sample in the tile. Positions beyond the grid take its edge cells.
struct DtedCell_S {
  int32_t lonCell = 0;
  int32_t latCell = 0;
  std::u16string lonFolder;  // "e121", "w071"
  std::u16string latFolder;  // "n25", "s34"
  int32_t lonMinutes = 0;    // 0, 6 ... 54
  int32_t latMinutes = 0;
  int32_t sample = 0;        // 0 .. 14399

  // "<lonFolder>/<latFolder>/%.3d_%.3d.dt", the tile below the "DTED" folder and on the server.
  std::u16string TilePath() const;
};

// False for an unset (-5000) or unusable coordinate.
bool FindDtedCell(double latitude, double longitude, DtedCell_S& cell);

// Elevation tiles of 0.1 by 0.1 degree (120 x 120 signed 16-bit little-endian samples, 28800
// bytes) kept in "<workspace>/DTED" and fetched from the tile server when missing. A tile read
// once stays in memory for the cache's life; a missing tile is asked for at most once, and after
// more than 5 failed downloads none is asked for. Without a server address none is asked for and
// none fails, so that the tiles are fetched once an address is set.
// Any thread: the workers and the interface thread (the thread of the QCoreApplication) share the
// process-wide cache. The interface thread never waits: it gets what the cache holds (in memory or
// on disk), and a missing tile is fetched by the cache's own worker, after which every arrival
// watcher is called on the interface thread. Another thread that wants a missing tile downloads it
// itself, and waits for a download of that tile already under way. The lock guards the tile table,
// the download record and the copy of the folder and server, and is never held while a tile is read
// or downloaded. The cache's worker reads nothing of the program: it fetches each tile with the
// folder and server read when the tile was handed to it. A tile once kept is never changed or freed, so its
// samples are read without the lock. A download ends when the calling thread's HttpCancelScope is set
// (Cancel, a quit) or the cache ends; a cancelled one counts as no failure and leaves the tile to be asked
// for again.
class DtedTileCache {
 public:
  static constexpr int32_t kSamples = 14400;
  static constexpr size_t kTileBytes = 28800;
  using Tile = std::array<int16_t, kSamples>;

  // The folder that holds "DTED" and the tile server's address.
  struct Places {
    std::u16string workspace;
    std::u16string serverBase;
  };

  // workspace and serverBase empty: the workspace folder and the server setting of the program,
  // read on the interface thread once an event round (so a change is seen from the next round on),
  // again within the round once the workspace folder is another, and by TakePlaces; other threads
  // use the copy read last (without a QCoreApplication, every thread but the worker reads them at
  // each use).
  DtedTileCache(std::u16string workspace = {}, std::u16string serverBase = {});
  // Ends the worker's download under way and waits for the worker (m_worker).
  ~DtedTileCache();
  DtedTileCache(const DtedTileCache&) = delete;
  DtedTileCache& operator=(const DtedTileCache&) = delete;

  // The process-wide cache of the program.
  static DtedTileCache& Instance();

  // Metres; 0 without a tile, for samples below -300 and for unset coordinates.
  int32_t GetElevation(double latitude, double longitude);
  // As GetElevation, but false where it gives 0 for want of a usable sample; on the interface thread
  // also where the tile is not held yet.
  bool FindElevation(double latitude, double longitude, int32_t& metres);
  // Interface thread: calls `arrived` on the interface thread after each tile the worker fetched for
  // it, for as long as the receiver lives.
  void WatchArrivals(QObject* receiver, std::function<void()> arrived);
  // Interface thread, before a run whose worker looks up elevations: the worker reads the folder and
  // server as they are now.
  void TakePlaces();
  int32_t GetFailedDownloads() const;

 private:
  // The tile of the position's cell from disk, downloaded first when missing; null when none. Keeps
  // nothing: FindElevation keeps what it gives.
  std::unique_ptr<Tile> LoadTile(const DtedCell_S& cell, const Places& places);
  // The tile's file as it is on disk; null when there is none.
  static std::unique_ptr<Tile> ReadTile(const std::u16string& path);
  // Fetches the tile into localPath; true only for a 200 reply of exactly one tile's size, which
  // is written to a temporary file and renamed into place.
  bool DownloadTile(const DtedCell_S& cell, const std::u16string& serverBase,
                    const std::u16string& localPath);
  // The kept tile of the cell; null when none is kept yet.
  const Tile* KeptTile(const DtedCell_S& cell);
  // True once the tile's file is on disk: found there, downloaded now, or downloaded meanwhile by
  // another thread, whose download is waited for.
  bool Fetched(const DtedCell_S& cell, const Places& places, const std::u16string& path);
  // Keeps the tile unless another thread kept one of the cell first; gives the kept one.
  const Tile* Keep(const DtedCell_S& cell, std::unique_ptr<Tile> tile);
  // The tile from memory or disk, never waiting; a missing one is handed to the worker.
  const Tile* HeldTile(const DtedCell_S& cell);
  // Interface thread: false when the tile's file is on disk and no download of it runs; else true,
  // and the tile is handed to the worker (started when none runs) unless it may not be asked for.
  bool Handed(const DtedCell_S& cell, const Places& places, const std::u16string& path);
  // The worker: fetches the tiles handed to it, one after the other, and ends when there is none
  // left or stop is set (the cache ends); each tile fetched hands the watchers' call to the
  // interface thread.
  void FetchHanded(const std::atomic<bool>& stop);
  // Interface thread, on the arrival check's timer while a worker runs: runs what the worker
  // handed over.
  void CheckArrivals();
  // Interface thread: calls the watchers that live.
  void TellWatchers();
  // The cache's own places, else the program's: read on the interface thread once an event round,
  // else the copy.
  Places CurrentPlaces();
  // The program's places, read now (see the constructor).
  void ReadProgramPlaces();
  // Interface thread: the program's workspace is not the one of the places read last.
  bool WorkspaceMoved();

  const Places m_own;
  Places m_program;
  // One entry per longitude cell, each made with its latitude cells when first used.
  std::vector<std::unique_ptr<std::array<std::unique_ptr<Tile>, 1800>>> m_cells;
  mutable std::mutex m_lock;
  std::condition_variable m_downloaded;
  std::set<std::u16string> m_downloading;
  std::set<std::u16string> m_tried;
  int32_t m_failed = 0;
  // The worker's queue of cells with the places to fetch them from; whether the worker runs.
  struct Handed_S {
    DtedCell_S cell;
    Places places;
  };
  std::deque<Handed_S> m_handed;
  bool m_fetching = false;
  // What the worker hands the interface thread: the watchers' call after each tile it fetched.
  HandOverQueue m_arrivals;
  // Interface thread: the program's places were read in this event round, which the timer ends.
  bool m_placesRead = false;
  std::unique_ptr<QTimer> m_roundEnd;
  // Lives on the interface thread, which it has look for arrivals while a worker runs; made with the
  // first worker.
  std::unique_ptr<QTimer> m_arrivalCheck;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_watchers;
  // Last, so that it ends first: the destructor stops the worker and waits for it, before the
  // members the worker uses go.
  WorkerThread m_worker;
};

// The process-wide cache's answers.
int32_t GetDtedElevation(double latitude, double longitude);
// The ground elevation under each waypoint of the line, in line order; empty without waypoints.
std::vector<double> GetDtedElevationSeries(const vrkLine_C* line);
