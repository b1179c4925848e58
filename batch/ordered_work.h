#pragma once

// Jobs numbered as they come, run by a pool of workers, and their outcomes
// handed on in number order. The reader blocks while the window is full, so
// that what is held at once is bounded by the window, not by the input:
// at most `max_jobs` jobs, and at most `max_bytes` bytes of job content (one
// job always passes, however large), between reading and writing.
//
// The worker that finishes the next outcome due hands it on, and those ready
// after it; one worker at a time does so, so `deliver` needs no lock of its
// own and is never called concurrently.
//
// Thread safety: submit and finish are called from one thread (the reader);
// the workers are the object's own.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "batch/corpus_reading.h"

namespace quantivo::batch {

struct Outcome {
  std::string lines;    // record lines, each ending in '\n'
  std::string trees;    // CoNLL-U of the parsed sentences, when asked for
  std::string problem;  // a message for standard error; empty when none
  std::string notice;   // likewise, but not a failure (the parse budget ended parsing)
  std::size_t unparsed_sentences = 0;
  bool article = false;  // an article (or the first part of one) was analysed
  bool failed = false;   // a bad input or a failed analysis
  std::size_t bytes = 0;
};

class OrderedWork {
 public:
  using Run = std::function<Outcome(Job&)>;
  // False stops the run: later outcomes are dropped and submit refuses.
  using Deliver = std::function<bool(Outcome&)>;

  OrderedWork(int workers, std::size_t max_jobs, std::size_t max_bytes, Run run, Deliver deliver);
  ~OrderedWork();
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  // Blocks while the window is full. False once delivery has stopped.
  bool submit(Job job);
  // Waits until every submitted job is delivered (or dropped) and stops the workers.
  void finish();

 private:
  void work();
  void deliver_ready(std::unique_lock<std::mutex>& lock);

  const std::size_t max_jobs_;
  const std::size_t max_bytes_;
  const Run run_;
  const Deliver deliver_;

  std::mutex mutex_;
  std::condition_variable work_ready_;  // a job to run, or closed
  std::condition_variable room_;        // the window moved, or all is delivered
  std::map<std::size_t, Job> queue_;
  std::map<std::size_t, Outcome> done_;
  std::size_t submitted_ = 0;
  std::size_t delivered_ = 0;
  std::size_t bytes_in_flight_ = 0;
  std::map<std::size_t, std::size_t> job_bytes_;
  bool delivering_ = false;
  bool stopped_ = false;
  bool closed_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace quantivo::batch
