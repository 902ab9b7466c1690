/*
 * Keeps the auto-play rig off: enabling ends in disabling too, and destroying it mutes the melody
 * unless the active profile wants it.
 */
#include "gameplay/play/GameAutoPlayer.h"

#include "music/profiles/UserProfile.h"
#include "music/songaudio/AudioOverlord.h"

namespace tovrik {

void GameAutoPlayer::Enable(AutoPlayType, const SongPlayer::NoteList&) { Disable(); }

void GameAutoPlayer::Disable() {
    setEnabled(false);
    gameObject()->SetActive(false);
}

void GameAutoPlayer::OnDestroy() {
    const auto profile = UserProfile::Active();
    AudioOverlord::SetMuteMelody(!(profile && profile->UseMelody));
}

}  // namespace tovrik
