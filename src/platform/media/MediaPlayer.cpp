/*
 * Implements the play order of a play list, the queued delivery of the player's events, and the
 * process-wide player factory. PlayOrder keeps a count and, only with shuffle on, a permuted list
 * of indexes; in list order, positions are computed from the count. Events pass through enqueue,
 * which keeps at most one deliverOne posted to the event loop; deliverOne takes one event, posts
 * again if more wait, and sets the snapshot that playState() returns while it emits.
 * createMediaPlayer uses the installed factory when there is one, and ScopedMediaPlayerFactory
 * installs one and puts the previous back.
 */
#include "platform/media/MediaPlayer.h"

#include "platform/media/QtMediaPlayer.h"

#include <QMetaObject>
#include <QPointer>
#include <QRandomGenerator>
#include <algorithm>
#include <numeric>

namespace platform::media {

// ---------------------------------------------------------------- play order

namespace {
// Returns 0..count-1 in random order, with a valid firstEntry swapped to the front. For count 4
// and firstEntry 2, a shuffle of [3,2,0,1] becomes [2,3,0,1].
QList<int> shuffled(int count, int firstEntry) {
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
    if (firstEntry >= 0 && firstEntry < count)
        std::iter_swap(order.begin(), std::find(order.begin(), order.end(), firstEntry));
    return order;
}
} // namespace

void PlayOrder::reset(int count, bool shuffle) {
    // A negative count becomes 0, so every query then answers -1.
    count_ = std::max(count, 0);
    shuffle_ = shuffle;
    order_ = shuffle_ ? shuffled(count_, -1) : QList<int>{};
}

void PlayOrder::setShuffle(bool on, int current) {
    shuffle_ = on;
    // The entry playing stays first, so the rest of this pass plays each other entry once.
    order_ = shuffle_ ? shuffled(count_, current) : QList<int>{};
}

int PlayOrder::first() {
    if (count_ == 0)
        return -1;
    if (!shuffle_)
        return 0;
    // Each call starts a new pass with a fresh order, so two calls may give different entries.
    order_ = shuffled(count_, -1);
    return order_.first();
}

int PlayOrder::after(int current) const {
    if (!shuffle_)
        return current >= 0 && current + 1 < count_ ? current + 1 : -1;
    const qsizetype at = order_.indexOf(current);
    return at >= 0 && at + 1 < order_.size() ? order_[at + 1] : -1;
}

int PlayOrder::before(int current) const {
    if (!shuffle_)
        return current > 0 && current < count_ ? current - 1 : -1;
    const qsizetype at = order_.indexOf(current);
    return at > 0 ? order_[at - 1] : -1;
}

int PlayOrder::last() const {
    if (count_ == 0)
        return -1;
    // While shuffle is on, reset, setShuffle and first leave order_ holding count_ entries, so it
    // is not empty here.
    return shuffle_ ? order_.last() : count_ - 1;
}

// ---------------------------------------------------------------- events

MediaPlayer::MediaPlayer(QWidget *parent) : QWidget(parent) {}

MediaPlayer::~MediaPlayer() = default;

// setState clears the snapshot, so a handler that changes the state reads the live value from then
// on.
int MediaPlayer::playState() const { return snapshotValid_ ? snapshotState_ : state_; }

void MediaPlayer::setState(int state) {
    state_ = state;
    snapshotValid_ = false;
}

void MediaPlayer::raisePlayStateChange(int newState) { raisePlayStateChange(newState, state_); }

// The state is captured when the event is raised, not when it is delivered.
void MediaPlayer::raisePlayStateChange(int newState, int stateAtEvent) { enqueue({false, newState, stateAtEvent}); }

void MediaPlayer::raiseCurrentItemChange() { raiseCurrentItemChange(state_); }

void MediaPlayer::raiseCurrentItemChange(int stateAtEvent) { enqueue({true, 0, stateAtEvent}); }

void MediaPlayer::enqueue(const Event &e) {
    queue_.append(e);
    // deliverOne clears this flag on entry, so one posted call serves however many events are
    // queued.
    if (deliveryPosted_)
        return;
    deliveryPosted_ = true;
    QMetaObject::invokeMethod(
        this, [this] { deliverOne(); }, Qt::QueuedConnection);
}

void MediaPlayer::deliverOne() {
    deliveryPosted_ = false;
    if (queue_.isEmpty())
        return;
    const Event e = queue_.takeFirst();
    if (!queue_.isEmpty()) {
        // One event per turn of the event loop, so whatever a handler posts (a window closing
        // itself, say) is handled before the next event.
        deliveryPosted_ = true;
        QMetaObject::invokeMethod(
            this, [this] { deliverOne(); }, Qt::QueuedConnection);
    }
    // A handler may delete the player; if it does, nothing of the object is touched afterwards.
    QPointer<MediaPlayer> alive(this);
    const bool outer = delivering_;
    const bool outerSnapshotValid = snapshotValid_;
    const int outerSnapshot = snapshotState_;
    delivering_ = true;
    snapshotValid_ = true;
    snapshotState_ = e.stateAtEvent;
    if (e.itemChange)
        emit currentItemChange();
    else
        emit playStateChange(e.newState);
    if (!alive)
        return;
    delivering_ = outer;
    // Restores the outer delivery's view when deliveries nest, for example deliverAll called from
    // a handler. At the top level the snapshot is cleared.
    snapshotValid_ = outer && outerSnapshotValid;
    snapshotState_ = outerSnapshot;
}

// deliverOne may also post itself; that posted call later finds the queue empty and returns.
void MediaPlayer::deliverAll() {
    // Bounded: a handler that keeps raising events cannot hold a test here for ever.
    for (int guard = 0; guard < 10000 && !queue_.isEmpty(); ++guard)
        deliverOne();
}

// ---------------------------------------------------------------- factory

namespace {
MediaPlayerFactory &factory() {
    static MediaPlayerFactory f;
    return f;
}
} // namespace

MediaPlayer *createMediaPlayer(QWidget *parent) {
    // An empty std::function tests false, so with no factory installed the Qt player is made.
    if (factory())
        return factory()(parent);
    return new QtMediaPlayer(parent);
}

void setMediaPlayerFactory(MediaPlayerFactory f) { factory() = std::move(f); }

// Saves the current factory before replacing it. The destructor restores it, so nested scopes
// unwind in reverse order.
ScopedMediaPlayerFactory::ScopedMediaPlayerFactory(MediaPlayerFactory f) : previous_(factory()) {
    setMediaPlayerFactory(std::move(f));
}

ScopedMediaPlayerFactory::~ScopedMediaPlayerFactory() { setMediaPlayerFactory(std::move(previous_)); }

} // namespace platform::media
