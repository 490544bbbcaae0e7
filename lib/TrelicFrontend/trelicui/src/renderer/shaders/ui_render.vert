#version 460
// The UI's vertices: window pixels through the combined matrix (the document's
// transform, then the projection) after the draw's translation.

layout(push_constant) uniform UiConstants {
    // Stored row after row for row vectors, which GLSL reads as its column-major
    // transpose: matrix * column vector gives the same point.
    mat4 transform;
    vec2 translation;
} gConstants;

layout(location = 0) in vec2 POSITION;
layout(location = 1) in vec4 COLOR;
layout(location = 2) in vec2 TEXCOORD;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec2 outTexcoord;

void main() {
    outColor = COLOR;
    outTexcoord = TEXCOORD;
    vec4 position = gConstants.transform * vec4(POSITION + gConstants.translation, 0.0, 1.0);
    // Vulkan's clip space has y pointing down: the same matrices serve both back ends.
    gl_Position = vec4(position.x, -position.y, position.z, position.w);
}
