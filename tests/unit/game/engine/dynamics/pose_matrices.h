#pragma once
// FMTX's spy as the pose routines need it: besides the dynamics world's copies,
// transposes and transforms, the 4 x 4 and 3 x 3 products, the rotation of a quaternion
// (rows renormalised) and the rigid inverse, computed as the float matrix module does;
// and MATH's spy with exact functions where a test is about the caller's arithmetic.

namespace engine_test {

void behave_as_pose_matrices();
/// MATH's spy answering its square root, sine, cosine and arc tangent exactly (rounded to float).
void behave_as_exact_math();

} // namespace engine_test
