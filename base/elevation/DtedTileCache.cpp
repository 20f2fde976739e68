/*
 * Answers elevation look-ups from square tiles of samples, which it keeps in memory, reads from
 * the workspace's DTED folder and downloads when they are not there. A look-up on the interface
 * thread reads local files at most: it hands a missing tile to one worker and reports no elevation
 * for now. On other threads the look-up itself waits for the download. The worker queues a call
 * for each tile that arrives, and a timer on the interface thread runs these calls to tell the
 * watchers. One lock guards the kept tiles, the queue and the download records, and is released
 * during network and tile reads.
 */
#include "DtedTileCache.h"

#include <QCoreApplication>
#include <QThread>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "CHttpClient.h"
#include "CHttpMethod.h"
#include "FileReplace.h"
#include "HttpCancelScope.h"
#include "WebSettings.h"
#include "WorkspaceMgr.h"
#include "utList.h"
#include "utWString.h"
#include "vrkLineOps.h"

namespace {

// How often the interface thread looks for tiles a worker fetched.
constexpr int kArrivalCheck = 50;

constexpr int32_t kLonCells = 3600;
constexpr int32_t kLatCells = 1800;
// A cell is a tenth of a degree, or 360 arc seconds, so its 120 samples a side stand 3 seconds
// apart.
constexpr int32_t kSide = 120;
// The tests ask for more than this, so the sixth failure ends all downloads of the cache.
constexpr int32_t kMaxFailures = 5;
constexpr int32_t kLowestSample = -300;
// Must stay below kLowestSample, so that samples a short file lacks read as no elevation.
constexpr int16_t kFill = -1000;
constexpr const char16_t* kServerSetting = u"DtedServerAddress";

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string Number(int32_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  return Ascii(text);
}

// The cell of one coordinate in tenths of a degree from 0 (its south or west edge), clamped to
// the grid, with the sample number within the cell; false for a coordinate that is not a number
// or is unset.
bool Axis(double value, int32_t half, int32_t& tenths, int32_t& sample) {
  if (!std::isfinite(value) || value <= -5000.0) return false;
  // Decimal degrees such as 25.04 are a hair off in binary; the nudge keeps their cell and
  // sample where the decimal value puts them.
  constexpr double kNudge = 1e-9;
  const double scaled = std::floor(value * 10.0 + kNudge);
  // Longitude 180.0 scales to 1800, one past the last cell, and takes the last sample of cell
  // 1799. This also keeps the cell numbers within the arrays they index.
  if (scaled < -half || scaled > half - 1) {
    tenths = scaled < 0 ? -half : half - 1;
    sample = kSide - 1;
    return true;
  }
  tenths = static_cast<int32_t>(scaled);
  const double a = std::fabs(value);
  // The sample comes from the absolute value: 25.04 is 144 seconds past 25 and takes sample 48,
  // and -0.01 lies in cell -1 with sample 12, counted from 0.
  const int64_t seconds = static_cast<int64_t>((a - std::floor(a + kNudge)) * 3600.0 + kNudge);
  sample = static_cast<int32_t>(seconds % 360) / 3;
  return true;
}

// Folder letter and degrees of the cell's corner, and the corner's minutes within the degree.
void Corner(int32_t tenths, char16_t positive, char16_t negative, int width, std::u16string& folder,
            int32_t& minutes) {
  // Rounds down, where plain division would round towards zero: -1 tenth gives degree -1 and 54
  // minutes, so the minutes never turn negative.
  const int32_t degrees = tenths >= 0 ? tenths / 10 : -((-tenths + 9) / 10);
  minutes = (tenths - degrees * 10) * 6;
  folder = std::u16string(1, degrees < 0 ? negative : positive) + Number(degrees < 0 ? -degrees : degrees, width);
}

std::filesystem::path PathOf(const std::u16string& text) { return std::filesystem::path(text); }

// The thread that must never wait: the one of the QCoreApplication, when there is one.
bool OnInterfaceThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && app->thread() == QThread::currentThread();
}

}  // namespace

std::u16string DtedCell_S::TilePath() const {
  return lonFolder + u"/" + latFolder + u"/" + Number(lonMinutes, 3) + u"_" + Number(latMinutes, 3) + u".dt";
}

