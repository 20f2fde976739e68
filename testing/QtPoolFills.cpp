// The thread build's test programs paint on the painting thread alone. Qt's raster engine splits
// a large fill (and an image conversion) among the threads of Qt's global pool and waits for them on
// a semaphore the sanitizer cannot see (a futex inside Qt, which is not instrumented), so the hand-
// overs between the pool and the painting thread read as races inside Qt; the runtime of GCC 12 at
// times fails its own check while it reports one (a free on a pool thread), which no filter can
// catch. QtGui asks the pool whether the caller is one of the pool's threads and then does the work
// itself; answering yes for every thread keeps the pool unused. No code of ours runs on Qt's pool.
// Linked into every test program of the thread build, which exports this definition
// (cmake/LocalSymbols.map) so that it takes the place of Qt's own.
#include <QThreadPool>

bool QThreadPool::contains(const QThread*) const { return true; }
