#version 450
// A position from input slot 0, drawn as it is.
layout(location = 0) in vec2 position;

void main() {
    gl_Position = vec4(position, 0.5, 1.0);
}
