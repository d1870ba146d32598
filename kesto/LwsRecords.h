// Release of the scene records: every item with its motion, bones, morphs and value envelopes.
#pragma once

#include "kesto/kesto.h"

void LwsFreeMorph(KESTO_MORPH* morph);
void LwsFreeMorphMixer(KESTO_MORPHMIXER* mixer);
void LwsFreeScene(KESTO_LWS* scene);
