// The varel (vertical area element) family's place in the class tree.
//
// The varel kinds MLRes_c, MLLeaky_c, MLGiven_c, MLMRes_c and
// MLPhreaticStorage_c derive from ML_c and give its operations their
// bodies: their reading, sending, drawing and model-file lines.  The
// container holds them in its varel lists (ArrayContainer.h); an element of
// those lists whose polygon is an area-element polygon (key "AREL") is an
// area element of the core's AREL module (ContainerArels.cpp).
#pragma once

#include "gui/model/Element.h"

namespace aem {

class ML_c : public PolyElement_c {
 public:
  // The varel's polygon is an area-element polygon.
  bool IsArel() const;
  // The switch for taking the resistance (and head) from the aquitard
  // data: resistance and leaky varels.
  virtual int UsesAquitardData() const { return 0; }
  // Reads the core's area element of the list's kind with that 1-based
  // number into the element and binds it to a new area-element polygon.
  virtual bool ReadArel(int number) = 0;
};

}  // namespace aem
