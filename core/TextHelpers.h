// The former name of core/TextPieces.h, kept only so that code written
// before the rename still builds; include core/TextPieces.h.
#pragma once

#include "core/TextPieces.h"
