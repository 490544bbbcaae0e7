#pragma once
// The markup subset: elements by tag with attributes, text, <br/>, self-closing tags and
// the entities &lt; &gt; &amp; &quot;.
#include <cstddef>
#include <string_view>

#include "uidoc/document.h"

namespace uidoc {

/// How deep markup may nest elements below the parent it is read into.
inline constexpr size_t max_markup_depth = 256;

/// Appends the markup's nodes to parent. Unclosed elements close at the end; a closing
/// tag without its opening one is ignored.
void append_markup(Document& document, Element& parent, std::string_view markup);
std::string decode_entities(std::string_view text);

} // namespace uidoc
