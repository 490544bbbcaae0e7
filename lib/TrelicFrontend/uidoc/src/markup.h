#pragma once
// The markup subset: elements by tag with attributes, text, <br/>, self-closing tags and
// the entities &lt; &gt; &amp; &quot;.
#include <string_view>

#include "uidoc/document.h"

namespace uidoc {

/// Appends the markup's nodes to parent. Unclosed elements close at the end; a closing
/// tag without its opening one is ignored.
void append_markup(Document& document, Element& parent, std::string_view markup);
std::string decode_entities(std::string_view text);

} // namespace uidoc
