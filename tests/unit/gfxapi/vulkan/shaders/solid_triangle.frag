#version 450
// One colour for the whole draw, from push constants.
layout(push_constant) uniform Push {
    vec4 colour;
} push;

layout(location = 0) out vec4 colour;

void main() {
    colour = push.colour;
}
