// The test programs' precompiled header is built with this target; a target needs a
// source file of its own.
