#pragma once
// The chains focus and hover follow: an element with its ancestors, and the events sent
// to those that join or leave one. Handlers may destroy or move elements while the
// events go out, so each is reached only while it lives and the caller still wants it.
#include <functional>
#include <string>
#include <vector>

#include "uidoc/element.h"
#include "uidoc/event.h"

namespace uidoc {

/// The element, then its ancestors up to the document; empty for none.
std::vector<Element*> ancestor_chain(Element* element);
/// The elements of `from` that `other` lacks, in `from`'s order.
std::vector<Element*> elements_not_in(const std::vector<Element*>& from, const std::vector<Element*>& other);
/// Dispatches the event at each element in turn, skipping those destroyed meanwhile and
/// those for which `still_wanted` has become false.
void dispatch_to_each(const std::vector<Element*>& elements, const std::string& type,
                      const EventParameters& parameters, const std::function<bool(Element&)>& still_wanted);

} // namespace uidoc
