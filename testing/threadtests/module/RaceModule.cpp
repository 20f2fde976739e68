// A module of this tree for the thread build's check, loaded as the programs load theirs: two
// threads of its own write one number without a lock, so that every frame of the race lies in the
// module or in the runtime that started its threads.
#include <pthread.h>

namespace {

int g_shared = 0;

void* WriteTheNumber(void* value) {
  for (int round = 0; round < 100; ++round) g_shared = *static_cast<int*>(value) + round;
  return nullptr;
}

}  // namespace

// Runs both threads to their end; the number they left.
extern "C" __attribute__((visibility("default"))) int suite_race_in_module() {
  int values[2] = {1, 2};
  pthread_t threads[2];
  for (int i = 0; i < 2; ++i)
    if (pthread_create(&threads[i], nullptr, &WriteTheNumber, &values[i]) != 0) return -1;
  for (pthread_t thread : threads) pthread_join(thread, nullptr);
  return g_shared;
}
