#pragma once
// What an export writer asks for while it writes: the header lines, the column captions and the cells of
// each item, in the order the writer needs them. The writers know nothing of logs; TLogExport answers these
// questions through the log's export events.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// An ordered list of texts, or nothing at all (an event that handed back no list).
using TExportArray = std::optional<std::vector<std::string>>;

// The items a writer takes: log indices First .. First + Count - 1.
struct ExportRange {
  int First = 0;
  int Count = 0;
};

class ExportSource {
 public:
  virtual ~ExportSource() = default;
  virtual bool HasItems() = 0;  // whether the log has items at all, whatever the range
  virtual ExportRange Range() = 0;
  virtual TExportArray Header() = 0;
  virtual TExportArray Columns() = 0;
  // The cells of the log's item `index`, none outside the log; valid until the next call.
  virtual const std::vector<std::string>& Cells(int index) = 0;
  // Told before the k-th item of the range (k from 0).
  virtual void Progress(int k) = 0;
};

// Runs one step of a writer. The answers come from outside handlers, and a handler that throws ends only
// the step it is in: what the step wrote so far stays. False when the step was ended that way.
bool RunExportStep(const std::function<void()>& step);

}  // namespace fw
