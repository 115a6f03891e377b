// Per-node working data that a polygon keeps for the elements bound to it.
//
// AEMStorage_c -> PolyElementStorage_c -> MLPhreaticStorageStorage_c: a
// phreatic-storage varel gives its polygon one storage object, the polygon
// keeps a clone of it in every node, and each clone is recomputed by the
// core for the side that starts at its node whenever the node or the
// element changed.  Only the phreatic-storage varel has a storage; every
// other polygon-bound kind answers null.
#pragma once

#include <complex>
#include <cstdint>

#include "gui/model/InfArray.h"

namespace aem {

class PolyElement_c;

class AEMStorage_c {
 public:
  virtual ~AEMStorage_c() = default;
  // Recomputes the data for the side from `first` to `second`.
  virtual void Compute(std::complex<double> first, std::complex<double> second) = 0;
};

class PolyElementStorage_c : public AEMStorage_c {
 public:
  virtual PolyElementStorage_c* Clone() const = 0;
  // The element the storage belongs to.
  virtual PolyElement_c* Element() const = 0;
  virtual void SetChanged(int value) = 0;
};

class MLPhreaticStorageStorage_c : public PolyElementStorage_c {
 public:
  explicit MLPhreaticStorageStorage_c(PolyElement_c* owner) : element(owner) {}

  // Only while the storage or its element is changed and the element has
  // been placed: the core fills `value` and the values it already held
  // (at least six entries are kept); then the storage is up to date.
  void Compute(std::complex<double> first, std::complex<double> second) override;
  PolyElementStorage_c* Clone() const override;
  PolyElement_c* Element() const override { return element; }
  void SetChanged(int value) override { changed = value; }

  int32_t changed = 1;
  PolyElement_c* element;
  double value = 0.0;
  InfArray<std::complex<double>> values{15};
};

}  // namespace aem