bool FindDtedCell(double latitude, double longitude, DtedCell_S& cell) {
  int32_t lonTenths = 0, latTenths = 0, a = 0, b = 0;
  if (!Axis(longitude, kLonCells / 2, lonTenths, b) || !Axis(latitude, kLatCells / 2, latTenths, a)) return false;
  cell.lonCell = lonTenths + kLonCells / 2;
  cell.latCell = latTenths + kLatCells / 2;
  Corner(lonTenths, u'e', u'w', 3, cell.lonFolder, cell.lonMinutes);
  Corner(latTenths, u'n', u's', 1, cell.latFolder, cell.latMinutes);
  // Samples lie column by column: the latitude sample runs fastest, and each longitude step skips
  // 120.
  cell.sample = a + kSide * b;
  return true;
}

// A place left empty here is filled from the program's settings; one that is given is never looked
// up.
DtedTileCache::DtedTileCache(std::u16string workspace, std::u16string serverBase)
    : m_own{std::move(workspace), std::move(serverBase)} {}

DtedTileCache::~DtedTileCache() = default;

DtedTileCache& DtedTileCache::Instance() {
  static DtedTileCache cache;
  return cache;
}

// The settings are read before the lock is taken, so other look-ups do not wait for them.
void DtedTileCache::ReadProgramPlaces() {
  Places program;
  if (m_own.workspace.empty()) program.workspace = WorkspaceMgr::Instance().GetWorkspaceFolder().GetStr();
  if (m_own.serverBase.empty()) program.serverBase = ReadWebSetting(kServerSetting, u"");
  const std::lock_guard<std::mutex> hold(m_lock);
  m_program = std::move(program);
}

// When there is an application, other threads get what was last read and do not read the settings
// themselves. Places not given to the constructor are therefore empty for them until the interface
// thread has looked something up or TakePlaces has run.
DtedTileCache::Places DtedTileCache::CurrentPlaces() {
  if (OnInterfaceThread()) {
    // A track's thousands of look-ups in one event round read the settings once; a new workspace
    // (a program's start) is seen at once, with the server of its start.
    if (!m_placesRead || WorkspaceMoved()) {
      ReadProgramPlaces();
      m_placesRead = true;
      if (!m_roundEnd) {
        m_roundEnd = std::make_unique<QTimer>();
        m_roundEnd->setSingleShot(true);
        QObject::connect(m_roundEnd.get(), &QTimer::timeout, [this] { m_placesRead = false; });
      }
      // A timeout of 0 fires once control is back in the event loop, which ends the round.
      // m_placesRead is used on the interface thread only and needs no lock.
      m_roundEnd->start(0);
    }
  } else if (QCoreApplication::instance() == nullptr) {
    ReadProgramPlaces();
  }
  const std::lock_guard<std::mutex> hold(m_lock);
  return {m_own.workspace.empty() ? m_program.workspace : m_own.workspace,
          m_own.serverBase.empty() ? m_program.serverBase : m_own.serverBase};
}

bool DtedTileCache::WorkspaceMoved() {
  if (!m_own.workspace.empty()) return false;
  const utWString_C folder = WorkspaceMgr::Instance().GetWorkspaceFolder();
  const std::lock_guard<std::mutex> hold(m_lock);
  return m_program.workspace != folder.GetStr();
}

void DtedTileCache::TakePlaces() { ReadProgramPlaces(); }

// 0 stands both for sea level and for no elevation; FindElevation tells them apart.
int32_t DtedTileCache::GetElevation(double latitude, double longitude) {
  int32_t metres = 0;
  return FindElevation(latitude, longitude, metres) ? metres : 0;
}

bool DtedTileCache::FindElevation(double latitude, double longitude, int32_t& metres) {
  DtedCell_S cell;
  if (!FindDtedCell(latitude, longitude, cell)) return false;
  const Tile* tile = KeptTile(cell);
  if (!tile && OnInterfaceThread()) {
    tile = HeldTile(cell);
  } else if (!tile) {
    std::unique_ptr<Tile> loaded = LoadTile(cell, CurrentPlaces());
    if (loaded) tile = Keep(cell, std::move(loaded));
  }
  if (!tile) return false;
  // Read without the lock, which relies on Keep never replacing a tile that is in place.
  const int16_t value = (*tile)[static_cast<size_t>(cell.sample)];
  if (value < kLowestSample) return false;
  metres = value;
  return true;
}

// The watcher list has no lock, so this belongs on the interface thread, where the timer runs
// TellWatchers. A callback ends with its receiver.
void DtedTileCache::WatchArrivals(QObject* receiver, std::function<void()> arrived) {
  m_watchers.emplace_back(receiver, std::move(arrived));
}

const DtedTileCache::Tile* DtedTileCache::HeldTile(const DtedCell_S& cell) {
  const Places places = CurrentPlaces();
  if (places.workspace.empty()) return nullptr;
  const std::u16string path = places.workspace + u"/DTED/" + cell.TilePath();
  if (!Handed(cell, places, path)) {
    std::unique_ptr<Tile> read = ReadTile(path);
    return read ? Keep(cell, std::move(read)) : nullptr;
  }
  return nullptr;
}

