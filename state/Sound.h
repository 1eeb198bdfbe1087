// Music and effects, switched by ex_cInfo byte 1 (exactly 1 = on).
#pragma once

void playBackgroundMusic(const char* file);
void stopBackgroundMusic();
void playEffect(const char* file);
void releaseAllEffect();
void preloadAllEffects();

// The thirteen effects, in preload order.
extern const char* const kSoundEffects[13];
