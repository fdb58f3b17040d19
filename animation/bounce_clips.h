// The four bounce sound clips: one WAVE resource per edge of the saver window,
// loaded and locked when the window is created, played when a vertex reaches
// their edge, stopped and released when the window is destroyed.
#pragma once

#include "win16.h"

enum BounceEdge { BounceLeft, BounceRight, BounceTop, BounceBottom };

#define BOUNCE_CLIP_COUNT 4

typedef struct tagBounceClip {
    enum BounceEdge Edge;
    LPCSTR ResourceType; // "LWAVE", "RWAVE", "TWAVE" or "BWAVE"; the name is "Sound"
    HGLOBAL Resource;    // from LoadResource; 0 when the clip was not loaded
    void FAR* Image;     // the locked WAVE file image; null when the clip is not available
} BounceClip;

// In the order left, right, top, bottom.
extern BounceClip BounceClips[BOUNCE_CLIP_COUNT];

// Finds, loads and locks each clip; a missing clip stays silent, the others load all the same.
void LoadBounceClips(void);

// Starts the edge's clip in the background, cutting off any clip still playing.
void PlayBounceClip(enum BounceEdge edge);

// Stops playback, then unlocks and frees every clip that was loaded.
void ReleaseBounceClips(void);