// False means that the file is there for the caller to read now. True means that no tile can be
// had at once, and not that one is on its way: without a server, after too many failures or after
// an earlier try, nothing is queued.
bool DtedTileCache::Handed(const DtedCell_S& cell, const Places& places, const std::u16string& path) {
  bool startWorker = false;
  {
    std::error_code error;
    const std::lock_guard<std::mutex> hold(m_lock);
    const bool downloading = m_downloading.count(path) != 0;
    if (!downloading && std::filesystem::is_regular_file(PathOf(path), error)) return false;
    // The interface thread hears of the tile when it comes.
    if (!m_arrivalCheck) {
      m_arrivalCheck = std::make_unique<QTimer>();
      m_arrivalCheck->setInterval(kArrivalCheck);
      QObject::connect(m_arrivalCheck.get(), &QTimer::timeout, [this] { CheckArrivals(); });
    }
    // Started even when nothing gets queued below; the next check stops it if no worker is
    // running.
    if (!m_arrivalCheck->isActive()) m_arrivalCheck->start();
    // A download under way is waited for by the worker, which then tells of the tile.
    if (!downloading && (places.serverBase.empty() || m_failed > kMaxFailures || m_tried.count(path) != 0))
      return true;
    for (const Handed_S& handed : m_handed)
      if (handed.cell.lonCell == cell.lonCell && handed.cell.latCell == cell.latCell) return true;
    m_handed.push_back({cell, places});
    startWorker = !m_fetching;
    m_fetching = true;
  }
  // Without the lock: the start waits for the last worker, which took the lock for the last time
  // when it found nothing handed.
  if (startWorker) m_worker.Start([this](const std::atomic<bool>& stop) { FetchHanded(stop); });
  return true;
}

void DtedTileCache::FetchHanded(const std::atomic<bool>& stop) {
  const HttpCancelScope scope(&stop);
  std::unique_lock<std::mutex> hold(m_lock);
  for (;;) {
    // The empty queue is seen and the flag cleared under one lock, so Handed either finds a worker
    // that will still take its cell or starts a new one.
    if (stop || m_handed.empty()) {
      m_fetching = false;
      return;
    }
    const Handed_S handed = m_handed.front();
    m_handed.pop_front();
    hold.unlock();
    // A cell can be queued again while its download runs, or be loaded by another thread; then
    // only the telling is left to do.
    bool arrived = KeptTile(handed.cell) != nullptr;
    if (!arrived) {
      std::unique_ptr<Tile> loaded = LoadTile(handed.cell, handed.places);
      arrived = loaded != nullptr;
      if (arrived) Keep(handed.cell, std::move(loaded));
    }
    hold.lock();
    // Under the lock, so that the check that sees the worker ended finds every call handed over.
    if (arrived) m_arrivals.Hand([this] { TellWatchers(); });
  }
}

void DtedTileCache::CheckArrivals() {
  {
    // The flag is read before the calls are run: once the worker has ended, all its calls are in
    // the queue and the loop below finds them. The other way round, a call handed over in between
    // would be left with the timer stopped. The lock is released first because watchers may look
    // up elevations, which takes it again.
    const std::lock_guard<std::mutex> hold(m_lock);
    if (!m_fetching) m_arrivalCheck->stop();
  }
  while (m_arrivals.RunNext()) {
  }
}

void DtedTileCache::TellWatchers() {
  std::erase_if(m_watchers, [](const auto& watcher) { return watcher.first.isNull(); });
  // A copy: a watcher may add watchers.
  const auto watchers = m_watchers;
  // The receiver is tested again here, since an earlier callback may have destroyed it.
  for (const auto& [receiver, arrived] : watchers)
    if (receiver) arrived();
}

const DtedTileCache::Tile* DtedTileCache::KeptTile(const DtedCell_S& cell) {
  const std::lock_guard<std::mutex> hold(m_lock);
  if (m_cells.empty()) return nullptr;
  const auto& column = m_cells[static_cast<size_t>(cell.lonCell)];
  return column ? (*column)[static_cast<size_t>(cell.latCell)].get() : nullptr;
}

