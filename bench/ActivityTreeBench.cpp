// Velorit's activity tree rebuilt for a user with 3,650 activities (ten years, one a day) and for
// one with 20,000, against inserting the same items (user, sport type, months, activity names)
// into a bare QTreeWidget (goal: within 3x for both). The counter "ratio" is the rebuild's time
// against the bare insertion's.

#include <benchmark/benchmark.h>

#include <QTreeWidget>
#include <chrono>
#include <map>
#include <vector>

#include "BenchFolder.h"
#include "BenchQtMain.h"
#include "BenchSportDB.h"
#include "velorit/ui/activity/CActivityTreeCtrl.h"

namespace {

constexpr int kTenYears = 3650;
constexpr int kMany = 20000;
constexpr SportTime kStart = 125000000000000000ull;  // 1997

// A sport database with two users of one activity a day each (cycling, running and hiking in
// turn), made once.
struct Users {
  BenchSubFolder folder{"activitytree"};
  BenchSportDB db{folder};
  std::map<int, CSportUser*> byCount;

  Users() {
    for (int count : {kTenYears, kMany}) {
      db.StoreUser(count == kMany ? u"Many" : u"Ten", count, kStart, [](SportRecordAttrs_C& attrs, int i) {
        attrs.SetText(u"SportType", utWString_C(CSportObj::GetSportTypeName(i % 3)));
      });
    }
    db.Reload();
    for (const char16_t* name : {u"Ten", u"Many"}) {
      CSportUser* user = BenchSportDB::FindUser(name);
      byCount[user->GetTrackCount()] = user;
    }
  }
};

CSportUser* UserOf(int count) {
  static Users users;
  CSportUser* user = users.byCount[count];
  CSportDB::Instance().SetActiveUser(user);
  return user;
}

// The texts of the tree, nested: what the bare insertion makes again.
struct Node {
  QString text;
  std::vector<Node> children;
};

Node Capture(const QTreeWidgetItem* item) {
  Node node{item->text(0), {}};
  for (int i = 0; i < item->childCount(); ++i) node.children.push_back(Capture(item->child(i)));
  return node;
}

void InsertBare(QTreeWidgetItem* parent, const Node& node) {
  auto* item = new QTreeWidgetItem(parent, QStringList(node.text));
  for (const Node& child : node.children) InsertBare(item, child);
}

double BareSeconds(const Node& root) {
  double best = 1e9;
  QTreeWidget tree;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    tree.clear();
    auto* top = new QTreeWidgetItem(QStringList(root.text));
    for (const Node& child : root.children) InsertBare(top, child);
    tree.addTopLevelItem(top);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void BM_ActivityTreeRebuild(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  UserOf(count);
  CActivityTreeCtrl tree;
  double total = 0.0;
  int shown = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    shown = tree.Rebuild(nullptr);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ratio"] =
      total / static_cast<double>(state.iterations()) / BareSeconds(Capture(tree.topLevelItem(0)));
  state.counters["activities"] = shown;
}
BENCHMARK(BM_ActivityTreeRebuild)->Arg(kTenYears)->Arg(kMany)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
