// The one unit of a target that makes a precompiled header.
