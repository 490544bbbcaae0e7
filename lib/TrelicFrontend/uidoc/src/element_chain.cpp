/*
 * Chains are built by following parent links and compared by pointer, keeping nearest-first order;
 * dispatch then walks such a list under the guard of life tokens.
 */
#include "element_chain.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace uidoc {

std::vector<Element*> ancestor_chain(Element* element) {
    std::vector<Element*> chain;
    for (; element; element = element->parent()) chain.push_back(element);
    return chain;
}

std::vector<Element*> elements_not_in(const std::vector<Element*>& from, const std::vector<Element*>& other) {
    std::vector<Element*> out;
    for (Element* e : from) {
        if (std::find(other.begin(), other.end(), e) == other.end()) out.push_back(e);
    }
    return out;
}

void dispatch_to_each(const std::vector<Element*>& elements, const std::string& type,
                      const EventParameters& parameters, const std::function<bool(Element&)>& still_wanted) {
    // Every life token is taken before the first dispatch, since asking an element for one later
    // could touch an object that an earlier handler destroyed.
    std::vector<std::pair<Element*, std::weak_ptr<char>>> targets;
    targets.reserve(elements.size());
    for (Element* e : elements) targets.emplace_back(e, e->life_token());
    for (auto& [element, life] : targets) {
        if (life.expired()) continue;
        if (!still_wanted(*element)) continue;
        element->dispatch_event(type, parameters);
    }
}

} // namespace uidoc
