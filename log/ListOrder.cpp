#include "log/ListOrder.h"

#include <utility>

#include "log/WorkPieces.h"

namespace fw {

void ListOrder::Reset(size_t count) {
  kind_ = Kind::File;
  count_ = count;
}

void ListOrder::Clear() {
  *this = {};
}

void ListOrder::Reverse() {
  switch (kind_) {
    case Kind::File:
      kind_ = Kind::Reversed;
      break;
    case Kind::Reversed:
      kind_ = Kind::File;
      break;
    case Kind::Permuted:
      ForEachRange(count_ / 2, size_t{1} << 16, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
          std::swap(places_[i], places_[count_ - 1 - i]);
      });
      break;
  }
}

ItemPlaces ListOrder::TakeSpare() {
  if (kind_ == Kind::Permuted) return {};
  return std::move(places_);
}

void ListOrder::Permute(ItemPlaces places) {
  places_ = std::move(places);
  kind_ = Kind::Permuted;
}

}  // namespace fw
