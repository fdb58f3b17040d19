// The bounce clips: four WAVE images locked for the life of the saver window.
#include "animation/bounce_clips.h"

#include "host/host.h"

#define BOUNCE_CLIP_NAME "Sound"
#define BOUNCE_PLAY_FLAGS (SND_ASYNC | SND_NODEFAULT | SND_MEMORY)

BounceClip BounceClips[BOUNCE_CLIP_COUNT] = {
    {BounceLeft, "LWAVE", 0, NULL},
    {BounceRight, "RWAVE", 0, NULL},
    {BounceTop, "TWAVE", 0, NULL},
    {BounceBottom, "BWAVE", 0, NULL},
};

void LoadBounceClips(void) {
    int i;
    for (i = 0; i < BOUNCE_CLIP_COUNT; ++i) {
        BounceClip* clip = &BounceClips[i];
        HRSRC found = FindResource(SaverInstance, BOUNCE_CLIP_NAME, clip->ResourceType);
        clip->Resource = 0;
        clip->Image = NULL;
        if (found) clip->Resource = LoadResource(SaverInstance, found);
        if (clip->Resource) clip->Image = LockResource(clip->Resource);
    }
}

void PlayBounceClip(enum BounceEdge edge) {
    void FAR* image = BounceClips[edge].Image;
    if (image) sndPlaySound((LPCSTR)image, BOUNCE_PLAY_FLAGS);
}

void ReleaseBounceClips(void) {
    int i;
    // Playback stops first, so that the sound system never reads a freed image.
    sndPlaySound(NULL, 0);
    for (i = 0; i < BOUNCE_CLIP_COUNT; ++i) {
        BounceClip* clip = &BounceClips[i];
        if (clip->Image) GlobalUnlock(clip->Resource);
        if (clip->Resource) FreeResource(clip->Resource);
        // A clip released is no longer available, should the window's life end twice.
        clip->Image = NULL;
        clip->Resource = 0;
    }
}
