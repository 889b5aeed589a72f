#pragma once
// The next piece on a second core. While the packing loop handles one piece (its compression, its write
// and its progress event), the piece after it is compressed on another thread. The loop takes that result
// only when the bytes it then reads itself are the same, so the archive, the events and cancel are exactly
// those of the one-piece-at-a-time loop. Restoring inflates whole batches instead (PieceBatch): one piece
// costs less than starting a thread.

#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <vector>

#include "log/ArchiveLayout.h"
#include "log/WorkPieces.h"

namespace fw {

template <class Result>
class PieceAhead {
 public:
  // Turns `count` input bytes into at most kPieceSize output bytes; nullopt when it fails.
  using Work = std::function<std::optional<Result>(const uint8_t* input, size_t count, uint8_t* output)>;

  explicit PieceAhead(Work work) : work_(std::move(work)), input_(kPieceSize), output_(kPieceSize) {}
  ~PieceAhead() {
    if (job_.valid()) job_.wait();
  }
  PieceAhead(const PieceAhead&) = delete;
  PieceAhead& operator=(const PieceAhead&) = delete;

  // Whether a second core is there to use.
  static bool Available() { return AvailableCores() > 1; }

  // Starts the work on a copy of the input (at most kPieceSize bytes).
  void Start(const uint8_t* input, size_t count) {
    count_ = std::min<size_t>(count, kPieceSize);
    std::memcpy(input_.data(), input, count_);
    job_ = std::async(std::launch::async, [this] { return work_(input_.data(), count_, output_.data()); });
  }

  // The result for exactly this input, its output swapped into `output` (kPieceSize bytes), or nullopt
  // when none was started for it or the work failed; the caller then does the work itself.
  std::optional<Result> Take(const uint8_t* input, size_t count, std::vector<uint8_t>& output) {
    if (!job_.valid()) return std::nullopt;
    std::optional<Result> result = job_.get();
    if (!result || count != count_ || std::memcmp(input, input_.data(), count) != 0) return std::nullopt;
    output.swap(output_);
    output_.resize(kPieceSize);
    return result;
  }

 private:
  Work work_;
  std::vector<uint8_t> input_, output_;
  size_t count_ = 0;
  std::future<std::optional<Result>> job_;
};

}  // namespace fw
