#pragma once
// The buffered file layer moved to input/; the layer's table reader still
// names it here, and is being changed on a branch of its own.
#include "input/ShapeFileReader.h"
