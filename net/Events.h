#pragma once
// The base of every component that sends events, and the helper that fires an optional handler.

#include <functional>
#include <utility>

namespace fw {

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// An empty handler is skipped.
template <class Handler, class... Args>
void Fire(const Handler& handler, Args&&... args) {
  if (handler) handler(std::forward<Args>(args)...);
}

}  // namespace fw
