// The LWO2 chunks with nested sub-chunks: SURF (with its texture and shader blocks), CLIP and ENVL,
// each read into a new record appended to the object; plus the S0 string read and the surface
// helpers the surface resolution uses. Every read is bounded by the KestoReader; `end` is the
// chunk's end, already clamped to the buffer.
#pragma once

#include "kesto/KestoReader.h"
#include "kesto/kesto.h"

// Longest S0 string kept; the rest of a longer one is skipped.
constexpr uint32_t LWO_MAX_STRING = 1023;

// An S0 string as a heap copy (null only when the heap is exhausted).
char* LwoReadString(KestoReader& reader);

void LwoReadSurface(KESTO_LWO* object, KestoReader& reader, uint32_t end);
void LwoReadClip(KESTO_LWO* object, KestoReader& reader, uint32_t end);
void LwoReadEnvelope(KESTO_LWO* object, KestoReader& reader, uint32_t end);

// The first surface whose name equals name exactly, or null.
KESTO_SURFACE* LwoFindSurface(KESTO_LWO* object, const char* name);

// A surface with the default values, named name, appended to the object and counted.
KESTO_SURFACE* LwoAddDefaultSurface(KESTO_LWO* object, const char* name);

// Frees a surface with its texture and shader lists.
void LwoFreeSurface(KESTO_SURFACE* surface);
void LwoFreeClip(KESTO_CLIP* clip);
