#pragma once
// The order in which a list shows items that stay in file order: file order itself, its reverse (a log
// opens newest first), or a permutation that holds the file index of each place in 4 bytes. Its memory
// outlives a return to file order, so that the next sort reuses it.

#include <cstddef>
#include <cstdint>

#include "log/LargeBlocks.h"

namespace fw {

using ItemPlaces = LargeVector<uint32_t>;

class ListOrder {
 public:
  // File order over `count` items.
  void Reset(size_t count);
  void Clear();

  size_t Count() const { return count_; }
  // The file index of the item at `place`.
  size_t operator[](size_t place) const {
    switch (kind_) {
      case Kind::File:
        return place;
      case Kind::Reversed:
        return count_ - 1 - place;
      case Kind::Permuted:
        break;
    }
    return places_[place];
  }
  bool IsFileOrder() const { return kind_ == Kind::File; }
  bool IsReversed() const { return kind_ == Kind::Reversed; }
  bool IsPermuted() const { return kind_ == Kind::Permuted; }

  // File order, or its reverse.
  void SetFileOrder(bool reversed) { kind_ = reversed ? Kind::Reversed : Kind::File; }
  void Reverse();
  // Memory for the next permutation: the one kept, unless the order still reads it.
  ItemPlaces TakeSpare();
  // The order of the file indexes in `places`, Count() of them.
  void Permute(ItemPlaces places);

  size_t MemoryBytes() const { return places_.capacity() * sizeof(uint32_t); }

 private:
  enum class Kind { File, Reversed, Permuted };
  Kind kind_ = Kind::File;
  size_t count_ = 0;
  ItemPlaces places_;
};

}  // namespace fw
