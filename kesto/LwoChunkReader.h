// The LWO2 chunks with nested sub-chunks: SURF (with its texture and shader blocks), CLIP and ENVL,
// each read into a new record that the caller appends to the object (null when the heap is
// exhausted); plus the S0 string read and the surface record helpers. Every read is bounded by the
// KestoReader; `end` is the chunk's end, already clamped to the buffer.
#pragma once

#include "kesto/KestoReader.h"
#include "kesto/kesto.h"

// Longest S0 string kept; the rest of a longer one is skipped.
constexpr uint32_t LWO_MAX_STRING = 1023;

// An S0 string as a heap copy (null only when the heap is exhausted).
char* LwoReadString(KestoReader& reader);

KESTO_SURFACE* LwoReadSurface(KestoReader& reader, uint32_t end);
KESTO_CLIP* LwoReadClip(KestoReader& reader, uint32_t end);
KESTO_ENVELOPE* LwoReadEnvelope(KestoReader& reader, uint32_t end);

// A surface with the default values, named name.
KESTO_SURFACE* LwoNewDefaultSurface(const char* name);

// Frees a surface with its texture and shader lists.
void LwoFreeSurface(KESTO_SURFACE* surface);
void LwoFreeClip(KESTO_CLIP* clip);
