/*
 * Each submitted job gets the next number, is run outside the lock and leaves an outcome that is
 * held until all lower numbers are delivered. One mutex guards the queue, the outcomes and the
 * counters. A job frees its room in the window only on delivery, so a slow one holds back the
 * reader too.
 */
#include "batch/ordered_work.h"

#include <utility>

namespace quantivo::batch {

OrderedWork::OrderedWork(int workers, std::size_t max_jobs, std::size_t max_bytes, Run run,
                         Deliver deliver)
    : max_jobs_(max_jobs < 1 ? 1 : max_jobs),
      max_bytes_(max_bytes),
      run_(std::move(run)),
      deliver_(std::move(deliver)) {
  for (int k = 0; k < (workers < 1 ? 1 : workers); ++k) workers_.emplace_back([this] { work(); });
}

OrderedWork::~OrderedWork() { finish(); }

bool OrderedWork::submit(Job job) {
  const std::size_t bytes = job.content.size();
  std::unique_lock lock(mutex_);
  // Without the in_flight == 0 case, a job larger than max_bytes_ would wait forever.
  room_.wait(lock, [&] {
    const std::size_t in_flight = submitted_ - delivered_;
    return stopped_ ||
           (in_flight < max_jobs_ && (in_flight == 0 || bytes_in_flight_ + bytes <= max_bytes_));
  });
  if (stopped_) return false;
  bytes_in_flight_ += bytes;
  job_bytes_.emplace(submitted_, bytes);
  queue_.emplace(submitted_++, std::move(job));
  work_ready_.notify_one();
  return true;
}

void OrderedWork::finish() {
  std::unique_lock lock(mutex_);
  if (closed_ && workers_.empty()) return;
  closed_ = true;
  work_ready_.notify_all();
  room_.wait(lock, [&] { return delivered_ == submitted_ && !delivering_; });
  // Workers need the mutex to see closed_ and return, so joining with it held would deadlock.
  lock.unlock();
  for (auto& worker : workers_) worker.join();
  workers_.clear();
}

void OrderedWork::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [&] { return closed_ || !queue_.empty(); });
    if (queue_.empty()) return;
    auto next = queue_.begin();
    const std::size_t number = next->first;
    Job job = std::move(next->second);
    queue_.erase(next);
    const bool skip = stopped_;
    lock.unlock();
    // A skipped job still leaves an empty outcome: a gap in the numbers would keep delivered_ from
    // reaching submitted_, and finish would never return.
    Outcome outcome = skip ? Outcome{} : run_(job);
    job = Job{};  // its content is not held while the outcome waits
    lock.lock();
    done_.emplace(number, std::move(outcome));
    deliver_ready(lock);
  }
}

void OrderedWork::deliver_ready(std::unique_lock<std::mutex>& lock) {
  if (delivering_) return;  // that worker hands this outcome on too
  delivering_ = true;
  // If outcomes arrive as 2, 0, 1, number 2 waits, 0 goes out, and 1 takes 2 along. The lookup is
  // repeated because other workers add outcomes while the lock is released.
  for (auto next = done_.find(delivered_); next != done_.end(); next = done_.find(delivered_)) {
    Outcome outcome = std::move(next->second);
    done_.erase(next);
    const bool deliver = !stopped_;
    lock.unlock();
    const bool go_on = deliver && deliver_(outcome);
    lock.lock();
    if (!go_on) stopped_ = true;
    const auto bytes = job_bytes_.find(delivered_);
    bytes_in_flight_ -= bytes->second;
    job_bytes_.erase(bytes);
    ++delivered_;
    room_.notify_all();
  }
  delivering_ = false;
  // finish also waits for delivering_ to drop, and the notifications in the loop come too early
  // for that.
  room_.notify_all();
}

}  // namespace quantivo::batch
