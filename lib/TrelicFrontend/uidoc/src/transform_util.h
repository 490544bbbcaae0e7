#pragma once
#include "uidoc/element.h"
#include "uidoc/matrix.h"

namespace uidoc {

/// The element's own transform in window coordinates (identity when it has none).
Matrix4 local_transform(Element& e, float dp_ratio);
float owner_document_dp_ratio(Document& document);
/// The axis-aligned box around a rectangle after a transform.
Rect transformed_bounds(const Matrix4& m, const Rect& r);

} // namespace uidoc