// When two threads load the same cell, the first tile stays and the second is dropped, so pointers
// already given out remain valid.
const DtedTileCache::Tile* DtedTileCache::Keep(const DtedCell_S& cell, std::unique_ptr<Tile> tile) {
  const std::lock_guard<std::mutex> hold(m_lock);
  if (m_cells.empty()) m_cells.resize(kLonCells);
  auto& column = m_cells[static_cast<size_t>(cell.lonCell)];
  if (!column) column = std::make_unique<std::array<std::unique_ptr<Tile>, kLatCells>>();
  std::unique_ptr<Tile>& kept = (*column)[static_cast<size_t>(cell.latCell)];
  if (!kept) kept = std::move(tile);
  return kept.get();
}

int32_t DtedTileCache::GetFailedDownloads() const {
  const std::lock_guard<std::mutex> hold(m_lock);
  return m_failed;
}

std::unique_ptr<DtedTileCache::Tile> DtedTileCache::LoadTile(const DtedCell_S& cell, const Places& places) {
  if (places.workspace.empty()) return nullptr;
  const std::u16string path = places.workspace + u"/DTED/" + cell.TilePath();
  if (!Fetched(cell, places, path)) return nullptr;
  return ReadTile(path);
}

std::unique_ptr<DtedTileCache::Tile> DtedTileCache::ReadTile(const std::u16string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) return nullptr;
  unsigned char bytes[kTileBytes];
  in.read(reinterpret_cast<char*>(bytes), kTileBytes);
  const size_t got = static_cast<size_t>(in.gcount());
  auto tile = std::make_unique<Tile>();
  // An empty file still makes a tile, one without any elevation.
  tile->fill(kFill);
  // Samples are little-endian: bytes 0x2C 0x01 give 300. An odd last byte is ignored.
  for (size_t i = 0; i + 1 < got; i += 2) {
    (*tile)[i / 2] = static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  return tile;
}

bool DtedTileCache::Fetched(const DtedCell_S& cell, const Places& places, const std::u16string& path) {
  std::error_code error;
  std::unique_lock<std::mutex> hold(m_lock);
  // Waits while another thread downloads this path. If that succeeded, the file is found below; if
  // it failed, the path counts as tried and this call gives up; if it was cancelled, this thread
  // tries itself.
  m_downloaded.wait(hold, [&] { return m_downloading.count(path) == 0; });
  if (std::filesystem::is_regular_file(PathOf(path), error)) return true;
  // Without a server nothing is asked for, so nothing fails: the tile is asked for once there is one.
  if (places.serverBase.empty() || m_failed > kMaxFailures || !m_tried.insert(path).second) return false;
  m_downloading.insert(path);
  hold.unlock();
  std::filesystem::create_directories(
      PathOf(places.workspace + u"/DTED/" + cell.lonFolder + u"/" + cell.latFolder), error);
  const bool downloaded = DownloadTile(cell, places.serverBase, path);
  const std::atomic<bool>* cancel = HttpCancelScope::Current();
  hold.lock();
  m_downloading.erase(path);
  // A cancelled download says nothing about the tile, so it may be tried again and does not count
  // as a failure.
  if (!downloaded && cancel != nullptr && cancel->load())
    m_tried.erase(path);
  else if (!downloaded)
    ++m_failed;
  hold.unlock();
  // Waiters may be waiting for different paths, so waking just one could wake the wrong one.
  m_downloaded.notify_all();
  return downloaded;
}

// Only a body of exactly the tile size is stored. Fetched accepts whatever file exists, so a
// cut-off answer or an error page saved here would never be replaced.
bool DtedTileCache::DownloadTile(const DtedCell_S& cell, const std::u16string& serverBase,
                                 const std::u16string& localPath) {
  CGetMethod request(serverBase + u"/DTED/" + cell.TilePath());
  if (CHttpClient().Execute(request) != 0 || request.GetStatus() != 200 || request.GetBody().size() != kTileBytes) {
    return false;
  }
  return static_cast<bool>(ReplaceFileWithBytes(PathOf(localPath), std::string_view(request.GetBody().data(), kTileBytes)));
}

int32_t GetDtedElevation(double latitude, double longitude) {
  return DtedTileCache::Instance().GetElevation(latitude, longitude);
}

// Gives one value per waypoint in line order, 0 where there is no elevation. On the interface
// thread, tiles still to be fetched also give 0, so the series has to be asked for again once they
// arrive.
std::vector<double> GetDtedElevationSeries(const vrkLine_C* line) {
  std::vector<double> series;
  utList_C<vrkWayPoint_C*> list;
  if (!line || vrkLine::GetWayPoints(line, list, false, -1) <= 0) return series;
  series.reserve(static_cast<size_t>(list.GetCount()));
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) {
    const vrkWayPoint_C* w = utList_C<vrkWayPoint_C*>::GetNext(pos);
    series.push_back(GetDtedElevation(w->lat, w->lon));
  }
  return series;
}
